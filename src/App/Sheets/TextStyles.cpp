/*
 * Derives fonts from the application's body font, keeping fixed size ratios to it, and sets one
 * colour on every text role of a widget's palette.
 */
#include "App/Sheets/TextStyles.h"

#include <QFontDatabase>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace App::TextStyles {

QFont textStyle(const QFont& body, double size, QFont::Weight weight) {
    QFont font = body;
    // Scales by size / bodySize. For example, a 12-point body asked for the caption size of 10
    // gives 12 * 10 / 13 ≈ 9.23 points.
    if (body.pointSizeF() > 0) font.setPointSizeF(body.pointSizeF() * size / bodySize);
    else font.setPixelSize(std::max(1, static_cast<int>(std::lround(body.pixelSize() * size / bodySize))));
    font.setWeight(weight);
    return font;
}

QFont monospaced(const QFont& style) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A point-sized style passes on its point size; otherwise the pixel size is used.
    if (style.pointSizeF() > 0) font.setPointSizeF(style.pointSizeF());
    else font.setPixelSize(style.pixelSize());
    font.setWeight(style.weight());
    return font;
}

// All three text roles are set, because different widgets read different ones.
void setTextColor(QWidget& widget, const QColor& color) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    palette.setColor(QPalette::Text, color);
    widget.setPalette(palette);
}

} // namespace App::TextStyles
