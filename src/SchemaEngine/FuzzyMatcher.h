#pragma once

#include "SchemaEngine/CompletionItem.h"

#include <optional>
#include <string_view>
#include <vector>

namespace SchemaEngine {

// Ranks proposals against what the user typed: the query matches a label when its
// characters appear in the label in order, ignoring case ("ct" finds complexType).
// Matches at the start, after a separator or on a camel-case step, and runs of
// consecutive characters score higher; skipped characters and long labels cost.
//
// A character is a user-perceived character (an extended grapheme cluster); two
// characters are equal when they are canonically equivalent after full lower-casing.
// Texts are valid UTF-8.
class FuzzyMatcher {
public:
    // At least 1 for a match, absent for none. An empty query matches everything with 1.
    static std::optional<int> score(std::string_view query, std::string_view candidate);

    // The items whose label matches, best first; equal scores keep their input order.
    // An empty query returns the list unchanged.
    static std::vector<CompletionItem> rank(std::vector<CompletionItem> items, std::string_view query);
};

} // namespace SchemaEngine
