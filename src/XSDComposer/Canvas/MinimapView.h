#pragma once

#include "XSDComposer/Model/SchemaNodeViewModel.h"

#include <QColor>
#include <QWidget>

#include <functional>

namespace XSDComposer {

class ComposerState;

// A small overview of the diagram floating over the canvas: every laid-out visible
// node as a tiny coloured box, the part the canvas shows as a blue frame. Pressing
// or dragging in it centres the canvas on that point.
class MinimapView : public QWidget {
    Q_OBJECT

public:
    static constexpr double defaultWidth = 160;
    static constexpr double defaultHeight = 100;

    // `canvasSize` tells the size of the canvas it stands for, read when needed.
    MinimapView(ComposerState& state, std::function<QSizeF()> canvasSize, QWidget* parent = nullptr);

    struct MinimapNode {
        QRectF frame;
        QColor color;
    };
    // Laid-out nodes (a zero frame skips the node and all below it), through
    // expanded nodes, parents first.
    static void collectNodes(const std::vector<SchemaNodeRef>& nodes, std::vector<MinimapNode>& into);
    static QColor kindColor(SchemaNodeKind kind);
    // Centres the canvas on the content point under a minimap point.
    void panCanvas(QPointF point);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    struct Fit {
        QRectF bounds;
        double s, ox, oy;
        QPointF map(QPointF p) const { return {ox + (p.x() - bounds.left()) * s, oy + (p.y() - bounds.top()) * s}; }
    };
    std::optional<Fit> fit(QSizeF area) const;

    ComposerState& state_;
    std::function<QSizeF()> canvasSize_;
};

} // namespace XSDComposer
