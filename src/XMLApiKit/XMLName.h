#pragma once

#include "Platform/UTF8.h"

#include <optional>
#include <string_view>

namespace XMLApiKit::XMLName {

// What may start and continue a name, exactly as XML 1.0 (fifth edition) lists them
// in its NameStartChar and NameChar productions. Every reader of names (elements and
// attributes, DTD declarations, XPath steps, entity references, project-file keys)
// asks here, so that a name one of them reads is a name for all of them: the
// productions are ranges, not letter classes, so a Thai or Devanagari word whose
// combining marks follow its first letter is one name, and so are the symbols in
// the ranges.

constexpr bool isNameStartCharacter(char32_t c) noexcept {
    if (c < 0x80) return c == ':' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
           (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

constexpr bool isNameCharacter(char32_t c) noexcept {
    return isNameStartCharacter(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// Whether valid UTF-8 `text` is one whole name.
inline bool isName(std::string_view text) noexcept {
    if (text.empty()) return false;
    std::size_t i = 0;
    if (!isNameStartCharacter(Platform::UTF8::next(text, i))) return false;
    while (i < text.size())
        if (!isNameCharacter(Platform::UTF8::next(text, i))) return false;
    return true;
}

// Whether valid UTF-8 `text` is a qualified name of Namespaces in XML: a name
// without a colon, or two such names joined by one.
inline bool isQualifiedName(std::string_view text) noexcept {
    const std::size_t colon = text.find(':');
    auto isNCName = [](std::string_view part) { return part.find(':') == std::string_view::npos && isName(part); };
    if (colon == std::string_view::npos) return isNCName(text);
    return isNCName(text.substr(0, colon)) && isNCName(text.substr(colon + 1));
}

// The prefix an attribute of this name declares a namespace for: the empty prefix
// (the default namespace) for "xmlns", the rest of the name for "xmlns:" followed by
// at least one character, nothing for any other name. "xmlns:" alone declares
// nothing: taking it for the default namespace would let two attributes bind the
// empty prefix, and which one wins would then hang on their order.
constexpr std::optional<std::string_view> declaredPrefix(std::string_view attributeName) noexcept {
    if (attributeName == "xmlns") return std::string_view();
    if (attributeName.size() > 6 && attributeName.starts_with("xmlns:")) return attributeName.substr(6);
    return std::nullopt;
}

} // namespace XMLApiKit::XMLName
