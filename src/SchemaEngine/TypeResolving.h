#pragma once

#include "SchemaEngine/ContentModelKind.h"
#include "XMLApiKit/XMLSchema.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace SchemaEngine {

// The one way the rest of the program asks what a schema allows: which global element
// has a name, what a type reference stands for, which elements and attributes may
// appear inside an element, and which values an attribute takes.
//
// A conformer supplies the six lookups by name over its own store of schemas (one
// schema, or a schema set). Everything else is written once here, on top of those
// lookups, so a question to a schema-set resolver follows references, groups and base
// types across the whole set.
//
// Names are handed to the lookups exactly as the schema wrote them, prefix included;
// each lookup decides what a prefix means. Nothing here fails: what is not found is an
// absent result or an empty list, and a reference that resolves nowhere contributes
// nothing. Results are copies of the model's records.
//
// Conformers are immutable values, so every operation may run on any thread at once.
// No operation recurses on schema structure: derivation chains, group references and
// nested compositors are walked with explicit stacks, and cycles among base types and
// among groups end.
class TypeResolving {
public:
    virtual ~TypeResolving() = default;

    // ---- Supplied by each conformer ----

    // A global element declaration.
    virtual std::optional<XMLApiKit::XSDElement> element(std::string_view name) const = 0;
    // A named global type, or the value of a prefixed built-in type name.
    virtual std::optional<XMLApiKit::XSDType> type(std::string_view name) const = 0;
    virtual std::optional<XMLApiKit::XSDGroup> group(std::string_view name) const = 0;
    virtual std::optional<XMLApiKit::XSDAttributeGroup> attributeGroup(std::string_view name) const = 0;
    // A global attribute declaration.
    virtual std::optional<XMLApiKit::XSDAttribute> attribute(std::string_view name) const = 0;
    // The global element declarations, in the order findElement searches them.
    virtual std::vector<XMLApiKit::XSDElement> globalElements() const = 0;

    // ---- Shared: the element side ----

    // The declaration at a path of element names, outermost first. The first name is
    // a global element; each further name must equal a child's `name` exactly
    // (prefix included).
    std::optional<XMLApiKit::XSDElement> elementAtPath(const std::vector<std::string>& path) const;

    // The element declarations that may appear inside the element, in schema order
    // with duplicates kept, except that a group lists its elements once per call
    // however often it is referenced (so the answer grows with the schema, not with
    // the number of paths through its groups). Element references are listed as
    // written (their `name` is the `ref` text). A nested compositor that may repeat
    // lends its maxOccurs to the elements inside it, also to those of a group it
    // references again. For a derived type the type's own elements come first, then
    // those of its base, nearest base first.
    std::vector<XMLApiKit::XSDElement> childElements(const XMLApiKit::XSDElement& element) const;
    std::vector<XMLApiKit::XSDElement> childElements(const XMLApiKit::XSDComplexType& type) const;

    // The kind of the element's content with its flattened elements; absent for an
    // element without complex content. For a derived type the elements follow the
    // derivation: the most distant base's content first, then each derived type's
    // own, so a chain C extends B extends A lists A's, B's, then C's elements.
    std::optional<ContentModelKind> contentModel(const XMLApiKit::XSDElement& element) const;

    // Whether the element's content holds an element wildcard, directly, in a nested
    // compositor or in a base type. A wildcard inside a referenced group is not seen.
    bool allowsAnyElement(const XMLApiKit::XSDElement& element) const;

    // A `named` reference through type(); an inline type unchanged.
    std::optional<XMLApiKit::XSDType> resolveType(const std::optional<XMLApiKit::XSDTypeReference>& reference) const;

    // A declaration by name anywhere: the global one when there is one, otherwise the
    // first local declaration of that name found depth first under the global
    // elements in globalElements() order. Each pair of element name and type is
    // searched once, so recursive structures end.
    std::optional<XMLApiKit::XSDElement> findElement(std::string_view name) const;

    // ---- Shared: the attribute side ----

    // One declaration per attribute name: the type's own attributes, its attribute
    // groups, its derivation's attributes and groups, then its base types' in the same
    // order. A name keeps the place of its first occurrence and the declaration of its
    // last. Attribute references are listed as written; wildcards are not reported.
    std::vector<XMLApiKit::XSDAttribute> attributes(const XMLApiKit::XSDElement& element) const;
    std::vector<XMLApiKit::XSDAttribute> attributes(const XMLApiKit::XSDComplexType& type) const;

    // The values the attribute's type enumerates, in written order with duplicates
    // kept; "true" and "false" for any type whose local name is "boolean". The first
    // restriction along the base chain that enumerates anything decides.
    std::vector<std::string> allowedValues(const XMLApiKit::XSDAttribute& attribute) const;
    // The same values with the references they hold as written, as the restriction
    // that decides holds them (a made-up one for "boolean"); absent where there are
    // none.
    std::optional<XMLApiKit::XSDSimpleRestriction> enumeratingRestriction(const XMLApiKit::XSDAttribute& attribute) const;

protected:
    TypeResolving() = default;
    TypeResolving(const TypeResolving&) = default;
    TypeResolving& operator=(const TypeResolving&) = default;

private:
    // The declaration an element stands for: the global one a pure reference names.
    XMLApiKit::XSDElement effectiveDeclaration(const XMLApiKit::XSDElement& element) const;
    // The element's type when it resolves to a complex type.
    std::optional<XMLApiKit::XSDType> complexTypeOf(const XMLApiKit::XSDElement& element) const;
    std::optional<XMLApiKit::XSDSimpleRestriction> enumeratingRestriction(std::string typeName) const;
};

// One attribute per name, in the order of each name's first occurrence, each
// holding the declaration of the name's last occurrence: x, y, x gives the second x in
// the first one's place, then y. Names compare exactly.
std::vector<XMLApiKit::XSDAttribute> deduplicatedAttributes(std::vector<XMLApiKit::XSDAttribute> attributes);

} // namespace SchemaEngine
