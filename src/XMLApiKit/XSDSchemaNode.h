#pragma once

#include "XMLApiKit/XSDAttributeGroupNode.h"
#include "XMLApiKit/XSDComplexTypeNode.h"
#include "XMLApiKit/XSDElementNode.h"
#include "XMLApiKit/XSDGroupNode.h"
#include "XMLApiKit/XSDNodeSupport.h"
#include "XMLApiKit/XSDSimpleTypeNode.h"

#include <concepts>

namespace XMLApiKit {

// The root "schema" element of a schema's tree, read and changed in place. Its
// listings take the prefix the schema element itself declares for the XSD
// namespace (schemaXSDPrefix), and build new wrappers on every call.
class XSDSchemaNode {
public:
    explicit XSDSchemaNode(XMLElementRef element) : element_(std::move(element)) {}

    // A new p:schema element binding p to the XSD namespace (no prefix: the default
    // namespace), with "targetNamespace" when given and one declaration for each
    // entry of `namespaces` (the empty prefix declaring the default namespace; an
    // entry for p replaces the XSD binding). Nothing else is written.
    static XSDSchemaNode makeSchemaDocument(std::optional<std::string> targetNamespace, std::string_view prefix,
                                            const StringDictionary& namespaces);

    const XMLElementRef& element() const { return element_; }

    std::optional<std::string> targetNamespace() const { return attributeValue(*element_, "targetNamespace"); }
    void setTargetNamespace(std::optional<std::string> value) {
        setAttributeValue(*element_, "targetNamespace", std::move(value));
    }
    // Prefix to namespace URI from the schema element's own declarations; the
    // default namespace under the empty prefix.
    StringDictionary namespaceDeclarations() const;

    std::vector<XSDElementNode> elements() const { return wrapped<XSDElementNode>("element"); }
    std::vector<XSDComplexTypeNode> complexTypes() const { return wrapped<XSDComplexTypeNode>("complexType"); }
    std::vector<XSDSimpleTypeNode> simpleTypes() const { return wrapped<XSDSimpleTypeNode>("simpleType"); }
    std::vector<XSDGroupNode> groups() const { return wrapped<XSDGroupNode>("group"); }
    std::vector<XSDAttributeGroupNode> attributeGroups() const { return wrapped<XSDAttributeGroupNode>("attributeGroup"); }
    std::vector<XMLElementRef> imports() const { return childrenNamed(*element_, childName("import")); }
    std::vector<XMLElementRef> includes() const { return childrenNamed(*element_, childName("include")); }
    std::vector<XMLElementRef> redefines() const { return childrenNamed(*element_, childName("redefine")); }

    // Appends a global component as the schema's last child.
    template <class Node>
        requires std::same_as<Node, XSDElementNode> || std::same_as<Node, XSDComplexTypeNode> ||
                 std::same_as<Node, XSDSimpleTypeNode> || std::same_as<Node, XSDGroupNode> ||
                 std::same_as<Node, XSDAttributeGroupNode>
    void addChild(const Node& node) {
        element_->children().push_back(XMLNode::element(node.element()));
    }
    // Removes this very element object when it is a direct child; equal copies and
    // deeper elements are left alone.
    void removeChild(const XMLElementRef& child) { removeChildElement(*element_, child.get()); }

    // The schema element as text through the tree serializer: the given indent, line
    // feeds, no XML declaration, nothing around the element.
    std::string serialize(std::string indent) const;

private:
    std::string childName(std::string_view localName) const {
        return xsdName(schemaXSDPrefix(*element_), localName);
    }
    template <class Wrapper> std::vector<Wrapper> wrapped(std::string_view localName) const {
        std::vector<Wrapper> wrappers;
        for (auto& child : childrenNamed(*element_, childName(localName))) wrappers.emplace_back(std::move(child));
        return wrappers;
    }

    XMLElementRef element_;
};

} // namespace XMLApiKit
