#pragma once

#include "App/State/AppStateTypes.h"

#include "DocumentEngine/Document.h"

#include "XMLEditor/EditorState.h"

#include "Platform/UUID.h"

#include <QObject>
#include <QUndoStack>

#include <memory>
#include <optional>
#include <string>

namespace XMLEditor {
class EditorViewController;
}
namespace XSDComposer {
class ComposerState;
class SchemaSourceWatcher;
}

namespace App {

class CompletionCoordinator;
class XMLVimboDocument;

// The model of one open document in its window tab: the document, the editor's state,
// how the tab shows it (view mode, console), the composer's state once the composer
// has opened, and the link to the document's file object. It keeps the editor text
// and the document text in step and tells the file object of every edit.
//
// A tab and its document share one identity. Tabs are shared objects (the
// application state, the window and the sheets hold them); the file object holds its
// tab weakly and the tab its file object. Main thread only.
class DocumentTab : public QObject {
    Q_OBJECT
public:
    // The editor starts with the document's text, clean, in the default configuration;
    // the caller applies the user's settings.
    explicit DocumentTab(std::shared_ptr<DocumentEngine::Document> document);
    ~DocumentTab() override;

    const Platform::UUID& id() const { return id_; }
    const std::shared_ptr<DocumentEngine::Document>& document() const { return document_; }
    XMLEditor::EditorState& editorState() const { return *editorState_; }
    // The same state, for the editor's view controller, which keeps it alive too.
    const std::shared_ptr<XMLEditor::EditorState>& sharedEditorState() const { return editorState_; }

    std::shared_ptr<XMLVimboDocument> nsDocument() const { return nsDocument_.lock(); }
    void setNSDocument(const std::shared_ptr<XMLVimboDocument>& document);

    // Made on the tab's first display and kept for its life.
    XMLEditor::EditorViewController* editorViewController() const { return editorViewController_.get(); }
    void setEditorViewController(std::unique_ptr<XMLEditor::EditorViewController> controller);

    // The bridge from the editor's completion requests to the tab's schemas; the tab
    // owns it, the editor state holds it weakly as its delegate. None while the tab's
    // schemas offer no completion.
    const std::shared_ptr<CompletionCoordinator>& completionCoordinator() const { return completionCoordinator_; }
    void setCompletionCoordinator(std::shared_ptr<CompletionCoordinator> coordinator);

    // Made the first time the composer opens and kept for the tab's life.
    XSDComposer::ComposerState* composerState() const { return composerState_.get(); }
    void setComposerState(std::unique_ptr<XSDComposer::ComposerState> state);
    // Made with the composer state, and kept with it.
    XSDComposer::SchemaSourceWatcher* sourceWatcher() const { return sourceWatcher_.get(); }
    void setSourceWatcher(std::unique_ptr<XSDComposer::SchemaSourceWatcher> watcher);

    // The document's one undo history: the editor records its typing there and the
    // composer its steps, so one undo goes back over whichever came last.
    QUndoStack& undoStack() { return undoStack_; }

    ViewMode viewMode() const { return viewMode_; }
    void setViewMode(ViewMode mode) { assign(viewMode_, mode, &DocumentTab::viewModeChanged); }
    bool isConsoleVisible() const { return isConsoleVisible_; }
    void setConsoleVisible(bool visible) { assign(isConsoleVisible_, visible, &DocumentTab::isConsoleVisibleChanged); }
    // In points.
    double consoleHeight() const { return consoleHeight_; }
    void setConsoleHeight(double height) { assign(consoleHeight_, height, &DocumentTab::consoleHeightChanged); }
    ConsoleTab consoleTab() const { return consoleTab_; }
    void setConsoleTab(ConsoleTab tab) { assign(consoleTab_, tab, &DocumentTab::consoleTabChanged); }
    // While one of the two synchronisations runs; the other then does nothing.
    bool isSyncing() const { return isSyncing_; }
    // The bookmark whose access was started for this tab's schemas; it ends when the tab closes.
    const std::optional<std::string>& schemaFolderBookmarkID() const { return schemaFolderBookmarkID_; }
    void setSchemaFolderBookmarkID(const std::optional<std::string>& id) {
        assign(schemaFolderBookmarkID_, id, &DocumentTab::schemaFolderBookmarkIDChanged);
    }

    // Makes the document hold what the editor shows; called before anything reads the
    // document's text. An equal text leaves the document untouched.
    void syncEditorToDocument();
    // Makes the editor show the document's text after code changed it; the editor is
    // clean afterwards, and the undo history, which no longer fits the text, is emptied.
    void syncDocumentToEditor();
    // A text the composer made: the document and the editor take it, as the step on
    // the undo history that the composer keeps. isSyncing is raised meanwhile.
    void applyComposedText(const std::string& text);
    // The editor's text as the document holds it: with the byte-order mark the
    // document's text began with, which the editor never holds.
    std::string editorTextForDocument() const;

signals:
    void nsDocumentChanged();
    void editorViewControllerChanged();
    void completionCoordinatorChanged();
    void composerStateChanged();
    void sourceWatcherChanged();
    void viewModeChanged();
    void isConsoleVisibleChanged();
    void consoleHeightChanged();
    void consoleTabChanged();
    void isSyncingChanged();
    void schemaFolderBookmarkIDChanged();

private:
    template <typename T> void assign(T& field, const T& value, void (DocumentTab::*changed)()) {
        if (field == value) return;
        field = value;
        emit(this->*changed)();
    }
    void setSyncing(bool syncing) { assign(isSyncing_, syncing, &DocumentTab::isSyncingChanged); }
    void noteEdit();

    Platform::UUID id_;
    // First, so that it goes last: its steps refer to the editor and the composer.
    QUndoStack undoStack_;
    std::shared_ptr<DocumentEngine::Document> document_;
    std::shared_ptr<XMLEditor::EditorState> editorState_;
    std::weak_ptr<XMLVimboDocument> nsDocument_;
    std::unique_ptr<XMLEditor::EditorViewController> editorViewController_;
    std::shared_ptr<CompletionCoordinator> completionCoordinator_;
    std::unique_ptr<XSDComposer::ComposerState> composerState_;
    std::unique_ptr<XSDComposer::SchemaSourceWatcher> sourceWatcher_;
    ViewMode viewMode_ = ViewMode::source;
    bool isConsoleVisible_ = false;
    double consoleHeight_ = 180;
    ConsoleTab consoleTab_ = ConsoleTab::diagnostics;
    bool isSyncing_ = false;
    std::optional<std::string> schemaFolderBookmarkID_;
};

} // namespace App
