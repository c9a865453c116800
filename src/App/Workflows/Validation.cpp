// The validation workflow: the active document checked for well-formedness or against
// its schemas, its findings published on the document and as the editor's line
// markers, and the console turned to them. Files the sandbox refused become findings
// that offer to grant their folders.
//
// The validators run on the processing engine; schema locations are resolved on the
// shared pool, as the resolution chain may download. Everything else runs on the main
// thread, and each step holds the model weakly and stops when it is gone.
#include "App/State/AppState.h"

#include "App/Window/DocumentTab.h"
#include "App/Workflows/OffMainThread.h"
#include "App/Workflows/SandboxRefusals.h"

#include "DocumentEngine/BookmarkManager.h"
#include "DocumentEngine/Document.h"
#include "DocumentEngine/DocumentStore.h"

#include "SchemaEngine/SchemaCacheManager.h"
#include "SchemaEngine/XSDMetaCompletionProvider.h"

#include "XMLEngine/SchemaValidator.h"
#include "XMLEngine/WellFormedValidator.h"

#include "XMLEditor/EditorState.h"

#include "XMLApiKit/XMLDocumentSerializer.h"

#include "Platform/FileURL.h"
#include "Platform/Paths.h"
#include "Platform/ReferencedFile.h"
#include "Platform/Sandbox.h"
#include "Platform/Unicode.h"

#include <QPointer>

namespace App {

namespace {

using Chain = SchemaEngine::SchemaResolutionChain;
using XMLEngine::Diagnostic;
using XMLEngine::ValidationResult;

constexpr std::size_t referenceWindow = 3000;

// What a document says when its text names a schema that could not be had and the
// look for it left no finding of its own (an unsaved document, a lone location token,
// a DOCTYPE): the validation did not run, and an older result must not stand in for it.
constexpr std::string_view unresolvedSchemaMessage = "No schema could be resolved for this document; it was not validated.";

// The validation's source of the schema documents the library asks for. A value that
// holds only what is safe on any thread, so the loader outlives the model.
struct SchemaSource {
    AppState::Path cacheDirectory;
    AppState::SchemaCatalog catalog;
    std::shared_ptr<const Chain> chain;
    const Platform::Sandbox* sandbox;

    std::optional<std::string> operator()(const std::string& url) const {
        if (!Platform::hasURIScheme(url) || Platform::hasURIScheme(url, "file")) return localFile(url);
        // A download kept earlier, whatever its age: validation does not go out for it.
        if (auto cached = read(cacheDirectory / SchemaEngine::SchemaCacheManager::cacheFileName(url))) return cached;
        if (catalog.lookupSchemaLocation)
            if (auto shipped = catalog.lookupSchemaLocation(url)) return read(*shipped);
        if (catalog.lookupFileName)
            if (auto shipped = catalog.lookupFileName(AppState::Path(url))) return read(*shipped);
        // The catalogs, and a download only as the user's settings and the time limits
        // allow.
        try {
            return chain->loadSchemaData(url);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    // A file is itself or nothing: a shipped copy of the same name must not replace
    // the user's own. Read as the sandbox allows.
    std::optional<std::string> localFile(const std::string& url) const {
        auto path = Platform::hasURIScheme(url) ? Platform::filePath(url) : std::optional<AppState::Path>(url);
        if (!path) return std::nullopt;
        try {
            return sandbox->readFile(*path);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    // The program's own files: its cache and its shipped schemas.
    static std::optional<std::string> read(const AppState::Path& file) {
        try {
            return Platform::readReferencedFile(file);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
};

XMLEditor::DiagnosticMarker::Severity markerSeverity(Diagnostic::Severity severity) {
    switch (severity) {
    case Diagnostic::Severity::error: return XMLEditor::DiagnosticMarker::Severity::error;
    case Diagnostic::Severity::warning: return XMLEditor::DiagnosticMarker::Severity::warning;
    case Diagnostic::Severity::info: return XMLEditor::DiagnosticMarker::Severity::info;
    }
    return XMLEditor::DiagnosticMarker::Severity::error;
}

// The library's own reports of a file it could not load, which the sandbox finding
// says better.
bool isFollowOnError(const Diagnostic& finding) {
    if (finding.action) return false;
    const std::string& message = finding.message;
    auto has = [&](std::string_view text) { return message.find(text) != std::string::npos; };
    return has("could not be acquired") || has("No matching global declaration") || (has("not valid") && has("schema"));
}

} // namespace

void AppState::turnConsoleToDiagnostics() {
    // The active tab, which need not be the one whose findings were published.
    auto active = activeTab();
    if (!active) return;
    if (autoOpenConsole_) active->setConsoleVisible(true);
    active->setConsoleTab(ConsoleTab::diagnostics);
}

void AppState::validateWellFormed(std::function<void()> completion) {
    if (!completion) completion = [] {};
    auto tab = activeTab();
    if (!tab) return completion();
    tab->syncEditorToDocument();
    documentStore_->validateWellFormedness(tab->document(), [state = QPointer<AppState>(this), tab,
                                                             completion = std::move(completion)] {
        if (!state) return;
        state->publishValidationResult(tab);
        state->turnConsoleToDiagnostics();
        completion();
    });
}

void AppState::validateAgainstSchema(std::function<void()> completion) {
    if (!completion) completion = [] {};
    auto tab = activeTab();
    if (!tab) return completion();
    tab->syncEditorToDocument();
    auto& document = *tab->document();
    if (document.assignedSchemaURL()) return validateWithResolvedSchema(tab, false, std::move(completion));

    // Whether the look for the referenced schema publishes a finding of its own; what
    // the document held before is no answer to this validation.
    auto published = std::make_shared<bool>(false);
    auto watch = std::make_shared<Platform::Signal<DocumentEngine::Document::Field>::Connection>(
        document.changed().connect([published, &document](DocumentEngine::Document::Field field) {
            if (field == DocumentEngine::Document::Field::validationState && document.validationState().isReady())
                *published = true;
        }));
    assignReferencedSchema(tab, [state = QPointer<AppState>(this), tab, published, watch,
                                 completion = std::move(completion)]() mutable {
        watch->disconnect();
        if (state) state->validateWithResolvedSchema(tab, *published, std::move(completion));
    });
}

void AppState::validateWithResolvedSchema(const std::shared_ptr<DocumentTab>& tab, bool publishedFinding,
                                          std::function<void()> completion) {
    auto document = tab->document();
    auto finish = [state = QPointer<AppState>(this), tab, completion = std::move(completion)] {
        if (!state) return;
        state->publishValidationResult(tab);
        state->turnConsoleToDiagnostics();
        completion();
    };
    if (!document->assignedSchemaURL() && containsSchemaReference(document->text())) {
        // The text names a schema that is not to be had: nothing is validated.
        if (!publishedFinding) reportSchemaError(std::string(unresolvedSchemaMessage), *document);
        return finish();
    }
    resolveValidationSchema(*document, [state = QPointer<AppState>(this), document,
                                        finish = std::move(finish)](std::optional<std::string> wrapper) mutable {
        if (!state) return;
        auto loader = state->resourceLoader(state->schemaCacheManager_->cacheDirectory());
        if (!wrapper) return state->documentStore_->validateAgainstSchema(document, std::move(loader), std::move(finish));
        std::optional<std::string> documentURL;
        if (document->fileURL()) documentURL = Platform::fileURL(*document->fileURL());
        document->invalidate();
        document->validate(*state->processingEngine_,
                           {std::make_shared<XMLEngine::WellFormedValidator>(document->encoding()),
                            std::make_shared<XMLEngine::SchemaValidator>(std::move(*wrapper), std::move(documentURL),
                                                                         std::nullopt, std::move(loader))},
                           std::nullopt, std::move(finish));
    });
}

bool AppState::containsSchemaReference(std::string_view text) {
    std::string_view window = text.substr(0, Platform::Unicode::graphemePrefixLength(text, referenceWindow));
    for (std::string_view name : {"noNamespaceSchemaLocation", "schemaLocation", "DOCTYPE"})
        if (window.find(name) != std::string_view::npos) return true;
    return false;
}

void AppState::resolveValidationSchema(const DocumentEngine::Document& document,
                                       std::function<void(std::optional<std::string>)> completion) {
    auto pairs = schemaLocationPairs(document.text());
    if (pairs.size() < 2) return completion(std::nullopt);
    std::optional<Path> base;
    if (document.fileURL()) base = document.fileURL()->parent_path();
    offMainThread<std::optional<std::string>>(
        [chain = schemaResolutionChain_, pairs = std::move(pairs), base = std::move(base)]() -> std::optional<std::string> {
            std::vector<std::pair<std::string, std::string>> imports;
            for (const auto& pair : pairs) {
                auto result = chain->resolve(pair.location, base);
                if (const auto* resolved = std::get_if<Chain::Resolved>(&result))
                    imports.emplace_back(pair.ns, Platform::fileURL(resolved->url));
            }
            if (imports.size() < 2) return std::nullopt;
            return makeWrapperSchema(imports);
        },
        [state = QPointer<AppState>(this), completion = std::move(completion)](std::optional<std::string> wrapper) {
            if (state) completion(std::move(wrapper));
        });
}

std::string AppState::makeWrapperSchema(const std::vector<std::pair<std::string, std::string>>& imports) {
    std::string schema = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xs:schema xmlns:xs=\"";
    schema += SchemaEngine::XSDMetaCompletionProvider::namespaceName;
    schema += "\">\n";
    for (const auto& [ns, location] : imports) {
        // The location too: a URL may hold an ampersand, which would leave the wrapper
        // ill-formed.
        using XMLApiKit::XMLDocumentSerializer;
        schema += "  <xs:import namespace=\"" + XMLDocumentSerializer::escaped(ns, true) + "\" schemaLocation=\"" +
                  XMLDocumentSerializer::escaped(location, true) + "\"/>\n";
    }
    schema += "</xs:schema>\n";
    return schema;
}

XMLApiKit::ResourceLoader AppState::resourceLoader(const Path& cacheDirectory) const {
    return SchemaSource{cacheDirectory, schemaCatalog_, schemaResolutionChain_, &sandbox_};
}

std::optional<std::string> AppState::loadSchemaData(const std::string& url, const Path& cacheDirectory) const {
    return resourceLoader(cacheDirectory)(url);
}

void AppState::publishValidationResult(const std::shared_ptr<DocumentTab>& tab) {
    auto& document = *tab->document();
    const auto* ready = document.validationState().value();
    if (!ready) {
        // An edit overtook the validation: its markers would point at old lines.
        tab->editorState().setDiagnostics({});
        return;
    }
    std::vector<ValidationResult> results = *ready;
    auto blocked = sandboxBlockedURLs(results);
    if (!blocked.empty()) {
        addSandboxDiagnostics(blocked, filterValidationDiagnostics(results), document);
        if (const auto* replaced = document.validationState().value()) results = *replaced;
    }
    QList<XMLEditor::DiagnosticMarker> markers;
    for (const auto& result : results)
        for (const auto& finding : result.diagnostics)
            if (finding.line)
                markers.append({markerSeverity(finding.severity), QString::fromStdString(finding.message), *finding.line,
                                finding.column});
    tab->editorState().setDiagnostics(markers);
}

std::vector<std::string> AppState::sandboxBlockedURLs(const std::vector<ValidationResult>& results) const {
    std::vector<std::string> failed;
    for (const auto& result : results) failed.insert(failed.end(), result.failedAccesses.begin(), result.failedAccesses.end());
    return sandboxRefusals(failed, *bookmarkManager_, sandbox_);
}

void AppState::addSandboxDiagnostics(const std::vector<std::string>& blockedURLs, std::vector<Diagnostic> kept,
                                     DocumentEngine::Document& document) {
    std::vector<Diagnostic> findings;
    for (const auto& file : firstRefusedFilePerFolder(blockedURLs)) {
        Path folder = file.parent_path();
        findings.push_back({Platform::UUID::random(), Diagnostic::Severity::error, sandboxRefusalMessage(file),
                            std::nullopt, std::nullopt,
                            XMLEngine::DiagnosticAction{"Grant Access\u2026", [state = QPointer<AppState>(this), folder] {
                                                            if (state) state->requestIncludeFolderAccess(folder);
                                                        }}});
    }
    if (findings.empty()) return;
    findings.insert(findings.end(), std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()));
    document.publishValidationResults({ValidationResult{std::move(findings), {}}});
}

std::vector<Diagnostic> AppState::filterValidationDiagnostics(const std::vector<ValidationResult>& results) {
    std::vector<Diagnostic> kept;
    for (const auto& result : results)
        for (const auto& finding : result.diagnostics)
            if (!isFollowOnError(finding)) kept.push_back(finding);
    return kept;
}

} // namespace App
