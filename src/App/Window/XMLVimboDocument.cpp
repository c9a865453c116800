#include "App/Window/XMLVimboDocument.h"

#include "App/Shell/DocumentController.h"
#include "App/State/AppState.h"
#include "App/Window/DocumentTab.h"

#include "DocumentEngine/DocumentFileCoding.h"
#include "DocumentEngine/DocumentStore.h"
#include "DocumentEngine/DocumentStoreError.h"

#include "Platform/FileIO.h"
#include "Platform/TextEncoding.h"

namespace App {

XMLVimboDocument::XMLVimboDocument(std::shared_ptr<DocumentEngine::Document> document)
    : document_(std::move(document)), fileURL_(document_->fileURL()) {}

AppState* XMLVimboDocument::appState() const { return appState_; }

void XMLVimboDocument::setAppState(AppState* state) { appState_ = state; }

void XMLVimboDocument::updateChangeCount(ChangeType change) {
    changeCount_ = change == ChangeType::changeDone ? changeCount_ + 1 : 0;
}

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

void XMLVimboDocument::write(const std::filesystem::path& url) {
    Platform::writeFileAtomically(url, data());
    document_->updateFileURL(url);
    document_->markClean();
    updateChangeCount(ChangeType::changeCleared);
    if (auto held = tab()) held->editorState().markClean();
    if (appState_) {
        appState_->refreshWindowTitles(*this);
        appState_->documentController().noteNewRecentDocumentURL(url);
    }
}

void XMLVimboDocument::close() {
    if (!appState_) return;
    // The document controller may hold the last reference to this object.
    auto keepAlive = weak_from_this().lock();
    if (auto held = tab()) appState_->closeTab(held->id());
    appState_->documentStore().closeDocument(document_->id());
    appState_->documentController().removeDocument(*this);
}

} // namespace App
