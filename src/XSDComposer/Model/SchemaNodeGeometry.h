#pragma once

#include "XSDComposer/Model/SchemaNodeKind.h"

#include <QSizeF>

namespace XSDComposer {

// The fixed dimensions the canvas, the tree layout and the composer's viewport share,
// in diagram points.
struct SchemaNodeGeometry {
    static constexpr double nodeWidth = 200;
    static constexpr double nodeHeight = 48;
    static constexpr double accentBandWidth = 3;
    static constexpr double cornerRadius = 8;
    static constexpr double shadowRadius = 4;
    static constexpr float shadowOpacity = 0.15f;
    static constexpr QSizeF shadowOffset{0, -2};
    static constexpr double compositorHeight = 28;
    static constexpr double compositorWidth = 120;
    static constexpr double compositorCornerRadius = 14; // half the height: a capsule
    static constexpr double horizontalSpacing = 60;      // from a node's right edge to its children's column
    static constexpr double verticalSpacing = 12;        // between sibling subtrees
    static constexpr double occurrenceLabelHeight = 14;  // below a node that shows occurrence text
    static constexpr double contentPadding = 8;
    static constexpr double iconLeadingInset = 12; // the icon starts at 3 + 12 = 15
    static constexpr double iconSize = 16;
    static constexpr double iconSpacing = 6; // the labels start at 15 + 16 + 6 = 37
    static constexpr double expandIndicatorSize = 16;
    static constexpr double expandIndicatorInset = 8;
    static constexpr double connectorControlRatio = 0.5;
    static constexpr double minimumScale = 0.25;
    static constexpr double maximumScale = 4.0;
    static constexpr double defaultScale = 1.0;
    static constexpr double canvasPadding = 40; // the first root stands at (40, 40)
    static constexpr double scopePadding = 12;
    static constexpr double scopeLabelHeight = 16;
    static constexpr double scopeCornerRadius = 8;

    // The box of a node of that kind: compositors are smaller.
    static QSizeF size(SchemaNodeKind kind) {
        return kind.isCompositor() ? QSizeF(compositorWidth, compositorHeight) : QSizeF(nodeWidth, nodeHeight);
    }
    static double cornerRadiusFor(SchemaNodeKind kind) {
        return kind.isCompositor() ? compositorCornerRadius : cornerRadius;
    }
};

} // namespace XSDComposer
