/*
 * Classifies a palette as dark when its window colour's lightness is below 0.5, so exactly 0.5
 * counts as light.
 */
#include "SharedUI/Appearance.h"

#include <QGuiApplication>

namespace SharedUI {

Appearance appearanceOf(const QPalette& palette) {
    return palette.color(QPalette::Window).lightnessF() < 0.5 ? Appearance::dark : Appearance::light;
}

Appearance currentAppearance() { return appearanceOf(QGuiApplication::palette()); }

} // namespace SharedUI
