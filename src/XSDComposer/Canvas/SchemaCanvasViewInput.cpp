// Mouse, wheel and keys on the canvas: selection, expansion, the action overlay,
// hover and tool tips, zoom and pan, and dragging a compositor's child to reorder it.
#include "XSDComposer/Canvas/SchemaCanvasView.h"

#include "XSDComposer/State/ComposerState.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace XSDComposer {

namespace {

// Collapsed parents yield no siblings, so dragging and arrow keys only work among visible
// children.
std::vector<SchemaNodeRef> siblingsOf(const SchemaNodeViewModel& parent) {
    return parent.isExpanded() ? parent.children() : std::vector<SchemaNodeRef>{};
}

// Linear search by id; returns nullopt if the id is absent.
std::optional<std::size_t> indexOf(const std::vector<SchemaNodeRef>& list, const Platform::UUID& id) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->id() == id) return i;
    return std::nullopt;
}

} // namespace

bool SchemaCanvasView::isDraggable(const SchemaNodeViewModel& node) {
    const auto parent = node.parent();
    // Only a non-compositor, editable child of a compositor can be dragged.
    return !node.kind().isCompositor() && !node.isReadOnly() && parent && parent->kind().isCompositor();
}

SchemaNodeRef SchemaCanvasView::nodeAt(QPointF viewPoint) const {
    const QPointF p = contentPoint(viewPoint);
    // Hit-tests in content coordinates against each layer frame and returns the first match in
    // iteration order, or null if no frame contains the point.
    for (const auto& [id, nodeLayer] : nodeLayers_)
        if (nodeLayer->frame().contains(p)) return node(id, cachedRoots);
    return nullptr;
}

bool SchemaCanvasView::isOnExpandIndicator(const SchemaNodeViewModel& node, QPointF viewPoint) const {
    if (!node.hasChildren() && !node.hasDeferredChildren()) return false;
    const QPointF p = contentPoint(viewPoint);
    const QRectF& f = node.frame();
    // The hot area is a 16x16 box grown by 4 px on each side: for a frame with right edge 300 and
    // centre y 100, it spans x 272..296 and y 88..112.
    return QRectF(f.right() - 24, f.center().y() - 8, 16, 16).adjusted(-4, -4, 4, 4).contains(p);
}

void SchemaCanvasView::mousePressEvent(QMouseEvent* event) {
    pressAt(event->position(), event->button(), false);
}

void SchemaCanvasView::mouseDoubleClickEvent(QMouseEvent* event) {
    pressAt(event->position(), event->button(), true);
}

void SchemaCanvasView::pressAt(QPointF point, Qt::MouseButton button, bool doubleClick) {
    // A click first settles any open edit: an open field commits, and if it stays open with an
    // invalid name, the click is dropped; an open picker is simply closed.
    if (inlineTextField_ && !commitInlineEdit()) return;
    if (inlinePopUpButton_) endInlineEdit();
    setFocus(Qt::MouseFocusReason);
    ComposerState* state = composerState_;
    if (!state) return;
    const SchemaNodeRef hit = nodeAt(point);

    if (button == Qt::RightButton) {
        // A right click opens the overlay only on a node that offers actions: never on a circular
        // reference, and on a read-only node only when it has a definition or type definition to
        // go to. Otherwise any open overlay is closed.
        if (!hit || hit->isCircularReference()) {
            state->setActionOverlayNode(nullptr);
            return;
        }
        if (hit->isReadOnly() && !state->hasDefinitionTarget(hit) && !state->typeDefinitionTarget(*hit)) {
            state->setActionOverlayNode(nullptr);
            return;
        }
        state->setSelectedNode(hit);
        state->setActionOverlayNode(hit);
        return;
    }
    if (button != Qt::LeftButton) return;
    // Other buttons are ignored, and a left click always closes the overlay.
    state->setActionOverlayNode(nullptr);
    if (doubleClick) {
        // A double click only asks the state to edit the node; the controller's sync pass opens
        // the editor.
        if (hit && !hit->kind().isCompositor() && !hit->isReadOnly()) state->setInlineEditingNode(hit);
        return;
    }
    if (!hit) {
        state->setSelectedNode(nullptr);
        return;
    }
    if (isOnExpandIndicator(*hit, point)) {
        // Children are not loaded yet but are deferred, since the indicator test let the click
        // through: they are loaded, the node is expanded and a layout is requested, instead of
        // toggling.
        if (!hit->hasChildren()) {
            // Built on demand: the first expansion builds what the factory left.
            state->ensureChildrenLoaded(hit);
            hit->setExpanded(true);
            state->setNeedsLayout(true);
        } else {
            state->toggleExpansion(hit);
        }
        return;
    }
    state->setSelectedNode(hit);
    // A draggable node only becomes Pending; the drag starts once the pointer moves past
    // dragThreshold.
    if (isDraggable(*hit)) dragState_ = Pending{hit, point};
}

void SchemaCanvasView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF point = event->position();
    // Without the left button held this is hover tracking, which pauses while a text field is
    // open.
    if (!(event->buttons() & Qt::LeftButton)) {
        if (inlineTextField_) return;
        updateHover(point);
        return;
    }
    if (auto* pending = std::get_if<Pending>(&dragState_)) {
        const QPointF d = point - pending->startPoint;
        // The distance is Euclidean: a move of (3, 4) counts as 5 against dragThreshold.
        if (std::hypot(d.x(), d.y()) <= dragThreshold) return;
        const SchemaNodeRef dragged = pending->node;
        const SchemaNodeRef parent = dragged->parent();
        const auto siblings = parent ? siblingsOf(*parent) : std::vector<SchemaNodeRef>{};
        const auto index = indexOf(siblings, dragged->id());
        // If the node is not among its parent's visible children, the drag is abandoned.
        if (!index) {
            dragState_ = Idle{};
            return;
        }
        dragState_ = Dragging{dragged, *index, parent, std::nullopt};
        // The dragged layer is dimmed, and endDrag restores it to full opacity.
        if (auto* draggedLayer = layer(dragged->id())) draggedLayer->setOpacity(0.3);
        ghostCenter_ = contentPoint(point);
        dropIndicator_.reset();
        update();
        return;
    }
    if (auto* dragging = std::get_if<Dragging>(&dragState_)) {
        const QPointF p = contentPoint(point);
        ghostCenter_ = p;
        const auto siblings = siblingsOf(*dragging->parent);
        // The drop index is that of the first sibling, other than the dragged one, whose centre
        // lies below the pointer, or siblings.size() past them all. It counts the dragged node
        // still in place: with A, B, C, dragging A between B and C gives 2.
        std::size_t drop = siblings.size();
        for (std::size_t i = 0; i < siblings.size(); ++i) {
            if (siblings[i]->id() == dragging->node->id()) continue;
            if (siblings[i]->frame().center().y() > p.y()) {
                drop = i;
                break;
            }
        }
        dragging->currentDropIndex = drop;
        updateDropIndicator(drop, *dragging->parent);
        update();
    }
}

void SchemaCanvasView::updateDropIndicator(std::optional<std::size_t> index, const SchemaNodeViewModel& parent) {
    if (!index) return;
    const auto children = siblingsOf(parent);
    const std::size_t i = *index;
    // With children A and B, index 1 puts the line midway between them; for example, A bottom 40
    // and B top 60 gives y 50. The line sits 6 px above the first child or below the last, and at
    // the parent's centre when there are no children.
    double y = parent.frame().center().y();
    if (i == 0) {
        if (!children.empty()) y = children.front()->frame().top() - 6;
    } else if (i >= children.size()) {
        if (!children.empty()) y = children.back()->frame().bottom() + 6;
    } else {
        y = (children[i - 1]->frame().bottom() + children[i]->frame().top()) / 2;
    }
    const double x = children.empty() ? parent.frame().right() + 60 : children.front()->frame().left();
    dropIndicator_ = QRectF(x, y - 1, 200, 2);
}

void SchemaCanvasView::mouseReleaseEvent(QMouseEvent*) {
    if (std::holds_alternative<Pending>(dragState_)) {
        dragState_ = Idle{};
        return;
    }
    auto* dragging = std::get_if<Dragging>(&dragState_);
    if (!dragging) return;
    // No move, or a drop back at the original index, ends the drag without a reorder.
    if (!dragging->currentDropIndex || *dragging->currentDropIndex == dragging->originalIndex) {
        endDrag();
        return;
    }
    const SchemaNodeRef dragged = dragging->node;
    const SchemaNodeRef parent = dragging->parent;
    std::vector<SchemaNodeRef> order = parent->children();
    std::erase_if(order, [&](const SchemaNodeRef& c) { return c->id() == dragged->id(); });
    // The drop index counts the dragged node, so targets past its old slot shift down by one. With
    // A, B, C and A dropped at 2, removing A gives B, C, and inserting at 1 gives B, A, C.
    std::size_t at = dragging->originalIndex < *dragging->currentDropIndex ? *dragging->currentDropIndex - 1
                                                                            : *dragging->currentDropIndex;
    at = std::min(at, order.size());
    order.insert(order.begin() + std::ptrdiff_t(at), dragged);
    // The drag visuals are cleared before the state rewrites the parent's children.
    endDrag();
    if (ComposerState* state = composerState_) state->reorderChildren(parent, order);
}

void SchemaCanvasView::endDrag() {
    if (auto* dragging = std::get_if<Dragging>(&dragState_))
        if (auto* draggedLayer = layer(dragging->node->id())) draggedLayer->setOpacity(1.0);
    ghostCenter_.reset();
    dropIndicator_.reset();
    dragState_ = Idle{};
    update();
}

void SchemaCanvasView::updateHover(QPointF point) {
    ComposerState* state = composerState_;
    const SchemaNodeRef hit = nodeAt(point);
    const SchemaNodeRef previous = state ? state->hoveredNode() : nullptr;
    // Hovered nodes are compared by id; layer flags change only when the hovered node changes, but
    // the state is told on every move.
    const bool same = (!hit && !previous) || (hit && previous && hit->id() == previous->id());
    if (!same) {
        if (previous)
            if (auto* l = layer(previous->id())) l->setHovered(false);
        if (hit)
            if (auto* l = layer(hit->id())) l->setHovered(true);
        update();
    }
    if (state) state->setHoveredNode(hit);
}

bool SchemaCanvasView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // Over empty space, any tip is hidden. Over a node, the tip shows its text, or its warning
        // when the pointer is on the shown warning badge grown by 4 px.
        const SchemaNodeRef hit = nodeAt(help->pos());
        if (!hit) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        QString text = QString::fromStdString(hit->tooltipText());
        if (const auto* l = layer(hit->id()); l && hit->warning() && l->isWarningBadgeShown()) {
            const QPointF local = contentPoint(help->pos()) - l->frame().topLeft();
            if (l->warningBadgeFrame().adjusted(-4, -4, 4, 4).contains(local))
                text = QString::fromStdString(*hit->warning());
        }
        QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

void SchemaCanvasView::afterViewportGesture() {
    ComposerState* state = composerState_;
    // Requires a state. The pan is clamped again, and bumping the token makes the controller's
    // state pass move the overlay; the inline editor is then refitted.
    state->clampPanOffset(QSizeF(size()));
    if (state->actionOverlayNode())
        state->setActionOverlayRepositionToken(state->actionOverlayRepositionToken() + 1);
    positionInlineEditor();
    update();
}

void SchemaCanvasView::wheelEvent(QWheelEvent* event) {
    ComposerState* state = composerState_;
    if (!state) {
        QWidget::wheelEvent(event);
        return;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        // A wheel notch is 120 eighths of a degree; one notch zooms like ten points
        // of a precise scroll.
        const double delta = event->pixelDelta().isNull() ? event->angleDelta().y() / 120.0 * lineScrollFactor
                                                          : double(event->pixelDelta().y());
        // The new scale is clamped to 0.25..4.0, so zooming out further at 0.25 leaves the scale
        // at 0.25.
        state->setScale(std::clamp(state->scale() + delta * zoomStep, 0.25, 4.0));
    } else {
        QPointF delta = QPointF(event->pixelDelta());
        // Without a pixel delta, wheel notches convert on both axes in the same way as for zoom,
        // and the result is added to the pan.
        if (delta.isNull()) delta = QPointF(event->angleDelta()) / 120.0 * lineScrollFactor;
        if (!delta.isNull()) state->setPanOffset(state->panOffset() + delta);
    }
    afterViewportGesture();
    event->accept();
}

void SchemaCanvasView::selectSibling(int offset) {
    ComposerState* state = composerState_;
    const SchemaNodeRef selected = state->selectedNode();
    const SchemaNodeRef parent = selected ? selected->parent() : nullptr;
    if (!parent) return;
    const auto siblings = siblingsOf(*parent);
    const auto index = indexOf(siblings, selected->id());
    if (!index) return;
    const auto next = std::ptrdiff_t(*index) + offset;
    // Moves the selection by offset among visible siblings; at either end the selection stays put.
    if (next >= 0 && next < std::ptrdiff_t(siblings.size())) state->setSelectedNode(siblings[std::size_t(next)]);
}

void SchemaCanvasView::keyPressEvent(QKeyEvent* event) {
    ComposerState* state = composerState_;
    if (!state) {
        QWidget::keyPressEvent(event);
        return;
    }
    const SchemaNodeRef selected = state->selectedNode();
    switch (event->key()) {
    case Qt::Key_Space:
        if (selected) state->toggleExpansion(selected);
        break;
    case Qt::Key_Left:
        // On a node without a parent, Left clears the selection.
        if (selected) state->setSelectedNode(selected->parent());
        break;
    case Qt::Key_Right:
        if (selected && selected->isExpanded() && selected->hasChildren())
            state->setSelectedNode(selected->children().front());
        break;
    case Qt::Key_Down: selectSibling(+1); break;
    case Qt::Key_Up: selectSibling(-1); break;
    // Other keys go to QWidget and are not accepted here.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

} // namespace XSDComposer
