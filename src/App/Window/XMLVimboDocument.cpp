/*
 * Carries out the file object's work: decoding and encoding bytes with DocumentFileCoding, saving
 * through an atomic file write, the prompts for save, revert and close, the window controllers'
 * life cycle, and the tab's restorable view state. Save and Save As both go through
 * writeShowingFailure, which calls write, which calls data; data first pushes the editor's text
 * into the document through the tab. Most operations need an application state given by
 * setAppState, and return early or false without one. The tab is held weakly, so each method locks
 * it and skips the tab's part when it is gone.
 */
#include "App/Window/XMLVimboDocument.h"

#include "App/Shell/DocumentController.h"
#include "App/State/AppState.h"
#include "App/Window/DocumentTab.h"
#include "App/Window/XMLVimboWindowController.h"

#include "DocumentEngine/DocumentFileCoding.h"
#include "DocumentEngine/DocumentStore.h"
#include "DocumentEngine/DocumentStoreError.h"

#include "Platform/FileIO.h"
#include "Platform/TextEncoding.h"

namespace App {

namespace {

// Keys under which encodeRestorableState stores the tab's view state and restoreState reads it
// back; both must use the same spelling.
constexpr const char* viewModeKey = "viewMode";
constexpr const char* consoleVisibleKey = "isConsoleVisible";
constexpr const char* consoleTabKey = "consoleTab";

// Wraps a display name in curly quotation marks for alert text, e.g. report becomes “report”.
QString quoted(const std::string& name) { return QStringLiteral("“%1”").arg(QString::fromStdString(name)); }

} // namespace

// A fresh document with a random id, no file URL, the XML file type and empty text.
XMLVimboDocument::XMLVimboDocument()
    : XMLVimboDocument(DocumentEngine::Document::create(Platform::UUID::random(), std::nullopt,
                                                        DocumentEngine::FileType::xml, "")) {}

// Starts from the document's own file URL; write keeps both in step afterwards.
XMLVimboDocument::XMLVimboDocument(std::shared_ptr<DocumentEngine::Document> document)
    : document_(std::move(document)), fileURL_(document_->fileURL()) {}

// The window controllers go first: their views read the tab, which outlives them.
XMLVimboDocument::~XMLVimboDocument() { windowControllers_.clear(); }

AppState* XMLVimboDocument::appState() const { return appState_; }

void XMLVimboDocument::setAppState(AppState* state) { appState_ = state; }

// changeDone adds one and changeCleared resets to zero; the signal fires only when the edited
// state flips, so a count going from 1 to 2 emits nothing, while 0 to 1 or 3 to 0 emits once.
void XMLVimboDocument::updateChangeCount(ChangeType change) {
    bool wasEdited = isDocumentEdited();
    changeCount_ = change == ChangeType::changeDone ? changeCount_ + 1 : 0;
    if (wasEdited != isDocumentEdited()) emit documentEditedChanged();
}

// Decoding runs before any setter, so a throw from it leaves the document untouched; the file URL
// is applied again and markClean comes last, making the loaded text the clean baseline.
void XMLVimboDocument::read(std::string_view bytes) {
    DocumentEngine::DocumentFileCoding::Decoded decoded = DocumentEngine::DocumentFileCoding::decode(bytes);
    document_->setText(std::move(decoded.text));
    document_->setEncoding(decoded.encoding);
    if (fileURL_) document_->updateFileURL(*fileURL_);
    document_->markClean();
}

// Placeholders are finished and the editor synced into the document before encoding, so the bytes
// match what the editor shows; without a tab the document's text is used as it is.
std::string XMLVimboDocument::data() const {
    if (auto held = tab()) {
        if (const auto& finalize = held->editorState().finalizePlaceholders()) finalize();
        held->syncEditorToDocument();
    }
    try {
        return DocumentEngine::DocumentFileCoding::encode(document_->text(), document_->encoding());
    } catch (const Platform::TextEncodingError&) {
        throw DocumentEngine::DocumentStoreError::encodingError(document_->encoding());
    }
}

void XMLVimboDocument::write(const std::filesystem::path& url, SaveOperation operation) {
    // data() runs before anything is written, so a throw from it or from the write leaves the file
    // URL and the clean state as they were.
    Platform::writeFileAtomically(url, data());
    // A copy stops here: the document keeps its place and its unsaved-changes mark.
    if (operation == SaveOperation::saveTo) return;
    fileURL_ = url;
    document_->updateFileURL(url);
    document_->markClean();
    // The document, the change count and the editor state are all cleared, so the window stops
    // showing unsaved changes before titles are refreshed.
    updateChangeCount(ChangeType::changeCleared);
    if (auto held = tab()) held->editorState().markClean();
    if (appState_) {
        appState_->refreshWindowTitles(*this);
        appState_->documentController().noteNewRecentDocumentURL(url);
    }
}

bool XMLVimboDocument::save() {
    if (!appState_) return false;
    // A document without a file has nowhere to save, so the user is asked for one.
    if (!fileURL_) return saveAs();
    return writeShowingFailure(*fileURL_, SaveOperation::save);
}

bool XMLVimboDocument::saveAs() {
    if (!appState_) return false;
    UserPrompts::SavePanel panel;
    panel.prompt = QStringLiteral("Save");
    panel.suggestedName = QString::fromStdString(displayName());
    // The panel opens in the current file's folder when there is one.
    if (fileURL_) panel.folder = fileURL_->parent_path();
    std::optional<std::filesystem::path> url = appState_->prompts().chooseSaveLocation(panel);
    if (!url) return false;
    return writeShowingFailure(*url, SaveOperation::saveAs);
}

// Callers have already checked appState_; any std::exception from write is shown as a warning with
// its message.
bool XMLVimboDocument::writeShowingFailure(const std::filesystem::path& url, SaveOperation operation) {
    try {
        write(url, operation);
        return true;
    } catch (const std::exception& error) {
        UserPrompts::Alert alert;
        alert.style = UserPrompts::Alert::Style::warning;
        alert.messageText = QStringLiteral("The document %1 could not be saved.").arg(quoted(displayName()));
        alert.informativeText = QString::fromStdString(error.what());
        appState_->prompts().runAlert(alert);
        return false;
    }
}

bool XMLVimboDocument::revertToSaved() {
    if (!appState_ || !fileURL_) return false;
    UserPrompts& prompts = appState_->prompts();
    if (isDocumentEdited()) {
        UserPrompts::Alert alert;
        alert.style = UserPrompts::Alert::Style::warning;
        alert.messageText =
            QStringLiteral("Do you want to revert to the most recently saved version of the document %1?")
                .arg(quoted(displayName()));
        alert.informativeText = QStringLiteral("Your current changes will be lost.");
        alert.buttons = {QStringLiteral("Revert"), QStringLiteral("Cancel")};
        // Button 0 is Revert; any other answer, Cancel included, keeps the changes.
        if (prompts.runAlert(alert) != 0) return false;
    }
    try {
        read(DocumentEngine::DocumentStore::readDocumentFile(*fileURL_));
    } catch (const std::exception& error) {
        UserPrompts::Alert alert;
        alert.style = UserPrompts::Alert::Style::warning;
        alert.messageText = QStringLiteral("The document %1 could not be reverted.").arg(quoted(displayName()));
        alert.informativeText = QString::fromStdString(error.what());
        prompts.runAlert(alert);
        return false;
    }
    // The editor takes the file's text as an edit of its own, which would mark the
    // document changed again although it now matches its file.
    if (auto held = tab()) held->syncDocumentToEditor();
    // Cleared only after the editor has taken the file's text, since that sync counts as an edit.
    updateChangeCount(ChangeType::changeCleared);
    return true;
}

bool XMLVimboDocument::canClose() {
    if (!isDocumentEdited() || !appState_) return true;
    UserPrompts::Alert alert;
    alert.style = UserPrompts::Alert::Style::warning;
    alert.messageText =
        QStringLiteral("Do you want to save the changes made to the document %1?").arg(quoted(displayName()));
    alert.informativeText = QStringLiteral("Your changes will be lost if you don't save them.");
    alert.buttons = {QStringLiteral("Save"), QStringLiteral("Don't Save"), QStringLiteral("Cancel")};
    // The answer is the button index: 0 closes only when the save succeeds (a cancelled save panel
    // gives false), 1 closes without saving, anything else cancels.
    switch (appState_->prompts().runAlert(alert)) {
    case 0: return save();
    case 1: return true;
    default: return false;
    }
}

void XMLVimboDocument::makeWindowControllers() {
    if (!appState_) return;
    // Opening a tab is what gives this object its tab, so it is looked up again; with still none,
    // no controller is made. Each call appends one more controller.
    if (!tab()) appState_->openTab(shared_from_this());
    auto held = tab();
    if (!held) return;
    windowControllers_.push_back(std::make_unique<XMLVimboWindowController>(*appState_, held));
}

void XMLVimboDocument::showWindows() {
    if (!appState_) return;
    if (DocumentWindows* windows = appState_->documentWindows()) windows->showWindows(*this);
}

void XMLVimboDocument::close() {
    if (!appState_) return;
    // The document controller may hold the last reference to this object.
    auto keepAlive = weak_from_this().lock();
    if (auto held = tab()) appState_->closeTab(held->id());
    appState_->documentStore().closeDocument(document_->id());
    windowControllers_.clear();
    appState_->documentController().removeDocument(*this);
}

void XMLVimboDocument::encodeRestorableState(Platform::DefaultsDictionary& state) const {
    auto held = tab();
    if (!held) return;
    // Enum values are stored by their raw spelling, the console's visibility as a bool.
    state.insert_or_assign(viewModeKey, std::string(rawValue(held->viewMode())));
    state.insert_or_assign(consoleVisibleKey, held->isConsoleVisible());
    state.insert_or_assign(consoleTabKey, std::string(rawValue(held->consoleTab())));
}

void XMLVimboDocument::restoreState(const Platform::DefaultsDictionary& state) {
    auto held = tab();
    if (!held) return;
    // Yields a value only when the key exists and holds a string.
    auto text = [&](const char* key) -> std::optional<std::string> {
        auto found = state.find(key);
        if (found == state.end()) return std::nullopt;
        if (const std::string* value = found->second.get<std::string>()) return *value;
        return std::nullopt;
    };
    if (auto stored = text(viewModeKey))
        if (auto mode = fromRawValue<ViewMode>(*stored)) held->setViewMode(*mode);
    auto visible = state.find(consoleVisibleKey);
    const bool* storedVisible = visible == state.end() ? nullptr : visible->second.get<bool>();
    // A missing key or a value that is not a bool hides the console.
    held->setConsoleVisible(storedVisible && *storedVisible);
    if (auto stored = text(consoleTabKey))
        if (auto page = fromRawValue<ConsoleTab>(*stored)) held->setConsoleTab(*page);
}

} // namespace App
