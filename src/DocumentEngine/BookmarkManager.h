#pragma once

#include "DocumentEngine/BookmarkEntry.h"
#include "DocumentEngine/BookmarkError.h"
#include "DocumentEngine/BookmarkStore.h"

#include "Platform/SecurityScopedBookmarks.h"
#include "Platform/Signal.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace DocumentEngine {

// Makes security-scoped bookmarks of the places the user granted, keeps them in its
// store, and starts and ends access through them, tracking each access it started.
// Lives on the main thread.
//
// Failures are BookmarkErrors, or the store's own errors passed on unchanged.
class BookmarkManager {
public:
    explicit BookmarkManager(std::unique_ptr<BookmarkStore> store,
                             std::shared_ptr<Platform::SecurityScopedBookmarks> bookmarks =
                                 std::make_shared<Platform::SecurityScopedBookmarks>());

    BookmarkStore& store() const { return *store_; }

    // The places whose access this manager started and has not ended, by the id of
    // the entry they came from.
    const std::map<std::string, std::filesystem::path>& activeAccesses() const { return activeAccesses_; }
    // Emitted on every assignment of activeAccesses, also one that leaves it as it was
    // (ending access for an id that is not active).
    const Platform::Signal<>& activeAccessesChanged() const { return activeAccessesChanged_; }

    // Saves a new entry; access is not started. Granting one place twice makes two.
    BookmarkEntry createBookmark(const std::filesystem::path& url, BookmarkKind kind);

    // The place, now accessible. An access already recorded for the entry's id ends
    // before the new one starts. Stale data is made afresh once and stored under the
    // same id; data still stale after that is a bookmarkStale error.
    std::filesystem::path startAccessing(const BookmarkEntry& entry);
    void stopAccessing(const std::string& id);
    void stopAllAccess();

    // Starts access, runs the operation with the place, and ends access also when the
    // operation throws.
    template <typename Operation>
    auto withAccess(const BookmarkEntry& entry, Operation&& operation) {
        std::filesystem::path url = startAccessing(entry);
        struct Stop {
            BookmarkManager& manager;
            const std::string& id;
            ~Stop() { manager.stopAccessing(id); }
        } stop{*this, entry.id};
        return operation(url);
    }

    std::vector<BookmarkEntry> bookmarks(BookmarkKind kind) const;
    std::vector<BookmarkEntry> allBookmarks() const;

    // Ends the access first, so it is ended also when the store then fails.
    void removeBookmark(const std::string& id);

private:
    std::filesystem::path start(const BookmarkEntry& entry, bool mayRefresh);
    void setActiveAccesses(std::map<std::string, std::filesystem::path> accesses);

    std::unique_ptr<BookmarkStore> store_;
    std::shared_ptr<Platform::SecurityScopedBookmarks> bookmarks_;
    std::map<std::string, std::filesystem::path> activeAccesses_;
    Platform::Signal<> activeAccessesChanged_;
};

} // namespace DocumentEngine
