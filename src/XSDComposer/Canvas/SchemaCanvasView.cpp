/*
 * Paints the active root's expanded tree, keeping one node layer per visible node in a map keyed
 * by node id. refresh() lays out only when the state asks for it, then syncs the layers,
 * reattaches the inline editor, rebuilds connectors and enclosures when flagged, starts any
 * pending inline edit and repaints. Pan and scale are applied only by the painter transform, so
 * content geometry stays in content coordinates. layerOrder_ keeps the order in which layers first
 * appeared, which is also the paint order. paintDiagram() serves both the screen and the export;
 * the export path clears hover and opacity first and restores them afterwards.
 */
#include "XSDComposer/Canvas/SchemaCanvasView.h"

#include "XSDComposer/Canvas/CanvasColors.h"
#include "XSDComposer/State/ComposerState.h"

#include "SharedUI/Appearance.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>

#include <limits>
#include <unordered_set>

namespace XSDComposer {

SchemaCanvasView::SchemaCanvasView(QWidget* parent) : QWidget(parent), prompts_(InlineEditPrompts::alert()) {
    setObjectName(QStringLiteral("composer.canvas.view"));
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    // Opaque paint events are declared because paintEvent fills its whole exposed rect with the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

SchemaCanvasView::~SchemaCanvasView() = default;

bool SchemaCanvasView::isDark() const { return SharedUI::appearanceOf(palette()) == SharedUI::Appearance::dark; }

SchemaNodeLayer* SchemaCanvasView::layer(const Platform::UUID& id) const {
    auto it = nodeLayers_.find(id);
    return it == nodeLayers_.end() ? nullptr : it->second.get();
}

// Unlike syncNodeLayers, this also descends into collapsed nodes, so it can find ids with no
// layer.
SchemaNodeRef SchemaCanvasView::node(const Platform::UUID& id, const std::vector<SchemaNodeRef>& nodes) {
    // Every child list, expanded or not, parents first; an explicit stack keeps deep
    // trees off the call stack.
    std::vector<const SchemaNodeRef*> pending;
    // Roots are pushed in reverse so the first one is popped first, giving a pre-order walk.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) pending.push_back(&*it);
    while (!pending.empty()) {
        const SchemaNodeRef& current = *pending.back();
        pending.pop_back();
        if (current->id() == id) return current;
        const auto& children = current->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(&*it);
    }
    return nullptr;
}

void SchemaCanvasView::refresh() {
    ComposerState* state = composerState_;
    // Until the view has a size, a pan reset and the clamp would place the content
    // for a view of nothing; the first resize refreshes again.
    if (!state || size().isEmpty()) return;
    std::vector<SchemaNodeRef> roots;
    if (state->activeRootNode()) roots.push_back(state->activeRootNode());
    // A new layout moves the boxes, so the curves and enclosures built from the old frames must be
    // rebuilt as well.
    if (state->needsLayout()) needsConnectorUpdate = true;
    layoutTree(roots);
    applyViewportTransform();
    const bool dark = isDark();
    syncNodeLayers(roots, dark);
    reattachInlineEditor();
    if (needsConnectorUpdate) {
        needsConnectorUpdate = false;
        rebuildConnectorsAndEnclosures(roots);
    }
    startPendingInlineEdit();
    update();
}

void SchemaCanvasView::layoutTree(const std::vector<SchemaNodeRef>& roots) {
    ComposerState* state = composerState_;
    // When no layout is due, the pan is not reset or clamped either.
    if (!state->needsLayout()) return;
    layoutEngine_.layout(roots, QPointF(0, 0));
    state->setNeedsLayout(false);
    if (state->needsResetPan()) {
        state->setNeedsResetPan(false);
        const QRectF bounds = state->contentBounds();
        if (!bounds.isNull())
            state->setPanOffset(QPointF(40 - state->scale() * bounds.left(), 40 - state->scale() * bounds.top()));
    }
    state->clampPanOffset(QSizeF(size()));
}

// Pan and zoom are applied at paint time, so a repaint is all this needs.
void SchemaCanvasView::applyViewportTransform() { update(); }

void SchemaCanvasView::syncNodeLayers(const std::vector<SchemaNodeRef>& roots, bool dark) {
    std::unordered_set<Platform::UUID> live;
    std::vector<const SchemaNodeViewModel*> pending;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) pending.push_back(it->get());
    while (!pending.empty()) {
        const SchemaNodeViewModel* current = pending.back();
        pending.pop_back();
        live.insert(current->id());
        // operator[] inserts an empty slot for a new id, and the layer is created next.
        auto& slot = nodeLayers_[current->id()];
        if (!slot) {
            slot = std::make_unique<SchemaNodeLayer>(*current);
            layerOrder_.push_back(current->id());
        }
        slot->setFrame(current->frame());
        slot->configure(*current, dark);
        // Descendants of a collapsed node are not visited, so they are not live and their layers
        // are dropped below.
        if (!current->isExpanded()) continue;
        const auto& children = current->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(it->get());
    }
    // Both containers are purged with the same live set, so every id in layerOrder_ has an entry
    // in nodeLayers_.
    std::erase_if(layerOrder_, [&](const Platform::UUID& id) { return !live.contains(id); });
    std::erase_if(nodeLayers_, [&](const auto& entry) { return !live.contains(entry.first); });
}

void SchemaCanvasView::rebuildConnectorsAndEnclosures(const std::vector<SchemaNodeRef>& roots) {
    enclosures_.clear();
    scopeRenderer_.collectEnclosures(roots, enclosures_);
    connectors_ = ConnectorRenderer::connectorPaths(roots);
}

void SchemaCanvasView::appearanceChanged() {
    const bool dark = isDark();
    for (auto& [id, nodeLayer] : nodeLayers_)
        if (auto found = node(id, cachedRoots)) nodeLayer->configure(*found, dark);
    update();
}

void SchemaCanvasView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        appearanceChanged();
}

QRectF SchemaCanvasView::viewRect(const SchemaNodeViewModel& node) const {
    if (!composerState_) return {};
    const double s = composerState_->scale();
    const QPointF pan = composerState_->panOffset();
    const QRectF& f = node.frame();
    // For example, scale 2, pan (10, 20) and frame (5, 5, 30, 10) give the view rect (20, 30, 60,
    // 20).
    return QRectF(s * f.x() + pan.x(), s * f.y() + pan.y(), s * f.width(), s * f.height());
}

QPointF SchemaCanvasView::contentPoint(QPointF viewPoint) const {
    if (!composerState_) return viewPoint;
    const double s = composerState_->scale();
    // The inverse of the transform used in paintEvent: subtract the pan, then divide by the scale.
    return (viewPoint - composerState_->panOffset()) / s;
}

void SchemaCanvasView::paintDiagram(QPainter& painter, const QColor& connectorColor) const {
    if (!connectors_.empty()) {
        painter.save();
        painter.setPen(QPen(connectorColor, 1.5, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        for (const auto& path : connectors_) painter.drawPath(path);
        painter.restore();
    }
    scopeRenderer_.paint(painter, enclosures_, isDark());
    const QRectF visible = painter.clipBoundingRect();
    // A painter without a clip, such as one used for export, paints every box.
    const bool clipped = painter.hasClipping() && !visible.isEmpty();
    for (const auto& id : layerOrder_) {
        const auto& nodeLayer = *nodeLayers_.at(id);
        // Boxes outside the exposed area cost nothing; the margin covers the badge,
        // the shadow and the occurrence label.
        if (clipped && !visible.intersects(nodeLayer.frame().adjusted(-6, -6, 6, 20))) continue;
        nodeLayer.paint(painter);
    }
}

void SchemaCanvasView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), CanvasColors::canvasBackground(isDark()));
    if (!composerState_) return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Translating before scaling gives view = pan + scale·content, the same mapping as viewRect.
    painter.translate(composerState_->panOffset());
    painter.scale(composerState_->scale(), composerState_->scale());
    // The exposed rect is mapped back into content coordinates, so the culling in paintDiagram
    // compares like with like.
    painter.setClipRect(painter.transform().inverted().mapRect(QRectF(event->rect())));
    paintDiagram(painter, CanvasColors::connector(isDark()));
    if (const auto* dragging = std::get_if<Dragging>(&dragState_)) {
        if (ghostCenter_) {
            if (const auto* dragged = layer(dragging->node->id())) {
                // A copy of the dragged layer is drawn at half opacity, centred on ghostCenter_,
                // so the real layer stays as it was.
                SchemaNodeLayer ghost = *dragged;
                ghost.setOpacity(0.5);
                ghost.setHovered(false);
                ghost.setFrame(QRectF(*ghostCenter_ - QPointF(dragged->frame().width() / 2,
                                                              dragged->frame().height() / 2),
                                      dragged->frame().size()));
                ghost.paint(painter);
            }
        }
        if (dropIndicator_) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(CanvasColors::accent());
            painter.drawRoundedRect(*dropIndicator_, 1, 1);
        }
    }
}

std::optional<QRectF> SchemaCanvasView::exportContentBounds() const {
    if (nodeLayers_.empty()) return std::nullopt;
    // Starting from ±infinity makes the first extended rect set all four bounds.
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -minX, maxY = -minX;
    const auto extend = [&](const QRectF& r) {
        minX = std::min(minX, r.left());
        minY = std::min(minY, r.top());
        maxX = std::max(maxX, r.right());
        maxY = std::max(maxY, r.bottom());
    };
    for (const auto& [id, nodeLayer] : nodeLayers_) extend(nodeLayer->frame());
    for (const auto& enclosure : enclosures_) extend(enclosure.boundingRect);
    // Adds a margin of 20 on each side. For example, a single box (0, 0, 100, 40) gives (−20, −20,
    // 140, 80).
    return QRectF(minX - 20, minY - 20, maxX - minX + 40, maxY - minY + 40);
}

void SchemaCanvasView::drawForExport(QPainter& painter) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QColor grey = QColor::fromRgbF(isDark() ? 0.6f : 0.4f, isDark() ? 0.6f : 0.4f, isDark() ? 0.6f : 0.4f, 0.5f);
    // The hover growth and a drag's fading are gestures, not part of the diagram.
    std::vector<std::pair<SchemaNodeLayer*, std::pair<bool, double>>> saved;
    for (const auto& [id, nodeLayer] : nodeLayers_) {
        saved.push_back({nodeLayer.get(), {nodeLayer->isHovered(), nodeLayer->opacity()}});
        nodeLayer->setHovered(false);
        nodeLayer->setOpacity(1.0);
    }
    paintDiagram(painter, grey);
    // Each layer gets back exactly the hover and opacity it had before the export drawing.
    for (auto& [nodeLayer, state] : saved) {
        nodeLayer->setHovered(state.first);
        nodeLayer->setOpacity(state.second);
    }
    painter.restore();
}

} // namespace XSDComposer
