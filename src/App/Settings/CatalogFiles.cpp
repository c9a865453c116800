#include "App/Settings/CatalogFiles.h"

#include "App/State/AppState.h"

#include "DocumentEngine/BookmarkManager.h"

#include "Platform/Paths.h"

#include <algorithm>

namespace App {

namespace {

using DocumentEngine::BookmarkKind;

std::filesystem::path folderOf(const std::filesystem::path& file) {
    return Platform::standardizedPath(file).parent_path();
}

} // namespace

std::vector<std::string> CatalogFiles::bookmarksOfFolder(const std::filesystem::path& folder) {
    auto& manager = appState_.bookmarkManager();
    std::vector<DocumentEngine::BookmarkEntry> entries;
    try {
        entries = manager.bookmarks(BookmarkKind::catalogFolder);
    } catch (const std::exception&) {
        return {};
    }
    const std::filesystem::path wanted = Platform::standardizedPath(folder);
    std::vector<std::string> matches;
    for (const auto& entry : entries) {
        const auto& running = manager.activeAccesses();
        bool wasRunning = running.contains(entry.id);
        std::filesystem::path place;
        try {
            place = wasRunning ? running.at(entry.id) : manager.startAccessing(entry);
        } catch (const std::exception&) {
            continue; // a folder that is gone leads nowhere
        }
        bool matched = Platform::standardizedPath(place) == wanted;
        if (matched) matches.push_back(entry.id);
        // One running access per folder is enough; a second one keeps nothing readable.
        bool keep = wasRunning || (matched && matches.size() == 1);
        if (!keep) manager.stopAccessing(entry.id);
    }
    return matches;
}

void CatalogFiles::add(const std::filesystem::path& file) {
    std::vector<std::string> paths = appState_.userCatalogPaths();
    if (std::find(paths.begin(), paths.end(), file.string()) == paths.end()) {
        paths.push_back(file.string());
        appState_.setUserCatalogPaths(paths);
    }
    // A folder whose bookmark is there already runs now; a second bookmark for it
    // would only be another entry to forget to remove.
    if (!bookmarksOfFolder(folderOf(file)).empty()) return;
    auto& manager = appState_.bookmarkManager();
    try {
        manager.startAccessing(manager.createBookmark(folderOf(file), BookmarkKind::catalogFolder));
    } catch (const std::exception&) {
        // The catalog stays listed, without access to its folder.
    }
}

void CatalogFiles::remove(const std::string& path) {
    std::vector<std::string> paths = appState_.userCatalogPaths();
    std::erase(paths, path);
    appState_.setUserCatalogPaths(paths);
    std::filesystem::path folder = folderOf(path);
    bool folderStillServes = std::any_of(paths.begin(), paths.end(),
                                         [&](const std::string& listed) { return folderOf(listed) == folder; });
    if (folderStillServes) return;
    for (const std::string& id : bookmarksOfFolder(folder)) {
        try {
            appState_.bookmarkManager().removeBookmark(id);
        } catch (const std::exception&) {
            // Its access has ended all the same.
        }
    }
}

} // namespace App
