#pragma once

#include "SharedUI/AppTheme.h"

class QWidget;

namespace SharedUI {

// The theme handed down a widget tree: a widget reads the theme set on it or on its
// nearest ancestor, and the shared theme when none is set.
namespace ThemeEnvironment {
void setTheme(QWidget* widget, AppTheme* theme);
AppTheme& theme(const QWidget* widget);
} // namespace ThemeEnvironment

} // namespace SharedUI
