#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace SharedUI {

// The kinds of XML text that get their own colour. The order of allCases is the
// order of the scheme's fields and of every table built from them.
enum class SyntaxColorRole { element, attributeName, attributeValue, text, comment, cdata, processingInstruction, doctype };

inline constexpr std::array<SyntaxColorRole, 8> allSyntaxColorRoles{
    SyntaxColorRole::element, SyntaxColorRole::attributeName, SyntaxColorRole::attributeValue,
    SyntaxColorRole::text,    SyntaxColorRole::comment,       SyntaxColorRole::cdata,
    SyntaxColorRole::processingInstruction, SyntaxColorRole::doctype};

constexpr std::string_view rawValue(SyntaxColorRole role) {
    switch (role) {
    case SyntaxColorRole::element: return "element";
    case SyntaxColorRole::attributeName: return "attributeName";
    case SyntaxColorRole::attributeValue: return "attributeValue";
    case SyntaxColorRole::text: return "text";
    case SyntaxColorRole::comment: return "comment";
    case SyntaxColorRole::cdata: return "cdata";
    case SyntaxColorRole::processingInstruction: return "processingInstruction";
    case SyntaxColorRole::doctype: return "doctype";
    }
    return "";
}

inline std::optional<SyntaxColorRole> syntaxColorRole(std::string_view raw) {
    for (auto role : allSyntaxColorRoles)
        if (rawValue(role) == raw) return role;
    return std::nullopt;
}

} // namespace SharedUI
