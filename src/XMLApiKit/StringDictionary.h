#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace XMLApiKit {

// A dictionary from string to string: attributes and namespace bindings.
//
// Entries are kept sorted by key in byte order, which for UTF-8 is code point
// order, so iteration is deterministic and writers that want sorted attributes get
// them for free. A flat vector because an element has few attributes and the tree
// holds millions of these.
class StringDictionary {
public:
    using Entry = std::pair<std::string, std::string>;
    using const_iterator = std::vector<Entry>::const_iterator;

    StringDictionary() = default;
    // A later entry of the same key replaces an earlier one.
    StringDictionary(std::initializer_list<Entry> entries);
    static StringDictionary fromEntries(std::vector<Entry> entries);

    const std::string* find(std::string_view key) const;
    std::string* find(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // The value, or `fallback` when the key is absent.
    const std::string& valueOr(std::string_view key, const std::string& fallback) const;

    void set(std::string key, std::string value);
    bool erase(std::string_view key);
    void clear() { entries_.clear(); }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    const std::vector<Entry>& entries() const { return entries_; }

    friend bool operator==(const StringDictionary&, const StringDictionary&) = default;

private:
    std::vector<Entry> entries_;
};

} // namespace XMLApiKit
