#pragma once

#include "XMLApiKit/XSDComplexTypeNode.h"
#include "XMLApiKit/XSDNodeSupport.h"
#include "XMLApiKit/XSDSimpleTypeNode.h"

namespace XMLApiKit {

// One element declaration ("element": global, local or a reference), read and
// changed in place. Occurrence bounds are texts as written ("unbounded" included).
class XSDElementNode : public XSDDeclarationNode<XSDElementNode> {
public:
    using XSDDeclarationNode::XSDDeclarationNode;

    // A new, detached p:element with "name", and "type" when given; the caller
    // inserts it (XSDSchemaNode::addChild, a compositor operation).
    static XSDElementNode make(std::string name, std::optional<std::string> type, std::string_view prefix);

    std::optional<std::string> minOccurs() const { return attribute("minOccurs"); }
    void setMinOccurs(std::optional<std::string> value) { setAttribute("minOccurs", std::move(value)); }
    std::optional<std::string> maxOccurs() const { return attribute("maxOccurs"); }
    void setMaxOccurs(std::optional<std::string> value) { setAttribute("maxOccurs", std::move(value)); }
    bool isAbstract() const { return boolAttribute(*element(), "abstract"); }
    void setAbstract(bool value) { setBoolAttribute(*element(), "abstract", value); }
    bool isNillable() const { return boolAttribute(*element(), "nillable"); }
    void setNillable(bool value) { setBoolAttribute(*element(), "nillable", value); }
    std::optional<std::string> substitutionGroup() const { return attribute("substitutionGroup"); }
    void setSubstitutionGroup(std::optional<std::string> value) { setAttribute("substitutionGroup", std::move(value)); }
    std::optional<std::string> final() const { return attribute("final"); }
    void setFinal(std::optional<std::string> value) { setAttribute("final", std::move(value)); }
    std::optional<std::string> block() const { return attribute("block"); }
    void setBlock(std::optional<std::string> value) { setAttribute("block", std::move(value)); }

    // The first inline type of each kind, wrapped anew on every read.
    std::optional<XSDComplexTypeNode> inlineComplexType() const {
        return firstWrappedChild<XSDComplexTypeNode>("complexType");
    }
    std::optional<XSDSimpleTypeNode> inlineSimpleType() const { return firstWrappedChild<XSDSimpleTypeNode>("simpleType"); }
};

} // namespace XMLApiKit
