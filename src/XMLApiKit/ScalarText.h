#pragma once

#include "Platform/UTF8.h"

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

// White space and line breaks as text trimming knows them: the space separators
// (Zs), the line and paragraph separators, the controls tab to carriage return,
// and next line.
bool isWhiteSpaceOrLineBreak(char32_t c);

// Cuts the scalars for which `pad` holds from both ends of valid UTF-8 text.
template <class Pad>
std::string_view trimScalars(std::string_view text, Pad pad) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t next = start;
        if (!pad(Platform::UTF8::next(text, next))) break;
        start = next;
    }
    std::size_t end = text.size();
    while (end > start) {
        std::size_t lead = end - 1;
        while (lead > start && Platform::UTF8::isContinuation(static_cast<unsigned char>(text[lead]))) --lead;
        std::size_t probe = lead;
        if (!pad(Platform::UTF8::next(text, probe))) break;
        end = lead;
    }
    return text.substr(start, end - start);
}

} // namespace XMLApiKit
