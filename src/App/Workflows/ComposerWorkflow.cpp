// The composer workflow: a schema tab switches between its source editor and the
// composer, which it builds once from the text and keeps for its life. The composer's
// texts go into the document and the editor; the editor's typing goes back to the
// composer through the tab's source watcher; both record their steps in the tab's one
// undo history.
//
// The meta-schema check and the import resolution run off the main thread; their
// answers come back to it holding the model and the tab weakly.
#include "App/State/AppState.h"

#include "App/Window/DocumentTab.h"
#include "App/Workflows/OffMainThread.h"

#include "DocumentEngine/Document.h"
#include "SchemaEngine/SchemaResolutionChain.h"
#include "XMLApiKit/XMLDOMParser.h"
#include "XMLApiKit/XSDParser.h"
#include "XMLApiKit/XSDValidator.h"
#include "XMLEditor/EditorState.h"
#include "XMLEditor/EditorViewController.h"
#include "XSDComposer/State/ComposerState.h"
#include "XSDComposer/State/SchemaSourceWatcher.h"
#include "XSDComposer/State/SourceNavigator.h"

#include "Platform/FileURL.h"
#include "Platform/Logger.h"
#include "Platform/MainQueue.h"
#include "Platform/UUID.h"

#include <QPointer>
#include <QTimer>

#include <variant>

namespace App {

using XSDComposer::ComposerState;
using XSDComposer::SchemaSourceWatcher;

namespace {

// One logger, made on first use and kept for the rest of the program.
const Platform::Logger& composerLog() {
    static const Platform::Logger logger("com.tarvik.XMLVimbo", "Composer");
    return logger;
}

// Only documents of file type "xsd" get the composer.
bool isSchemaTab(const DocumentTab& tab) { return tab.document()->fileType().rawValue() == "xsd"; }

// None for an unsaved document, which then has no base folder for resolving imports or reading
// files.
std::optional<std::filesystem::path> documentFolder(const DocumentTab& tab) {
    const auto& url = tab.document()->fileURL();
    if (!url) return std::nullopt;
    return url->parent_path();
}

XMLEngine::Diagnostic finding(XMLEngine::Diagnostic::Severity severity, std::string message,
                              std::optional<std::int64_t> line = std::nullopt,
                              std::optional<std::int64_t> column = std::nullopt) {
    // Each finding gets a new random id; line and column are set only when given.
    return {Platform::UUID::random(), severity, std::move(message), line, column, std::nullopt};
}

// What the meta-schema check found, or why it could not run.
using MetaSchemaCheck = std::variant<std::vector<XMLApiKit::XSDValidationError>, std::string>;

} // namespace

// The folder only decides whether there is an accessor at all: an unsaved schema gets an empty
// one, and every read goes through the chain.
AppState::SchemaFileAccessor AppState::schemaFileAccessor(const std::optional<Path>& folder) const {
    if (!folder) return {};
    // Reads through the resolution chain, which the accessor keeps alive on the
    // resolver's worker.
    return [chain = schemaResolutionChain_](const std::string& url) { return chain->loadSchemaData(url); };
}

// Switches the active schema tab between its views. Going into the composer, it syncs the text,
// opens or reuses the composer, selects the definition at the caret and runs the meta-schema
// check; going back to source, it moves the editor to the line of the selected node.
void AppState::toggleComposer() {
    auto tab = activeTab();
    if (!tab || !isSchemaTab(*tab)) return;
    if (tab->viewMode() != ViewMode::composer) {
        // The composer reads the document: it must hold what the editor shows.
        tab->syncEditorToDocument();
        tab->setViewMode(ViewMode::composer);
        openComposer(tab);
        // After openComposer, so that the definitions are there to select; while an import load is
        // still running the list is empty and nothing is selected.
        syncComposerSelection(tab);
        // Runs on every switch into the composer, not only the first.
        checkAgainstMetaSchema(tab);
        return;
    }
    std::optional<std::int64_t> line;
    // Taken before the view mode changes, while the composer's selection is current.
    if (auto* state = tab->composerState(); state && state->selectedNode())
        line = XSDComposer::SourceNavigator::line(*state->selectedNode(), state->sourceText());
    tab->setViewMode(ViewMode::source);
    auto* controller = tab->editorViewController();
    if (!line || !controller) return;
    // After the editor is shown again, so that the line is scrolled into its real size.
    QTimer::singleShot(150, controller, [controller, line = *line] { controller->goToLine(line); });
}

// Builds the composer only once per tab; a later call returns early and keeps the existing state
// and its callbacks.
void AppState::openComposer(const std::shared_ptr<DocumentTab>& tab) {
    if (tab->composerState()) return;
    tab->syncEditorToDocument();
    tab->setComposerState(std::make_unique<ComposerState>());
    ComposerState& state = *tab->composerState();
    state.setDefaultExpandDepth(composerExpandDepth_);
    state.setSourceText(tab->document()->text());
    const auto folder = documentFolder(*tab);
    state.setBaseURL(folder);
    // Composer edits go onto the tab's undo stack, the same one the editor records on.
    state.setUndoManager(&tab->undoStack());
    // The watcher is made before the callbacks below so that they can hold it.
    tab->setSourceWatcher(std::make_unique<SchemaSourceWatcher>(state, folder, schemaFileAccessor(folder)));

    QPointer<AppState> self(this);
    std::weak_ptr<DocumentTab> weakTab = tab;
    QPointer<SchemaSourceWatcher> watcher(tab->sourceWatcher());
    // The callbacks hold the tab weakly and the state through a QPointer, so the composer, which
    // the tab owns, never keeps its tab alive. The composed text is applied to the tab first and
    // only then acknowledged to the watcher.
    state.setOnSourceTextChanged([weakTab, watcher](const std::string& text) {
        auto held = weakTab.lock();
        if (!held || !watcher) return;
        held->applyComposedText(text);
        watcher->acknowledgeText(text);
    });
    state.setOnComposerWarnings([self, weakTab](const std::vector<std::string>& warnings) {
        if (auto held = weakTab.lock(); held && self) self->publishComposerWarnings(warnings, held);
    });
    // Returns the path saved to, or none when the tab or the state is gone or nothing was saved.
    state.setOnSaveRequired([self, weakTab]() -> std::optional<Path> {
        auto held = weakTab.lock();
        if (!held || !self) return std::nullopt;
        return self->saveComposedSchema(held);
    });
    // A change of imports makes the watcher reload at once, with the given text.
    state.setOnImportsChanged([watcher](const std::string& text) {
        if (watcher) watcher->reloadNow(text);
    });
    state.setOnOpenImportedSchema(
        [self](const std::string& url, const std::string& rootID, const std::optional<std::string>& childID) {
            if (!self) return;
            // A file URL gives its path; otherwise a string with no URI scheme that is an absolute
            // path is used as it is, and anything else is logged and not opened.
            std::optional<Path> path = Platform::filePath(url);
            if (!path && !Platform::hasURIScheme(url) && Path(url).is_absolute()) path = Path(url);
            if (path) self->openImportedSchema(*path, rootID, childID);
            else self->log("[XMLVimbo] Failed to open imported schema: " + url + " is not a local file");
        });

    // The first load comes before editor changes are observed.
    loadComposer(tab);
    observeComposerSource(tab);
}

// Parses the text twice, first as XML and then as XSD; either failure marks the composer's text
// unreadable and publishes one error for the tab, leaving the composer unloaded.
void AppState::loadComposer(const std::shared_ptr<DocumentTab>& tab) {
    ComposerState& state = *tab->composerState();
    const std::string& text = tab->document()->text();
    std::optional<XMLApiKit::XMLDocument> document;
    try {
        document = XMLApiKit::XMLDOMParser::parse(text);
    } catch (const XMLApiKit::XMLDOMParserError& error) {
        const std::string problem = "XML parse error: " + error.description();
        state.noteUnreadableText(problem);
        reportComposerError(problem, tab);
        return;
    }
    XMLApiKit::XSDSchemaNode schemaNode(document->root);
    XMLApiKit::XMLSchema schema;
    try {
        schema = XMLApiKit::XSDParser::parse(*document);
    } catch (const XMLApiKit::XSDParserError& error) {
        const std::string problem = "XSD structure error: " + error.description();
        state.noteUnreadableText(problem);
        reportComposerError(problem, tab);
        return;
    }
    const auto folder = documentFolder(*tab);
    // No imports or includes, or no folder to resolve them from: the schema loads synchronously
    // and alone.
    if ((schema.imports.empty() && schema.includes.empty()) || !folder) {
        state.load(schema, std::move(*document), schemaNode);
        return;
    }
    // The folder's bookmark id is kept on the tab.
    if (auto bookmark = requestSchemaFolderAccess(*folder)) tab->setSchemaFolderBookmarkID(bookmark);
    // The loading flag stays set until the callback, and is cleared there in both outcomes.
    state.setLoading(true);
    QPointer<ComposerState> held(&state);
    SchemaSourceWatcher::resolveWithSchemaImportResolver()(
        schema, *folder, schemaFileAccessor(folder),
        [held, schema, document = std::move(*document), schemaNode](SchemaSourceWatcher::ImportResolutionResult result) {
            if (!held) return;
            if (const auto* set = std::get_if<SchemaEngine::ResolvedSchemaSet>(&result)) {
                auto warnings = held->load(*set, document, schemaNode);
                if (!warnings.empty()) {
                    std::string joined;
                    for (const auto& warning : warnings) joined += (joined.empty() ? "" : "; ") + warning;
                    composerLog().error("Composer loadSchemaSet warnings: " + joined);
                }
                composerLog().info("Composer loaded schema set: " + std::to_string(set->imported.size()) +
                                   " imported schemas");
            } else {
                composerLog().error("Composer import resolution failed: " + std::get<std::string>(result));
                // Resolution failed: the schema loads without its imports.
                held->load(schema, document, schemaNode);
            }
            held->setLoading(false);
        });
}

// The text is copied for the worker, so typing meanwhile does not change what is checked. A check
// that cannot run becomes a warning; errors become diagnostics and an alert; no errors publishes
// nothing.
void AppState::checkAgainstMetaSchema(const std::shared_ptr<DocumentTab>& tab) {
    QPointer<AppState> self(this);
    std::weak_ptr<DocumentTab> weakTab = tab;
    offMainThread<MetaSchemaCheck>(
        [text = tab->document()->text()]() -> MetaSchemaCheck {
            try {
                return XMLApiKit::XSDValidator::metaSchemaErrors(text);
            } catch (const std::exception& error) {
                return std::string(error.what());
            }
        },
        [self, weakTab](MetaSchemaCheck check) {
            auto held = weakTab.lock();
            if (!self || !held) return;
            if (const auto* problem = std::get_if<std::string>(&check)) self->reportMetaSchemaSkipped(*problem, held);
            else if (!std::get<0>(check).empty()) self->reportInvalidXSD(std::get<0>(check), held);
        });
}

// Forwards the editor's typing to the watcher; the connection's context is the watcher, so Qt ends
// the connection when the watcher is destroyed.
void AppState::observeComposerSource(const std::shared_ptr<DocumentTab>& tab) {
    QPointer<AppState> self(this);
    std::weak_ptr<DocumentTab> weakTab = tab;
    QPointer<SchemaSourceWatcher> watcher(tab->sourceWatcher());
    // On the next turn, so that every change of this turn has reached the state; a
    // change the composer made itself is not taken back to it.
    connect(&tab->editorState(), &XMLEditor::EditorState::textChanged, watcher, [self, weakTab, watcher] {
        Platform::MainQueue::shared()->post([self, weakTab, watcher] {
            auto held = weakTab.lock();
            // isSyncing is read when the posted task runs, not when the signal fired.
            if (!self || !held || !watcher || held->isSyncing()) return;
            watcher->sourceTextDidChange(held->editorTextForDocument());
        });
    });
}

void AppState::syncComposerSelection(const std::shared_ptr<DocumentTab>& tab) {
    ComposerState* state = tab->composerState();
    if (!state || state->globalDefinitions().empty()) return;
    const std::int64_t caret = tab->editorState().cursorPosition().line;
    XSDComposer::SchemaNodeRef chosen;
    std::int64_t chosenLine = 0;
    for (const auto& definition : state->globalDefinitions()) {
        auto line = XSDComposer::SourceNavigator::line(*definition, state->sourceText());
        if (!line || *line > caret || (chosen && *line <= chosenLine)) continue;
        chosen = definition;
        chosenLine = *line;
    }
    if (!chosen) return;
    // The syncing flag is set only for these selection calls and cleared right after them.
    state->setSyncingSelection(true);
    state->revealAndSelect(chosen);
    if (auto node = XSDComposer::SourceNavigator::node(caret, state->sourceText(), {chosen})) state->setSelectedNode(node);
    state->setSyncingSelection(false);
}

std::optional<AppState::Path> AppState::saveComposedSchema(const std::shared_ptr<DocumentTab>& tab) {
    // Only the active tab's document can be saved here; saving another tab's under
    // this name would write the wrong text into the file.
    if (tab != activeTab()) return std::nullopt;
    // The document must hold the editor's text before the save panel appears.
    tab->syncEditorToDocument();
    UserPrompts::SavePanel panel;
    panel.suggestedName = QString::fromStdString(tab->document()->displayName());
    auto url = prompts_->chooseSaveLocation(panel);
    if (!url) return std::nullopt;
    try {
        saveActiveDocument(*url);
    } catch (const std::exception& error) {
        log(std::string("[XMLVimbo] Failed to save: ") + error.what());
        return std::nullopt;
    }
    // The save must have given the document the chosen file; anything else counts as failure.
    if (tab->document()->fileURL() != url) {
        log("[XMLVimbo] Failed to save: the document has no file to write");
        return std::nullopt;
    }
    // The watcher now resolves imports against the folder of the new file.
    if (auto* watcher = tab->sourceWatcher()) {
        watcher->setBaseURL(url->parent_path());
        watcher->setFileAccessor(schemaFileAccessor(url->parent_path()));
    }
    return url;
}

// Opening may throw, which is logged; after it, the active tab is taken to be the opened document.
void AppState::openImportedSchema(const Path& url, const std::string& rootDefinitionID,
                                  const std::optional<std::string>& childQualifiedID) {
    try {
        openDocument(url);
    } catch (const std::exception& error) {
        log(std::string("[XMLVimbo] Failed to open imported schema: ") + error.what());
        return;
    }
    auto tab = activeTab();
    // A document that is not a schema opens in its tab with no composer.
    if (!tab || !isSchemaTab(*tab)) return;
    if (!tab->composerState()) openComposer(tab);
    if (auto* state = tab->composerState()) navigateComposer(*state, rootDefinitionID, childQualifiedID);
    tab->setViewMode(ViewMode::composer);
}

void AppState::navigateComposer(ComposerState& state, const std::string& rootDefinitionID,
                                const std::optional<std::string>& childQualifiedID) {
    // The composer carries a pending target out after its next load: at once when the
    // definition is there, else when the load that brings it ends.
    state.setPendingNavigationTarget(ComposerState::PendingNavigation{rootDefinitionID, childQualifiedID});
    if (ComposerState::findNode(rootDefinitionID, state.globalDefinitions())) state.applyPendingNavigation();
}

// Wraps the findings in one validation result, publishes it for the tab's document and turns the
// console to diagnostics.
void AppState::publishComposerFindings(std::vector<XMLEngine::Diagnostic> findings, const std::shared_ptr<DocumentTab>& tab) {
    XMLEngine::ValidationResult result;
    result.diagnostics = std::move(findings);
    tab->document()->publishValidationResults({std::move(result)});
    turnConsoleToDiagnostics();
}

void AppState::reportComposerError(const std::string& message, const std::shared_ptr<DocumentTab>& tab) {
    publishComposerFindings({finding(XMLEngine::Diagnostic::Severity::error, message)}, tab);
}

// One warning finding per string; an empty list still publishes an empty result.
void AppState::publishComposerWarnings(const std::vector<std::string>& warnings, const std::shared_ptr<DocumentTab>& tab) {
    std::vector<XMLEngine::Diagnostic> findings;
    for (const auto& warning : warnings) findings.push_back(finding(XMLEngine::Diagnostic::Severity::warning, warning));
    publishComposerFindings(std::move(findings), tab);
}

// Each error keeps its line and column, and the alert follows the published findings.
void AppState::reportInvalidXSD(const std::vector<XMLApiKit::XSDValidationError>& errors,
                                const std::shared_ptr<DocumentTab>& tab) {
    std::vector<XMLEngine::Diagnostic> findings;
    for (const auto& error : errors)
        findings.push_back(finding(XMLEngine::Diagnostic::Severity::error, error.message, error.line, error.column));
    publishComposerFindings(std::move(findings), tab);
    showAlert(UserPrompts::Alert::Style::warning, QStringLiteral("Invalid XSD Document"),
              QStringLiteral("The document contains validation errors and cannot be opened in the XSD Composer. "
                             "Check the Diagnostics console for details."));
}

// A single warning carrying the reason the check could not run.
void AppState::reportMetaSchemaSkipped(const std::string& description, const std::shared_ptr<DocumentTab>& tab) {
    publishComposerFindings(
        {finding(XMLEngine::Diagnostic::Severity::warning, "XSD meta-schema validation skipped: " + description)}, tab);
}

} // namespace App
