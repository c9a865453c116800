/*
 * Builds a detached, named model group definition under the given prefix.
 */
#include "XMLApiKit/XSDGroupNode.h"

namespace XMLApiKit {

XSDGroupNode XSDGroupNode::make(std::string name, std::string_view prefix) {
    return makeNamedComponent(std::move(name), prefix, "group");
}

} // namespace XMLApiKit
