#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace XMLApiKit {

// A place in a document text. Lines and columns count from 1, the offset from 0;
// all three count Unicode scalars, and only a line feed ends a line.
struct SourceLocation {
    std::int64_t line = 1;
    std::int64_t column = 1;
    std::int64_t offset = 0;

    std::string description() const;
    // Where the scalars of valid UTF-8 `text` end when they start here.
    SourceLocation advanced(std::string_view text) const;
    friend bool operator==(const SourceLocation&, const SourceLocation&) = default;
};

// Where an element stands: from the "<" of its start tag to the ">" that ends it,
// both included.
struct SourceRange {
    SourceLocation openingTagStart;
    SourceLocation closingTagEnd;

    friend bool operator==(const SourceRange&, const SourceRange&) = default;
};

inline std::size_t hashCombine(std::size_t seed, std::int64_t value) {
    return seed ^ (std::hash<std::int64_t>{}(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

} // namespace XMLApiKit

template <>
struct std::hash<XMLApiKit::SourceLocation> {
    std::size_t operator()(const XMLApiKit::SourceLocation& l) const noexcept {
        std::size_t h = 0;
        h = XMLApiKit::hashCombine(h, l.line);
        h = XMLApiKit::hashCombine(h, l.column);
        return XMLApiKit::hashCombine(h, l.offset);
    }
};

template <>
struct std::hash<XMLApiKit::SourceRange> {
    std::size_t operator()(const XMLApiKit::SourceRange& r) const noexcept {
        std::size_t h = 0;
        for (auto v : {r.openingTagStart.line, r.openingTagStart.column, r.openingTagStart.offset,
                       r.closingTagEnd.line, r.closingTagEnd.column, r.closingTagEnd.offset})
            h = XMLApiKit::hashCombine(h, v);
        return h;
    }
};
