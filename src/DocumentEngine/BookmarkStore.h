#pragma once

#include "DocumentEngine/BookmarkEntry.h"

#include "Platform/UserDefaults.h"

#include <string>
#include <vector>

namespace DocumentEngine {

// Where the bookmark list lives. The list is kept in order; saving an entry whose id
// is stored replaces it and moves it to the end.
class BookmarkStore {
public:
    virtual ~BookmarkStore() = default;

    virtual std::vector<BookmarkEntry> loadAll() const = 0;
    virtual void save(const BookmarkEntry& entry) = 0;
    // An id that is not stored changes nothing.
    virtual void remove(const std::string& id) = 0;
    // Never fails.
    virtual void removeAll() = 0;
};

// The list as one JSON array under one key of the user defaults, read afresh by
// every operation, so two stores on one key see each other's changes. A stored value
// that does not decode makes loadAll, save and remove throw CodingError without
// writing anything; no value at all is an empty list.
class UserDefaultsBookmarkStore final : public BookmarkStore {
public:
    UserDefaultsBookmarkStore(Platform::UserDefaults& defaults, std::string key);

    std::vector<BookmarkEntry> loadAll() const override;
    void save(const BookmarkEntry& entry) override;
    void remove(const std::string& id) override;
    void removeAll() override;

    Platform::UserDefaults& defaults() const { return defaults_; }
    const std::string& key() const { return key_; }

private:
    void write(const std::vector<BookmarkEntry>& entries);

    Platform::UserDefaults& defaults_;
    std::string key_;
};

// The list in memory only.
class InMemoryBookmarkStore final : public BookmarkStore {
public:
    std::vector<BookmarkEntry> loadAll() const override { return entries; }
    void save(const BookmarkEntry& entry) override;
    void remove(const std::string& id) override;
    void removeAll() override { entries.clear(); }

    std::vector<BookmarkEntry> entries;
};

} // namespace DocumentEngine
