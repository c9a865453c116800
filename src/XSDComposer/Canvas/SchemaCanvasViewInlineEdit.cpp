// Renaming and re-pointing references in place: a borderless field or a pop-up laid
// over the node's name label at the canvas's zoom.
#include "XSDComposer/Canvas/SchemaCanvasView.h"

#include "XSDComposer/Canvas/CanvasColors.h"
#include "XSDComposer/Canvas/NodeActionRules.h"
#include "XSDComposer/State/ComposerState.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace XSDComposer {

namespace {

// This is a prompt-only first item; referencePickerChanged ignores it, so choosing it changes
// nothing.
const QString selectReferenceTitle = QStringLiteral("Select a reference…");

// A modal warning whose default button is Revert; any outcome other than Revert being clicked
// yields continueEditing.
class AlertPrompts final : public InlineEditPrompts {
public:
    Choice askInvalidName(QWidget* parent, const QString& title, const QString& message) override {
        QMessageBox box(QMessageBox::Warning, title, message, QMessageBox::NoButton, parent);
        QPushButton* revert = box.addButton(QStringLiteral("Revert"), QMessageBox::AcceptRole);
        box.addButton(QStringLiteral("Continue Editing"), QMessageBox::RejectRole);
        box.setDefaultButton(revert);
        box.exec();
        return box.clickedButton() == revert ? Choice::revert : Choice::continueEditing;
    }
};

// Trims only spaces and tabs, not newlines: "\t ab c " becomes "ab c", and an all-blank string
// becomes empty.
std::string trimSpacesAndTabs(std::string text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Returns empty both for a null element and for one without a ref attribute.
template <class Element> std::string refOf(const Element& element) {
    if (!element) return {};
    const std::string* ref = element->attribute("ref");
    return ref ? *ref : std::string();
}

// For element and attribute nodes, reads the ref attribute of the wrapped XSD element; group kinds
// use the view model's referenceName. Other kinds and missing wrappers give an empty string.
std::string currentReference(const SchemaNodeViewModel& node) {
    switch (node.kind().kind()) {
    case SchemaNodeKind::element:
        return refOf(node.wrapperElement() ? node.wrapperElement()->element() : nullptr);
    case SchemaNodeKind::attribute:
        return refOf(node.wrapperAttribute() ? node.wrapperAttribute()->element() : nullptr);
    case SchemaNodeKind::group:
    case SchemaNodeKind::attributeGroup: return node.referenceName().value_or("");
    default: return {};
    }
}

} // namespace

// Factory for the message-box implementation of the prompts that commitInlineEdit consults through
// prompts_.
std::unique_ptr<InlineEditPrompts> InlineEditPrompts::alert() { return std::make_unique<AlertPrompts>(); }

// True only while this id is recorded and a control still exists; removeInlineEditor clears both.
bool SchemaCanvasView::isInlineEditing(const Platform::UUID& id) const {
    return inlineEditNodeID_ == id && (inlineTextField_ || inlinePopUpButton_);
}

// The label frame is relative to its layer; offsetting it by the layer origin gives content
// coordinates.
QRectF SchemaCanvasView::nameLabelContentRect(const SchemaNodeLayer& nodeLayer) const {
    return nodeLayer.nameLabelFrame().translated(nodeLayer.frame().topLeft());
}

// Maps content to view coordinates as scale*value + pan on each axis. For example, scale 2, pan
// (10,-5) and rect (30,40,50,12) give (70,75,100,24). Without a state, the identity mapping is
// used.
QRectF SchemaCanvasView::inlineControlFrame() const {
    const double s = composerState_ ? composerState_->scale() : 1.0;
    const QPointF pan = composerState_ ? composerState_->panOffset() : QPointF();
    const QRectF& r = inlineEditContentRect_;
    return QRectF(s * r.x() + pan.x(), s * r.y() + pan.y(), s * r.width(), s * r.height());
}

void SchemaCanvasView::beginInlineEdit(const SchemaNodeRef& node) {
    // Any previous control is torn down first, so at most one inline control exists; with no state
    // or no layer for the node, nothing else happens.
    removeInlineEditor();
    auto* nodeLayer = node ? layer(node->id()) : nullptr;
    if (!composerState_ || !nodeLayer) return;
    inlineEditContentRect_ = nameLabelContentRect(*nodeLayer);
    // The label is hidden so the control laid over the same rect does not show text beneath it;
    // removeInlineEditor shows the label again.
    nodeLayer->setNameLabelHidden(true);
    inlineEditNodeID_ = node->id();
    // The original name is kept for commitInlineEdit's unchanged check and for its revert prompt.
    inlineEditOriginalName_ = node->name();
    const QRectF frame = inlineControlFrame();
    const auto kind = node->kind().kind();
    // References get a picker of target names instead of a text field. A reference of any other
    // kind ends the edit at once, which also clears the state's editing node.
    if (node->isReference()) {
        if (kind == SchemaNodeKind::element || kind == SchemaNodeKind::attribute || kind == SchemaNodeKind::group ||
            kind == SchemaNodeKind::attributeGroup)
            showReferencePicker(*node, frame);
        else
            endInlineEdit();
    } else {
        makeInlineTextField(*node, frame);
    }
    update();
}

static QFont scaledNameFont(double scale) {
    QFont font = SchemaNodeLayer::nameFont(SchemaNodeKind::element);
    // Returns the 12 px name font scaled by zoom, never below 1 px: scale 0.25 gives 3 px and
    // scale 1.5 gives 18 px.
    font.setPixelSize(std::max(1, int(std::lround(12 * scale))));
    return font;
}

void SchemaCanvasView::makeInlineTextField(const SchemaNodeViewModel& node, QRectF frame) {
    auto* field = new QLineEdit(QString::fromStdString(node.name()), this);
    field->setObjectName(QStringLiteral("composer.inlineedit.field"));
    // The field is frameless, has no margins and uses the canvas box colours, so it reads as the
    // label itself.
    field->setFrame(false);
    field->setTextMargins(0, 0, 0, 0);
    field->setFont(scaledNameFont(composerState_->scale()));
    field->setGeometry(frame.toAlignedRect());
    QPalette pal = field->palette();
    pal.setColor(QPalette::Base, CanvasColors::boxFill(isDark()));
    pal.setColor(QPalette::Text, CanvasColors::label(isDark()));
    field->setPalette(pal);
    // The canvas filters the field's keys so Escape can cancel the edit; see eventFilter.
    field->installEventFilter(this);
    // The bool result is not needed here, because commitInlineEdit itself either ends the edit or
    // refocuses the field.
    connect(field, &QLineEdit::returnPressed, this, [this] { commitInlineEdit(); });
    inlineTextField_ = field;
    field->show();
    // The whole name is selected so that typing replaces it.
    field->selectAll();
    field->setFocus(Qt::OtherFocusReason);
}

void SchemaCanvasView::showReferencePicker(const SchemaNodeViewModel& node, QRectF frame) {
    ComposerState* state = composerState_;
    if (!state) return;
    std::vector<std::string> names;
    // Each reference kind lists its own target names; any other kind returns before a control is
    // created.
    switch (node.kind().kind()) {
    case SchemaNodeKind::element: names = state->elementReferenceNames(); break;
    case SchemaNodeKind::attribute: names = state->attributeReferenceNames(); break;
    case SchemaNodeKind::group: names = state->groupReferenceNames(); break;
    case SchemaNodeKind::attributeGroup: names = state->attributeGroupReferenceNames(); break;
    default: return;
    }
    auto* popup = new QComboBox(this);
    popup->setFont(scaledNameFont(state->scale()));
    popup->setGeometry(frame.toAlignedRect());
    // A placeholder opens on the prompt item, so no real target is preselected.
    if (node.isPlaceholder()) popup->addItem(selectReferenceTitle);
    for (const auto& name : names) popup->addItem(QString::fromStdString(name));
    if (!node.isPlaceholder()) {
        const std::string current = currentReference(node);
        // findText returns -1 when the current target is not listed, which leaves the box with no
        // current item.
        if (!current.empty()) popup->setCurrentIndex(popup->findText(QString::fromStdString(current)));
    }
    // activated fires only on a user choice, not on the setCurrentIndex above, so merely opening
    // the picker changes nothing.
    connect(popup, &QComboBox::activated, this, [this, popup](int index) {
        referencePickerChanged(popup->itemText(index));
    });
    inlinePopUpButton_ = popup;
    popup->show();
}

void SchemaCanvasView::referencePickerChanged(const QString& title) {
    ComposerState* state = composerState_;
    // There are two paths below: a placeholder gets a reference added through the state, while an
    // existing reference has its target changed and the node is then selected again.
    if (!state || !state->inlineEditingNode() || title.isEmpty() || title == selectReferenceTitle) return;
    const SchemaNodeRef node = state->inlineEditingNode();
    if (node->isPlaceholder()) {
        removeInlineEditor();
        state->setInlineEditingNode(nullptr);
        state->addReference(node, title.toStdString());
        return;
    }
    // The state key is taken before the change, and the node is found again by that key afterwards
    // instead of reusing node, so the selection lands on the view model now in the active root's
    // tree.
    const std::string key = node->stateKey();
    applyReferenceChoice(title.toStdString(), node);
    removeInlineEditor();
    state->setInlineEditingNode(nullptr);
    if (const auto& root = state->activeRootNode())
        if (auto found = ComposerState::findNode(key, {root})) state->setSelectedNode(found);
}

void SchemaCanvasView::applyReferenceChoice(const std::string& name, const SchemaNodeRef& node) {
    // Choosing the current target issues no change; each kind routes to its own state method.
    if (name == currentReference(*node)) return;
    ComposerState* state = composerState_;
    switch (node->kind().kind()) {
    case SchemaNodeKind::element: state->changeElementReference(node, name); break;
    case SchemaNodeKind::attribute: state->changeAttributeReference(node, name); break;
    case SchemaNodeKind::group: state->changeGroupReference(node, name); break;
    case SchemaNodeKind::attributeGroup: state->changeAttributeGroupReference(node, name); break;
    default: break;
    }
}

// Returns true when the edit has ended (unchanged, renamed or reverted) and false when it stays
// open, which lets pressAt drop a click while an invalid name is still in the field.
bool SchemaCanvasView::commitInlineEdit() {
    ComposerState* state = composerState_;
    if (!inlineTextField_ || !state || !state->inlineEditingNode() || !inlineEditOriginalName_) return false;
    const std::string text = trimSpacesAndTabs(inlineTextField_->text().toStdString());
    // Text that is unchanged after trimming ends the edit with no rename; for example, "  name "
    // against an original "name".
    if (text == *inlineEditOriginalName_) {
        endInlineEdit();
        return true;
    }
    if (isValidXMLName(text)) {
        state->renameNode(state->inlineEditingNode(), text);
        endInlineEdit();
        return true;
    }
    const QString message = QStringLiteral("\"%1\" is not a valid XML element name. Revert to \"%2\"?")
                                .arg(QString::fromStdString(text), QString::fromStdString(*inlineEditOriginalName_));
    // For an invalid name, Revert closes the edit without renaming; Continue keeps the field open,
    // and the method returns false.
    if (prompts_->askInvalidName(this, QStringLiteral("Invalid Name"), message) == InlineEditPrompts::Choice::revert) {
        endInlineEdit();
        return true;
    }
    // This is checked again because the modal prompt ran its own event loop, during which the
    // field may have been removed.
    if (inlineTextField_) inlineTextField_->setFocus(Qt::OtherFocusReason);
    return false;
}

void SchemaCanvasView::endInlineEdit() {
    // Any call reached while this one is running returns at once, so the teardown and the state
    // reset happen once.
    if (isEndingInlineEdit_) return;
    isEndingInlineEdit_ = true;
    removeInlineEditor();
    if (ComposerState* state = composerState_) {
        // The state is asked to discard a placeholder whichever way the edit ended.
        state->discardPlaceholder();
        state->setInlineEditingNode(nullptr);
    }
    isEndingInlineEdit_ = false;
}

void SchemaCanvasView::removeInlineEditor() {
    // This is visual teardown only: it shows the label again, removes any control and clears the
    // recorded id, name and rect, but never touches the state's editing node.
    if (inlineEditNodeID_)
        if (auto* nodeLayer = layer(*inlineEditNodeID_)) nodeLayer->setNameLabelHidden(false);
    // Deleted later: removal may come from the field's own return signal.
    if (inlineTextField_) {
        // The filter is removed first so no Escape reaches eventFilter for a field that is being
        // deleted.
        inlineTextField_->removeEventFilter(this);
        inlineTextField_->hide();
        inlineTextField_->deleteLater();
        inlineTextField_ = nullptr;
    }
    if (inlinePopUpButton_) {
        inlinePopUpButton_->hide();
        inlinePopUpButton_->deleteLater();
        inlinePopUpButton_ = nullptr;
    }
    inlineEditNodeID_.reset();
    inlineEditOriginalName_.reset();
    inlineEditContentRect_ = QRectF();
    update();
}

bool SchemaCanvasView::eventFilter(QObject* watched, QEvent* event) {
    // Escape in the field cancels without committing; returning true keeps the line edit from
    // handling the key.
    if (watched == inlineTextField_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        endInlineEdit();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SchemaCanvasView::positionInlineEditor() {
    // Refits the geometry and font of whichever control is open to the current zoom and pan; with
    // none open, only the computation happens.
    if (!composerState_) return;
    const QRect frame = inlineControlFrame().toAlignedRect();
    const QFont font = scaledNameFont(composerState_->scale());
    for (QWidget* control : {static_cast<QWidget*>(inlineTextField_), static_cast<QWidget*>(inlinePopUpButton_)}) {
        if (!control) continue;
        control->setGeometry(frame);
        control->setFont(font);
    }
}

void SchemaCanvasView::reattachInlineEditor() {
    // Once layers are rebuilt, the label is hidden again if the recorded node still has a layer.
    // Otherwise the state's editing node is used, and the control is re-anchored to that layer's
    // label.
    if (!inlineEditNodeID_) return;
    if (auto* nodeLayer = layer(*inlineEditNodeID_)) {
        nodeLayer->setNameLabelHidden(true);
        return;
    }
    ComposerState* state = composerState_;
    const SchemaNodeRef editing = state ? state->inlineEditingNode() : nullptr;
    auto* nodeLayer = editing ? layer(editing->id()) : nullptr;
    if (!nodeLayer) return;
    inlineEditNodeID_ = editing->id();
    nodeLayer->setNameLabelHidden(true);
    inlineEditContentRect_ = nameLabelContentRect(*nodeLayer);
    positionInlineEditor();
}

void SchemaCanvasView::startPendingInlineEdit() {
    ComposerState* state = composerState_;
    const SchemaNodeRef pending = state ? state->pendingInlineEditNode() : nullptr;
    // The pending mark is kept until the node has a layer, so a node not yet laid out stays
    // pending for a later call.
    if (!pending || !layer(pending->id())) return;
    // The pending mark is cleared and the overlay dropped before the editor opens.
    state->setPendingInlineEditNode(nullptr);
    state->setInlineEditingNode(pending);
    state->setActionOverlayNode(nullptr);
    beginInlineEdit(pending);
}

} // namespace XSDComposer
