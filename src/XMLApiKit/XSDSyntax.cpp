/*
 * Helpers that read attribute and text values off an element exactly as stored, and split or join
 * the space-separated lists that XSD list attributes hold.
 */
#include "XMLApiKit/XSDSyntax.h"

#include "XMLApiKit/ScalarText.h"
#include "XMLApiKit/XMLName.h"

namespace XMLApiKit {

std::optional<std::string> attributeValue(const XMLElement& element, std::string_view name) {
    const auto* value = element.attribute(name);
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

bool boolAttribute(const XMLElement& element, std::string_view name) {
    const auto* value = element.attribute(name);
    return value && *value == "true";
}

StringDictionary declaredNamespaces(const XMLElement& element) {
    StringDictionary declarations;
    for (const auto& [name, value] : element.attributes())
        if (auto prefix = XMLName::declaredPrefix(name)) declarations.set(std::string(*prefix), value);
    return declarations;
}

std::optional<std::string> documentationText(const XMLElement& documentation) {
    std::string joined;
    for (const auto& child : documentation.children())
        if (child.kind() == XMLNode::Kind::text) joined += child.string();
    // The trimmed view points into joined, so it is copied out before joined goes away.
    std::string_view trimmed = trimScalars(joined, isWhiteSpaceOrLineBreak);
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

std::vector<std::string> spaceSeparatedItems(std::string_view text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    // Using <= lets a final piece ending at the text's end be read. For " a  b " (6 bytes), the
    // pieces are found at 0..0 (skipped), 1..2 "a", 3..3 (skipped), 4..5 "b" and 6..6 (skipped),
    // and the loop stops at 7. Empty text gives no items.
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) items.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

std::string spaceSeparatedList(const std::vector<std::string>& items) {
    std::string list;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) list += ' ';
        list += items[i];
    }
    return list;
}

} // namespace XMLApiKit
