/*
 * Builds a new, detached attribute declaration under the given prefix; setType and setUse write
 * "type" and "use" only when a value is given and otherwise leave them unset.
 */
#include "XMLApiKit/XSDAttributeNode.h"

namespace XMLApiKit {

XSDAttributeNode XSDAttributeNode::make(std::string name, std::optional<std::string> type,
                                        std::optional<std::string> use, std::string_view prefix) {
    auto node = makeNamedComponent(std::move(name), prefix, "attribute");
    node.setType(std::move(type));
    node.setUse(std::move(use));
    return node;
}

} // namespace XMLApiKit
