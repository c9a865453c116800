/*
 * Keeps a SchemaCanvasView in step with ComposerState. The constructor creates the canvas, gives
 * it the state, registers an export drawing and subscribes to the state's signals. Zoom and pan
 * signals go through scheduleViewport, which queues applyViewport. Every other watched signal goes
 * through scheduleState, which queues syncPopoverAndInlineEdit. Each path has its own flag, so any
 * burst of signals before the queued call runs produces one call. The sync pass rebuilds the
 * canvas roots, places or drops the action overlay, and opens or closes the inline editor to match
 * the state.
 */
#include "XSDComposer/Canvas/SchemaCanvasViewController.h"

#include "XSDComposer/Canvas/NodeActionOverlay.h"
#include "XSDComposer/Canvas/SchemaCanvasView.h"
#include "XSDComposer/State/ComposerState.h"

#include <QResizeEvent>

namespace XSDComposer {

namespace {

// The export asks the canvas only while it lives; the state holds this weakly.
class CanvasExportDrawing final : public ExportDrawing {
public:
    explicit CanvasExportDrawing(SchemaCanvasView* canvas) : canvas_(canvas) {}
    std::optional<QRectF> exportContentBounds() const override {
        return canvas_ ? canvas_->exportContentBounds() : std::nullopt;
    }
    void drawForExport(QPainter& painter) const override {
        if (canvas_) canvas_->drawForExport(painter);
    }

private:
    // QPointer becomes null once the canvas is destroyed, so both overrides then return nullopt
    // bounds or draw nothing instead of touching a deleted widget.
    QPointer<SchemaCanvasView> canvas_;
};

} // namespace

SchemaCanvasViewController::SchemaCanvasViewController(ComposerState& state, QWidget* parent)
    : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("composer.canvas"));
    canvas_ = new SchemaCanvasView(this);
    canvas_->setComposerState(&state_);
    // The controller owns the drawing through exportDrawing_ and installs this same instance again
    // on every show event.
    exportDrawing_ = std::make_shared<CanvasExportDrawing>(canvas_);
    state_.installExportDrawing(exportDrawing_);

    // Zoom and pan only move what is already drawn, so they take the lighter viewport path rather
    // than a full render.
    for (auto signal : {&ComposerState::scaleChanged, &ComposerState::panOffsetChanged})
        connect(&state_, signal, this, &SchemaCanvasViewController::scheduleViewport);
    // Each of these funnels into one state pass that reads the state's current values, so which
    // signal fired, or how many fired, does not change the result.
    for (auto signal : {&ComposerState::globalDefinitionsChanged, &ComposerState::selectedNodeChanged,
                        &ComposerState::hoveredNodeChanged, &ComposerState::needsLayoutChanged,
                        &ComposerState::needsResetPanChanged, &ComposerState::activeRootNodeChanged,
                        &ComposerState::actionOverlayNodeChanged, &ComposerState::actionOverlayRepositionTokenChanged,
                        &ComposerState::inlineEditingNodeChanged, &ComposerState::pendingInlineEditNodeChanged})
        connect(&state_, signal, this, &SchemaCanvasViewController::scheduleState);
    // This initial draw shows the active root before any signal arrives, which leaves renderCount_
    // at 1 after construction.
    render();
}

SchemaCanvasViewController::~SchemaCanvasViewController() = default;

void SchemaCanvasViewController::scheduleState() {
    // Coalescing: while a pass is queued, further signals return here; for example, selection and
    // hover changing in the same handler produce one render.
    if (stateScheduled_) return;
    stateScheduled_ = true;
    // This is a queued call with this as its context, so the lambda runs on a later event-loop
    // turn and is not run if the controller is destroyed first.
    QMetaObject::invokeMethod(this, [this] {
        // Changes the handler itself makes (the canvas consuming needsLayout) are
        // already drawn, so they schedule nothing further.
        syncPopoverAndInlineEdit();
        stateScheduled_ = false;
    }, Qt::QueuedConnection);
}

void SchemaCanvasViewController::scheduleViewport() {
    if (viewportScheduled_) return;
    viewportScheduled_ = true;
    QMetaObject::invokeMethod(this, [this] {
        applyViewport();
        viewportScheduled_ = false;
    }, Qt::QueuedConnection);
}

// Applies zoom and pan without rebuilding the roots, then moves the inline editor and the overlay
// so they follow their node.
void SchemaCanvasViewController::applyViewport() {
    canvas_->applyViewportTransform();
    canvas_->positionInlineEditor();
    updateActionPopover();
}

// cachedRoots, which nodeAt also searches, is rebuilt here with at most one entry: the active
// root, or nothing when the state has none.
void SchemaCanvasViewController::render() {
    canvas_->cachedRoots.clear();
    if (state_.activeRootNode()) canvas_->cachedRoots.push_back(state_.activeRootNode());
    canvas_->refresh();
    // Counts every call, whatever its caller.
    ++renderCount_;
}

void SchemaCanvasViewController::syncPopoverAndInlineEdit() {
    // A pending inline edit drops the overlay before rendering; updateActionPopover below then
    // builds a new one only if the state still names an overlay node.
    if (state_.pendingInlineEditNode() && overlay_) {
        overlay_->deleteLater();
        overlay_ = nullptr;
    }
    // The render comes first, so the overlay and editor steps that follow see the refreshed
    // canvas.
    render();
    updateActionPopover();
    const SchemaNodeRef editing = state_.inlineEditingNode();
    if (editing) {
        // The editor only begins when the canvas is editing a different node or none;
        // beginInlineEdit rebuilds the field from the node's name, so repeated passes would
        // otherwise throw away typed text.
        if (canvas_->inlineEditNodeID() != editing->id()) canvas_->beginInlineEdit(editing);
    } else {
        canvas_->endInlineEdit();
    }
}

// Keeps at most one overlay: no node hides and deletes it, a different node replaces it, and the
// same node reuses it and only moves it.
void SchemaCanvasViewController::updateActionPopover() {
    const SchemaNodeRef node = state_.actionOverlayNode();
    if (!node) {
        if (overlay_) {
            overlay_->hide();
            overlay_->deleteLater();
            overlay_ = nullptr;
        }
        return;
    }
    if (overlay_ && overlay_->node() != node) {
        overlay_->deleteLater();
        overlay_ = nullptr;
    }
    if (!overlay_) {
        overlay_ = new NodeActionOverlay(node, state_, this);
        // The overlay is sized here so width() and height() below are valid before its first show.
        overlay_->adjustSize();
    }
    // Below the node, kept inside the canvas where it fits.
    const QRectF rect = canvas_->viewRect(*node);
    // The overlay is centred 6 px under the node: for a rect spanning x 100..200 with bottom 50
    // and an overlay 80 wide, this gives (110, 56).
    QPoint at(int(rect.center().x() - overlay_->width() / 2.0), int(rect.bottom() + 6));
    // The overlay keeps a 4 px margin; for example, width 300 with an 80-wide overlay allows x in
    // 4..216. The std::max keeps the upper bound at least 4 when the overlay is wider than the
    // widget, so x pins to 4.
    at.setX(std::clamp(at.x(), 4, std::max(4, width() - overlay_->width() - 4)));
    // The overlay flips above the node only when it would overflow the bottom and fits above: for
    // height 400, rect top 350 and bottom 380, and an overlay 40 high, 386+40 exceeds 400, so y
    // becomes 304. Otherwise it stays below even if clipped.
    if (at.y() + overlay_->height() > height() && rect.top() - overlay_->height() - 6 >= 0)
        at.setY(int(rect.top()) - overlay_->height() - 6);
    overlay_->move(at);
    overlay_->show();
    overlay_->raise();
}

void SchemaCanvasViewController::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The extra render happens only if the canvas had an empty size before this resize.
    const bool firstSize = canvas_->size().isEmpty();
    canvas_->setGeometry(rect());
    if (firstSize) render();
    // The allowed pan range depends on the view size, so it is clamped again on every resize.
    state_.clampPanOffset(QSizeF(size()));
}

void SchemaCanvasViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Registering the same drawing again on each show makes the state refer to this canvas even if
    // another drawing was installed since.
    state_.installExportDrawing(exportDrawing_);
    // The flag is set before render so the refresh that render triggers sees it.
    canvas_->needsConnectorUpdate = true;
    render();
}

} // namespace XSDComposer
