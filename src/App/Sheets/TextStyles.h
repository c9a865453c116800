#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

class QWidget;

namespace App::TextStyles {

// The text styles are sized as on a desktop whose body text is 13 points; here they
// keep those proportions to the application's own body font.
inline constexpr double bodySize = 13;
inline constexpr double largeTitleSize = 26;
inline constexpr double title3Size = 15;
inline constexpr double subheadlineSize = 11;
inline constexpr double calloutSize = 12;
inline constexpr double captionSize = 10;

QFont textStyle(const QFont& body, double size, QFont::Weight weight = QFont::Normal);
inline QFont headline(const QFont& body) { return textStyle(body, bodySize, QFont::DemiBold); }
inline QFont caption(const QFont& body, QFont::Weight weight = QFont::Normal) {
    return textStyle(body, captionSize, weight);
}
// The fixed-pitch face at the size of `style`.
QFont monospaced(const QFont& style);

// The levels of emphasis of text: the text colour, then at a half and a quarter.
inline QColor primary(const QPalette& palette) { return palette.color(QPalette::WindowText); }
inline QColor faded(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}
inline QColor secondary(const QPalette& palette) { return faded(primary(palette), 0.5); }
inline QColor tertiary(const QPalette& palette) { return faded(primary(palette), 0.26); }
inline QColor accent(const QPalette& palette) { return palette.color(QPalette::Highlight); }

void setTextColor(QWidget& widget, const QColor& color);

} // namespace App::TextStyles
