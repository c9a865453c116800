/*
 * Small readers for the text that tools write: a strict decimal integer, UTF-8 repair, splitting
 * at every Unicode line break, trimming of blanks, and case-insensitive search. Each function
 * works on its argument alone and keeps no state.
 */
#include "TransformEngine/ToolMessages.h"

#include "XMLApiKit/ScalarText.h"

#include "Platform/UTF8.h"
#include "Platform/Unicode.h"

#include <charconv>

namespace TransformEngine {

std::optional<std::int64_t> decimalInteger(std::string_view text) {
    // from_chars takes a minus sign but no plus sign.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        // Without this check "+-5" would reach from_chars as "-5" and be accepted.
        if (text.starts_with('-')) return std::nullopt;
    }
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters ("12a") and values out of the 64-bit range both give absent.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string repairedUTF8(std::string_view bytes) { return Platform::UTF8::repaired(bytes); }

std::vector<std::string_view> splitAtLineBreaks(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    std::size_t index = 0;
    while (index < text.size()) {
        std::size_t next = index;
        char32_t c = Platform::UTF8::next(text, next);
        // U+000A to U+000D covers line feed, vertical tab, form feed and carriage return, so
        // "\r\n" leaves an empty piece between its two characters.
        if ((c >= U'\n' && c <= U'\r') || c == U'\u0085' || c == U'\u2028' || c == U'\u2029') {
            pieces.push_back(text.substr(start, index - start));
            start = next;
        }
        index = next;
    }
    // The last piece is always added: "" gives one empty piece, and "a\n" gives "a" and "".
    pieces.push_back(text.substr(start));
    return pieces;
}

std::string_view trimmedBlanks(std::string_view text) {
    return XMLApiKit::trimScalars(text, [](char32_t c) {
        return c == U'\t' || Platform::Unicode::generalCategory(c) == Platform::Unicode::GeneralCategory::Zs;
    });
}

bool containsIgnoringCase(std::string_view text, std::string_view word) {
    // Only `text` is lower-cased; `word` must already be in lower case to match.
    return Platform::Unicode::lowercased(text).find(word) != std::string::npos;
}

} // namespace TransformEngine
