/*
 * Supplies the shared panel looks and two small widgets built on them. The label strengths are the
 * palette's text colour with a fixed alpha, and the fonts are copies of a base font in another
 * weight or size. SymbolLabel draws a tinted symbol centred in a fixed square, asking its colour
 * function at each paint. ElidingLabel draws one line whose middle is elided to its current width.
 */
#include "App/Window/PanelStyle.h"

#include "SharedUI/NodeSymbols.h"

#include <QPainter>
#include <QPalette>

namespace App {

namespace PanelStyle {

// Primary keeps the palette's alpha as it is; the other levels replace the alpha outright instead
// of scaling it.
QColor labelColor(const QPalette& palette, Label level) {
    QColor colour = palette.color(QPalette::WindowText);
    switch (level) {
    case Label::primary: break;
    case Label::secondary: colour.setAlphaF(0.55f); break;
    case Label::tertiary: colour.setAlphaF(0.35f); break;
    case Label::quaternary: colour.setAlphaF(0.22f); break;
    }
    return colour;
}

QColor red() { return QColor(0xE5, 0x3A, 0x35); }
QColor orange() { return QColor(0xF0, 0x8A, 0x00); }
QColor blue() { return QColor(0x1E, 0x7C, 0xF2); }
QColor green() { return QColor(0x2E, 0xA4, 0x4F); }

QFont headlineFont(const QFont& base) {
    QFont font = base;
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont calloutFont(const QFont& base) {
    QFont font = base;
    // A base of 13 points gives 12.35 here and 11.05 for captions.
    font.setPointSizeF(base.pointSizeF() * 0.95);
    return font;
}

QFont captionFont(const QFont& base) {
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * 0.85);
    return font;
}

} // namespace PanelStyle

SymbolLabel::SymbolLabel(std::string_view symbol, int side, Colour colour, QWidget* parent)
    : QWidget(parent), symbol_(symbol), side_(side), colour_(std::move(colour)) {
    setFixedSize(side, side);
}

SymbolLabel::SymbolLabel(std::string_view symbol, int side, PanelStyle::Label level, QWidget* parent)
    : SymbolLabel(symbol, side, [level](const QPalette& palette) { return PanelStyle::labelColor(palette, level); },
                  parent) {}

void SymbolLabel::setSymbol(std::string_view symbol) {
    // An unchanged symbol skips the repaint.
    if (symbol_ == symbol) return;
    symbol_ = symbol;
    update();
}

void SymbolLabel::paintEvent(QPaintEvent*) {
    // The colour comes from the palette at paint time, so a palette change shows at the next
    // paint.
    QPixmap picture = SharedUI::NodeSymbols::tintedPixmap(SharedUI::NodeSymbols::icon(symbol_), side_,
                                                          devicePixelRatioF(), colour_(palette()));
    // A null pixmap draws nothing.
    if (picture.isNull()) return;
    QPainter painter(this);
    // The device-independent size divides out the pixel ratio, so centring works in widget units
    // on high-density screens too.
    QSizeF size = picture.deviceIndependentSize();
    painter.drawPixmap(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), picture);
}

ElidingLabel::ElidingLabel(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidingLabel::setText(const QString& text) {
    if (text_ == text) return;
    text_ = text;
    // updateGeometry is needed because sizeHint depends on the text's width.
    updateGeometry();
    update();
}

QString ElidingLabel::shownText() const { return fontMetrics().elidedText(text_, Qt::ElideMiddle, width()); }

QSize ElidingLabel::sizeHint() const { return {fontMetrics().horizontalAdvance(text_), fontMetrics().height()}; }

// Room for two letters around an ellipsis: the least width at which both ends of a name stay
// visible.
QSize ElidingLabel::minimumSizeHint() const {
    return {fontMetrics().horizontalAdvance(QStringLiteral("W\u2026W")), fontMetrics().height()};
}

void ElidingLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
}

} // namespace App
