/*
 * Turns the laid-out tree of node view models into connector curves, one for each pair of an
 * expanded parent and its child. The traversal is iterative and depth first, so the children of a
 * collapsed node, and all of their descendants, get no paths.
 */
#include "XSDComposer/Canvas/ConnectorRenderer.h"

#include <utility>

namespace XSDComposer {

std::vector<QPainterPath> ConnectorRenderer::connectorPaths(const std::vector<SchemaNodeRef>& roots) {
    std::vector<QPainterPath> paths;
    for (const auto& root : roots) appendConnectorPaths(root, paths);
    return paths;
}

void ConnectorRenderer::appendConnectorPaths(const SchemaNodeRef& node, std::vector<QPainterPath>& paths) {
    // Explicit stack of (parent, child index), so that depth costs no call stack.
    std::vector<std::pair<const SchemaNodeViewModel*, std::size_t>> pending{{node.get(), 0}};
    while (!pending.empty()) {
        // These are references into the stack's last entry. They are used before emplace_back,
        // which may reallocate the stack and invalidate them.
        auto& [parent, index] = pending.back();
        // A collapsed parent is popped at once, which drops its whole subtree.
        if (!parent->isExpanded() || index >= parent->children().size()) {
            pending.pop_back();
            continue;
        }
        const auto* child = parent->children()[index++].get();
        paths.push_back(makePath(*parent, *child));
        pending.emplace_back(child, 0);
    }
}

QPainterPath ConnectorRenderer::makePath(const SchemaNodeViewModel& parent, const SchemaNodeViewModel& child) {
    const QRectF& from = parent.frame();
    const QRectF& to = child.frame();
    const QPointF start(from.right(), from.center().y());
    const QPointF end(to.left(), to.center().y());
    // Both control points lie half the horizontal gap away, which gives an S curve. For example, a
    // start x of 100 and an end x of 200 put both control points at x 150, at the start's and the
    // end's heights.
    const double d = (end.x() - start.x()) * 0.5;
    QPainterPath path(start);
    path.cubicTo(QPointF(start.x() + d, start.y()), QPointF(end.x() - d, end.y()), end);
    return path;
}

} // namespace XSDComposer
