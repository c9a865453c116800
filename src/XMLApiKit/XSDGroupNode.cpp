#include "XMLApiKit/XSDGroupNode.h"

#include "XMLApiKit/XSDElementNode.h"

namespace XMLApiKit {

XSDGroupNode XSDGroupNode::make(std::string name, std::string_view prefix) {
    return makeNamedComponent(std::move(name), prefix, "group");
}

void XSDGroupNode::appendToSequence(const XSDElementNode& node) {
    appendToCompositor(addSequence().get(), node.element());
}

} // namespace XMLApiKit
