/*
 * Keeps the stored bookmarks, makes them from paths, and records which place each entry id is
 * being accessed at. startAccessing resolves an entry's data, starts access to the place and
 * records it in activeAccesses_. A stale bookmark whose access is granted gets one refresh: new
 * data is made, saved under the same id, and started again. Listeners learn of changes to the
 * record through activeAccessesChanged_, emitted by setActiveAccesses or, for a replaced access
 * whose restart failed, by startAccessing itself.
 */
#include "DocumentEngine/BookmarkManager.h"

#include "Platform/Paths.h"
#include "Platform/UTF8.h"
#include "Platform/UUID.h"

#include <exception>
#include <optional>

namespace DocumentEngine {

BookmarkManager::BookmarkManager(std::unique_ptr<BookmarkStore> store,
                                 std::shared_ptr<Platform::SecurityScopedBookmarks> bookmarks)
    : store_(std::move(store)), bookmarks_(std::move(bookmarks)) {}

// A platform failure becomes bookmarkCreationFailed. The entry gets a fresh random id and is saved
// before it is returned.
BookmarkEntry BookmarkManager::createBookmark(const std::filesystem::path& url, BookmarkKind kind) {
    std::string data;
    try {
        data = bookmarks_->bookmarkData(url);
    } catch (const std::exception& error) {
        throw BookmarkError::bookmarkCreationFailed(url, error);
    }
    // The data keeps the place's bytes whatever they are; the name is only shown, and
    // stored text must be UTF-8, so a name in another encoding is shown repaired.
    BookmarkEntry entry{Platform::UUID::random().string(), kind,
                        Platform::UTF8::repaired(Platform::lastPathComponent(url)), std::move(data)};
    store_->save(entry);
    return entry;
}

std::filesystem::path BookmarkManager::startAccessing(const BookmarkEntry& entry) {
    // Recording the new place over the old one would leave the old access running
    // with nothing left to end it.
    bool replaced = false;
    // The old access is ended and erased without an emit: a successful start emits through
    // setActiveAccesses, and a failed one emits in the catch below, so listeners see the removal
    // either way.
    if (auto recorded = activeAccesses_.find(entry.id); recorded != activeAccesses_.end()) {
        std::filesystem::path old = recorded->second;
        activeAccesses_.erase(recorded);
        bookmarks_->stopAccessing(old);
        replaced = true;
    }
    try {
        // True lets this call refresh a stale bookmark once.
        return start(entry, true);
    } catch (...) {
        if (replaced) activeAccessesChanged_.emit();
        throw;
    }
}

std::filesystem::path BookmarkManager::start(const BookmarkEntry& entry, bool mayRefresh) {
    Platform::SecurityScopedBookmarks::Resolution resolution;
    try {
        resolution = bookmarks_->resolve(entry.bookmarkData);
    } catch (const std::exception& error) {
        throw BookmarkError::bookmarkResolutionFailed(entry.id, error);
    }
    const std::filesystem::path& url = resolution.url;
    bool granted = bookmarks_->startAccessing(url);
    // A fresh bookmark: a refused access is accessDenied. A granted one is recorded under the
    // entry's id, over any earlier place, through a copy so that the change is emitted.
    if (!resolution.isStale) {
        if (!granted) throw BookmarkError::accessDenied(url);
        auto accesses = activeAccesses_;
        accesses.insert_or_assign(entry.id, url);
        setActiveAccesses(std::move(accesses));
        return url;
    }
    // Stale and refused: nothing was started, and the bookmark has to be made again.
    if (!granted) throw BookmarkError::bookmarkStale(entry.id);

    // Data made afresh that the system still calls stale would be refreshed without
    // end; one refresh is all it gets.
    if (!mayRefresh) {
        bookmarks_->stopAccessing(url);
        throw BookmarkError::bookmarkStale(entry.id);
    }
    // The stale place's access stays open through the refresh and is ended after the retry,
    // whether the retry succeeds or fails.
    std::string freshData;
    try {
        freshData = bookmarks_->bookmarkData(url);
    } catch (const std::exception&) {
        bookmarks_->stopAccessing(url);
        throw BookmarkError::bookmarkStale(entry.id);
    }
    // Keeping the id records the retried access under the same id as the entry the caller holds.
    BookmarkEntry refreshed{entry.id, entry.kind, entry.displayName, std::move(freshData)};
    try {
        store_->save(refreshed);
    } catch (const std::exception&) {
        // The fresh data works for this launch; the next one refreshes again.
    }
    std::filesystem::path refreshedURL;
    std::exception_ptr failure;
    // The retry resolves the fresh data, then starts and records its own access. Its failure is
    // held so that the stale access is ended before it is rethrown.
    try {
        refreshedURL = start(refreshed, false);
    } catch (...) {
        failure = std::current_exception();
    }
    bookmarks_->stopAccessing(url);
    if (failure) std::rethrow_exception(failure);
    return refreshedURL;
}

// Works on a copy and emits even when the id had no recorded access. The place's access ends only
// after the record is gone.
void BookmarkManager::stopAccessing(const std::string& id) {
    auto accesses = activeAccesses_;
    auto recorded = accesses.find(id);
    std::optional<std::filesystem::path> url;
    if (recorded != accesses.end()) {
        url = recorded->second;
        accesses.erase(recorded);
    }
    setActiveAccesses(std::move(accesses));
    if (url) bookmarks_->stopAccessing(*url);
}

// Every recorded place is stopped, then the record is cleared with a single emit.
void BookmarkManager::stopAllAccess() {
    for (const auto& [id, url] : activeAccesses_) bookmarks_->stopAccessing(url);
    setActiveAccesses({});
}

// Loads every stored entry and keeps those of the one kind.
std::vector<BookmarkEntry> BookmarkManager::bookmarks(BookmarkKind kind) const {
    auto entries = store_->loadAll();
    std::erase_if(entries, [&](const BookmarkEntry& entry) { return entry.kind != kind; });
    return entries;
}

std::vector<BookmarkEntry> BookmarkManager::allBookmarks() const { return store_->loadAll(); }

// Access ends before the entry leaves the store, so no recorded access is left for a removed
// entry.
void BookmarkManager::removeBookmark(const std::string& id) {
    stopAccessing(id);
    store_->remove(id);
}

// Emits on every call, whether or not the accesses differ.
void BookmarkManager::setActiveAccesses(std::map<std::string, std::filesystem::path> accesses) {
    activeAccesses_ = std::move(accesses);
    activeAccessesChanged_.emit();
}

} // namespace DocumentEngine
