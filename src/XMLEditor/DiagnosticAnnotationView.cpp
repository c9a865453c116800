/*
 * Draws one diagnostic itself. paintEvent fills a rounded, tinted rectangle, draws the badge, a
 * one-pixel separator and then the message, cut to the width that remains. kindColor gives each
 * kind its badge and border colour and backgroundFill its tint; paintBadge picks the outline and
 * glyph by kind. The annotation is copied in at construction, and its message is also the tooltip,
 * so a message cut on screen can still be read whole.
 */
#include "XMLEditor/DiagnosticAnnotationView.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace XMLEditor {

namespace {
// badgePadding is the gap left of the badge and between badge and separator; messageLeading and
// messageTrailing are the gaps before and after the text.
constexpr qreal badgePadding = 4;
constexpr qreal messageLeading = 4;
constexpr qreal messageTrailing = 16;

// A colour with a brightness change: the amount is added to each component.
QColor brightened(const QColor& color, float amount) {
    // Each component is clamped to [0, 1] and alpha is kept: the error red (1.0, 0.23, 0.19) at
    // −0.4 becomes (0.6, 0, 0).
    auto shift = [amount](float c) { return std::clamp(c + amount, 0.0f, 1.0f); };
    return QColor::fromRgbF(shift(color.redF()), shift(color.greenF()), shift(color.blueF()), color.alphaF());
}

// Corners are evenly spaced on the circle inscribed in the box's shorter side, starting at
// `rotation` radians from the positive x axis; y grows downwards, so angles turn clockwise on
// screen. Eight corners rotated by π/8 give an octagon with flat top, bottom and sides.
QPolygonF regularPolygon(const QRectF& box, int corners, qreal rotation) {
    QPolygonF polygon;
    QPointF centre = box.center();
    qreal radius = std::min(box.width(), box.height()) / 2;
    for (int i = 0; i < corners; ++i) {
        qreal angle = rotation + 2 * std::numbers::pi * i / corners;
        polygon << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    return polygon;
}
} // namespace

DiagnosticAnnotationView::DiagnosticAnnotationView(LineAnnotation annotation, const QRect& frame, QWidget* parent)
    : QWidget(parent), annotation_(std::move(annotation)) {
    setObjectName(QStringLiteral("diagnosticAnnotation"));
    setCursor(Qt::ArrowCursor);
    setToolTip(annotation_.message);
    setGeometry(frame);
}

QColor DiagnosticAnnotationView::kindColor(LineAnnotation::Kind kind) {
    switch (kind) {
    case LineAnnotation::Kind::error: return QColor(0xFF, 0x3B, 0x30);
    case LineAnnotation::Kind::warning: return QColor(0xFF, 0xCC, 0x00);
    case LineAnnotation::Kind::info: break;
    }
    // Information, and any value outside the enum, gets blue.
    return QColor(0x00, 0x7A, 0xFF);
}

QColor DiagnosticAnnotationView::backgroundFill(LineAnnotation::Kind kind) {
    switch (kind) {
    case LineAnnotation::Kind::error: return QColor::fromRgbF(0.45f, 0.12f, 0.12f);
    case LineAnnotation::Kind::warning: return QColor::fromRgbF(0.45f, 0.40f, 0.12f);
    case LineAnnotation::Kind::info: break;
    }
    return QColor::fromRgbF(0.12f, 0.20f, 0.45f);
}

void DiagnosticAnnotationView::paintBadge(QPainter& painter, const QRectF& box) const {
    QColor kind = kindColor(annotation_.kind);
    QPainterPath shape;
    switch (annotation_.kind) {
    case LineAnnotation::Kind::error: shape.addPolygon(regularPolygon(box, 8, std::numbers::pi / 8)); break;
    case LineAnnotation::Kind::warning: {
        // Apex at the top centre, base along the bottom edge.
        QPolygonF triangle{{box.center().x(), box.top()}, box.bottomRight(), box.bottomLeft()};
        shape.addPolygon(triangle);
        break;
    }
    case LineAnnotation::Kind::info: shape.addEllipse(box); break;
    }
    shape.closeSubpath();
    // A glow of the kind's colour, the shape darkened, then the white glyph.
    QColor glow = kind;
    glow.setAlphaF(0.6f);
    painter.setPen(QPen(glow, 2));
    painter.setBrush(brightened(kind, -0.4f));
    painter.drawPath(shape);
    // The glyph pen grows with the badge: width 16 gives 16/9 ≈ 1.8, width 8 gives the 1-pixel
    // minimum. Round caps make each drawPoint a visible dot.
    QPen white(Qt::white, std::max(1.0, box.width() / 9), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(white);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    QPointF c = box.center();
    // Glyph points are fractions of the badge's half-width, so they scale with it.
    qreal r = box.width() / 2;
    switch (annotation_.kind) {
    case LineAnnotation::Kind::error:
        painter.drawLine(c + QPointF(-r * 0.35, -r * 0.35), c + QPointF(r * 0.35, r * 0.35));
        painter.drawLine(c + QPointF(-r * 0.35, r * 0.35), c + QPointF(r * 0.35, -r * 0.35));
        break;
    case LineAnnotation::Kind::warning:
        painter.drawLine(c + QPointF(0, -r * 0.2), c + QPointF(0, r * 0.35));
        painter.drawPoint(c + QPointF(0, r * 0.65));
        break;
    case LineAnnotation::Kind::info:
        painter.drawLine(c + QPointF(0, -r * 0.1), c + QPointF(0, r * 0.5));
        painter.drawPoint(c + QPointF(0, -r * 0.45));
        break;
    }
}

void DiagnosticAnnotationView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel border on pixel centres, so antialiasing does not blur
    // it over two pixels.
    QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor border = kindColor(annotation_.kind);
    border.setAlphaF(0.5f);
    painter.setPen(QPen(border, 1));
    painter.setBrush(backgroundFill(annotation_.kind));
    painter.drawRoundedRect(bounds, 2, 2);

    // Example: a height of 20 gives a 16-pixel badge, a height of 10 gives 8 (6 raised to the
    // minimum); the badge is centred vertically.
    qreal side = std::clamp(height() - 4.0, 8.0, 16.0);
    QRectF badge(badgePadding, (height() - side) / 2, side, side);
    paintBadge(painter, badge);

    qreal separatorX = badge.right() + badgePadding;
    // Filled with the window colour, so the separator reads as a gap cut into the background.
    painter.fillRect(QRectF(separatorX, 0.5, 1, height() - 1.0), palette().color(QPalette::Window));

    // Example: width 300, badge 16: badge.right() is 20, the separator is at 24, the text starts
    // at 29 and is 300 − 24 − 1 − 4 − 16 = 255 wide.
    QRectF message(separatorX + 1 + messageLeading, 0, width() - separatorX - 1 - messageLeading - messageTrailing, height());
    // Too narrow a view draws no text at all.
    if (message.width() <= 0) return;
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    QString text = painter.fontMetrics().elidedText(annotation_.message, Qt::ElideRight, int(message.width()));
    painter.drawText(message, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

} // namespace XMLEditor
