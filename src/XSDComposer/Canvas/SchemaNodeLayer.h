#pragma once

#include "XSDComposer/Model/SchemaNodeViewModel.h"

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

namespace XSDComposer {

// The look of one node box on the canvas: what configure() took from the node, laid
// out in the box's own coordinates (top-left at 0, 0; y down), and painted by paint().
// The canvas keeps one per visible node, keyed by the node's id, moves it to the
// node's frame and reconfigures it on every refresh; the export paints the same
// layers, so the picture and the screen cannot drift apart.
class SchemaNodeLayer {
public:
    explicit SchemaNodeLayer(const SchemaNodeViewModel& node);

    const Platform::UUID& nodeID() const { return nodeID_; }
    SchemaNodeKind kind() const { return kind_; }

    // Restyles from the node for the given appearance; cheap enough for every refresh.
    void configure(const SchemaNodeViewModel& node, bool isDark);
    // The box in content coordinates; the canvas sets it from the node's frame.
    const QRectF& frame() const { return frame_; }
    void setFrame(const QRectF& frame) { frame_ = frame; }
    // Paints the box at its frame, in content coordinates.
    void paint(QPainter& painter) const;

    bool isHovered() const { return isHovered_; }
    // Grows the box by one percent about its centre while the pointer is on it.
    void setHovered(bool hovered) { isHovered_ = hovered; }
    bool isSelectedState() const { return isSelectedState_; }
    // Set while the inline editor covers the name; configure keeps it hidden.
    bool isNameLabelHidden() const { return isNameLabelHidden_; }
    void setNameLabelHidden(bool hidden) { isNameLabelHidden_ = hidden; }
    // Whole-box opacity: the dragged node fades while its ghost follows the pointer.
    double opacity() const { return opacity_; }
    void setOpacity(double opacity) { opacity_ = opacity; }

    // In box coordinates.
    const QRectF& nameLabelFrame() const { return nameFrame_; }
    const QRectF& warningBadgeFrame() const { return warningFrame_; }
    bool isWarningBadgeShown() const { return hasWarning_; }
    bool isExpandIndicatorShown() const { return hasExpandIndicator_; }
    bool isReferenceArrowShown() const { return hasRefArrow_; }
    bool isPlaceholderBorderShown() const { return isPlaceholder_; }
    bool isTypeLabelShown() const { return !typeText_.isEmpty(); }
    double borderWidth() const { return borderWidth_; }
    const QColor& borderColor() const { return borderColor_; }
    double backgroundOpacity() const { return backgroundOpacity_; }
    const QString& nameText() const { return nameText_; }

    // A named symbol drawn in one colour at a point size; null for an unknown name.
    static QPixmap symbolImage(const QString& name, const QColor& color, double pointSize);
    static QFont nameFont(SchemaNodeKind kind);

private:
    Platform::UUID nodeID_;
    SchemaNodeKind kind_;
    QRectF frame_;
    QSizeF size_;
    bool isDark_ = false;
    bool isHovered_ = false;
    bool isSelectedState_ = false;
    bool isNameLabelHidden_ = false;
    double opacity_ = 1.0;

    QColor accent_;
    QColor borderColor_;
    double borderWidth_ = 0;
    double backgroundOpacity_ = 1.0;
    bool isPlaceholder_ = false;
    bool hasRefArrow_ = false;
    bool hasExpandIndicator_ = false;
    bool isExpanded_ = true;
    bool hasWarning_ = false;
    QString iconName_;
    std::string sourceName_;
    std::optional<std::string> sourceTypeName_;
    std::optional<std::string> sourceOccurrence_;
    bool sourceIsReference_ = false;
    QString nameText_;
    QString typeText_;
    QString occurrenceText_;
    QRectF iconFrame_;
    QRectF nameFrame_;
    QRectF typeFrame_;
    QRectF refArrowFrame_;
    QRectF expandFrame_;
    QRectF occurrenceFrame_;
    QRectF warningFrame_;
};

} // namespace XSDComposer
