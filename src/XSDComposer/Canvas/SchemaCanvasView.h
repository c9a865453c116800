#pragma once

#include "XSDComposer/Canvas/ConnectorRenderer.h"
#include "XSDComposer/Canvas/ScopeEnclosureRenderer.h"
#include "XSDComposer/Canvas/SchemaNodeLayer.h"
#include "XSDComposer/Canvas/TreeLayoutEngine.h"
#include "XSDComposer/State/ExportDrawing.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <unordered_map>
#include <variant>
#include <vector>

class QComboBox;
class QLineEdit;

namespace XSDComposer {

class ComposerState;

// What the inline editor asks when a typed name cannot be written.
class InlineEditPrompts {
public:
    enum class Choice { revert, continueEditing };
    virtual ~InlineEditPrompts() = default;
    virtual Choice askInvalidName(QWidget* parent, const QString& title, const QString& message) = 0;
    // A warning message box with "Revert" and "Continue Editing".
    static std::unique_ptr<InlineEditPrompts> alert();
};

// The schema diagram: the active root's visible tree as boxes joined by curves and
// framed by scope enclosures, zoomed and panned as one picture. It is driven, not
// self-observing: its controller sets cachedRoots and calls refresh() after the
// composer state changed; gestures are written back into the state.
//
// One painting path serves the screen and the export: paintDiagram() draws the
// connectors, the enclosures and the node layers in content coordinates.
class SchemaCanvasView : public QWidget, public ExportDrawing {
    Q_OBJECT

public:
    struct Idle {};
    struct Pending {
        SchemaNodeRef node;
        QPointF startPoint;
    };
    struct Dragging {
        SchemaNodeRef node;
        std::size_t originalIndex;
        SchemaNodeRef parent;
        std::optional<std::size_t> currentDropIndex;
    };
    using DragState = std::variant<Idle, Pending, Dragging>;

    static constexpr double dragThreshold = 5.0;
    static constexpr double zoomStep = 0.01;
    static constexpr double lineScrollFactor = 10;

    explicit SchemaCanvasView(QWidget* parent = nullptr);
    ~SchemaCanvasView() override;

    void setComposerState(ComposerState* state) { composerState_ = state; }
    ComposerState* composerState() const { return composerState_.data(); }
    void setInlineEditPrompts(std::unique_ptr<InlineEditPrompts> prompts) { prompts_ = std::move(prompts); }

    std::vector<SchemaNodeRef> cachedRoots;
    bool needsConnectorUpdate = true;

    // Brings layout, layers, connectors and enclosures in line with the state.
    void refresh();
    // Only the zoom and pan changed.
    void applyViewportTransform();
    QRectF viewRect(const SchemaNodeViewModel& node) const;
    static SchemaNodeRef node(const Platform::UUID& id, const std::vector<SchemaNodeRef>& nodes);
    bool isDark() const;

    const std::unordered_map<Platform::UUID, std::unique_ptr<SchemaNodeLayer>>& nodeLayers() const {
        return nodeLayers_;
    }
    SchemaNodeLayer* layer(const Platform::UUID& id) const;
    const std::vector<ScopeEnclosure>& scopeEnclosures() const { return enclosures_; }
    const std::vector<QPainterPath>& connectorPaths() const { return connectors_; }
    const DragState& dragState() const { return dragState_; }
    std::optional<QRectF> dropIndicatorFrame() const { return dropIndicator_; }

    // Content coordinates of a view point and back.
    QPointF contentPoint(QPointF viewPoint) const;
    SchemaNodeRef nodeAt(QPointF viewPoint) const;
    bool isOnExpandIndicator(const SchemaNodeViewModel& node, QPointF viewPoint) const;

    // ---- Inline editing ----
    void beginInlineEdit(const SchemaNodeRef& node);
    void endInlineEdit();
    bool commitInlineEdit();
    bool isInlineEditing(const Platform::UUID& id) const;
    void positionInlineEditor();
    const std::optional<Platform::UUID>& inlineEditNodeID() const { return inlineEditNodeID_; }
    QLineEdit* inlineTextField() const { return inlineTextField_; }
    QComboBox* inlinePopUpButton() const { return inlinePopUpButton_; }

    // ---- Export ----
    std::optional<QRectF> exportContentBounds() const override;
    void drawForExport(QPainter& painter) const override;

    // Connectors, enclosures and boxes, in content coordinates.
    void paintDiagram(QPainter& painter, const QColor& connectorColor) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutTree(const std::vector<SchemaNodeRef>& roots);
    void syncNodeLayers(const std::vector<SchemaNodeRef>& roots, bool isDark);
    void rebuildConnectorsAndEnclosures(const std::vector<SchemaNodeRef>& roots);
    void appearanceChanged();

    void pressAt(QPointF point, Qt::MouseButton button, bool doubleClick);
    void updateHover(QPointF point);
    void selectSibling(int offset);
    void updateDropIndicator(std::optional<std::size_t> index, const SchemaNodeViewModel& parent);
    void endDrag();
    void afterViewportGesture();
    static bool isDraggable(const SchemaNodeViewModel& node);

    void reattachInlineEditor();
    void startPendingInlineEdit();
    void removeInlineEditor();
    void makeInlineTextField(const SchemaNodeViewModel& node, QRectF frame);
    void showReferencePicker(const SchemaNodeViewModel& node, QRectF frame);
    void referencePickerChanged(const QString& title);
    void applyReferenceChoice(const std::string& name, const SchemaNodeRef& node);
    QRectF inlineControlFrame() const;
    QRectF nameLabelContentRect(const SchemaNodeLayer& layer) const;

    QPointer<ComposerState> composerState_;
    std::unique_ptr<InlineEditPrompts> prompts_;
    TreeLayoutEngine layoutEngine_;
    ScopeEnclosureRenderer scopeRenderer_;
    std::unordered_map<Platform::UUID, std::unique_ptr<SchemaNodeLayer>> nodeLayers_;
    std::vector<Platform::UUID> layerOrder_;
    std::vector<ScopeEnclosure> enclosures_;
    std::vector<QPainterPath> connectors_;

    QLineEdit* inlineTextField_ = nullptr;
    QComboBox* inlinePopUpButton_ = nullptr;
    std::optional<Platform::UUID> inlineEditNodeID_;
    std::optional<std::string> inlineEditOriginalName_;
    QRectF inlineEditContentRect_;
    bool isEndingInlineEdit_ = false;

    DragState dragState_;
    std::optional<QPointF> ghostCenter_;
    std::optional<QRectF> dropIndicator_;
};

} // namespace XSDComposer
