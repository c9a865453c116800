/*
 * Implements the attribute side of TypeResolving: one declaration per attribute name for a complex
 * type and its complex-content bases, and the enumerated values an attribute's simple type allows.
 * attributes walks the base chain in a loop, resolving each base through type() and keeping the
 * resolved types alive while it walks, then merges everything once through deduplicatedAttributes.
 * enumeratingRestriction follows restriction bases by name through type() until some restriction
 * enumerates values, and stops on a cycle. allowedValues only unwraps that result.
 */
#include "SchemaEngine/TypeResolving.h"

#include "SchemaEngine/QualifiedNames.h"

#include <deque>
#include <unordered_map>
#include <unordered_set>

namespace SchemaEngine {

using namespace XMLApiKit;

// Worked example: input x1, y, x2 puts x1 at position 0 and y at 1; x2 finds x already at 0 and
// overwrites it, giving x2, y. Empty input gives an empty list. Entries are moved out of the
// by-value parameter.
std::vector<XSDAttribute> deduplicatedAttributes(std::vector<XSDAttribute> attributes) {
    std::vector<XSDAttribute> merged;
    std::unordered_map<std::string, std::size_t> positions;
    for (auto& attribute : attributes) {
        // try_emplace stores the next free position only when the name is new, and `added` tells
        // which case applies.
        auto [entry, added] = positions.try_emplace(attribute.name, merged.size());
        if (added)
            merged.push_back(std::move(attribute));
        else
            merged[entry->second] = std::move(attribute);
    }
    return merged;
}

std::vector<XSDAttribute> TypeResolving::attributes(const XSDElement& element) const {
    const auto type = complexTypeOf(element);
    // An element without a complex type, whether simple or unresolved, has no attributes.
    return type ? attributes(*type->asComplex()) : std::vector<XSDAttribute>{};
}

// The base chain is followed in a loop; one merge at the end keeps the same entries
// as merging each base's list on its own first, since a merge keeps first places and
// last declarations either way.
std::vector<XSDAttribute> TypeResolving::attributes(const XSDComplexType& type) const {
    std::vector<XSDAttribute> gathered;
    // One level deep: an attribute group's own group references are not in the model.
    auto append = [&](const std::vector<XSDAttribute>& attributes,
                      const std::vector<XSDAttributeGroupReference>& refs) {
        gathered.insert(gathered.end(), attributes.begin(), attributes.end());
        for (const auto& ref : refs) {
            if (auto group = attributeGroup(ref.ref))
                gathered.insert(gathered.end(), group->attributes.begin(), group->attributes.end());
        }
    };

    // Only base names are recorded, not the starting type's. So in A extends B extends A, the walk
    // visits A, B, then A again, and stops at B's second mention. The repeated attributes collapse
    // in the final merge.
    std::unordered_set<std::string> bases;
    // A deque's emplace_back never moves existing elements, so `current` still points into a held
    // base after later bases are added. A vector could reallocate and leave it dangling.
    std::deque<XSDType> heldTypes;
    const XSDComplexType* current = &type;
    while (current) {
        append(current->attributes, current->attributeGroupRefs);
        const XSDComplexType* next = nullptr;
        if (current->content) {
            if (const auto* simple = current->content->asSimpleContent()) {
                // Only the derivation's own attributes: a simple-content base is not followed.
                append(simple->attributes, simple->attributeGroupRefs);
            } else if (const auto* derivation = current->content->asComplexContent()) {
                append(derivation->attributes, derivation->attributeGroupRefs);
                if (bases.insert(std::string(localPart(derivation->base))).second) {
                    // A base that is missing or not complex ends the chain there.
                    if (auto base = this->type(derivation->base); base && base->asComplex())
                        next = heldTypes.emplace_back(std::move(*base)).asComplex();
                }
            }
        }
        current = next;
    }
    return deduplicatedAttributes(std::move(gathered));
}

// The name keeps its prefix for type(). Each pass replaces it with the restriction's base.
// Example: "t:Colour" restricts "t:Base", which lists red and green. The first pass finds no
// enumerations and records "Colour"; the second returns Base's restriction.
std::optional<XSDSimpleRestriction> TypeResolving::enumeratingRestriction(std::string name) const {
    std::unordered_set<std::string> visited;
    while (true) {
        const std::string_view local = localPart(name);
        // Before any lookup: a schema's own type named boolean is never consulted.
        if (local == "boolean") {
            XSDSimpleRestriction truthValues;
            truthValues.enumerations = {"true", "false"};
            return truthValues;
        }
        // visited holds local names, so a base chain that comes back to a checked name ends with
        // nothing.
        if (visited.contains(std::string(local))) return std::nullopt;
        const auto type = this->type(name);
        const XSDSimpleType* simple = type ? type->asSimple() : nullptr;
        // A name that does not resolve to a simple type with a restriction yields nothing, whether
        // it is unknown, complex, or defined without a restriction.
        if (!simple || !simple->restriction) return std::nullopt;
        // The first restriction that enumerates anything decides; its own bases are not consulted.
        if (!simple->restriction->enumerations.empty()) return simple->restriction;
        if (!simple->restriction->base) return std::nullopt;
        visited.emplace(local);
        name = *simple->restriction->base;
    }
}

std::optional<XSDSimpleRestriction> TypeResolving::enumeratingRestriction(const XSDAttribute& attribute) const {
    if (!attribute.type) return std::nullopt;
    // Only the by-name overload checks for "boolean", so an inline restriction of boolean without
    // enumerations reaches that case through its base name.
    if (const auto* name = attribute.type->asNamed()) return enumeratingRestriction(*name);
    const auto* simple = attribute.type->asInline()->asSimple();
    if (!simple || !simple->restriction) return std::nullopt;
    if (!simple->restriction->enumerations.empty()) return simple->restriction;
    if (!simple->restriction->base) return std::nullopt;
    return enumeratingRestriction(*simple->restriction->base);
}

std::vector<std::string> TypeResolving::allowedValues(const XSDAttribute& attribute) const {
    auto restriction = enumeratingRestriction(attribute);
    return restriction ? std::move(restriction->enumerations) : std::vector<std::string>{};
}

} // namespace SchemaEngine
