#pragma once

#include "XSDComposer/Canvas/NodeActionOverlay.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace XSDComposer {

class ComposerState;
class ExportDrawing;
class SchemaCanvasView;

// Hosts the canvas and keeps it in step with the composer state: it watches the
// state's canvas properties, runs one redraw per turn of the event loop however many
// of them changed, applies zoom and pan alone when only they changed, shows the
// action overlay under the node the state names, opens and closes the inline editor,
// and gives the state the canvas's export drawing.
class SchemaCanvasViewController : public QWidget {
    Q_OBJECT

public:
    explicit SchemaCanvasViewController(ComposerState& state, QWidget* parent = nullptr);
    ~SchemaCanvasViewController() override;

    SchemaCanvasView* canvasView() const { return canvas_; }
    NodeActionOverlay* actionOverlay() const { return overlay_; }
    // How many redraws the state changes caused; tests check the coalescing with it.
    int renderCount() const { return renderCount_; }

    void render();
    void updateActionPopover();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void scheduleState();
    void scheduleViewport();
    void syncPopoverAndInlineEdit();
    void applyViewport();

    ComposerState& state_;
    SchemaCanvasView* canvas_ = nullptr;
    QPointer<NodeActionOverlay> overlay_;
    std::shared_ptr<const ExportDrawing> exportDrawing_;
    bool stateScheduled_ = false;
    bool viewportScheduled_ = false;
    int renderCount_ = 0;
};

} // namespace XSDComposer
