#pragma once

#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace App {

// The line between two regions of the document window that the user drags to resize
// one of them: the navigator's width (the line after the navigator; the width grows
// as the pointer moves right, within 150 to 400 points) or the console's height (the
// line above the console; the height grows as the pointer moves up, within 80 to 500).
//
// The line takes one point of the layout; the area that takes the pointer reaches 3
// points beyond it on each side, over the neighbouring regions, and shows the resize
// cursor. The size lives in the model: the divider reads it when a drag starts and
// writes it, kept within its bounds, on every move of the drag. A size written
// elsewhere is used as written.
class DraggableDivider : public QWidget {
    Q_OBJECT
public:
    enum class Kind { navigatorWidth, consoleHeight };
    struct Binding {
        std::function<double()> get;
        std::function<void(double)> set;
    };
    struct Bounds {
        double lower;
        double upper;
    };

    // `overlay` is the widget over whose regions the wider grip area lies, an ancestor
    // of the divider.
    DraggableDivider(Kind kind, Binding binding, QWidget* overlay, QWidget* parent = nullptr);
    ~DraggableDivider() override;

    static Bounds bounds(Kind kind);
    // At or below the lower bound the lower bound, then above the upper the upper.
    static double clamped(double value, Bounds bounds);

    Kind kind() const { return kind_; }
    // The area that takes the pointer.
    QWidget* grip() const { return grip_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeGrip();
    // The grip follows the line also when a region around it moves the line's parent.
    void watchAncestors();
    void drag(QPointF translation);

    Kind kind_;
    Binding binding_;
    QPointer<QWidget> overlay_;
    QPointer<QWidget> grip_;
    QList<QPointer<QWidget>> watchedAncestors_;
    bool isDragging_ = false;
    bool hasMoved_ = false;
    QPointF dragStart_;
    double startValue_ = 0;
};

} // namespace App
