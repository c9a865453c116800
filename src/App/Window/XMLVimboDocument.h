#pragma once

#include "DocumentEngine/Document.h"

#include <QObject>
#include <QPointer>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace App {

class AppState;
class DocumentTab;

// The file object of one open document: the document's gateway to the file system
// and to its windows. It shares its `Document` with the document's tab, writes the
// text back in the document's own encoding, counts the edits that make the window
// show unsaved changes, and takes the tab out of the application state when the file
// closes. Held by the document controller; it holds its tab and the application
// state weakly. Main thread only.
class XMLVimboDocument : public QObject, public std::enable_shared_from_this<XMLVimboDocument> {
    Q_OBJECT
public:
    enum class ChangeType { changeDone, changeCleared };

    // The file URL is the document's, when it has one.
    explicit XMLVimboDocument(std::shared_ptr<DocumentEngine::Document> document);

    const std::shared_ptr<DocumentEngine::Document>& document() const { return document_; }

    std::shared_ptr<DocumentTab> tab() const { return tab_.lock(); }
    void setTab(const std::shared_ptr<DocumentTab>& tab) { tab_ = tab; }
    AppState* appState() const;
    void setAppState(AppState* state);

    const std::optional<std::filesystem::path>& fileURL() const { return fileURL_; }
    void setFileURL(std::optional<std::filesystem::path> url) { fileURL_ = std::move(url); }

    // The document's name as windows show it.
    std::string displayName() const { return document_->displayName(); }

    // Whether the window shows unsaved changes.
    bool isDocumentEdited() const { return changeCount_ != 0; }
    void updateChangeCount(ChangeType change);

    // The bytes a save writes: the editor's text (placeholders finished first) in the
    // document's encoding. A character the encoding cannot hold is a
    // DocumentStoreError::encodingError, and nothing is changed.
    std::string data() const;
    // Writes `data()` to the file atomically; a failure is passed on with the file and
    // the document as they were. Then the document lives at `url` and is clean, its
    // windows show the new name and the file is noted as recent.
    void write(const std::filesystem::path& url);

    // The file is closed: its tab leaves the application state and its document the
    // store, and the document controller lets it go.
    void close();

private:
    std::shared_ptr<DocumentEngine::Document> document_;
    std::weak_ptr<DocumentTab> tab_;
    QPointer<AppState> appState_;
    std::optional<std::filesystem::path> fileURL_;
    int changeCount_ = 0;
};

} // namespace App
