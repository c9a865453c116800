/*
 * Shows the documentation of the inspected node and writes edits back through ComposerState. An
 * editable node gets a rounded box holding a plain-text editor, and a read-only node gets a
 * selectable label. refresh picks between the two, and it reloads the editor only when the shown
 * node's id changes, which shownID_ tracks. The editor's event filter calls commit when the focus
 * leaves. commit trims the text and sends a change only if it differs from the stored
 * documentation.
 */
#include "XSDComposer/Inspectors/DocumentationEditorView.h"

#include "XSDComposer/Inspectors/PropertyViews.h"
#include "XSDComposer/State/ComposerState.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace XSDComposer {

namespace {

// The rounded, outlined box around the text editor.
class DocumentationBox final : public QWidget {
public:
    explicit DocumentationBox(QWidget* parent) : QWidget(parent) {}

protected:
    // The 0.5-wide pen is centred on the path, so it reaches 0.25 beyond it on each side.
    // Insetting the rectangle by 0.25 keeps the whole stroke inside the widget. The Base fill is
    // painted first so the outline lies on top of it.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 4, 4);
        painter.fillPath(shape, palette().color(QPalette::Base));
        painter.setPen(QPen(palette().color(QPalette::Mid), 0.5));
        painter.drawPath(shape);
    }
};

} // namespace

// The box's 4-pixel margins match its corner radius of 4, so the editor stays clear of the curve.
// The editor is frameless with a transparent viewport, so the painted box is its only background.
// Tab moves the focus on instead of inserting a tab character, and leaving this way triggers
// commit through the event filter. The view starts hidden until setNode is given a node that
// carries documentation.
DocumentationEditorView::DocumentationEditorView(ComposerState& composerState, QWidget* parent)
    : QWidget(parent), composerState_(composerState),
      section_(new PropertySection(QStringLiteral("Documentation"), this)), box_(new DocumentationBox(section_)),
      textBox_(new QPlainTextEdit(box_)), readOnlyText_(new QLabel(section_)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(section_);

    auto* boxLayout = new QVBoxLayout(box_);
    boxLayout->setContentsMargins(4, 4, 4, 4);
    boxLayout->addWidget(textBox_);
    textBox_->setFrameShape(QFrame::NoFrame);
    textBox_->viewport()->setAutoFillBackground(false);
    textBox_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    textBox_->setFont(InspectorStyle::monospacedBody());
    textBox_->setTabChangesFocus(true);
    textBox_->setMinimumHeight(60);
    textBox_->setMaximumHeight(120);
    textBox_->installEventFilter(this);
    section_->addRow(box_);

    readOnlyText_->setTextFormat(Qt::PlainText);
    readOnlyText_->setWordWrap(true);
    readOnlyText_->setFont(InspectorStyle::monospacedBody());
    readOnlyText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    InspectorStyle::setTextColor(*readOnlyText_, InspectorStyle::secondaryLabel(*this));
    section_->addRow(readOnlyText_);
    setVisible(false);
}

// Only these six kinds carry documentation. Every other kind, compositors and wildcards among
// them, returns false and hides the view.
bool DocumentationEditorView::documents(SchemaNodeKind kind) {
    switch (kind.kind()) {
    case SchemaNodeKind::element:
    case SchemaNodeKind::complexType:
    case SchemaNodeKind::simpleType:
    case SchemaNodeKind::group:
    case SchemaNodeKind::attributeGroup:
    case SchemaNodeKind::attribute: return true;
    default: return false;
    }
}

void DocumentationEditorView::setNode(SchemaNodeRef node) {
    node_ = std::move(node);
    refresh();
}

// A missing documentation value and an empty one both come back as an empty string.
QString DocumentationEditorView::storedText() const {
    if (!node_ || !documents(node_->kind())) return {};
    return QString::fromStdString(node_->documentation().value_or(std::string()));
}

// An undocumented kind or no node at all hides the whole view and forgets the shown id.
void DocumentationEditorView::refresh() {
    if (!node_ || !documents(node_->kind())) {
        shownID_.reset();
        setVisible(false);
        return;
    }
    const QString stored = storedText();
    // Resetting shownID_ here makes the next editable node load its stored text, even if it has
    // the id of this node. The section is hidden when a read-only node has no documentation.
    if (node_->isReadOnly()) {
        shownID_.reset();
        box_->setVisible(false);
        readOnlyText_->setVisible(true);
        readOnlyText_->setText(stored);
        setVisible(!stored.isEmpty());
        return;
    }
    readOnlyText_->setVisible(false);
    box_->setVisible(true);
    setVisible(true);
    // Only another node replaces the text; a typed text stays while its node is shown.
    if (shownID_ != node_->id()) {
        shownID_ = node_->id();
        textBox_->setPlainText(stored);
    }
}

bool DocumentationEditorView::eventFilter(QObject* watched, QEvent* event) {
    // A box taken off screen with its inspector drops its text instead of writing it
    // while the panel changes over.
    if (watched == textBox_ && isFocusLeaving(*event) && textBox_->isVisible()) commit();
    return QWidget::eventFilter(watched, event);
}

// Nothing is written when there is no node, the node is read-only or undocumented, or the editor
// still holds text loaded for another id.
void DocumentationEditorView::commit() {
    if (!node_ || node_->isReadOnly() || !documents(node_->kind()) || shownID_ != node_->id()) return;
    // Surrounding blanks are dropped before comparing, so "  note \n" counts as "note". If the
    // result equals the stored text, no change and no undo step is made.
    const QString trimmed = textBox_->toPlainText().trimmed();
    if (trimmed == storedText()) return;
    // The edit rebuilds the tree and may hand this view the rebuilt node meanwhile.
    const SchemaNodeRef target = node_;
    // An empty result is sent as nullopt rather than as an empty string.
    composerState_.changeDocumentation(target, trimmed.isEmpty() ? std::nullopt
                                                                  : std::optional<std::string>(trimmed.toStdString()));
}

} // namespace XSDComposer
