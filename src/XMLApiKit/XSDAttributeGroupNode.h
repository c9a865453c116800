#pragma once

#include "XMLApiKit/XSDAttributeNode.h"
#include "XMLApiKit/XSDNodeSupport.h"

namespace XMLApiKit {

// One attribute group definition ("attributeGroup"), read and changed in place.
class XSDAttributeGroupNode : public XSDComponentNode<XSDAttributeGroupNode> {
public:
    using XSDComponentNode::XSDComponentNode;

    // A new, detached p:attributeGroup with "name".
    static XSDAttributeGroupNode make(std::string name, std::string_view prefix) {
        return makeNamedComponent(std::move(name), prefix, "attributeGroup");
    }

    // The attribute declarations written directly in the group.
    std::vector<XSDAttributeNode> attributes() const { return wrappedChildren<XSDAttributeNode>("attribute"); }
};

} // namespace XMLApiKit
