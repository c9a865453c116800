#include "App/Window/DocumentTab.h"

#include "App/Window/XMLVimboDocument.h"
#include "App/Workflows/CompletionCoordinator.h"

#include "XSDComposer/State/ComposerState.h"
#include "XSDComposer/State/SchemaSourceWatcher.h"

#include "XMLEditor/EditorViewController.h"

#include "XMLEngine/EncodingDetector.h"

namespace App {

namespace {

QString encodingLabel(Platform::TextEncoding encoding) {
    return QString::fromStdString(XMLEngine::EncodingDetector::DetectedEncoding(encoding).displayName());
}

} // namespace

DocumentTab::DocumentTab(std::shared_ptr<DocumentEngine::Document> document)
    : id_(document->id()), document_(std::move(document)),
      editorState_(std::make_shared<XMLEditor::EditorState>(QString::fromStdString(document_->text()),
                                                            encodingLabel(document_->encoding()),
                                                            XMLEditor::EditorConfiguration{})) {
    editorState_->setOnDirtyChange([this](bool dirty) {
        if (dirty) noteEdit();
    });
    editorState_->setOnTextChange([this] { noteEdit(); });
}

DocumentTab::~DocumentTab() {
    editorState_->setOnDirtyChange({});
    editorState_->setOnTextChange({});
    // The watcher refers to the composer state.
    sourceWatcher_.reset();
}

void DocumentTab::noteEdit() {
    if (auto file = nsDocument()) file->updateChangeCount(XMLVimboDocument::ChangeType::changeDone);
}

void DocumentTab::setNSDocument(const std::shared_ptr<XMLVimboDocument>& document) {
    if (nsDocument_.lock() == document) return;
    nsDocument_ = document;
    emit nsDocumentChanged();
}

void DocumentTab::setEditorViewController(std::unique_ptr<XMLEditor::EditorViewController> controller) {
    if (controller.get() == editorViewController_.get()) return;
    editorViewController_ = std::move(controller);
    if (editorViewController_) editorViewController_->setUndoStack(&undoStack_);
    emit editorViewControllerChanged();
}

void DocumentTab::setCompletionCoordinator(std::shared_ptr<CompletionCoordinator> coordinator) {
    if (coordinator == completionCoordinator_) return;
    completionCoordinator_ = std::move(coordinator);
    emit completionCoordinatorChanged();
}

void DocumentTab::setComposerState(std::unique_ptr<XSDComposer::ComposerState> state) {
    if (state.get() == composerState_.get()) return;
    composerState_ = std::move(state);
    emit composerStateChanged();
}

void DocumentTab::setSourceWatcher(std::unique_ptr<XSDComposer::SchemaSourceWatcher> watcher) {
    if (watcher.get() == sourceWatcher_.get()) return;
    sourceWatcher_ = std::move(watcher);
    emit sourceWatcherChanged();
}

std::string DocumentTab::editorTextForDocument() const {
    std::string text = editorState_->text().toStdString();
    // A byte-order mark the file began with stays the document's: the editor never
    // holds one (Qt drops it from the UTF-8 it reads), and without it a UTF-8 file
    // would be saved without its mark.
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (document_->text().starts_with(byteOrderMark) && !text.starts_with(byteOrderMark))
        text.insert(0, byteOrderMark);
    return text;
}

void DocumentTab::syncEditorToDocument() {
    if (isSyncing_) return;
    setSyncing(true);
    // A large document's editor keeps its text in the view until asked for it.
    if (editorState_->configuration().isLargeDocument && editorViewController_) editorViewController_->syncTextToState();
    std::string text = editorTextForDocument();
    if (text != document_->text()) document_->setText(std::move(text));
    setSyncing(false);
}

void DocumentTab::applyComposedText(const std::string& text) {
    setSyncing(true);
    document_->setText(text);
    editorState_->setText(QString::fromStdString(text));
    // A large document's view does not follow its state; the document is later read
    // back from the view, which must not hold the text from before.
    if (editorState_->configuration().isLargeDocument && editorViewController_)
        editorViewController_->syncTextFromState();
    setSyncing(false);
}

void DocumentTab::syncDocumentToEditor() {
    if (isSyncing_) return;
    // A large document's state holds what its view had when last asked, not the typing
    // since, and its view takes a new text only when handed it.
    XMLEditor::EditorViewController* largeView =
        editorState_->configuration().isLargeDocument ? editorViewController_.get() : nullptr;
    if (largeView) {
        setSyncing(true);
        largeView->syncTextToState();
        setSyncing(false);
    }
    QString text = QString::fromStdString(document_->text());
    if (text == editorState_->text()) return;
    setSyncing(true);
    editorState_->setText(text);
    if (largeView) largeView->syncTextFromState();
    editorState_->markClean();
    undoStack_.clear();
    setSyncing(false);
}

} // namespace App
