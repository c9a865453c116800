#pragma once

#include "XMLApiKit/XSDNodeSupport.h"

namespace XMLApiKit {

// One simple type definition ("simpleType": global or inline), read and changed in
// place: its variant (restriction, union or list), the restriction's base and
// facets, the union's member types and the list's item type. The restriction, the
// union and the list are the first children of those names; later ones are ignored.
// Facet values are the "value" texts as written; nothing interprets them.
class XSDSimpleTypeNode : public XSDComponentNode<XSDSimpleTypeNode> {
public:
    struct SimpleTypeVariant {
        enum class Kind { restriction, unionTypes, list };

        Kind kind = Kind::restriction;
        std::string base{};                     // restriction
        std::vector<std::string> memberTypes{}; // union
        std::string itemType{};                 // list

        static SimpleTypeVariant restriction(std::string base) { return {Kind::restriction, std::move(base), {}, {}}; }
        static SimpleTypeVariant unionTypes(std::vector<std::string> memberTypes) {
            return {Kind::unionTypes, {}, std::move(memberTypes), {}};
        }
        static SimpleTypeVariant list(std::string itemType) { return {Kind::list, {}, {}, std::move(itemType)}; }

        friend bool operator==(const SimpleTypeVariant&, const SimpleTypeVariant&) = default;
    };

    using XSDComponentNode::XSDComponentNode;

    // A new, detached p:simpleType with "name" only when given, and no variant yet:
    // until one is written, the facet, member and item setters change nothing.
    static XSDSimpleTypeNode make(std::optional<std::string> name, std::string_view prefix) {
        return makeNamedComponent(std::move(name), prefix, "simpleType");
    }

    // The variant: a restriction with a "base", else a union, else a list with an
    // item type. Writing one replaces every restriction, union and list child (with
    // their facets) by a single new one, right after the annotation.
    std::optional<SimpleTypeVariant> variant() const;
    void setVariant(const SimpleTypeVariant& variant);

    // "base" of the restriction. Writing a base on a type without restriction makes
    // it a restriction of that base (a union or list goes, as for setVariant); no
    // value removes "base" from an existing restriction.
    std::optional<std::string> restrictionBase() const;
    void setRestrictionBase(std::optional<std::string> base);

    // The restriction's enumeration values in order (elements without "value"
    // skipped). Writing keeps the enumeration elements of the values that stay, with
    // their annotations and other attributes, puts them in the new order in the
    // places enumerations held, adds elements only for new values and removes the
    // others. Nothing happens without a restriction.
    std::vector<std::string> enumerations() const;
    void setEnumerations(const std::vector<std::string>& values);
    // One value of a rewritten list, and the position in enumerations() of the value
    // it continues (edited, moved or left as it was), whose element it keeps with its
    // annotation and other attributes; none for a new value.
    struct EnumerationEntry {
        std::string value;
        std::optional<std::size_t> source;
        friend bool operator==(const EnumerationEntry&, const EnumerationEntry&) = default;
    };
    // The same by positions, so that of two equal values the one the user meant keeps
    // its element. A position out of range, or claimed twice, makes a new element.
    void setEnumerationEntries(const std::vector<EnumerationEntry>& entries);

    // The "value" of the restriction's first facet element named p:facet. Writing
    // replaces every such facet with one new one at the end of the restriction (no
    // value: none); nothing happens without a restriction.
    std::optional<std::string> facetValue(std::string_view facet) const;
    void setFacetValue(std::string_view facet, std::optional<std::string> value);

    std::optional<std::string> pattern() const { return facetValue("pattern"); }
    void setPattern(std::optional<std::string> v) { setFacetValue("pattern", std::move(v)); }
    std::optional<std::string> minLength() const { return facetValue("minLength"); }
    void setMinLength(std::optional<std::string> v) { setFacetValue("minLength", std::move(v)); }
    std::optional<std::string> maxLength() const { return facetValue("maxLength"); }
    void setMaxLength(std::optional<std::string> v) { setFacetValue("maxLength", std::move(v)); }
    std::optional<std::string> minInclusive() const { return facetValue("minInclusive"); }
    void setMinInclusive(std::optional<std::string> v) { setFacetValue("minInclusive", std::move(v)); }
    std::optional<std::string> maxInclusive() const { return facetValue("maxInclusive"); }
    void setMaxInclusive(std::optional<std::string> v) { setFacetValue("maxInclusive", std::move(v)); }
    std::optional<std::string> minExclusive() const { return facetValue("minExclusive"); }
    void setMinExclusive(std::optional<std::string> v) { setFacetValue("minExclusive", std::move(v)); }
    std::optional<std::string> maxExclusive() const { return facetValue("maxExclusive"); }
    void setMaxExclusive(std::optional<std::string> v) { setFacetValue("maxExclusive", std::move(v)); }
    std::optional<std::string> totalDigits() const { return facetValue("totalDigits"); }
    void setTotalDigits(std::optional<std::string> v) { setFacetValue("totalDigits", std::move(v)); }
    std::optional<std::string> fractionDigits() const { return facetValue("fractionDigits"); }
    void setFractionDigits(std::optional<std::string> v) { setFacetValue("fractionDigits", std::move(v)); }
    std::optional<std::string> whiteSpace() const { return facetValue("whiteSpace"); }
    void setWhiteSpace(std::optional<std::string> v) { setFacetValue("whiteSpace", std::move(v)); }

    // "memberTypes" of the union split at single spaces. Writing joins with single
    // spaces, removes the attribute for an empty list, and needs a union.
    std::vector<std::string> unionMemberTypes() const;
    // The anonymous member types declared inside the union (its simpleType children).
    std::size_t unionInlineMemberCount() const;
    void setUnionMemberTypes(const std::vector<std::string>& memberTypes);

    // "itemType" of the list; writing needs a list.
    std::optional<std::string> listItemType() const;
    void setListItemType(std::optional<std::string> itemType);

private:
    XMLElementRef variantChild(std::string_view localName) const { return firstChildNamed(*element(), childName(localName)); }
};

} // namespace XMLApiKit
