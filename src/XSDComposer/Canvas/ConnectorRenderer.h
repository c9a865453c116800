#pragma once

#include "XSDComposer/Model/SchemaNodeViewModel.h"

#include <QPainterPath>

#include <vector>

namespace XSDComposer {

// The curves that join each visible node to its visible children, computed from the
// laid-out frames; drawing them (colour, width) is the caller's business.
struct ConnectorRenderer {
    // Depth first, parent before child: one path per visible parent-child pair.
    static std::vector<QPainterPath> connectorPaths(const std::vector<SchemaNodeRef>& roots);
    static void appendConnectorPaths(const SchemaNodeRef& node, std::vector<QPainterPath>& paths);
    // From the middle of the parent's right edge to the middle of the child's left
    // edge, leaving and entering horizontally.
    static QPainterPath makePath(const SchemaNodeViewModel& parent, const SchemaNodeViewModel& child);
};

} // namespace XSDComposer
