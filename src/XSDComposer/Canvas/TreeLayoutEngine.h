#pragma once

#include "XSDComposer/Model/SchemaNodeViewModel.h"

#include <QPointF>

#include <utility>
#include <vector>

namespace XSDComposer {

// Places the visible tree left to right: a node's children stack in one column to
// its right and the node is centred on that column. Room for the scope enclosures
// (drawn later around runs of siblings with one origin) is reserved between, above
// and below the rows, so that the enclosures never overlap a neighbour.
//
// Stateless; the results live in the nodes' subtreeSize and frame, and each is
// written only when it changed, so a layout of an unchanged tree notifies nobody.
// Measure a subtree after its last change before placing it.
struct TreeLayoutEngine {
    static constexpr double rootMargin = 40;
    static constexpr double rootSpacing = 24;
    static constexpr double columnGap = 60;
    static constexpr double siblingSpacing = 12;
    static constexpr double enclosurePaddingLength = 12;
    static constexpr double enclosureLabelHeight = 16;
    static constexpr double enclosureTop = enclosurePaddingLength + enclosureLabelHeight;
    static constexpr double scopedWidthAllowance = 12;
    static constexpr double attributeStep = 40;
    static constexpr double occurrenceBand = 14;

    // Every root in turn, the first at origin + (40, 40), each next one 24 below the
    // previous root's whole subtree.
    void layout(const std::vector<SchemaNodeRef>& roots, QPointF origin) const;
    void measureSubtree(const SchemaNodeRef& node) const;
    // (x, y) is the top-left corner of the space given to the subtree.
    void placeSubtree(const SchemaNodeRef& node, double x, double y) const;

    // Whether any row in the list or below it (through expanded nodes) has an origin.
    bool hasScopedDescendants(const std::vector<SchemaNodeRef>& nodes) const;
    double totalChildSpacing(const std::vector<SchemaNodeRef>& siblings) const;
    // The gap below the child at the index; 0 for the last and past the end.
    double spacingAfterChild(std::size_t index, const std::vector<SchemaNodeRef>& siblings) const;
    // Room above the first and below the last child: (top, bottom).
    std::pair<double, double> enclosurePadding(const std::vector<SchemaNodeRef>& siblings) const;
    double scopeTransitionSpacing(const SchemaNodeViewModel& upper, const SchemaNodeViewModel& lower) const;
    double sameScopeSpacing(const SchemaNodeViewModel& upper, const SchemaNodeViewModel& lower) const;
    bool crossesAttributeBoundary(const SchemaNodeViewModel& upper, const SchemaNodeViewModel& lower) const;
    double nestedScopeSpacing(const SchemaNodeViewModel& upper, const SchemaNodeViewModel& lower, double padding,
                              double labelHeight) const;

    // Box height plus the occurrence band when the node shows an occurrence.
    static double reservedHeight(const SchemaNodeViewModel& node);
    // attribute and attributeGroup; anyAttribute is not one.
    static bool isAttributeRow(const SchemaNodeViewModel& node);
    static bool isTypeOrigin(const std::optional<ScopeOrigin>& origin);
    static bool isInTypeScope(const SchemaNodeViewModel& node);

private:
    double gap(const SchemaNodeViewModel& upper, const SchemaNodeViewModel& lower) const;
    double blockHeight(const std::vector<SchemaNodeRef>& children) const;
};

} // namespace XSDComposer
