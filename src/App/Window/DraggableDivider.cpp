/*
 * Paints a one-point divider line and keeps a separate, wider grip widget parented to the overlay,
 * lined up over that line; the grip takes the mouse and turns a drag into writes through the
 * binding. Placement and dragging both run through one event filter. It is installed on the
 * divider, on each ancestor below the overlay and on the grip. Geometry and visibility events on
 * the divider or an ancestor re-place the grip. Mouse events on the grip drive the drag, starting
 * from the value read at the press.
 */
#include "App/Window/DraggableDivider.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace App {

namespace {

// The grip reaches this far past each side of the line, so a 1-point line gets a 7-point grip.
constexpr int hitOutset = 3;

} // namespace

DraggableDivider::DraggableDivider(Kind kind, Binding binding, QWidget* overlay, QWidget* parent)
    : QWidget(parent), kind_(kind), binding_(std::move(binding)), overlay_(overlay) {
    bool navigator = kind_ == Kind::navigatorWidth;
    setObjectName(navigator ? QStringLiteral("navigatorDivider") : QStringLiteral("consoleDivider"));
    if (navigator) {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    } else {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    grip_ = new QWidget(overlay_);
    grip_->setObjectName(objectName() + QStringLiteral("Grip"));
    grip_->setCursor(navigator ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    grip_->setAttribute(Qt::WA_NoSystemBackground);
    grip_->installEventFilter(this);
    grip_->hide();
    installEventFilter(this);
}

// The grip is a child of the overlay, not of the divider, so it has to be deleted here or it would
// remain over the window; the guarded pointer is null if the overlay has already deleted it.
DraggableDivider::~DraggableDivider() { delete grip_.data(); }

DraggableDivider::Bounds DraggableDivider::bounds(Kind kind) {
    return kind == Kind::navigatorWidth ? Bounds{150, 400} : Bounds{80, 500};
}

double DraggableDivider::clamped(double value, Bounds bounds) {
    // For the navigator, 120 becomes 150, 450 becomes 400 and 212 stays 212.
    if (value <= bounds.lower) value = bounds.lower;
    if (value > bounds.upper) value = bounds.upper;
    return value;
}

void DraggableDivider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Mid));
}

void DraggableDivider::placeGrip() {
    if (!grip_ || !overlay_) return;
    // isVisibleTo checks the divider and its ancestors up to the overlay, so when a hidden region
    // hides the line, its grip is hidden as well.
    bool shown = isVisibleTo(overlay_);
    grip_->setVisible(shown);
    if (!shown) return;
    // The line's rectangle in overlay coordinates, grown by hitOutset on every side; raise keeps
    // the grip above the overlay's other children that it overlaps.
    QRect line(mapTo(overlay_, QPoint(0, 0)), size());
    grip_->setGeometry(line.adjusted(-hitOutset, -hitOutset, hitOutset, hitOutset));
    grip_->raise();
}

void DraggableDivider::drag(QPointF translation) {
    // The drag starts to count once it has gone one point.
    if (!hasMoved_ && std::abs(translation.x()) < 1 && std::abs(translation.y()) < 1) return;
    hasMoved_ = true;
    // Moving up gives a negative y, so it is negated: starting at 180 and dragging 50 points up
    // writes 230, while dragging 400 up writes 500, the upper bound.
    double change = kind_ == Kind::navigatorWidth ? translation.x() : -translation.y();
    binding_.set(clamped(startValue_ + change, bounds(kind_)));
}

void DraggableDivider::watchAncestors() {
    for (const auto& ancestor : watchedAncestors_)
        if (ancestor) ancestor->removeEventFilter(this);
    watchedAncestors_.clear();
    for (QWidget* ancestor = parentWidget(); ancestor && ancestor != overlay_; ancestor = ancestor->parentWidget()) {
        ancestor->installEventFilter(this);
        watchedAncestors_.append(ancestor);
    }
}

bool DraggableDivider::eventFilter(QObject* watched, QEvent* event) {
    // A new parent changes the chain of ancestors, so the filters move to the new chain, and the
    // grip is then re-placed.
    if (watched == this && event->type() == QEvent::ParentChange) watchAncestors();
    if (watched != grip_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide: placeGrip(); break;
        default: break;
        }
    } else {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* press = static_cast<QMouseEvent*>(event);
            if (press->button() != Qt::LeftButton) break;
            isDragging_ = true;
            hasMoved_ = false;
            dragStart_ = press->globalPosition();
            // The value is read once per press and each move adds the total translation to it, so
            // the result does not drift with the number of move events.
            startValue_ = binding_.get();
            // Returning true consumes the press, the moves and the release of a drag, so widgets
            // under the grip do not get them.
            return true;
        }
        case QEvent::MouseMove:
            if (!isDragging_) break;
            drag(static_cast<QMouseEvent*>(event)->globalPosition() - dragStart_);
            return true;
        case QEvent::MouseButtonRelease:
            if (!isDragging_) break;
            isDragging_ = false;
            return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace App
