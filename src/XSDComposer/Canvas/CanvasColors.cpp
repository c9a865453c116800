/*
 * Maps the diagram's named hues and interface roles to fixed RGB values, each in a light and a
 * dark variant chosen by the appearance flag. kindColor picks a hue for each schema node kind and
 * then sets its opacity, so node accents are slightly faded in the dark appearance. The other
 * functions are plain lookups.
 */
#include "XSDComposer/Canvas/CanvasColors.h"

namespace XSDComposer {

QColor CanvasColors::hue(Hue hue, bool isDark) {
    switch (hue) {
    case Hue::blue: return isDark ? QColor(10, 132, 255) : QColor(0, 122, 255);
    case Hue::purple: return isDark ? QColor(191, 90, 242) : QColor(175, 82, 222);
    case Hue::green: return isDark ? QColor(48, 209, 88) : QColor(52, 199, 89);
    case Hue::cyan: return isDark ? QColor(100, 210, 255) : QColor(50, 173, 230);
    case Hue::yellow: return isDark ? QColor(255, 214, 10) : QColor(255, 204, 0);
    case Hue::mint: return isDark ? QColor(102, 212, 207) : QColor(0, 199, 190);
    case Hue::indigo: return isDark ? QColor(94, 92, 230) : QColor(88, 86, 214);
    case Hue::teal: return isDark ? QColor(64, 200, 224) : QColor(48, 176, 199);
    // Gray is the same value in both appearances.
    case Hue::gray: return QColor(142, 142, 147);
    case Hue::red: return isDark ? QColor(255, 69, 58) : QColor(255, 59, 48);
    }
    // Reached only for a value outside the enumerators; a default-constructed QColor is invalid.
    return {};
}

QColor CanvasColors::kindColor(SchemaNodeKind kind, bool isDark) {
    // In the dark appearance accents are drawn at 80% opacity. For example, an attribute group
    // ends at 0.7 × 0.8 = 0.56 alpha in dark and at 0.7 in light.
    const double f = isDark ? 0.8 : 1.0;
    double alpha = f;
    // Gray is the starting value, and any and anyAttribute also select it explicitly.
    Hue h = Hue::gray;
    switch (kind.kind()) {
    case SchemaNodeKind::element: h = Hue::blue; break;
    case SchemaNodeKind::complexType: h = Hue::purple; break;
    case SchemaNodeKind::simpleType: h = Hue::green; break;
    case SchemaNodeKind::sequence: h = Hue::cyan; break;
    case SchemaNodeKind::choice: h = Hue::yellow; break;
    case SchemaNodeKind::all: h = Hue::mint; break;
    case SchemaNodeKind::group: h = Hue::indigo; break;
    // Attribute groups share indigo with groups and are told apart only by this lower opacity.
    case SchemaNodeKind::attributeGroup: h = Hue::indigo; alpha = 0.7 * f; break;
    case SchemaNodeKind::attribute: h = Hue::teal; break;
    case SchemaNodeKind::any:
    case SchemaNodeKind::anyAttribute: h = Hue::gray; break;
    }
    QColor color = hue(h, isDark);
    // Replaces the hue's alpha, which is fully opaque for every hue returned above.
    color.setAlphaF(float(alpha));
    return color;
}

// The light label is black at 217/255, about 85% opacity; the secondary and tertiary labels use
// 153 and 77, about 60% and 30%.
QColor CanvasColors::label(bool isDark) { return isDark ? QColor(255, 255, 255) : QColor(0, 0, 0, 217); }
QColor CanvasColors::secondaryLabel(bool isDark) {
    return isDark ? QColor(235, 235, 245, 153) : QColor(60, 60, 67, 153);
}
QColor CanvasColors::tertiaryLabel(bool isDark) {
    return isDark ? QColor(235, 235, 245, 77) : QColor(60, 60, 67, 77);
}
// Equals the light blue hue, whatever the appearance.
QColor CanvasColors::accent() { return QColor(0, 122, 255); }
QColor CanvasColors::boxFill(bool isDark) { return isDark ? QColor(51, 51, 51) : QColor(255, 255, 255); }
QColor CanvasColors::canvasBackground(bool isDark) {
    return isDark ? QColor(30, 30, 30) : QColor(246, 246, 246);
}
QColor CanvasColors::connector(bool isDark) { return isDark ? QColor(120, 120, 128) : QColor(174, 174, 178); }

} // namespace XSDComposer
