#pragma once

#include "XMLApiKit/XMLDocument.h"

#include <cstdint>
#include <string_view>

namespace XMLApiKit {

// Brings a parsed document up to date after one text edit without reading the whole
// text again: it finds the smallest element around the edit, parses that element's
// new text alone, puts the new element in the old one's place and moves the positions
// of everything after it. Whenever that cannot be done safely (no element around the
// edit, the edit inside the root's own content, the element's new text not a single
// element) it parses the whole new text instead, so the result always equals what a
// whole parse of the new text gives, or throws that parse's error.
//
// A splice changes the previous tree in place: the result shares its root object with
// the previous document, which therefore sees the new tree too. Offsets, lines and
// columns are all exact afterwards. A whole parse leaves the previous tree untouched.
// Nothing locks: no other thread may read the tree meanwhile.
class IncrementalParser {
public:
    // The document of `previousText` with the scalars from `start` up to `end`
    // (excluded) replaced by `replacement`. `previous` must be the parse of
    // `previousText`. Throws the XMLDOMParserError of a whole parse of the new text,
    // and std::out_of_range unless 0 <= start <= end <= the text's scalar count.
    static XMLDocument reparse(const XMLDocument& previous, std::string_view previousText, std::int64_t start,
                               std::int64_t end, std::string_view replacement);

    // The smallest element at or below `element` whose range holds the scalars from
    // `start` up to `end` (an empty range too), or null when `element` does not.
    static XMLElementRef findEnclosingElement(const XMLElementRef& element, std::int64_t start, std::int64_t end);
};

} // namespace XMLApiKit
