/*
 * Builds a detached element declaration under the given prefix, writing "type" only when one is
 * given.
 */
#include "XMLApiKit/XSDElementNode.h"

namespace XMLApiKit {

XSDElementNode XSDElementNode::make(std::string name, std::optional<std::string> type, std::string_view prefix) {
    auto node = makeNamedComponent(std::move(name), prefix, "element");
    node.setType(std::move(type));
    return node;
}

} // namespace XMLApiKit
