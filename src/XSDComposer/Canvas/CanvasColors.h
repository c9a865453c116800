#pragma once

#include "XSDComposer/Model/SchemaNodeKind.h"

#include <QColor>

namespace XSDComposer {

// The named colours the diagram is painted with. Qt has no system palette of accent
// hues, so the canvas keeps its own, one value per appearance, chosen to read on a
// white and on a dark grey background alike.
struct CanvasColors {
    enum class Hue { blue, purple, green, cyan, yellow, mint, indigo, teal, gray, red };
    static QColor hue(Hue hue, bool isDark);

    // The accent of a node kind: band, icon and placeholder outline.
    static QColor kindColor(SchemaNodeKind kind, bool isDark);

    static QColor label(bool isDark);
    static QColor secondaryLabel(bool isDark);
    static QColor tertiaryLabel(bool isDark);
    static QColor accent();
    static QColor boxFill(bool isDark);
    static QColor canvasBackground(bool isDark);
    static QColor connector(bool isDark);
};

} // namespace XSDComposer
