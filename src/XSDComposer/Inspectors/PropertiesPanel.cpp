/*
 * Lays out the right-hand pane and follows the composer's selection. The constructor builds the
 * header, the divider, a scroll area over a content column that ends in a stretch, and the centred
 * hint. It then connects selectedNodeChanged to showSelection and runs it once, so the pane starts
 * in step. showSelection switches between the hint and the header with the scroll area, builds an
 * inspector through the registry's factory when the kind changes, and hands every selected node to
 * the inspector. dropInspector retires the old inspector.
 */
#include "XSDComposer/Inspectors/PropertiesPanel.h"

#include "XSDComposer/Canvas/ComposerView.h"
#include "XSDComposer/Inspectors/InspectorRegistry.h"
#include "XSDComposer/Inspectors/NodeInspector.h"
#include "XSDComposer/Inspectors/PropertyViews.h"
#include "XSDComposer/State/ComposerState.h"

#include "SharedUI/NodeSymbols.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace XSDComposer {

namespace {

QLabel* hintLine(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Plain text, so the hint is never read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(font);
    InspectorStyle::setTextColor(*label, color);
    return label;
}

} // namespace

PropertiesPanel::PropertiesPanel(ComposerState& composerState, QWidget* parent)
    : QWidget(parent), composerState_(composerState), header_(new QWidget(this)), headerIcon_(new QLabel(header_)),
      headerTitle_(new QLabel(header_)), divider_(new QFrame(this)), scroll_(new QScrollArea(this)),
      content_(new QWidget), hint_(new QWidget(this)) {
    // The panel fills its own Base background. The viewport and the content fill nothing, so the
    // panel's colour shows through behind the inspector.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);

    header_->setObjectName(QString::fromUtf8(ComposerAccessibility::propertiesHeader));
    auto* headerRow = new QHBoxLayout(header_);
    headerRow->setContentsMargins(12, 12, 12, 12);
    const QIcon symbol = SharedUI::NodeSymbols::icon("slider.horizontal.2.square");
    headerIcon_->setPixmap(
        SharedUI::NodeSymbols::tintedPixmap(symbol, 16, devicePixelRatioF(), InspectorStyle::secondaryLabel(*this)));
    headerTitle_->setTextFormat(Qt::PlainText);
    headerTitle_->setFont(InspectorStyle::headline());
    headerRow->addWidget(headerIcon_, 0, Qt::AlignVCenter);
    headerRow->addWidget(headerTitle_, 0, Qt::AlignVCenter);
    headerRow->addStretch(1);

    static_cast<QFrame*>(divider_)->setFrameShape(QFrame::HLine);
    static_cast<QFrame*>(divider_)->setFrameShadow(QFrame::Plain);
    divider_->setForegroundRole(QPalette::Mid);

    scroll_->setObjectName(QStringLiteral("composer.properties.scroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // With a resizable widget and no horizontal bar, the content takes the viewport's width: rows
    // narrow instead of scrolling sideways.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->viewport()->setAutoFillBackground(false);
    content_->setAutoFillBackground(false);
    auto* contentColumn = new QVBoxLayout(content_);
    contentColumn->setContentsMargins(12, 12, 12, 12);
    contentColumn->setSpacing(12);
    // The stretch stays last, so an inspector inserted at index 0 sits at the top with the slack
    // below it.
    contentColumn->addStretch(1);
    scroll_->setWidget(content_);

    auto* hintColumn = new QVBoxLayout(hint_);
    hintColumn->addStretch(1);
    hintColumn->addWidget(hintLine(QStringLiteral("No Selection"), QApplication::font(),
                                   InspectorStyle::secondaryLabel(*this), hint_));
    hintColumn->addWidget(hintLine(QStringLiteral("Select a node to view its properties."), InspectorStyle::caption(),
                                   InspectorStyle::tertiaryLabel(*this), hint_));
    hintColumn->addStretch(1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header_);
    column->addWidget(divider_);
    column->addWidget(scroll_, 1);
    // The scroll area and the hint share stretch 1. showSelection keeps exactly one of them
    // visible.
    column->addWidget(hint_, 1);

    connect(&composerState_, &ComposerState::selectedNodeChanged, this, &PropertiesPanel::showSelection);
    showSelection();
}

NodeInspector* PropertiesPanel::inspector() const { return inspector_.data(); }

void PropertiesPanel::dropInspector() {
    if (!inspector_) return;
    NodeInspector* leaving = inspector_;
    // Clearing inspector_ and the kind first makes the next showSelection build a fresh inspector.
    // Taking away the parent removes the widget from content_'s layout at once.
    inspector_ = nullptr;
    inspectorKind_.reset();
    // Deleted later: the change that leads here may run inside one of its rows' handlers.
    leaving->hide();
    leaving->setParent(nullptr);
    leaving->deleteLater();
}

void PropertiesPanel::showSelection() {
    const SchemaNodeRef node = composerState_.selectedNode();
    const bool selected = node != nullptr;
    header_->setVisible(selected);
    divider_->setVisible(selected);
    scroll_->setVisible(selected);
    hint_->setVisible(!selected);
    if (!selected) {
        dropInspector();
        return;
    }
    headerTitle_->setText(QString::fromUtf8(node->kind().displayName().data(),
                                            static_cast<qsizetype>(node->kind().displayName().size())));
    // Two nodes of one kind selected in turn reuse the inspector; a node of another kind replaces
    // it.
    if (!inspector_ || inspectorKind_ != node->kind()) {
        dropInspector();
        inspector_ = inspectorFactory(node->kind())(composerState_, content_);
        inspectorKind_ = node->kind();
        // Index 0 puts the inspector above the column's closing stretch.
        static_cast<QVBoxLayout*>(content_->layout())->insertWidget(0, inspector_);
        inspector_->show();
    }
    // Runs for every selection change, including a node of the kind already shown.
    inspector_->setNode(node);
}

} // namespace XSDComposer
