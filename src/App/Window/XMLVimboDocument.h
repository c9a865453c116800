#pragma once

#include "DocumentEngine/Document.h"

#include "Platform/UserDefaults.h"

#include <QObject>
#include <QPointer>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace App {

class AppState;
class DocumentTab;
class XMLVimboWindowController;

// The file object of one open document: the document's gateway to the file system
// and to its windows. It shares its `Document` with the document's tab, reads the
// file in its detected encoding, writes the text back in the document's own encoding,
// counts the edits that make the window show unsaved changes, owns the document's
// window controllers, and takes the tab out of the application state when the file
// closes. Held by the document controller; it holds its tab and the application
// state weakly. Main thread only.
class XMLVimboDocument : public QObject, public std::enable_shared_from_this<XMLVimboDocument> {
    Q_OBJECT
public:
    enum class ChangeType { changeDone, changeCleared };
    // Save and Save As make the file the document's place; a copy written elsewhere
    // leaves the document where it was, unsaved changes and all.
    enum class SaveOperation { save, saveAs, saveTo };

    // A new untitled, empty XML document, for a file whose bytes `read` brings next.
    XMLVimboDocument();
    // The file URL is the document's, when it has one.
    explicit XMLVimboDocument(std::shared_ptr<DocumentEngine::Document> document);
    ~XMLVimboDocument() override;

    const std::shared_ptr<DocumentEngine::Document>& document() const { return document_; }

    std::shared_ptr<DocumentTab> tab() const { return tab_.lock(); }
    void setTab(const std::shared_ptr<DocumentTab>& tab) { tab_ = tab; }
    AppState* appState() const;
    void setAppState(AppState* state);

    const std::optional<std::filesystem::path>& fileURL() const { return fileURL_; }
    void setFileURL(std::optional<std::filesystem::path> url) { fileURL_ = std::move(url); }

    // The document's name as windows show it; it cannot be set.
    std::string displayName() const { return document_->displayName(); }

    // Whether the window shows unsaved changes.
    bool isDocumentEdited() const { return changeCount_ != 0; }
    void updateChangeCount(ChangeType change);

    // Decodes the file's bytes into the document, in the encoding their byte-order
    // mark or declaration names (UTF-8 for one outside the ten); the document is clean
    // afterwards. Bytes that are not valid in that encoding are a
    // DocumentStoreError::encodingError, with the document left as it was.
    void read(std::string_view bytes);

    // The bytes a save writes: the editor's text (placeholders finished first) in the
    // document's encoding, a byte-order mark leading UTF-16 and UTF-32. A character
    // the encoding cannot hold is a DocumentStoreError::encodingError, and nothing is
    // changed.
    std::string data() const;
    // Writes `data()` to the file atomically; a failure is passed on with the file and
    // the document as they were. A save or save-as then makes `url` the document's
    // place: it is clean, its windows show the new name and the file is noted as
    // recent.
    void write(const std::filesystem::path& url, SaveOperation operation = SaveOperation::save);

    // Saves to the document's own file, or to one the user chooses when it has none.
    // False when the user cancelled or the save failed; a failure is shown.
    bool save();
    // Saves to a file the user chooses, which becomes the document's place. False when
    // the user cancelled or the save failed; a failure is shown.
    bool saveAs();
    // Reads the document's file again, its text replacing the editor's, after the user
    // agreed to lose unsaved changes (without any, nothing is asked). The document and
    // its editor are clean afterwards. False when the user kept the changes, the
    // document has no file or the file could not be read (which is shown, the
    // document left as it was).
    bool revertToSaved();
    // Whether the document may close: at once without unsaved changes, else after the
    // user chose to save (and the save succeeded) or not to save.
    bool canClose();

    // Makes the tab (when the document has none yet) and the window controller.
    // Without an application state nothing is made.
    void makeWindowControllers();
    const std::vector<std::unique_ptr<XMLVimboWindowController>>& windowControllers() const {
        return windowControllers_;
    }
    // Brings the document's windows to the front.
    void showWindows();

    // The file is closed: its tab leaves the application state and its document the
    // store, its windows go, and the document controller lets it go.
    void close();

    // The tab's view state as window restoration keeps it: "viewMode",
    // "isConsoleVisible" and "consoleTab". Nothing without a tab.
    void encodeRestorableState(Platform::DefaultsDictionary& state) const;
    // Takes back what `encodeRestorableState` wrote; a missing key or a value of
    // another kind or spelling leaves the mode and the page as they are and hides the
    // console.
    void restoreState(const Platform::DefaultsDictionary& state);

signals:
    void documentEditedChanged();

private:
    // Writes to `url`, showing a failure; false when it failed.
    bool writeShowingFailure(const std::filesystem::path& url, SaveOperation operation);

    std::shared_ptr<DocumentEngine::Document> document_;
    std::weak_ptr<DocumentTab> tab_;
    QPointer<AppState> appState_;
    std::optional<std::filesystem::path> fileURL_;
    int changeCount_ = 0;
    std::vector<std::unique_ptr<XMLVimboWindowController>> windowControllers_;
};

} // namespace App
