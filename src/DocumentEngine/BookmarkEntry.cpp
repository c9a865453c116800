/*
 * Maps each bookmark kind to the string it is stored under and back, by position: rawValues is
 * indexed by the enum's number, so its order must follow the enumerators'.
 */
#include "DocumentEngine/BookmarkEntry.h"

#include <utility>

namespace DocumentEngine {

namespace {

// The order follows the Kind enumerators, from workspace to trustedFolder, because rawValue
// indexes this table by the kind's number; a new kind needs its string at the same position.
constexpr std::string_view rawValues[BookmarkKind::count] = {
    "workspace", "schemaFile",     "schemaFolder", "projectFile",   "projectFolder",
    "xsltStylesheet", "javaHome", "externalTool", "catalogFolder", "trustedFolder",
};

} // namespace

// A linear search over all the kinds; an unknown string gives nullopt.
std::optional<BookmarkKind> BookmarkKind::fromRawValue(std::string_view rawValue) {
    for (BookmarkKind kind : allCases())
        if (kind.rawValue() == rawValue) return kind;
    return std::nullopt;
}

const std::array<BookmarkKind, BookmarkKind::count>& BookmarkKind::allCases() {
    // Built once: the indices 0 to count-1 are cast to each Kind in turn, which works because the
    // enumerators are numbered from zero without gaps.
    static constexpr auto cases = []<std::size_t... kind>(std::index_sequence<kind...>) {
        return std::array<BookmarkKind, count>{BookmarkKind(static_cast<Kind>(kind))...};
    }(std::make_index_sequence<count>{});
    return cases;
}

std::string_view BookmarkKind::rawValue() const { return rawValues[kind_]; }

} // namespace DocumentEngine
