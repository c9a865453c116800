#pragma once

#include "XMLApiKit/XSDCompositorOperations.h"
#include "XMLApiKit/XSDNodeSupport.h"

namespace XMLApiKit {

// One model group definition ("group"), read and changed in place. Its one model
// group (sequence, choice or all) takes children like a complex type's
// (XSDCompositorOperations); a group that has one kind gets no other beside it.
class XSDGroupNode : public XSDComponentNode<XSDGroupNode>, public XSDCompositorOperations<XSDGroupNode> {
public:
    static constexpr std::string_view compositorContainer = "group";

    using XSDComponentNode::XSDComponentNode;

    // A new, detached p:group with "name".
    static XSDGroupNode make(std::string name, std::string_view prefix);

    // The group element's first child of that kind, or null.
    XMLElementRef compositorElement(XSDCompositorKind kind) const {
        return firstChildNamed(*element(), childName(keywordText(kind)));
    }
    // It, made when the group has no model group yet; refused when it has another.
    CompositorEdit addCompositor(XSDCompositorKind kind) {
        return findOrAddCompositor(*element(), prefix(), place(kind));
    }
};

} // namespace XMLApiKit
