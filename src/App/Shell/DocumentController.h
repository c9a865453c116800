#pragma once

#include "Platform/UserDefaults.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <vector>

namespace App {

class AppState;
class XMLVimboDocument;

// The application's document controller: it holds the file objects of the open
// documents and keeps the recent-documents list that the File menu and the welcome
// window show. The list lives in the user defaults, newest first, each file once.
// Main thread only.
class DocumentController {
public:
    static constexpr std::size_t maximumRecentDocumentCount = 10;
    // The user-defaults key of the recent list: a list of paths.
    static constexpr const char* recentDocumentsKey = "recentDocumentPaths";

    explicit DocumentController(Platform::UserDefaults& defaults);
    virtual ~DocumentController() = default;

    // The application state that the file objects this controller makes belong to.
    AppState* appState() const { return appState_; }
    void setAppState(AppState* state) { appState_ = state; }

    // Shows the file's document, opening it first unless it is open already: a new
    // file object reads the file and makes its tab and window, which is then shown.
    // Read and decoding failures are passed on (Platform::FileError,
    // DocumentEngine::DocumentStoreError) and nothing is kept.
    virtual void openDocument(const std::filesystem::path& url);
    // The open file object of the file, however its path is spelled; none when it is
    // not open.
    std::shared_ptr<XMLVimboDocument> document(const std::filesystem::path& url) const;

    // In the order added.
    const std::vector<std::shared_ptr<XMLVimboDocument>>& documents() const { return documents_; }
    // Adds the document unless it is already here.
    void addDocument(std::shared_ptr<XMLVimboDocument> document);
    void removeDocument(const XMLVimboDocument& document);

    // Newest first, as stored; entries that are not paths are passed over.
    std::vector<std::filesystem::path> recentDocumentURLs() const;
    // Puts the file at the front of the recent list, removing an earlier entry for the
    // same file however its path was spelled, and keeps the newest entries only.
    void noteNewRecentDocumentURL(const std::filesystem::path& url);
    void clearRecentDocuments();

private:
    void storeRecentDocuments(const std::vector<std::filesystem::path>& urls);

    Platform::UserDefaults& defaults_;
    AppState* appState_ = nullptr;
    std::vector<std::shared_ptr<XMLVimboDocument>> documents_;
};

} // namespace App
