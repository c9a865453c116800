/*
 * Plain value types for the declarations of one DTD: element content models as trees of particles,
 * attribute lists, entities and notations, each kept in DTDModel's vectors. In each type a Kind
 * enum chooses which fields count. The static factories set the kind and its fields together and
 * leave the other fields empty. The defaulted operator== compares every member, so two models are
 * equal only when they match in structure and order.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace XMLApiKit {

// The declarations of one DTD text as written: nothing is merged, checked or
// expanded, duplicates stay, values keep their references.

enum class DTDOccurrence { once, zeroOrOne, zeroOrMore, oneOrMore };

// A leaf uses only name; a sequence or choice uses only members. occurrence applies to the whole
// particle: (a, b)* is a sequence of elements a and b, each once, with zeroOrMore.
struct DTDContentParticle {
    enum class Kind { element, sequence, choice };

    Kind kind = Kind::element;
    std::string name;                         // element
    // A vector of the type being defined is allowed because std::vector accepts an incomplete
    // element type since C++17.
    std::vector<DTDContentParticle> members;  // sequence, choice
    DTDOccurrence occurrence = DTDOccurrence::once;

    static DTDContentParticle element(std::string name, DTDOccurrence occurrence) {
        return {Kind::element, std::move(name), {}, occurrence};
    }
    static DTDContentParticle sequence(std::vector<DTDContentParticle> members, DTDOccurrence occurrence) {
        return {Kind::sequence, {}, std::move(members), occurrence};
    }
    static DTDContentParticle choice(std::vector<DTDContentParticle> members, DTDOccurrence occurrence) {
        return {Kind::choice, {}, std::move(members), occurrence};
    }

    // Compares recursively through members, so the same particles in another order are not equal.
    friend bool operator==(const DTDContentParticle&, const DTDContentParticle&) = default;
};

// For a mixed model, (#PCDATA|a|b)* gives mixedNames {"a", "b"}.
struct DTDContentModel {
    enum class Kind { mixed, children, empty, any };

    Kind kind = Kind::empty;
    std::vector<std::string> mixedNames; // mixed: the names allowed among the text, without #PCDATA
    // Default-constructed (element kind, empty name) for every kind but children, which keeps
    // equality between, for example, two empty models exact.
    DTDContentParticle particle;         // children: the outermost group

    static DTDContentModel mixed(std::vector<std::string> names) { return {Kind::mixed, std::move(names), {}}; }
    static DTDContentModel children(DTDContentParticle group) { return {Kind::children, {}, std::move(group)}; }
    static DTDContentModel empty() { return {Kind::empty, {}, {}}; }
    static DTDContentModel any() { return {Kind::any, {}, {}}; }

    friend bool operator==(const DTDContentModel&, const DTDContentModel&) = default;
};

struct DTDElementDeclaration {
    std::string name;
    DTDContentModel contentModel;
    friend bool operator==(const DTDElementDeclaration&, const DTDElementDeclaration&) = default;
};

// values is filled only by enumeration and notation; keyword is for the eight kinds that carry no
// list.
struct DTDAttributeType {
    enum class Kind { enumeration, notation, cdata, id, idref, idrefs, entity, entities, nmtoken, nmtokens };

    Kind kind = Kind::cdata;
    std::vector<std::string> values; // enumeration values or notation names, in written order

    static DTDAttributeType enumeration(std::vector<std::string> values) { return {Kind::enumeration, std::move(values)}; }
    static DTDAttributeType notation(std::vector<std::string> names) { return {Kind::notation, std::move(names)}; }
    static DTDAttributeType keyword(Kind kind) { return {kind, {}}; }

    friend bool operator==(const DTDAttributeType&, const DTDAttributeType&) = default;
};

struct DTDAttributeDefault {
    enum class Kind { fixed, defaultValue, required, implied };

    Kind kind = Kind::implied;
    // Kept as written, references included, and empty for required and implied.
    std::string value; // fixed, defaultValue

    static DTDAttributeDefault fixed(std::string value) { return {Kind::fixed, std::move(value)}; }
    static DTDAttributeDefault defaultValue(std::string value) { return {Kind::defaultValue, std::move(value)}; }
    static DTDAttributeDefault required() { return {Kind::required, {}}; }
    static DTDAttributeDefault implied() { return {Kind::implied, {}}; }

    friend bool operator==(const DTDAttributeDefault&, const DTDAttributeDefault&) = default;
};

struct DTDAttributeDeclaration {
    std::string name;
    DTDAttributeType type;
    DTDAttributeDefault defaultDecl;

    // Declaring the three-argument constructor ends aggregate initialisation, so the default
    // constructor has to be declared to keep default construction.
    DTDAttributeDeclaration() = default;
    DTDAttributeDeclaration(std::string name, DTDAttributeType type, DTDAttributeDefault defaultDecl)
        : name(std::move(name)), type(std::move(type)), defaultDecl(std::move(defaultDecl)) {}
    friend bool operator==(const DTDAttributeDeclaration&, const DTDAttributeDeclaration&) = default;
};

struct DTDAttributeListDeclaration {
    std::string elementName;
    std::vector<DTDAttributeDeclaration> attributes;
    friend bool operator==(const DTDAttributeListDeclaration&, const DTDAttributeListDeclaration&) = default;
};

struct DTDEntityValue {
    enum class Kind { internal, external };

    // internal uses text only; external uses systemID and publicID, and a PUBLIC declaration is
    // the only one with publicID set.
    Kind kind = Kind::internal;
    std::string text;                    // internal: the replacement text as written
    std::optional<std::string> systemID; // external
    std::optional<std::string> publicID; // external, PUBLIC only

    static DTDEntityValue internal(std::string text) { return {Kind::internal, std::move(text), {}, {}}; }
    static DTDEntityValue external(std::optional<std::string> systemID, std::optional<std::string> publicID) {
        return {Kind::external, {}, std::move(systemID), std::move(publicID)};
    }

    friend bool operator==(const DTDEntityValue&, const DTDEntityValue&) = default;
};

struct DTDEntityDeclaration {
    std::string name;
    // General and parameter entities share one list, told apart only by this flag.
    bool isParameter = false;
    DTDEntityValue value;

    DTDEntityDeclaration() = default;
    DTDEntityDeclaration(std::string name, bool isParameter, DTDEntityValue value)
        : name(std::move(name)), isParameter(isParameter), value(std::move(value)) {}
    friend bool operator==(const DTDEntityDeclaration&, const DTDEntityDeclaration&) = default;
};

struct DTDNotationDeclaration {
    std::string name;
    std::optional<std::string> systemID;
    std::optional<std::string> publicID;
    friend bool operator==(const DTDNotationDeclaration&, const DTDNotationDeclaration&) = default;
};

// Each list keeps the order of the text: two attribute lists for the same element stay separate
// entries, and a repeated declaration is not dropped.
struct DTDModel {
    std::vector<DTDElementDeclaration> elements;
    std::vector<DTDAttributeListDeclaration> attributes;
    std::vector<DTDEntityDeclaration> entities;
    std::vector<DTDNotationDeclaration> notations;
    friend bool operator==(const DTDModel&, const DTDModel&) = default;
};

} // namespace XMLApiKit
