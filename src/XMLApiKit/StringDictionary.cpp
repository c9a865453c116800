/*
 * Implements the sorted flat-vector dictionary. Every lookup, insertion and removal
 * binary-searches entries_ through the shared lowerBound helper. fromEntries sorts once and
 * removes duplicate keys, which sets up the sorted, duplicate-free order that the other methods
 * rely on. set, by contrast, shifts later entries each time it inserts a new key.
 */
#include "XMLApiKit/StringDictionary.h"

#include <algorithm>

namespace XMLApiKit {

namespace {
// Compares an entry's key with a string_view directly, so a lookup builds no std::string. It
// returns the first entry whose key is not less than key, or end when every key is smaller.
auto lowerBound(const std::vector<StringDictionary::Entry>& entries, std::string_view key) {
    return std::lower_bound(entries.begin(), entries.end(), key,
                            [](const StringDictionary::Entry& e, std::string_view k) { return e.first < k; });
}
} // namespace

StringDictionary::StringDictionary(std::initializer_list<Entry> entries)
    : StringDictionary(fromEntries(std::vector<Entry>(entries))) {}

StringDictionary StringDictionary::fromEntries(std::vector<Entry> entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.first < b.first; });
    // Of equal keys the last one written wins; it is the last of its run after a stable sort.
    std::size_t out = 0;
    // Compacts in place. An entry is kept only when the next entry has a different key. For sorted
    // keys a, b, b the first b is skipped and the second moves to index 1; out ends at 2.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i + 1 < entries.size() && entries[i + 1].first == entries[i].first) continue;
        if (out != i) entries[out] = std::move(entries[i]);
        ++out;
    }
    entries.resize(out);
    StringDictionary result;
    result.entries_ = std::move(entries);
    return result;
}

const std::string* StringDictionary::find(std::string_view key) const {
    auto it = lowerBound(entries_, key);
    return it != entries_.end() && it->first == key ? &it->second : nullptr;
}

// Reuses the const lookup. Casting the result back is sound because this overload runs on a
// non-const object.
std::string* StringDictionary::find(std::string_view key) {
    return const_cast<std::string*>(std::as_const(*this).find(key));
}

const std::string& StringDictionary::valueOr(std::string_view key, const std::string& fallback) const {
    const std::string* value = find(key);
    return value ? *value : fallback;
}

// For an existing key, only the value is replaced, so size and order stay the same. Otherwise the
// new entry is inserted at the lower bound, which keeps entries_ sorted.
void StringDictionary::set(std::string key, std::string value) {
    auto it = lowerBound(entries_, key);
    if (it != entries_.end() && it->first == key) {
        entries_[static_cast<std::size_t>(it - entries_.begin())].second = std::move(value);
        return;
    }
    entries_.insert(it, Entry(std::move(key), std::move(value)));
}

// Returns false when the key is absent. Removing one element leaves the rest in order.
bool StringDictionary::erase(std::string_view key) {
    auto it = lowerBound(entries_, key);
    if (it == entries_.end() || it->first != key) return false;
    entries_.erase(it);
    return true;
}

} // namespace XMLApiKit
