/*
 * Formats a source position and moves it forward over UTF-8 text, counting scalars rather than
 * bytes.
 */
#include "XMLApiKit/SourceLocation.h"

#include "Platform/UTF8.h"

namespace XMLApiKit {

std::string SourceLocation::description() const {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ", offset " + std::to_string(offset);
}

SourceLocation SourceLocation::advanced(std::string_view text) const {
    SourceLocation at = *this;
    for (unsigned char b : text) {
        // Skipping continuation bytes makes a multibyte scalar count once: "é" advances offset and
        // column by one.
        if (Platform::UTF8::isContinuation(b)) continue;
        ++at.offset;
        if (b == '\n') {
            ++at.line;
            at.column = 1;
        } else {
            ++at.column;
        }
    }
    return at;
}

} // namespace XMLApiKit
