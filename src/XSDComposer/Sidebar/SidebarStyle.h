#pragma once

#include "SharedUI/Appearance.h"

#include <QColor>
#include <QPalette>

namespace XSDComposer::SidebarStyle {

// The pane's own shades; its fonts and text colours are the inspectors'.

inline QColor faded(QColor color, double alpha) {
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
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
