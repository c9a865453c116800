#pragma once

#include "XMLApiKit/XSDNodeSupport.h"

namespace XMLApiKit {

class XSDElementNode;

// One model group definition ("group"), read and changed in place. Only its
// sequence is offered; a group with a choice or all keeps it and gets no sequence.
class XSDGroupNode : public XSDComponentNode<XSDGroupNode> {
public:
    using XSDComponentNode::XSDComponentNode;

    // A new, detached p:group with "name".
    static XSDGroupNode make(std::string name, std::string_view prefix);

    XMLElementRef sequenceElement() const { return firstChildNamed(*element(), childName("sequence")); }
    std::optional<std::vector<XMLElementRef>> sequenceChildren() const { return compositorElements(sequenceElement()); }
    // The sequence, made when the group has no compositor yet; null when it has
    // another one, since a group holds exactly one.
    XMLElementRef addSequence() { return findOrAddCompositor(*element(), prefix(), "sequence"); }
    void appendToSequence(const XSDElementNode& node);
    void removeFromSequence(const XMLElementRef& element) { removeFromCompositor(sequenceElement().get(), element.get()); }
    void setSequenceElements(const std::vector<XMLElementRef>& elements) {
        setCompositorElements(sequenceElement().get(), elements);
    }
};

} // namespace XMLApiKit
