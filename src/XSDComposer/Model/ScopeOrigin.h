#pragma once

#include <string>
#include <utility>

namespace XSDComposer {

// From which definition a diagram node was brought among its siblings. The canvas
// draws siblings with equal origins inside one labelled enclosure. A value: equal
// when the case and the name are equal (exact, case-sensitive); not ordered.
class ScopeOrigin {
public:
    enum class Kind {
        typeExtension,           // from the base type of a complex type derived by extension
        typeRestriction,         // from the base type of a complex type derived by restriction
        typeContent,             // part of the content of an element's named type
        groupReference,          // brought in through a model group reference
        attributeGroupReference, // brought in through an attribute group reference
        attributesSection,       // one of the attribute-kind children of a type
    };

    static ScopeOrigin typeExtension(std::string typeName) { return {Kind::typeExtension, std::move(typeName)}; }
    static ScopeOrigin typeRestriction(std::string typeName) { return {Kind::typeRestriction, std::move(typeName)}; }
    static ScopeOrigin typeContent(std::string typeName) { return {Kind::typeContent, std::move(typeName)}; }
    static ScopeOrigin groupReference(std::string groupName) { return {Kind::groupReference, std::move(groupName)}; }
    static ScopeOrigin attributeGroupReference(std::string attributeGroupName) {
        return {Kind::attributeGroupReference, std::move(attributeGroupName)};
    }
    static ScopeOrigin attributesSection() { return {Kind::attributesSection, {}}; }

    Kind kind() const { return kind_; }
    // The type, group or attribute group name the case carries; empty for the
    // attribute section, which carries none.
    const std::string& name() const { return name_; }

    friend bool operator==(const ScopeOrigin&, const ScopeOrigin&) = default;

private:
    ScopeOrigin(Kind kind, std::string name) : kind_(kind), name_(std::move(name)) {}
    Kind kind_;
    std::string name_;
};

} // namespace XSDComposer
