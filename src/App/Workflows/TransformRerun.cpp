// The last transformation run again without its sheet, and the results of every
// transformation: findings for the console's Transform page, an HTML result for the
// preview, any other result as a new untitled document.
#include "App/State/AppState.h"

#include "App/Window/DocumentTab.h"
#include "App/Workflows/SandboxRefusals.h"

#include "TransformEngine/BuiltInXSLTProcessor.h"
#include "TransformEngine/TransformError.h"

#include "DocumentEngine/BookmarkManager.h"
#include "DocumentEngine/Document.h"
#include "DocumentEngine/DocumentFileCoding.h"
#include "DocumentEngine/DocumentStoreError.h"
#include "DocumentEngine/DocumentStore.h"

#include "Platform/FileIO.h"
#include "Platform/FileURL.h"
#include "Platform/Paths.h"
#include "Platform/ReferencedFile.h"
#include "Platform/Sandbox.h"
#include "Platform/UserDefaults.h"

#include <QPointer>

#include <algorithm>
#include <system_error>

namespace App {

namespace {

using TransformEngine::TransformDiagnostic;
using ContentType = TransformEngine::TransformOutput::ContentType;

} // namespace

// The empty function passed here is replaced by a no-op in the overload below.
void AppState::rerunLastTransform() { rerunLastTransform({}); }

// Completion runs once on every path except a transformation that answers after the state is gone.
// A missing, empty or vanished stylesheet path opens the sheet instead of failing; the error_code
// form keeps exists() from throwing.
void AppState::rerunLastTransform(std::function<void()> completion) {
    if (!completion) completion = [] {};
    auto tab = activeTab();
    if (!tab) return completion();
    auto path = defaults_.string(lastXSLTPathKey);
    std::error_code missing;
    if (!path || path->empty() || !std::filesystem::exists(*path, missing)) {
        setTransformSheetPresented(true);
        return completion();
    }
    Path xsltURL = *path;
    // Pushes pending editor edits into the document, so the text transformed below is what the
    // user sees.
    tab->syncEditorToDocument();
    std::string stylesheet;
    try {
        stylesheet = AppState::readStylesheet(xsltURL);
    } catch (...) {
        reportTransformError(std::current_exception(), xsltURL);
        return completion();
    }

    const auto& document = *tab->document();
    std::optional<Path> folder;
    if (document.fileURL()) folder = document.fileURL()->parent_path();
    TransformEngine::TransformInput input{document.text(),    std::move(stylesheet),
                                          loadLastXSLTParameters(), folder,
                                          document.displayName(), Platform::lastPathComponent(xsltURL),
                                          xsltURL};
    // The answer is handled on the state through a QPointer, and the document folder also becomes
    // the preview's base.
    builtInProcessor_->transform(
        std::move(input), {},
        [state = QPointer<AppState>(this), xsltURL, folder,
         completion = std::move(completion)](TransformEngine::Outcome<TransformEngine::TransformOutput> outcome) {
            if (!state) return;
            if (!outcome.hasValue()) {
                state->reportTransformError(outcome.error(), xsltURL);
                return completion();
            }
            state->showTransformOutput(std::move(outcome).value(), xsltURL, folder);
            completion();
        });
}

// Yields nothing when the key is absent, an element is not a dictionary, or any field holds a
// non-string; a dictionary lacking "name" or "value" is only skipped, so
// [{name:"a",value:"1"},{name:"b"}] gives one entry.
std::optional<std::vector<AppState::XSLTParameterEntry>> AppState::lastXSLTParameterEntries() const {
    auto stored = defaults_.array(lastXSLTParamsKey);
    if (!stored) return std::nullopt;
    std::vector<XSLTParameterEntry> entries;
    for (const auto& entry : *stored) {
        const auto* fields = entry.get<Platform::DefaultsDictionary>();
        if (!fields) return std::nullopt;
        if (std::any_of(fields->begin(), fields->end(),
                        [](const auto& field) { return !field.second.template get<std::string>(); }))
            return std::nullopt;
        auto name = fields->find("name");
        auto value = fields->find("value");
        if (name == fields->end() || value == fields->end()) continue;
        entries.push_back({*name->second.get<std::string>(), *value->second.get<std::string>()});
    }
    return entries;
}

// Entries with empty names are dropped and a repeated name keeps its last value; unreadable stored
// parameters give an empty map.
std::map<std::string, std::string> AppState::loadLastXSLTParameters() const {
    std::map<std::string, std::string> parameters;
    for (const auto& entry : lastXSLTParameterEntries().value_or(std::vector<XSLTParameterEntry>{}))
        if (!entry.name.empty()) parameters[entry.name] = entry.value;
    return parameters;
}

// A decoding failure is rethrown as a FileError with code 0, so the caller's report names the
// stylesheet file.
std::string AppState::readStylesheet(const Path& url) {
    std::string bytes = Platform::readReferencedFile(url);
    try {
        return DocumentEngine::DocumentFileCoding::decode(bytes).text;
    } catch (const DocumentEngine::DocumentStoreError& failure) {
        // Told with the file's name, as a read failure is.
        throw Platform::FileError(url, 0, failure.what());
    }
}

// Rethrows only to select the message by exception type; anything not derived from std::exception
// gets the fixed text.
std::string AppState::transformErrorDescription(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const TransformEngine::TransformError& failure) {
        return failure.description();
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "The transformation failed for an unknown reason.";
    }
}

// HTML goes to the preview only when the active tab is in HTML view mode; otherwise even HTML
// opens as a new document.
void AppState::showTransformOutput(TransformEngine::TransformOutput output, const std::optional<Path>& xsltURL,
                                   const std::optional<Path>& documentFolder) {
    // A clean run clears what an earlier one found; the console stays as it is.
    if (output.diagnostics.empty() && refusedFiles(output.failedAccesses).empty()) {
        setTransformDiagnostics({});
        setTransformXSLTFileURL(xsltURL);
    } else {
        publishTransformDiagnostics(std::move(output.diagnostics), output.failedAccesses, xsltURL);
    }
    auto active = activeTab();
    if (output.contentType == ContentType::html && active && active->viewMode() == ViewMode::html)
        setPreviewContent(PreviewContent{std::move(output.content), documentFolder});
    else
        openTransformOutput(std::move(output.content), output.contentType);
}

// Each refusal's URL is taken as a file path without checking that it is one.
std::vector<AppState::Path> AppState::refusedFiles(const std::vector<std::string>& failedAccesses) const {
    std::vector<Path> refused;
    for (const auto& url : sandboxRefusals(failedAccesses, *bookmarkManager_, sandbox_))
        refused.push_back(*Platform::filePath(url));
    return refused;
}

// Refusals come first, one per folder, each with a "Grant Access…" action that only requests
// access and does not rerun. The console opens only with autoOpenConsole_, but the Transform page
// is selected either way.
void AppState::publishTransformDiagnostics(std::vector<TransformDiagnostic> diagnostics,
                                           const std::vector<std::string>& failedAccesses,
                                           const std::optional<Path>& xsltURL) {
    std::vector<TransformDiagnostic> published;
    for (const auto& file : firstRefusedFilePerFolder(sandboxRefusals(failedAccesses, *bookmarkManager_, sandbox_))) {
        Path folder = file.parent_path();
        auto finding = TransformDiagnostic::make(TransformDiagnostic::Severity::error, sandboxRefusalMessage(file));
        finding.action = TransformEngine::TransformDiagnosticAction{
            "Grant Access\u2026", [state = QPointer<AppState>(this), folder] {
                if (state) state->requestIncludeFolderAccess(folder);
            }};
        published.push_back(std::move(finding));
    }
    // The transformation's own findings stay beside the refusals: they tell what the
    // missing file did to the run.
    published.insert(published.end(), std::make_move_iterator(diagnostics.begin()),
                     std::make_move_iterator(diagnostics.end()));
    setTransformDiagnostics(published);
    setTransformXSLTFileURL(xsltURL);
    if (auto active = activeTab()) {
        if (autoOpenConsole_) active->setConsoleVisible(true);
        active->setConsoleTab(ConsoleTab::transform);
    }
}

// Only a TransformError of kind transformFailed keeps its own findings and refused accesses; any
// other error, caught and set aside by the empty handler, becomes one error finding with no
// refusals.
void AppState::reportTransformError(std::exception_ptr error, const std::optional<Path>& xsltURL) {
    try {
        std::rethrow_exception(error);
    } catch (const TransformEngine::TransformError& failure) {
        if (failure.kind() == TransformEngine::TransformError::Kind::transformFailed)
            return publishTransformDiagnostics(failure.diagnostics(), failure.failedAccesses(), xsltURL);
    } catch (...) {
    }
    publishTransformDiagnostics({TransformDiagnostic::make(TransformDiagnostic::Severity::error,
                                                           transformErrorDescription(error))},
                                {}, xsltURL);
}

// Any non-HTML content type opens as an XML document; the window is shown only when the tab has a
// platform document.
void AppState::openTransformOutput(std::string text, ContentType contentType) {
    auto fileType = contentType == ContentType::html ? DocumentEngine::FileType::html : DocumentEngine::FileType::xml;
    auto document = documentStore_->newDocument(fileType);
    document->setText(std::move(text));
    auto tab = openUntitledDocument(document);
    if (auto file = tab->nsDocument()) showWindow(*file);
}

} // namespace App
