/*
 * Turns bookmark entries into JSON objects and back, and keeps the list for both stores. The
 * user-defaults store reads and decodes the whole array, changes it in memory and writes the whole
 * array back on every save or remove. The in-memory store changes its vector directly. Both use
 * the same upsert and erase helpers, so replacing and removing by id behave alike in either.
 */
#include "DocumentEngine/BookmarkStore.h"

#include "DocumentEngine/JSONCoding.h"

#include "Platform/Base64.h"

#include <algorithm>

namespace DocumentEngine {

namespace {

using JSONCoding::JSON;

// Every entry with the id is dropped before appending, so a replaced entry moves to the end and
// repeated ids collapse into one; e.g. [a, b, c] after saving b is [a, c, b].
void upsert(std::vector<BookmarkEntry>& entries, const BookmarkEntry& entry) {
    std::erase_if(entries, [&](const BookmarkEntry& stored) { return stored.id == entry.id; });
    entries.push_back(entry);
}

// Drops every entry with the id; an id that is absent leaves the vector as it was.
void erase(std::vector<BookmarkEntry>& entries, const std::string& id) {
    std::erase_if(entries, [&](const BookmarkEntry& stored) { return stored.id == id; });
}

// The kind is checked and the data decoded before the id and display name are read; the braced
// list then reads them left to right.
BookmarkEntry decodeEntry(const JSON& object) {
    const std::string& kindName = JSONCoding::requiredString(object, "kind");
    auto kind = BookmarkKind::fromRawValue(kindName);
    if (!kind) throw CodingError(CodingError::Direction::decoding, "\"" + kindName + "\" is not a bookmark kind");
    auto data = Platform::base64Decode(JSONCoding::requiredString(object, "bookmarkData"));
    if (!data) throw CodingError(CodingError::Direction::decoding, "the bookmark data is not Base64");
    return {JSONCoding::requiredString(object, "id"), *kind, JSONCoding::requiredString(object, "displayName"),
            std::move(*data)};
}

// The bytes are stored as Base64 text because a JSON string cannot hold arbitrary bytes.
JSON encodeEntry(const BookmarkEntry& entry) {
    JSON object = JSON::object();
    object["id"] = entry.id;
    object["kind"] = entry.kind.rawValue();
    object["displayName"] = entry.displayName;
    object["bookmarkData"] = Platform::base64Encode(entry.bookmarkData);
    return object;
}

} // namespace

UserDefaultsBookmarkStore::UserDefaultsBookmarkStore(Platform::UserDefaults& defaults, std::string key)
    : defaults_(defaults), key_(std::move(key)) {}

// A value that fails to decode throws partway through, so no partial list is ever returned.
std::vector<BookmarkEntry> UserDefaultsBookmarkStore::loadAll() const {
    auto stored = defaults_.data(key_);
    if (!stored) return {};
    std::vector<BookmarkEntry> entries;
    for (const JSON& object : JSONCoding::decodeArray(stored->bytes)) entries.push_back(decodeEntry(object));
    return entries;
}

// Read, change, write: a stored value that does not decode throws in loadAll, before write, so
// nothing is written.
void UserDefaultsBookmarkStore::save(const BookmarkEntry& entry) {
    auto entries = loadAll();
    upsert(entries, entry);
    write(entries);
}

void UserDefaultsBookmarkStore::remove(const std::string& id) {
    auto entries = loadAll();
    erase(entries, id);
    write(entries);
}

// Drops the key rather than writing an empty array; loadAll returns an empty list for both.
void UserDefaultsBookmarkStore::removeAll() { defaults_.remove(key_); }

// The new array replaces the whole stored value under the key.
void UserDefaultsBookmarkStore::write(const std::vector<BookmarkEntry>& entries) {
    JSON array = JSON::array();
    for (const auto& entry : entries) array.push_back(encodeEntry(entry));
    defaults_.set(key_, Platform::DefaultsData{JSONCoding::encode(array)});
}

void InMemoryBookmarkStore::save(const BookmarkEntry& entry) { upsert(entries, entry); }

void InMemoryBookmarkStore::remove(const std::string& id) { erase(entries, id); }

} // namespace DocumentEngine
