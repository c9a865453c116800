#pragma once

#include <QColor>
#include <QPalette>

namespace SharedUI {

enum class Appearance { light, dark };

// Qt has no colour-scheme query of its own: a palette is dark when its window
// colour is darker than middle grey.
Appearance appearanceOf(const QPalette& palette);
// The application palette's appearance.
Appearance currentAppearance();

} // namespace SharedUI
