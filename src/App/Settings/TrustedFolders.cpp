/*
 * Keeps the Sandbox tab's list in step with the bookmark manager's trusted-folder bookmarks.
 * reload rebuilds entries_ and staleIDs_ from the store each time, and add and remove change the
 * store and then call it instead of editing the list themselves. Folders are compared by the
 * standardized path of their running access, so bookmarks that lead to one folder count as one.
 */
#include "App/Settings/TrustedFolders.h"

#include "DocumentEngine/BookmarkManager.h"

#include "Platform/Paths.h"

namespace App {

namespace {
using DocumentEngine::BookmarkKind;
} // namespace

void TrustedFolders::reload() {
    std::vector<DocumentEngine::BookmarkEntry> stored;
    // A store that cannot be read leaves stored empty, and the list becomes empty.
    try {
        stored = manager_.bookmarks(BookmarkKind::trustedFolder);
    } catch (const std::exception&) {
    }
    std::vector<DocumentEngine::BookmarkEntry> listed;
    std::set<std::string> stale;
    std::set<std::filesystem::path> seen;
    std::vector<std::string> duplicates;
    for (const auto& entry : stored) {
        std::filesystem::path place;
        const auto& running = manager_.activeAccesses();
        // An access already running is reused instead of starting another.
        if (auto active = running.find(entry.id); active != running.end()) {
            place = active->second;
        } else {
            try {
                place = manager_.startAccessing(entry);
            } catch (const std::exception&) {
                // A stale entry has no known place, so it is never compared with the others and
                // never deleted as a duplicate.
                listed.push_back(entry);
                stale.insert(entry.id);
                continue;
            }
        }
        // Bookmarks A and B for one folder and C whose access fails: A is listed, B is deleted,
        // and C is listed and marked stale.
        if (seen.insert(Platform::standardizedPath(place)).second) listed.push_back(entry);
        else duplicates.push_back(entry.id);
    }
    for (const std::string& id : duplicates) {
        try {
            // A bookmark whose deletion fails is left out of this list and is found again as a
            // duplicate at the next reload.
            manager_.removeBookmark(id);
        } catch (const std::exception&) {
        }
    }
    // The members are replaced only at the end, so the list and the stale set always come from the
    // same reading.
    entries_ = std::move(listed);
    staleIDs_ = std::move(stale);
}

void TrustedFolders::add(const std::vector<std::filesystem::path>& folders) {
    std::set<std::filesystem::path> listed;
    // Only entries whose access runs are compared; a folder matching a stale entry gets a new
    // bookmark.
    for (const auto& entry : entries_)
        if (auto active = manager_.activeAccesses().find(entry.id); active != manager_.activeAccesses().end())
            listed.insert(Platform::standardizedPath(active->second));
    for (const auto& folder : folders) {
        std::filesystem::path place = Platform::standardizedPath(folder);
        if (listed.contains(place)) continue;
        try {
            auto entry = manager_.createBookmark(folder, BookmarkKind::trustedFolder);
            // Counted at once, so a folder named twice in one call is bookmarked once.
            listed.insert(place);
            try {
                manager_.startAccessing(entry);
            } catch (const std::exception&) {
                // Stored all the same; the reload shows it as stale.
            }
        } catch (const std::exception&) {
            // This folder is left out; the others are still added.
        }
    }
    reload();
}

void TrustedFolders::remove(const std::string& id) {
    try {
        manager_.removeBookmark(id);
    } catch (const std::exception&) {
        // The reload shows what the store still holds.
    }
    reload();
}

std::string TrustedFolders::label(const DocumentEngine::BookmarkEntry& entry) const {
    auto active = manager_.activeAccesses().find(entry.id);
    // Falls back to the name stored with the bookmark when no access runs, as for a stale entry.
    return active != manager_.activeAccesses().end() ? active->second.string() : entry.displayName;
}

} // namespace App
