/*
 * Draws a rounded frame split into equal segments, a raised plate under the chosen one, separators
 * between the others, and each label elided to its segment. Mouse clicks and the left and right
 * arrow keys go through choose, which repaints and emits currentChanged. setCurrentIndex changes
 * the choice silently, ignoring an index that is out of range or already chosen. segmentRect is
 * the one measure of the segments, used both by painting and by hit testing.
 */
#include "App/Window/SegmentedControl.h"

#include "App/Window/PanelStyle.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace App {

namespace {
constexpr qreal cornerRadius = 5;
}

SegmentedControl::SegmentedControl(const QStringList& labels, QWidget* parent) : QWidget(parent), labels_(labels) {
    // TabFocus takes the focus from the Tab key only, so a click chooses a segment without taking
    // the focus; once tabbed to, the arrow keys work.
    setFocusPolicy(Qt::TabFocus);
    setFont(PanelStyle::captionFont(font()));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SegmentedControl::setCurrentIndex(int index) {
    if (index < 0 || index >= count() || index == current_) return;
    current_ = index;
    update();
}

QRect SegmentedControl::segmentRect(int index) const {
    if (index < 0 || index >= count()) return {};
    // Integer division spreads the remainder: a width of 100 with 3 segments gives edges at 0, 33,
    // 66 and 100, so the segments tile the width with no gap.
    int left = width() * index / count();
    int right = width() * (index + 1) / count();
    return QRect(left, 0, right - left, height());
}

QSize SegmentedControl::sizeHint() const {
    int widest = 0;
    for (const QString& label : labels_) widest = std::max(widest, fontMetrics().horizontalAdvance(label));
    // Each segment is as wide as the widest label plus 16: labels of 40 and 60 pixels in three
    // segments ask for (60 + 16) * 3 = 228.
    return {(widest + 16) * int(count()), fontMetrics().height() + 8};
}

QSize SegmentedControl::minimumSizeHint() const { return {24 * int(count()), fontMetrics().height() + 8}; }

void SegmentedControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colours = palette();
    // Half-pixel insets put the one-pixel border on pixel centres, so it draws sharp.
    QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor border = colours.color(QPalette::Mid);
    painter.setPen(border);
    painter.setBrush(colours.color(QPalette::Button));
    painter.drawRoundedRect(frame, cornerRadius, cornerRadius);

    if (current_ >= 0 && current_ < count()) {
        // The plate sits 1.5 inside its segment, and its radius shrinks by the same amount to
        // follow the frame's curve.
        QRectF chosen = QRectF(segmentRect(current_)).adjusted(1.5, 1.5, -1.5, -1.5);
        painter.setPen(border);
        painter.setBrush(colours.color(QPalette::Base));
        painter.drawRoundedRect(chosen, cornerRadius - 1.5, cornerRadius - 1.5);
    }
    for (int index = 0; index < count(); ++index) {
        QRect segment = segmentRect(index);
        // No separator is drawn on either side of the chosen segment, where the plate already
        // marks the edge.
        if (index > 0 && index != current_ && index - 1 != current_) {
            painter.setPen(border);
            painter.drawLine(QPointF(segment.left() + 0.5, 5), QPointF(segment.left() + 0.5, height() - 5));
        }
        painter.setPen(index == current_ ? colours.color(QPalette::ButtonText)
                                         : PanelStyle::labelColor(colours, PanelStyle::Label::secondary));
        // Labels are cut at the end, leaving 4 pixels of room within the segment.
        QString text = fontMetrics().elidedText(labels_[index], Qt::ElideRight, segment.width() - 4);
        painter.drawText(segment, Qt::AlignCenter | Qt::TextSingleLine, text);
    }
    if (hasFocus()) {
        QPen focus(colours.color(QPalette::Highlight));
        focus.setWidthF(1.5);
        painter.setPen(focus);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(frame, cornerRadius, cornerRadius);
    }
}

void SegmentedControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // A click outside every segment does nothing; buttons other than the left one go to QWidget.
    for (int index = 0; index < count(); ++index)
        if (segmentRect(index).contains(event->position().toPoint())) return choose(index);
}

void SegmentedControl::keyPressEvent(QKeyEvent* event) {
    // The index is clamped, so Left on the first segment asks for index 0 again, which choose
    // ignores.
    if (event->key() == Qt::Key_Left) return choose(std::max(0, current_ - 1));
    if (event->key() == Qt::Key_Right) return choose(std::min(count() - 1, current_ + 1));
    QWidget::keyPressEvent(event);
}

void SegmentedControl::choose(int index) {
    // Unlike setCurrentIndex, only this path emits currentChanged.
    if (index == current_) return;
    current_ = index;
    update();
    emit currentChanged(index);
}

} // namespace App
