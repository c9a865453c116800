#pragma once

#include "DocumentEngine/BookmarkEntry.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace DocumentEngine {
class BookmarkManager;
}

namespace App {

// The trusted folders as the Sandbox tab lists them: the trusted-folder bookmarks in
// stored order, each with its access running, those whose access cannot start marked
// stale. Of several bookmarks that lead to one folder the first is kept and the others
// deleted. Failures of the store are passed over: an unreadable store lists nothing.
class TrustedFolders {
public:
    explicit TrustedFolders(DocumentEngine::BookmarkManager& manager) : manager_(manager) {}

    // Reads the store again, starting the access of every entry that has none.
    void reload();
    // Each folder not listed yet becomes a trusted folder with its access started; a
    // folder that cannot be bookmarked is left out. Then reloads.
    void add(const std::vector<std::filesystem::path>& folders);
    // Ends the folder's access, deletes its bookmark, and reloads.
    void remove(const std::string& id);

    const std::vector<DocumentEngine::BookmarkEntry>& entries() const { return entries_; }
    bool isStale(const std::string& id) const { return staleIDs_.contains(id); }
    // The folder's path while its access runs, else the name it had when it was added.
    std::string label(const DocumentEngine::BookmarkEntry& entry) const;

private:
    DocumentEngine::BookmarkManager& manager_;
    std::vector<DocumentEngine::BookmarkEntry> entries_;
    std::set<std::string> staleIDs_;
};

} // namespace App
