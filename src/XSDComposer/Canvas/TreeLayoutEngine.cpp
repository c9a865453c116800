/*
 * Computes a left-to-right tree layout in two passes per root. measureSubtree fills each node's
 * subtreeSize bottom up, then placeSubtree reads those sizes top down to set every frame. Vertical
 * gaps between siblings are built from the same constants the enclosure drawing uses. This way
 * each change of scope origin, nested origin or attribute-ness between neighbours leaves room for
 * an enclosure's padding and label band. Only visible children are laid out, and placing a subtree
 * needs a measurement taken after its last change.
 */
#include "XSDComposer/Canvas/TreeLayoutEngine.h"

#include "XSDComposer/Model/SchemaNodeGeometry.h"

#include <algorithm>

namespace XSDComposer {

double TreeLayoutEngine::reservedHeight(const SchemaNodeViewModel& node) {
    // Presence counts, not content: an empty occurrence text still takes the band.
    return SchemaNodeGeometry::size(node.kind()).height() + (node.occurrenceText() ? occurrenceBand : 0);
}

bool TreeLayoutEngine::isAttributeRow(const SchemaNodeViewModel& node) {
    return node.kind() == SchemaNodeKind::attribute || node.kind() == SchemaNodeKind::attributeGroup;
}

// No origin gives false, and group or attribute-group origins are not type origins.
bool TreeLayoutEngine::isTypeOrigin(const std::optional<ScopeOrigin>& origin) {
    if (!origin) return false;
    const auto kind = origin->kind();
    return kind == ScopeOrigin::Kind::typeExtension || kind == ScopeOrigin::Kind::typeRestriction ||
           kind == ScopeOrigin::Kind::typeContent;
}

bool TreeLayoutEngine::isInTypeScope(const SchemaNodeViewModel& node) {
    return isTypeOrigin(node.scopeOrigin()) || isTypeOrigin(node.nestedScopeOrigin());
}

// With the defaults (12, 16): leaving a nested scope adds 12 below its enclosure, entering one
// adds 28 for the new top, and switching between two different ones adds 12 + 16 + 12 = 40. The
// same origin, or none on either side, adds 0.
double TreeLayoutEngine::nestedScopeSpacing(const SchemaNodeViewModel& upper, const SchemaNodeViewModel& lower,
                                            double padding, double labelHeight) const {
    const auto& a = upper.nestedScopeOrigin();
    const auto& b = lower.nestedScopeOrigin();
    if (a && !b) return padding;
    if (b && !a) return padding + labelHeight;
    if (a && b && *a != *b) return padding + labelHeight + padding;
    return 0;
}

// Only called when the scope origins differ. For example, leaving scope A for a type scope B whose
// first row is an attribute gives 12 + 28 + 28 = 68, and gap adds 12 for 80, when neither row has
// a nested origin.
double TreeLayoutEngine::scopeTransitionSpacing(const SchemaNodeViewModel& upper,
                                                const SchemaNodeViewModel& lower) const {
    double addition = 0;
    if (upper.scopeOrigin()) addition += enclosurePaddingLength;
    if (lower.scopeOrigin()) addition += enclosureTop;
    // The second 28 makes room for the "Attributes" section band that opens inside the type
    // enclosure.
    if (isTypeOrigin(lower.scopeOrigin()) && isAttributeRow(lower)) addition += enclosureTop;
    return addition + nestedScopeSpacing(upper, lower, enclosurePaddingLength, enclosureLabelHeight);
}

bool TreeLayoutEngine::crossesAttributeBoundary(const SchemaNodeViewModel& upper,
                                                const SchemaNodeViewModel& lower) const {
    // True only when the upper row is in a type scope and exactly one of the two rows is an
    // attribute.
    return isInTypeScope(upper) && isAttributeRow(upper) != isAttributeRow(lower);
}

double TreeLayoutEngine::sameScopeSpacing(const SchemaNodeViewModel& upper, const SchemaNodeViewModel& lower) const {
    // Entering the attributes gives 40 and leaving them gives 12, so with siblingSpacing the gaps
    // are 52 and 24.
    if (crossesAttributeBoundary(upper, lower)) return isAttributeRow(lower) ? attributeStep : enclosurePaddingLength;
    double addition = nestedScopeSpacing(upper, lower, enclosurePaddingLength, enclosureLabelHeight);
    const auto& nested = lower.nestedScopeOrigin();
    // A type-origin nested scope that starts on an attribute row gets another 28 for its inner
    // attributes band.
    if (nested && nested != upper.nestedScopeOrigin() && isTypeOrigin(nested) && isAttributeRow(lower))
        addition += enclosurePaddingLength + enclosureLabelHeight;
    return addition;
}

double TreeLayoutEngine::gap(const SchemaNodeViewModel& upper, const SchemaNodeViewModel& lower) const {
    // Differing origins include the case where exactly one row has an origin.
    if (upper.scopeOrigin() != lower.scopeOrigin()) return siblingSpacing + scopeTransitionSpacing(upper, lower);
    return siblingSpacing + sameScopeSpacing(upper, lower);
}

double TreeLayoutEngine::spacingAfterChild(std::size_t index, const std::vector<SchemaNodeRef>& siblings) const {
    // index + 1 >= size covers both the last child and any index past the end, without overflow
    // for indexes below SIZE_MAX.
    if (index + 1 >= siblings.size()) return 0;
    return gap(*siblings[index], *siblings[index + 1]);
}

double TreeLayoutEngine::totalChildSpacing(const std::vector<SchemaNodeRef>& siblings) const {
    double total = 0;
    for (std::size_t i = 0; i + 1 < siblings.size(); ++i) total += gap(*siblings[i], *siblings[i + 1]);
    return total;
}

// Each enclosure that opens at the first row adds 28 above it, and each one that closes at the
// last row adds 12 below. For example, a first attribute row with a type scope origin and no
// nested origin gets a top of 56.
std::pair<double, double> TreeLayoutEngine::enclosurePadding(const std::vector<SchemaNodeRef>& siblings) const {
    if (siblings.empty()) return {0, 0};
    const auto& first = *siblings.front();
    const auto& last = *siblings.back();
    double top = 0;
    if (first.scopeOrigin()) top += enclosureTop;
    if (first.nestedScopeOrigin()) top += enclosureTop;
    if (isAttributeRow(first) && isInTypeScope(first)) top += enclosureTop;
    double bottom = 0;
    if (last.scopeOrigin()) bottom += enclosurePaddingLength;
    if (last.nestedScopeOrigin()) bottom += enclosurePaddingLength;
    if (isAttributeRow(last) && isInTypeScope(last)) bottom += enclosurePaddingLength;
    return {top, bottom};
}

bool TreeLayoutEngine::hasScopedDescendants(const std::vector<SchemaNodeRef>& nodes) const {
    // Explicit stack in pre-order, so that a very deep expanded chain cannot exhaust
    // the call stack here.
    std::vector<const SchemaNodeViewModel*> pending;
    // Pushed in reverse so the pops visit the nodes in list order; the first origin found ends the
    // search.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) pending.push_back(it->get());
    while (!pending.empty()) {
        const auto* node = pending.back();
        pending.pop_back();
        if (node->scopeOrigin() || node->nestedScopeOrigin()) return true;
        // Collapsed nodes are not descended into, matching the visible tree that is laid out.
        if (!node->isExpanded()) continue;
        const auto& children = node->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(it->get());
    }
    return false;
}

// Reads the children's subtreeSize, so the children must already be measured.
double TreeLayoutEngine::blockHeight(const std::vector<SchemaNodeRef>& children) const {
    double height = totalChildSpacing(children);
    for (const auto& child : children) height += child->subtreeSize().height();
    const auto [top, bottom] = enclosurePadding(children);
    return height + top + bottom;
}

void TreeLayoutEngine::measureSubtree(const SchemaNodeRef& node) const {
    const double w = SchemaNodeGeometry::size(node->kind()).width();
    const double h = reservedHeight(*node);
    const auto children = node->visibleChildren();
    QSizeF size(w, h);
    if (!children.empty()) {
        double widest = 0;
        for (const auto& child : children) {
            // Children are measured before blockHeight reads their sizes.
            measureSubtree(child);
            widest = std::max(widest, child->subtreeSize().width());
        }
        // For example, a 200-wide node with a widest child subtree of 300 and some scoped row
        // below it gets 200 + 60 + 300 + 12 = 572.
        const double width =
            w + columnGap + widest + (hasScopedDescendants(children) ? scopedWidthAllowance : 0);
        size = QSizeF(width, std::max(h, blockHeight(children)));
    }
    node->setSubtreeSize(size); // stores without a signal when equal
}

void TreeLayoutEngine::placeSubtree(const SchemaNodeRef& node, double x, double y) const {
    const QSizeF box = SchemaNodeGeometry::size(node->kind());
    const double h = reservedHeight(*node);
    const auto children = node->visibleChildren();
    if (children.empty()) {
        node->setFrame(QRectF(x, y, box.width(), box.height()));
        return;
    }
    const double columnX = x + box.width() + columnGap;
    const double block = blockHeight(children);
    // A column shorter than the node's reserved height is centred on it: h 48 with a block of 30
    // starts 9 below y. The enclosure top padding then goes above the first child.
    double top = (block < h ? y + (h - block) / 2 : y) + enclosurePadding(children).first;
    for (std::size_t i = 0; i < children.size(); ++i) {
        placeSubtree(children[i], columnX, top);
        top += children[i]->subtreeSize().height() + spacingAfterChild(i, children);
    }
    // The parent is centred between the first and last child's box centres, not on the block's
    // middle.
    const double mid = (children.front()->frame().center().y() + children.back()->frame().center().y()) / 2;
    node->setFrame(QRectF(x, mid - box.height() / 2, box.width(), box.height()));
}

// Each root is measured and then placed; the next root starts below the finished subtree height.
void TreeLayoutEngine::layout(const std::vector<SchemaNodeRef>& roots, QPointF origin) const {
    const double x = origin.x() + rootMargin;
    double y = origin.y() + rootMargin;
    for (const auto& root : roots) {
        measureSubtree(root);
        placeSubtree(root, x, y);
        y += root->subtreeSize().height() + rootSpacing;
    }
}

} // namespace XSDComposer
