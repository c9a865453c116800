/*
 * Decodes UTF-8 text into scalars and tells whether a scalar counts as white space.
 */
#include "XMLApiKit/ScalarText.h"

#include "Platform/UTF8.h"
#include "Platform/Unicode.h"

namespace XMLApiKit {

std::u32string unicodeScalars(std::string_view text) {
    std::u32string scalars;
    scalars.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) scalars.push_back(Platform::UTF8::next(text, i));
    return scalars;
}

bool isWhiteSpaceOrLineBreak(char32_t c) {
    // Tab to carriage return and next line are controls, not separators, so they are checked by
    // value.
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85) return true;
    using Platform::Unicode::GeneralCategory;
    auto category = Platform::Unicode::generalCategory(c);
    return category == GeneralCategory::Zs || category == GeneralCategory::Zl || category == GeneralCategory::Zp;
}

} // namespace XMLApiKit
