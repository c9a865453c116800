/*
 * Attaches a theme to a widget as a dynamic property holding a `QPointer`, so a destroyed theme
 * reads as null. Lookup climbs `parentWidget()` from the widget itself, falling back to
 * `AppTheme::shared()`.
 */
#include "SharedUI/ThemeEnvironment.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace SharedUI::ThemeEnvironment {

namespace {
constexpr const char* themeProperty = "vimboAppTheme";
}

void setTheme(QWidget* widget, AppTheme* theme) {
    widget->setProperty(themeProperty, QVariant::fromValue(QPointer<QObject>(theme)));
}

AppTheme& theme(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        QVariant value = w->property(themeProperty);
        if (!value.isValid()) continue;
        // A null or non-`AppTheme` pointer is skipped, and the search goes on to the ancestors.
        if (auto* theme = qobject_cast<AppTheme*>(value.value<QPointer<QObject>>().data())) return *theme;
    }
    return AppTheme::shared();
}

} // namespace SharedUI::ThemeEnvironment
