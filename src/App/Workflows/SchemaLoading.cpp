// Schema loading for a tab: the schema the document's own references name becomes
// its assigned schema, and the references that resolve nowhere become one finding on
// the document.
//
// The resolution chain may download, so it runs on the shared pool; each answer comes
// back on the main thread, where every step reads the document's text afresh. The
// steps hold the model weakly and stop when it is gone; a started load keeps its tab.
#include "App/State/AppState.h"

#include "App/Window/DocumentTab.h"
#include "App/Workflows/OffMainThread.h"

#include "DocumentEngine/Document.h"

#include "XMLEditor/EditorState.h"

#include "Platform/MainQueue.h"
#include "Platform/Paths.h"

#include <QPointer>

namespace App {

namespace {

using Chain = SchemaEngine::SchemaResolutionChain;

// Where a reference stood: the two kinds word some failures differently.
enum class Reference { noNamespace, pair };

// Why a reference gave no schema, and the folder whose grant could help.
struct Failure {
    std::string message;
    std::optional<std::filesystem::path> refusedFolder;
};

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::optional<Failure> failureOf(const Chain::ResolveResult& result, std::string_view location, Reference kind) {
    const bool noNamespace = kind == Reference::noNamespace;
    if (std::holds_alternative<Chain::Resolved>(result)) return std::nullopt;
    if (std::holds_alternative<Chain::NotFound>(result)) return Failure{"Schema not found: " + inQuotes(location), {}};
    if (std::holds_alternative<Chain::DownloadDisabled>(result))
        return Failure{noNamespace ? "Schema " + inQuotes(location) + " requires download (disabled in Settings \u2192 Schemas)"
                                   : inQuotes(location) + " requires download (disabled in Settings)",
                       {}};
    if (const auto* failed = std::get_if<Chain::DownloadFailed>(&result))
        return Failure{(noNamespace ? "Failed to download schema " : "Failed to download ") + inQuotes(location) + ": " +
                           failed->description,
                       {}};
    const auto& refused = std::get<Chain::SandboxRefused>(result);
    return Failure{"Sandbox: cannot access " + inQuotes(Platform::lastPathComponent(refused.path)) +
                       ". Grant access to the containing folder.",
                   refused.path.parent_path()};
}

std::optional<std::filesystem::path> baseDirectory(const DocumentEngine::Document& document) {
    if (!document.fileURL()) return std::nullopt;
    return document.fileURL()->parent_path();
}

void resolve(std::shared_ptr<Chain> chain, std::string location, std::optional<std::filesystem::path> base,
             std::function<void(Chain::ResolveResult)> then) {
    offMainThread<Chain::ResolveResult>(
        [chain = std::move(chain), location = std::move(location), base = std::move(base)] {
            return chain->resolve(location, base);
        },
        std::move(then));
}

// The finding's "Grant Access…" action for a folder the sandbox refused: once the
// user grants a folder, the tab's schemas load again.
XMLEngine::DiagnosticAction grantAccessAction(AppState& state, const std::filesystem::path& folder,
                                              const std::shared_ptr<DocumentTab>& tab) {
    return {"Grant Access\u2026", [state = QPointer<AppState>(&state), folder, weak = std::weak_ptr<DocumentTab>(tab)] {
                if (!state || !state->requestIncludeFolderAccess(folder)) return;
                auto tab = weak.lock();
                if (tab && !tab->document()->assignedSchemaURL()) state->loadSchemas(tab);
            }};
}

// The pairs of one load, resolved one after the other.
struct PairResolution {
    QPointer<AppState> state;
    std::shared_ptr<Chain> chain;
    std::shared_ptr<DocumentTab> tab;
    std::optional<std::filesystem::path> base;
    std::vector<AppState::SchemaLocationPair> pairs;
    std::function<void(bool)> completion;
    std::size_t next = 0;
    bool assigned = false;
    std::vector<std::string> messages;
    std::optional<std::filesystem::path> refusedFolder;

    static void step(std::shared_ptr<PairResolution> run) {
        if (run->next == run->pairs.size()) return finish(*run);
        std::string location = run->pairs[run->next].location;
        resolve(run->chain, location, run->base, [run, location](Chain::ResolveResult result) {
            if (!run->state) return;
            if (const auto* resolved = std::get_if<Chain::Resolved>(&result)) {
                if (!run->assigned) run->tab->document()->setAssignedSchemaURL(resolved->url);
                run->assigned = true;
            } else if (auto failure = failureOf(result, location, Reference::pair)) {
                run->messages.push_back(std::move(failure->message));
                if (!run->refusedFolder) run->refusedFolder = failure->refusedFolder;
            }
            ++run->next;
            step(run);
        });
    }

    static void finish(PairResolution& run) {
        auto& document = *run.tab->document();
        if (!run.messages.empty() && document.fileURL()) {
            std::string joined;
            for (const auto& message : run.messages) joined += (joined.empty() ? "" : "\n") + message;
            std::optional<XMLEngine::DiagnosticAction> action;
            if (run.refusedFolder) action = grantAccessAction(*run.state, *run.refusedFolder, run.tab);
            run.state->reportSchemaError(joined, document, std::move(action));
        }
        run.completion(true);
    }
};

} // namespace

void AppState::loadSchemas(const std::shared_ptr<DocumentTab>& tab) {
    if (tab->document()->assignedSchemaURL()) {
        // The assigned schema is used; what the text names now is not looked at.
        resolveSchemas(tab);
        return;
    }
    Platform::MainQueue::shared()->post([state = QPointer<AppState>(this), weak = std::weak_ptr<DocumentTab>(tab)] {
        auto tab = weak.lock();
        if (!state || !tab) return;
        state->assignReferencedSchema(tab, [state, tab] {
            if (state) state->resolveSchemas(tab);
        });
    });
}

void AppState::assignReferencedSchema(const std::shared_ptr<DocumentTab>& tab, std::function<void()> completion) {
    if (!completion) completion = [] {};
    const auto& document = *tab->document();
    auto base = baseDirectory(document);
    if (auto location = rootAttributeValue("noNamespaceSchemaLocation", document.text())) {
        // Then the xsi:schemaLocation pairs are not looked at.
        resolve(schemaResolutionChain_, *location, base,
                [state = QPointer<AppState>(this), tab, location = *location,
                 completion = std::move(completion)](Chain::ResolveResult result) {
                    if (!state) return;
                    state->applySchemaResolution(result, location, tab);
                    completion();
                });
        return;
    }
    assignFromSchemaLocations(
        tab, base,
        [state = QPointer<AppState>(this), chain = schemaResolutionChain_, tab,
         completion = std::move(completion)](bool hadPairs) {
            if (!state) return;
            std::optional<std::string> token;
            if (!hadPairs) token = firstSchemaLocationToken(tab->document()->text());
            if (!token) return completion();
            // A single token names no pair; only the catalogs may know it, and when they
            // do not, nothing is reported.
            offMainThread<std::optional<Path>>([chain, token = *token] { return chain->catalogURL(token); },
                                               [state, tab, completion](std::optional<Path> url) {
                                                   if (!state) return;
                                                   if (url) tab->document()->setAssignedSchemaURL(*url);
                                                   completion();
                                               });
        });
}

void AppState::applySchemaResolution(const SchemaEngine::SchemaResolutionChain::ResolveResult& result,
                                     std::string_view location, const std::shared_ptr<DocumentTab>& tab) {
    auto& document = *tab->document();
    if (const auto* resolved = std::get_if<Chain::Resolved>(&result)) {
        document.setAssignedSchemaURL(resolved->url);
        return;
    }
    // A document that was never saved fails silently.
    if (!document.fileURL()) return;
    auto failure = failureOf(result, location, Reference::noNamespace);
    std::optional<XMLEngine::DiagnosticAction> action;
    if (failure->refusedFolder) action = grantAccessAction(*this, *failure->refusedFolder, tab);
    reportSchemaError(failure->message, document, std::move(action));
}

void AppState::assignFromSchemaLocations(const std::shared_ptr<DocumentTab>& tab, const std::optional<Path>& baseURL,
                                         std::function<void(bool hadPairs)> completion) {
    auto pairs = schemaLocationPairs(tab->document()->text());
    if (pairs.empty()) return completion(false);
    auto run = std::make_shared<PairResolution>();
    run->state = this;
    run->chain = schemaResolutionChain_;
    run->tab = tab;
    run->base = baseURL;
    run->pairs = std::move(pairs);
    run->completion = std::move(completion);
    PairResolution::step(std::move(run));
}

void AppState::reportSchemaError(const std::string& message, DocumentEngine::Document& document,
                                 std::optional<XMLEngine::DiagnosticAction> action) {
    log("[XMLVimbo] Schema error: " + message);
    XMLEngine::ValidationResult result;
    result.diagnostics.push_back({Platform::UUID::random(), XMLEngine::Diagnostic::Severity::error, message,
                                  std::nullopt, std::nullopt, std::move(action)});
    document.publishValidationResults({std::move(result)});
    turnConsoleToDiagnostics();
}

void AppState::reloadSchemas() {
    auto tab = activeTab();
    if (!tab) return;
    // No schema completion until the new load installs its own.
    tab->editorState().setCompletionDelegate(nullptr);
    loadSchemas(tab);
}

} // namespace App
