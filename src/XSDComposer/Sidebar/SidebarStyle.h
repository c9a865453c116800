#pragma once

#include "SharedUI/Appearance.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QWidget>

namespace XSDComposer::SidebarStyle {

// The pane's text styles, in proportion to the body font (a 13-point body): the
// headline at body size in semibold, the caption at ten points.
inline QFont headline(QFont body) {
    body.setWeight(QFont::DemiBold);
    return body;
}
inline QFont caption(QFont body) {
    if (body.pointSizeF() > 0) body.setPointSizeF(body.pointSizeF() * 10.0 / 13.0);
    else if (body.pixelSize() > 0) body.setPixelSize(qMax(8, body.pixelSize() * 10 / 13));
    return body;
}

inline QColor faded(QColor color, double alpha) {
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}
inline QColor primary(const QPalette& palette) { return palette.color(QPalette::WindowText); }
inline QColor secondary(const QPalette& palette) { return faded(primary(palette), 0.55); }

inline void setSecondaryText(QWidget& widget) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, secondary(palette));
    palette.setColor(QPalette::Text, secondary(palette));
    widget.setPalette(palette);
}

inline bool isDark(const QPalette& palette) { return SharedUI::appearanceOf(palette) == SharedUI::Appearance::dark; }

// The shade under the list: a little darker than a window in a light appearance and
// a little lighter in a dark one.
inline QColor underPageBackground(const QPalette& palette) {
    const QColor window = palette.color(QPalette::Window);
    return isDark(palette) ? window.lighter(112) : window.darker(106);
}
// The toolbar's bar, between the list's shade and the window's.
inline QColor barBackground(const QPalette& palette) {
    const QColor window = palette.color(QPalette::Window);
    return isDark(palette) ? window.lighter(125) : window.darker(102);
}

} // namespace XSDComposer::SidebarStyle
