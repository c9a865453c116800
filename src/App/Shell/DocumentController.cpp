/*
 * Keeps the open file objects in a vector and the recent-documents list in the user defaults.
 * Opening first asks document() for a file already open under the same standardized path. Only a
 * new file is read, added, noted as recent and given windows. Every change to the recent list
 * reads the stored list, edits it and writes it back whole through storeRecentDocuments.
 */
#include "App/Shell/DocumentController.h"

#include "App/State/StoredPaths.h"
#include "App/Window/XMLVimboDocument.h"

#include "DocumentEngine/DocumentStore.h"

#include "Platform/FileIO.h"

#include "Platform/Paths.h"

#include <algorithm>

namespace App {

DocumentController::DocumentController(Platform::UserDefaults& defaults) : defaults_(defaults) {}

void DocumentController::openDocument(const std::filesystem::path& url) {
    if (auto open = document(url)) {
        open->showWindows();
        return;
    }
    auto file = std::make_shared<XMLVimboDocument>();
    file->setFileURL(Platform::standardizedPath(url));
    // Reading comes before the file object is added or noted, so a read or decoding failure throws
    // out of here with nothing kept and the recent list unchanged.
    file->read(DocumentEngine::DocumentStore::readDocumentFile(url));
    file->setAppState(appState_);
    addDocument(file);
    noteNewRecentDocumentURL(*file->fileURL());
    file->makeWindowControllers();
    file->showWindows();
}

std::shared_ptr<XMLVimboDocument> DocumentController::document(const std::filesystem::path& url) const {
    std::filesystem::path wanted = Platform::standardizedPath(url);
    for (const auto& open : documents_)
        if (open->fileURL() && Platform::standardizedPath(*open->fileURL()) == wanted) return open;
    return nullptr;
}

void DocumentController::addDocument(std::shared_ptr<XMLVimboDocument> document) {
    if (std::find(documents_.begin(), documents_.end(), document) != documents_.end()) return;
    documents_.push_back(std::move(document));
}

void DocumentController::removeDocument(const XMLVimboDocument& document) {
    std::erase_if(documents_, [&](const auto& held) { return held.get() == &document; });
}

std::vector<std::filesystem::path> DocumentController::recentDocumentURLs() const {
    std::vector<std::filesystem::path> urls;
    for (const Platform::DefaultsValue& value : defaults_.array(recentDocumentsKey).value_or(Platform::DefaultsArray{}))
        if (const std::string* path = value.get<std::string>()) urls.emplace_back(*path);
    return urls;
}

void DocumentController::noteNewRecentDocumentURL(const std::filesystem::path& url) {
    std::filesystem::path noted = Platform::standardizedPath(url);
    std::vector<std::filesystem::path> urls = recentDocumentURLs();
    // Ten stored entries plus a new path make eleven after the insert, and the resize drops the
    // oldest; a path already stored is removed here, so it moves to the front instead of appearing
    // twice.
    std::erase_if(urls, [&](const auto& held) { return Platform::standardizedPath(held) == noted; });
    urls.insert(urls.begin(), noted);
    if (urls.size() > maximumRecentDocumentCount) urls.resize(maximumRecentDocumentCount);
    storeRecentDocuments(urls);
}

void DocumentController::clearRecentDocuments() { storeRecentDocuments({}); }

void DocumentController::storeRecentDocuments(const std::vector<std::filesystem::path>& urls) {
    defaults_.set(recentDocumentsKey, storedPaths(urls));
}

} // namespace App
