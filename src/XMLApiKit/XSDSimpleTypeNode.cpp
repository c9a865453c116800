/*
 * Reads and rewrites a simpleType element's variant child and the facets under its restriction.
 * Every accessor looks only at the first restriction, union or list child, so readers and writers
 * agree on which child counts, and writers that need a variant leave the element untouched without
 * one. Enumerations are rewritten through setEnumerationEntries, which setEnumerations feeds with
 * positions matched by value.
 */
#include "XMLApiKit/XSDSimpleTypeNode.h"

#include "XMLApiKit/XSDSyntax.h"

#include <algorithm>

namespace XMLApiKit {

std::optional<XSDSimpleTypeNode::SimpleTypeVariant> XSDSimpleTypeNode::variant() const {
    // The order decides mixed cases: a restriction with a base wins over a union, and a
    // restriction lacking "base" falls through to the union and list checks.
    if (auto base = restrictionBase()) return SimpleTypeVariant::restriction(std::move(*base));
    // A union counts even with no memberTypes attribute (for example, only inline members), and
    // then gives an empty member list.
    if (variantChild("union")) return SimpleTypeVariant::unionTypes(unionMemberTypes());
    if (auto itemType = listItemType()) return SimpleTypeVariant::list(std::move(*itemType));
    return std::nullopt;
}

void XSDSimpleTypeNode::setVariant(const SimpleTypeVariant& variant) {
    // All three kinds go first, with their facets and inline members, so the type never ends up
    // with two variants.
    removeChildrenNamed(*element(), {childName("restriction"), childName("union"), childName("list")});
    XMLElementRef replacement;
    switch (variant.kind) {
    case SimpleTypeVariant::Kind::restriction:
        replacement = makeXSDElement(childName("restriction"), StringDictionary{{"base", variant.base}});
        break;
    case SimpleTypeVariant::Kind::unionTypes:
        replacement = makeXSDElement(childName("union"));
        // An empty member list writes no attribute, the same as setUnionMemberTypes does.
        if (!variant.memberTypes.empty())
            setAttributeValue(*replacement, "memberTypes", spaceSeparatedList(variant.memberTypes));
        break;
    case SimpleTypeVariant::Kind::list:
        replacement = makeXSDElement(childName("list"), StringDictionary{{"itemType", variant.itemType}});
        break;
    }
    // The new child goes right after the first annotation child, or first when there is none:
    // [annotation, list] becomes [annotation, new restriction].
    auto annotation = childPosition(*element(), childName("annotation"));
    auto& children = element()->children();
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(annotation ? *annotation + 1 : 0),
                    XMLNode::element(std::move(replacement)));
}

std::optional<std::string> XSDSimpleTypeNode::restrictionBase() const {
    auto restriction = variantChild("restriction");
    return restriction ? attributeValue(*restriction, "base") : std::nullopt;
}

void XSDSimpleTypeNode::setRestrictionBase(std::optional<std::string> base) {
    // An existing restriction keeps its facets and only its base changes; a null base with no
    // restriction changes nothing.
    if (auto restriction = variantChild("restriction"))
        setAttributeValue(*restriction, "base", std::move(base));
    else if (base)
        // A second variant beside a union or list would make the type invalid, so the
        // type becomes a restriction instead.
        setVariant(SimpleTypeVariant::restriction(std::move(*base)));
}

std::vector<std::string> XSDSimpleTypeNode::enumerations() const {
    std::vector<std::string> values;
    // Only the direct enumeration children of the first restriction are read.
    if (auto restriction = variantChild("restriction"))
        for (const auto& enumeration : childrenNamed(*restriction, childName("enumeration")))
            if (const auto* value = enumeration->attribute("value")) values.push_back(*value);
    return values;
}

void XSDSimpleTypeNode::setEnumerations(const std::vector<std::string>& values) {
    // Each value continues the first unused element that already holds it.
    std::vector<std::string> current = enumerations();
    std::vector<bool> used(current.size(), false);
    std::vector<EnumerationEntry> entries;
    entries.reserve(values.size());
    // Matching by value, first unused match wins: current ["a","b","a"] and values ["a","a","c"]
    // give entries {a,0}, {a,2} and {c,none}, so element b is dropped.
    for (const auto& value : values) {
        std::size_t match = 0;
        while (match < current.size() && (used[match] || current[match] != value)) ++match;
        std::optional<std::size_t> source;
        if (match < current.size()) {
            used[match] = true;
            source = match;
        }
        entries.push_back({value, source});
    }
    setEnumerationEntries(entries);
}

void XSDSimpleTypeNode::setEnumerationEntries(const std::vector<EnumerationEntry>& entries) {
    auto restriction = variantChild("restriction");
    if (!restriction) return;
    const auto name = childName("enumeration");
    auto& children = restriction->children();

    // The elements enumerations() reads values from, by the same positions.
    std::vector<XMLElementRef> existing = childrenNamed(*restriction, name);
    std::vector<XMLElementRef> valued;
    // Only elements with a value are kept, so positions in valued equal positions in
    // enumerations().
    for (const auto& element : existing)
        if (element->attribute("value")) valued.push_back(element);
    std::vector<bool> reused(valued.size(), false);
    std::vector<XMLNode> ordered;
    for (const auto& entry : entries) {
        // An element continues at most once; a second claim gets a new element.
        if (entry.source && *entry.source < valued.size() && !reused[*entry.source]) {
            reused[*entry.source] = true;
            auto& kept = valued[*entry.source];
            // The attribute is written only when the value changed, so an unchanged element keeps
            // its attribute as it was.
            if (*kept->attribute("value") != entry.value) kept->attributes().set("value", entry.value);
            ordered.push_back(XMLNode::element(kept));
        } else {
            ordered.push_back(XMLNode::element(makeXSDElement(name, StringDictionary{{"value", entry.value}})));
        }
    }

    // The enumerations fill the places enumerations held, in order; values beyond
    // them follow the last of those places (or the end when there was none).
    std::vector<XMLNode> rebuilt;
    std::size_t next = 0, seen = 0;
    // Each enumeration element, with or without a value, gives up its slot to the next ordered
    // node; other children stay where they were. For [annotation, E1, E2, pattern] and three
    // ordered nodes, the result is [annotation, N1, N2, N3, pattern]. Slots beyond the ordered
    // nodes are simply dropped.
    for (auto& node : children) {
        if (!isElementNamed(node, name)) {
            rebuilt.push_back(std::move(node));
            continue;
        }
        if (next < ordered.size()) rebuilt.push_back(std::move(ordered[next++]));
        if (++seen == existing.size())
            while (next < ordered.size()) rebuilt.push_back(std::move(ordered[next++]));
    }
    while (next < ordered.size()) rebuilt.push_back(std::move(ordered[next++]));
    children = std::move(rebuilt);
}

std::optional<std::string> XSDSimpleTypeNode::facetValue(std::string_view facet) const {
    auto restriction = variantChild("restriction");
    if (!restriction) return std::nullopt;
    auto facetElement = firstChildNamed(*restriction, childName(facet));
    return facetElement ? attributeValue(*facetElement, "value") : std::nullopt;
}

void XSDSimpleTypeNode::setFacetValue(std::string_view facet, std::optional<std::string> value) {
    auto restriction = variantChild("restriction");
    if (!restriction) return;
    const auto name = childName(facet);
    // Every same-named facet goes, so a facet that was first moves to the end of the restriction.
    removeChildrenNamed(*restriction, {name});
    if (value)
        restriction->children().push_back(
            XMLNode::element(makeXSDElement(name, StringDictionary{{"value", std::move(*value)}})));
}

std::size_t XSDSimpleTypeNode::unionInlineMemberCount() const {
    auto unionElement = variantChild("union");
    // This counts only the first union's simpleType children, and gives 0 without a union.
    return unionElement ? childrenNamed(*unionElement, childName("simpleType")).size() : 0;
}

std::vector<std::string> XSDSimpleTypeNode::unionMemberTypes() const {
    auto unionElement = variantChild("union");
    const auto* memberTypes = unionElement ? unionElement->attribute("memberTypes") : nullptr;
    // Empty pieces are dropped, so "a  b" yields ["a","b"].
    return memberTypes ? spaceSeparatedItems(*memberTypes) : std::vector<std::string>{};
}

void XSDSimpleTypeNode::setUnionMemberTypes(const std::vector<std::string>& memberTypes) {
    if (auto unionElement = variantChild("union"))
        setAttributeValue(*unionElement, "memberTypes",
                          memberTypes.empty() ? std::nullopt : std::optional(spaceSeparatedList(memberTypes)));
}

std::optional<std::string> XSDSimpleTypeNode::listItemType() const {
    auto list = variantChild("list");
    return list ? attributeValue(*list, "itemType") : std::nullopt;
}

void XSDSimpleTypeNode::setListItemType(std::optional<std::string> itemType) {
    // Without a list child, nothing changes, including for a null item type.
    if (auto list = variantChild("list")) setAttributeValue(*list, "itemType", std::move(itemType));
}

} // namespace XMLApiKit
