/*
 * Draws a scaled-down picture of the diagram and lets the user pan the canvas by clicking or
 * dragging in it. Painting and panning both go through fit, which scales the state's content
 * bounds into the widget with a 4-point margin on each side and centres them. Painting maps
 * content to minimap points, and panning inverts that mapping. Nodes come from the active root's
 * expanded subtree, and the viewport rectangle comes from the state's pan offset and scale
 * together with the canvas size supplied by the owner.
 */
#include "XSDComposer/Canvas/MinimapView.h"

#include "XSDComposer/Canvas/CanvasColors.h"
#include "XSDComposer/State/ComposerState.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace XSDComposer {

MinimapView::MinimapView(ComposerState& state, std::function<QSizeF()> canvasSize, QWidget* parent)
    : QWidget(parent), state_(state), canvasSize_(std::move(canvasSize)) {
    setObjectName(QStringLiteral("composer.minimap"));
    // The size is fixed, so panCanvas can use defaultWidth and defaultHeight instead of the
    // current size.
    setFixedSize(int(defaultWidth), int(defaultHeight));
    for (auto signal : {&ComposerState::scaleChanged, &ComposerState::panOffsetChanged,
                        &ComposerState::activeRootNodeChanged, &ComposerState::needsLayoutChanged})
        connect(&state_, signal, this, qOverload<>(&QWidget::update));
}

QColor MinimapView::kindColor(SchemaNodeKind kind) {
    // The band colours without the dark-appearance fading.
    return CanvasColors::kindColor(kind, false);
}

void MinimapView::collectNodes(const std::vector<SchemaNodeRef>& nodes, std::vector<MinimapNode>& into) {
    std::vector<const SchemaNodeViewModel*> pending;
    // Nodes are pushed in reverse so that the first is popped first, giving pre-order, with each
    // parent before its children.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) pending.push_back(it->get());
    while (!pending.empty()) {
        const auto* node = pending.back();
        pending.pop_back();
        // An empty frame marks a node that is not laid out; the node and its subtree are skipped.
        if (node->frame() == QRectF()) continue;
        into.push_back({node->frame(), kindColor(node->kind())});
        if (!node->isExpanded()) continue;
        const auto& children = node->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(it->get());
    }
}

std::optional<MinimapView::Fit> MinimapView::fit(QSizeF area) const {
    const QRectF b = state_.contentBounds();
    // Empty or degenerate bounds give no fit, and then only the background and the outline are
    // drawn.
    if (b.width() <= 0 || b.height() <= 0) return std::nullopt;
    // Subtracting 8 leaves 4 points on each side. For example, a 200×120 area with 1000×400 bounds
    // gives s = min(0.192, 0.28) = 0.192, so the content fills the width.
    const double s = std::min((area.width() - 8) / b.width(), (area.height() - 8) / b.height());
    // The offsets centre the scaled content. In the same example, ox = (200 − 192)/2 = 4 and oy =
    // (120 − 76.8)/2 = 21.6.
    return Fit{b, s, (area.width() - b.width() * s) / 2, (area.height() - b.height() * s) / 2};
}

void MinimapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(QPointF(0, 0), QSizeF(size()));
    QPainterPath outline;
    // Inset by a quarter point so that the half-point outline stroked last falls inside the
    // widget.
    outline.addRoundedRect(area.adjusted(0.25, 0.25, -0.25, -0.25), 8, 8);
    QColor material = palette().color(QPalette::Window);
    material.setAlphaF(0.85f);
    painter.fillPath(outline, material);
    // Clipping to the rounded outline keeps nodes and the viewport from drawing over the corners.
    painter.setClipPath(outline);
    if (const auto f = fit(area.size())) {
        std::vector<MinimapNode> nodes;
        if (state_.activeRootNode()) collectNodes({state_.activeRootNode()}, nodes);
        painter.setPen(Qt::NoPen);
        for (const auto& n : nodes) {
            painter.setBrush(n.color);
            painter.drawRoundedRect(QRectF(f->map(n.frame.topLeft()), n.frame.size() * f->s), 1, 1);
        }
        const double scale = state_.scale();
        // The pan offset is in screen points, so negating it and dividing by scale gives the
        // content point at the canvas's top-left corner.
        const QPointF v(-state_.panOffset().x() / scale, -state_.panOffset().y() / scale);
        const QSizeF canvas = canvasSize_();
        // The viewport's size is the canvas size converted to content units, then to minimap
        // units.
        const QRectF viewport(f->map(v), QSizeF(canvas.width() / scale * f->s, canvas.height() / scale * f->s));
        QColor blue = CanvasColors::hue(CanvasColors::Hue::blue, false);
        blue.setAlphaF(0.8f);
        painter.setPen(QPen(blue, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(viewport, 2, 2);
        blue.setAlphaF(0.1f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(blue);
        painter.drawRoundedRect(viewport, 2, 2);
    }
    painter.setClipping(false);
    painter.setPen(QPen(palette().color(QPalette::Mid), 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
}

void MinimapView::panCanvas(QPointF p) {
    const auto f = fit(QSizeF(defaultWidth, defaultHeight));
    if (!f) return;
    // Turns the minimap point back into a content point, inverting the placement that fit
    // computes.
    const QPointF c(f->bounds.left() + (p.x() - f->ox) / f->s, f->bounds.top() + (p.y() - f->oy) / f->s);
    const QSizeF canvas = canvasSize_();
    const double scale = state_.scale();
    // Chooses the offset that puts content point c at the centre of the canvas. For example, c.x =
    // 500 at scale 2 with a width of 800 gives −(1000 − 400) = −600.
    state_.setPanOffset(QPointF(-(c.x() * scale - canvas.width() / 2), -(c.y() * scale - canvas.height() / 2)));
    // The state then limits the offset to what the canvas size allows.
    state_.clampPanOffset(canvas);
}

// A press pans at once, without needing a drag.
void MinimapView::mousePressEvent(QMouseEvent* event) { panCanvas(event->position()); }

void MinimapView::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) panCanvas(event->position());
}

} // namespace XSDComposer
