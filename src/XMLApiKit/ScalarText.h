#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace XMLApiKit {

// The small readers (DTD, XPath) work on a text's Unicode scalars, so that their
// indexes are scalar indexes without any conversion.

// The scalars of valid UTF-8 text.
std::u32string unicodeScalars(std::string_view text);

// Whether `literal` stands in `scalars` at `index`: exact and case-sensitive; false
// when fewer scalars remain.
inline bool matches(std::u32string_view scalars, std::u32string_view literal, std::size_t index) {
    return index <= scalars.size() && scalars.size() - index >= literal.size() &&
           scalars.compare(index, literal.size(), literal) == 0;
}

} // namespace XMLApiKit
