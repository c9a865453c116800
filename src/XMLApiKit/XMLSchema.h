#pragma once

#include "XMLApiKit/SourceLocation.h"
#include "XMLApiKit/StringDictionary.h"
#include "XMLApiKit/XMLNode.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace XMLApiKit {

// The read-only model of one XML Schema document, as XSDParser reads it.
//
// Every type here is a value: records are built once from all their fields and
// compared as wholes. Names, type names and references stand exactly as the schema
// text writes them, prefix included; nothing here resolves a prefix. The recursive
// kinds (type references, types, content models, particles) keep their payloads in
// immutable shared boxes, so copies are cheap and still behave as independent
// values.
//
// Equality compares every field, source ranges and documentation included, and
// compares texts by Unicode canonical equivalence: the composer notifies its
// observers only when a component's value really changed.

// ---- Keyword enumerations ----

enum class XSDAttributeUse { required, optional, prohibited };
enum class FormQualification { qualified, unqualified };
enum class XSDWhiteSpace { preserve, replace, collapse };
enum class XSDProcessContents { strict, lax, skip };

namespace detail {
template <class Keyword> struct KeywordTexts;
template <> struct KeywordTexts<XSDAttributeUse> {
    static constexpr std::array<std::string_view, 3> texts{"required", "optional", "prohibited"};
};
template <> struct KeywordTexts<FormQualification> {
    static constexpr std::array<std::string_view, 2> texts{"qualified", "unqualified"};
};
template <> struct KeywordTexts<XSDWhiteSpace> {
    static constexpr std::array<std::string_view, 3> texts{"preserve", "replace", "collapse"};
};
template <> struct KeywordTexts<XSDProcessContents> {
    static constexpr std::array<std::string_view, 3> texts{"strict", "lax", "skip"};
};
} // namespace detail

// The XSD keyword of a value, for example "required".
template <class Keyword>
constexpr std::string_view keywordText(Keyword value) {
    return detail::KeywordTexts<Keyword>::texts[static_cast<std::size_t>(value)];
}

// The value a keyword names: exact and case-sensitive, so "Required" names nothing.
template <class Keyword>
constexpr std::optional<Keyword> keywordValue(std::string_view text) {
    const auto& texts = detail::KeywordTexts<Keyword>::texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (texts[i] == text) return static_cast<Keyword>(i);
    return std::nullopt;
}

// ---- Occurrence ----

// A maxOccurs value. The bound is kept as written: negative bounds and bounds below
// minOccurs are values like any other.
class XSDOccurrence {
public:
    static XSDOccurrence bounded(std::int64_t bound) { return XSDOccurrence(bound); }
    static XSDOccurrence unbounded() { return XSDOccurrence(std::nullopt); }

    bool isUnbounded() const { return !bound_; }
    // The bound; absent exactly when unbounded.
    std::optional<std::int64_t> bound() const { return bound_; }

    friend bool operator==(const XSDOccurrence&, const XSDOccurrence&) = default;

private:
    explicit XSDOccurrence(std::optional<std::int64_t> bound) : bound_(bound) {}
    std::optional<std::int64_t> bound_;
};

// ---- Equality of model values ----

namespace detail {
// Texts compare by canonical equivalence, everything else by its own equality;
// optionals, arrays, boxes, variants and field tuples member by member, stopping at
// the first difference.
bool sameValue(const std::string& a, const std::string& b);
bool sameValue(const StringDictionary& a, const StringDictionary& b);
template <class T> bool sameValue(const T& a, const T& b);
template <class T> bool sameValue(const std::optional<T>& a, const std::optional<T>& b);
template <class T> bool sameValue(const std::vector<T>& a, const std::vector<T>& b);
template <class T> bool sameValue(const std::shared_ptr<const T>& a, const std::shared_ptr<const T>& b);
template <class... T> bool sameValue(const std::variant<T...>& a, const std::variant<T...>& b);
template <class... T> bool sameValue(const std::tuple<T...>& a, const std::tuple<T...>& b);

template <class T> bool sameValue(const T& a, const T& b) { return a == b; }

template <class T> bool sameValue(const std::optional<T>& a, const std::optional<T>& b) {
    return a.has_value() == b.has_value() && (!a || sameValue(*a, *b));
}

template <class T> bool sameValue(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!sameValue(a[i], b[i])) return false;
    return true;
}

template <class T> bool sameValue(const std::shared_ptr<const T>& a, const std::shared_ptr<const T>& b) {
    return a == b || (a && b && sameValue(*a, *b));
}

template <class... T> bool sameValue(const std::variant<T...>& a, const std::variant<T...>& b) {
    if (a.index() != b.index()) return false;
    return std::visit(
        [&b](const auto& payload) { return sameValue(payload, *std::get_if<std::decay_t<decltype(payload)>>(&b)); }, a);
}

template <class... T> bool sameValue(const std::tuple<T...>& a, const std::tuple<T...>& b) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return (sameValue(std::get<I>(a), std::get<I>(b)) && ...);
    }(std::index_sequence_for<T...>{});
}

template <class Record> bool sameFields(const Record& a, const Record& b) { return sameValue(a.fields(), b.fields()); }

template <class T> using Box = std::shared_ptr<const T>;
} // namespace detail

// ---- Components ----

class XSDType;
struct XSDElement;

// A type as an element or attribute names it: a type name, or an anonymous type
// declared in place.
class XSDTypeReference {
public:
    enum class Kind { named, inlineType };

    static XSDTypeReference named(std::string name);
    static XSDTypeReference inlineType(XSDType type);

    Kind kind() const { return static_cast<Kind>(payload_.index()); }
    // The type name of a named reference; null for an inline type.
    const std::string* asNamed() const;
    // The type of an inline reference; null for a named one.
    const XSDType* asInline() const;

    friend bool operator==(const XSDTypeReference& a, const XSDTypeReference& b);

private:
    using Payload = std::variant<detail::Box<std::string>, detail::Box<XSDType>>;
    explicit XSDTypeReference(Payload payload) : payload_(std::move(payload)) {}
    Payload payload_;
};

struct XSDImport {
    std::optional<std::string> namespaceName{}; // the `namespace` attribute
    std::optional<std::string> schemaLocation{};

    auto fields() const { return std::tie(namespaceName, schemaLocation); }
    friend bool operator==(const XSDImport& a, const XSDImport& b) { return detail::sameFields(a, b); }
};

struct XSDInclude {
    std::string schemaLocation{};

    auto fields() const { return std::tie(schemaLocation); }
    friend bool operator==(const XSDInclude& a, const XSDInclude& b) { return detail::sameFields(a, b); }
};

// An element declaration: global, local, or a reference (whose `name` is then the
// `ref` text when no name is written).
struct XSDElement {
    std::string name{};
    std::optional<std::string> ref{};
    std::optional<XSDTypeReference> type{};
    std::int64_t minOccurs = 1;
    XSDOccurrence maxOccurs = XSDOccurrence::bounded(1);
    bool isAbstract = false;
    std::optional<std::string> substitutionGroup{};
    std::optional<std::string> defaultValue{};
    std::optional<std::string> fixedValue{};
    std::optional<FormQualification> form{}; // the element's own; the schema default is not copied in
    std::optional<std::string> annotation{};
    std::optional<SourceRange> sourceRange{};
    // The references `defaultValue` and `fixedValue` hold as the schema wrote them (see
    // ReferenceOffsets): a sample that writes the value writes these as references.
    ReferenceOffsets defaultValueReferences{};
    ReferenceOffsets fixedValueReferences{};

    auto fields() const {
        return std::tie(name, ref, type, minOccurs, maxOccurs, isAbstract, substitutionGroup, defaultValue, fixedValue,
                        form, annotation, sourceRange, defaultValueReferences, fixedValueReferences);
    }
    friend bool operator==(const XSDElement& a, const XSDElement& b) { return detail::sameFields(a, b); }
};

struct XSDAttribute {
    std::string name{};
    std::optional<std::string> ref{};
    std::optional<XSDTypeReference> type{};
    XSDAttributeUse use = XSDAttributeUse::optional;
    std::optional<std::string> defaultValue{};
    std::optional<std::string> fixedValue{};
    std::optional<FormQualification> form{};
    std::optional<std::string> annotation{};
    std::optional<SourceRange> sourceRange{};
    // As in XSDElement.
    ReferenceOffsets defaultValueReferences{};
    ReferenceOffsets fixedValueReferences{};

    auto fields() const {
        return std::tie(name, ref, type, use, defaultValue, fixedValue, form, annotation, sourceRange,
                        defaultValueReferences, fixedValueReferences);
    }
    friend bool operator==(const XSDAttribute& a, const XSDAttribute& b) { return detail::sameFields(a, b); }
};

struct XSDGroupReference {
    std::string ref{};
    std::int64_t minOccurs = 1;
    XSDOccurrence maxOccurs = XSDOccurrence::bounded(1);
    std::optional<SourceRange> sourceRange{};

    auto fields() const { return std::tie(ref, minOccurs, maxOccurs, sourceRange); }
    friend bool operator==(const XSDGroupReference& a, const XSDGroupReference& b) { return detail::sameFields(a, b); }
};

struct XSDAttributeGroupReference {
    std::string ref{};
    std::optional<SourceRange> sourceRange{};

    auto fields() const { return std::tie(ref, sourceRange); }
    friend bool operator==(const XSDAttributeGroupReference& a, const XSDAttributeGroupReference& b) {
        return detail::sameFields(a, b);
    }
};

// An element wildcard ("any").
struct XSDAnyElement {
    std::optional<std::string> namespaceName{}; // the raw `namespace` attribute, not split
    XSDProcessContents processContents = XSDProcessContents::strict;
    std::int64_t minOccurs = 1;
    XSDOccurrence maxOccurs = XSDOccurrence::bounded(1);
    std::optional<SourceRange> sourceRange{};

    auto fields() const { return std::tie(namespaceName, processContents, minOccurs, maxOccurs, sourceRange); }
    friend bool operator==(const XSDAnyElement& a, const XSDAnyElement& b) { return detail::sameFields(a, b); }
};

// An attribute wildcard ("anyAttribute").
struct XSDAnyAttribute {
    std::optional<std::string> namespaceName{};
    XSDProcessContents processContents = XSDProcessContents::strict;
    std::optional<SourceRange> sourceRange{};

    auto fields() const { return std::tie(namespaceName, processContents, sourceRange); }
    friend bool operator==(const XSDAnyAttribute& a, const XSDAnyAttribute& b) { return detail::sameFields(a, b); }
};

// One member of a content model. Nested sequences and choices carry their own
// occurrence bounds; there is no nested "all".
class XSDParticle {
public:
    enum class Kind { element, group, sequence, choice, any };

    // The payload of a nested sequence or choice.
    struct Compositor {
        std::vector<XSDParticle> particles{};
        std::int64_t minOccurs = 1;
        XSDOccurrence maxOccurs = XSDOccurrence::bounded(1);

        auto fields() const { return std::tie(particles, minOccurs, maxOccurs); }
        friend bool operator==(const Compositor& a, const Compositor& b) { return detail::sameFields(a, b); }
    };

    static XSDParticle element(XSDElement element);
    static XSDParticle group(XSDGroupReference group);
    static XSDParticle sequence(std::vector<XSDParticle> particles, std::int64_t minOccurs, XSDOccurrence maxOccurs);
    static XSDParticle choice(std::vector<XSDParticle> particles, std::int64_t minOccurs, XSDOccurrence maxOccurs);
    static XSDParticle any(XSDAnyElement any);

    Kind kind() const { return kind_; }
    // Each accessor gives the payload of its own kinds and null for the others.
    const XSDElement* asElement() const;
    const XSDGroupReference* asGroup() const;
    const Compositor* asCompositor() const; // sequence and choice
    const XSDAnyElement* asAny() const;

    friend bool operator==(const XSDParticle& a, const XSDParticle& b);

private:
    using Payload = std::variant<detail::Box<XSDElement>, detail::Box<XSDGroupReference>, detail::Box<Compositor>,
                                 detail::Box<XSDAnyElement>>;
    XSDParticle(Kind kind, Payload payload) : kind_(kind), payload_(std::move(payload)) {}
    Kind kind_;
    Payload payload_;
};

struct XSDSimpleContentRestriction;
struct XSDComplexContentExtension;

// The content model of a complex type: its top compositor with its particles (the
// compositor's own bounds are not kept), or a simple-content or complex-content
// derivation, whichever way it was written (extension or restriction).
class XSDComplexContent {
public:
    enum class Kind { sequence, choice, all, simpleContent, complexContent };

    static XSDComplexContent sequence(std::vector<XSDParticle> particles);
    static XSDComplexContent choice(std::vector<XSDParticle> particles);
    static XSDComplexContent all(std::vector<XSDParticle> particles);
    static XSDComplexContent simpleContent(XSDSimpleContentRestriction derivation);
    static XSDComplexContent complexContent(XSDComplexContentExtension derivation);

    Kind kind() const { return kind_; }
    // The particles of sequence, choice and all; null for the derivations.
    const std::vector<XSDParticle>* particles() const;
    const XSDSimpleContentRestriction* asSimpleContent() const;
    const XSDComplexContentExtension* asComplexContent() const;

    friend bool operator==(const XSDComplexContent& a, const XSDComplexContent& b);

private:
    using Payload = std::variant<detail::Box<std::vector<XSDParticle>>, detail::Box<XSDSimpleContentRestriction>,
                                 detail::Box<XSDComplexContentExtension>>;
    XSDComplexContent(Kind kind, Payload payload) : kind_(kind), payload_(std::move(payload)) {}
    Kind kind_;
    Payload payload_;
};

// The body of a simple-content derivation (restriction or extension alike); facets
// written inside it are not kept.
struct XSDSimpleContentRestriction {
    std::string base{};
    std::vector<XSDAttribute> attributes{};
    std::vector<XSDAttributeGroupReference> attributeGroupRefs{};
    std::optional<XSDAnyAttribute> anyAttribute{};

    auto fields() const { return std::tie(base, attributes, attributeGroupRefs, anyAttribute); }
    friend bool operator==(const XSDSimpleContentRestriction& a, const XSDSimpleContentRestriction& b) {
        return detail::sameFields(a, b);
    }
};

// The body of a complex-content derivation; `content` holds the particles an
// extension adds and is always absent for a restriction.
struct XSDComplexContentExtension {
    std::string base{};
    std::vector<XSDAttribute> attributes{};
    std::vector<XSDAttributeGroupReference> attributeGroupRefs{};
    std::optional<XSDAnyAttribute> anyAttribute{};
    std::optional<XSDComplexContent> content{};

    auto fields() const { return std::tie(base, attributes, attributeGroupRefs, anyAttribute, content); }
    friend bool operator==(const XSDComplexContentExtension& a, const XSDComplexContentExtension& b) {
        return detail::sameFields(a, b);
    }
};

struct XSDComplexType {
    std::optional<std::string> name{}; // absent for an anonymous type
    std::vector<XSDAttribute> attributes{};
    std::vector<XSDAttributeGroupReference> attributeGroupRefs{};
    std::optional<XSDAnyAttribute> anyAttribute{};
    std::optional<XSDComplexContent> content{};
    bool isMixed = false;
    std::optional<std::string> annotation{};
    std::optional<SourceRange> sourceRange{};

    auto fields() const {
        return std::tie(name, attributes, attributeGroupRefs, anyAttribute, content, isMixed, annotation, sourceRange);
    }
    friend bool operator==(const XSDComplexType& a, const XSDComplexType& b) { return detail::sameFields(a, b); }
};

// The restriction of a simple type with the facets the model keeps: one pattern,
// no length, bounds as written whatever the base type.
struct XSDSimpleRestriction {
    std::optional<std::string> base{};
    std::vector<std::string> enumerations{}; // written order, duplicates kept
    std::optional<std::string> pattern{};
    std::optional<std::int64_t> minLength{};
    std::optional<std::int64_t> maxLength{};
    std::optional<std::string> minInclusive{};
    std::optional<std::string> maxInclusive{};
    std::optional<std::string> minExclusive{};
    std::optional<std::string> maxExclusive{};
    std::optional<std::int64_t> totalDigits{};
    std::optional<std::int64_t> fractionDigits{};
    std::optional<XSDWhiteSpace> whiteSpace{};
    // The references each enumeration value holds as the schema wrote it (see
    // ReferenceOffsets), one entry per value; empty when none holds any.
    std::vector<ReferenceOffsets> enumerationReferences{};

    auto fields() const {
        return std::tie(base, enumerations, pattern, minLength, maxLength, minInclusive, maxInclusive, minExclusive,
                        maxExclusive, totalDigits, fractionDigits, whiteSpace, enumerationReferences);
    }
    friend bool operator==(const XSDSimpleRestriction& a, const XSDSimpleRestriction& b) {
        return detail::sameFields(a, b);
    }
};

// A simple type. The parser never builds one without any of the three varieties;
// several may be present at once.
struct XSDSimpleType {
    std::optional<std::string> name{};
    std::optional<XSDSimpleRestriction> restriction{};
    std::optional<std::vector<XSDTypeReference>> unionMembers{}; // present and empty for a union without memberTypes
    std::optional<XSDTypeReference> list{};                      // the item type
    std::optional<std::string> annotation{};
    std::optional<SourceRange> sourceRange{};

    auto fields() const { return std::tie(name, restriction, unionMembers, list, annotation, sourceRange); }
    friend bool operator==(const XSDSimpleType& a, const XSDSimpleType& b) { return detail::sameFields(a, b); }
};

class XSDType {
public:
    enum class Kind { complex, simple };

    static XSDType complex(XSDComplexType type);
    static XSDType simple(XSDSimpleType type);

    Kind kind() const { return static_cast<Kind>(payload_.index()); }
    const XSDComplexType* asComplex() const;
    const XSDSimpleType* asSimple() const;
    // The type's name, whichever kind it is; absent for an anonymous type.
    const std::optional<std::string>& name() const;

    friend bool operator==(const XSDType& a, const XSDType& b);

private:
    using Payload = std::variant<detail::Box<XSDComplexType>, detail::Box<XSDSimpleType>>;
    explicit XSDType(Payload payload) : payload_(std::move(payload)) {}
    Payload payload_;
};

// A global model group; its content is always a sequence, choice or all.
struct XSDGroup {
    std::string name{};
    XSDComplexContent content;
    std::optional<std::string> annotation{};
    std::optional<SourceRange> sourceRange{};

    auto fields() const { return std::tie(name, content, annotation, sourceRange); }
    friend bool operator==(const XSDGroup& a, const XSDGroup& b) { return detail::sameFields(a, b); }
};

// A global attribute group with the attributes declared directly inside it.
struct XSDAttributeGroup {
    std::string name{};
    std::vector<XSDAttribute> attributes{};
    std::optional<std::string> annotation{};
    std::optional<SourceRange> sourceRange{};

    auto fields() const { return std::tie(name, attributes, annotation, sourceRange); }
    friend bool operator==(const XSDAttributeGroup& a, const XSDAttributeGroup& b) { return detail::sameFields(a, b); }
};

struct XMLSchema {
    std::optional<std::string> targetNamespace{};
    std::optional<FormQualification> elementFormDefault{};
    std::optional<FormQualification> attributeFormDefault{};
    std::vector<XSDElement> elements{};
    std::vector<XSDType> types{}; // complex and simple, in document order
    std::vector<XSDAttribute> attributes{};
    std::vector<XSDAttributeGroup> attributeGroups{};
    std::vector<XSDGroup> groups{};
    std::vector<XSDImport> imports{};
    std::vector<XSDInclude> includes{};
    // Prefix to namespace URI from the schema element's own declarations; the
    // default namespace under the empty prefix.
    StringDictionary namespaceDeclarations{};

    auto fields() const {
        return std::tie(targetNamespace, elementFormDefault, attributeFormDefault, elements, types, attributes,
                        attributeGroups, groups, imports, includes, namespaceDeclarations);
    }
    friend bool operator==(const XMLSchema& a, const XMLSchema& b) { return detail::sameFields(a, b); }
};

} // namespace XMLApiKit
