#pragma once

#include "XMLApiKit/XSDNodeSupport.h"

namespace XMLApiKit {

// One attribute declaration ("attribute": global, local or a reference), read and
// changed in place.
class XSDAttributeNode : public XSDDeclarationNode<XSDAttributeNode> {
public:
    using XSDDeclarationNode::XSDDeclarationNode;

    // A new, detached p:attribute with "name", and "type" and "use" when given.
    static XSDAttributeNode make(std::string name, std::optional<std::string> type, std::optional<std::string> use,
                                 std::string_view prefix);

    std::optional<std::string> use() const { return attribute("use"); }
    void setUse(std::optional<std::string> value) { setAttribute("use", std::move(value)); }
};

} // namespace XMLApiKit
