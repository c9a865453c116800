/*
 * Builds the action panel for one node once, at construction, as a column of sections under a bold
 * header with the node's tinted icon. The node action rules and the composer state's look-ups
 * decide which sections appear, and a plain divider goes before each one. Each button or menu
 * entry wraps one state operation in run(), which performs it and then clears the state's action
 * overlay node to close the panel. The cardinality row opens a menu of the four fixed occurrence
 * presets rather than taking free entry. The panel keeps a reference to the state, so the state
 * must outlive it.
 */
#include "XSDComposer/Canvas/NodeActionOverlay.h"

#include "XSDComposer/Canvas/CanvasColors.h"
#include "XSDComposer/Canvas/NodeActionRules.h"
#include "XSDComposer/Canvas/SchemaNodeLayer.h"
#include "XSDComposer/State/ComposerState.h"

#include "SharedUI/NodeSymbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace XSDComposer {

namespace {

// Copies by explicit length, so the view needs no terminating null.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The object name lets a style sheet or a test find every divider.
QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setObjectName(QStringLiteral("composer.actionoverlay.divider"));
    return line;
}

// Every action row gets the same flat, full-width, left-aligned look, so the sections read as one
// list.
QToolButton* rowButton(const QString& text, std::string_view symbol, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setIcon(SharedUI::NodeSymbols::icon(symbol));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setContentsMargins(12, 6, 12, 6);
    button->setStyleSheet(QStringLiteral("QToolButton { text-align: left; padding: 6px 12px; }"));
    return button;
}

} // namespace

// A function-local static, built on the first call and shared by every overlay. Each entry pairs a
// menu title with the minOccurs and maxOccurs strings that go unchanged to changeOccurrence.
const std::array<NodeActionOverlay::Occurrence, 4>& NodeActionOverlay::occurrencePresets() {
    static const std::array<Occurrence, 4> presets{{
        {"1..1 (Required)", "1", "1"},
        {"0..1 (Optional)", "0", "1"},
        {"0..* (Zero or more)", "0", "unbounded"},
        {"1..* (One or more)", "1", "unbounded"},
    }};
    return presets;
}

// rebuild() runs only here, so the panel shows the node as it was when the panel was made.
NodeActionOverlay::NodeActionOverlay(SchemaNodeRef node, ComposerState& state, QWidget* parent)
    : QFrame(parent), node_(std::move(node)), state_(state) {
    setObjectName(QStringLiteral("composer.actionoverlay"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setMinimumWidth(220);
    rebuild();
}

void NodeActionOverlay::run(const std::function<void()>& action) {
    // First the edit or the navigation, then the panel closes, whatever the edit did.
    ComposerState& state = state_;
    action();
    state.setActionOverlayNode(nullptr);
}

void NodeActionOverlay::rebuild() {
    // The layout attaches to this panel. Zero margins and spacing let the dividers and rows meet
    // edge to edge.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const SchemaNodeViewModel& node = *node_;

    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(12, 8, 12, 8);
    headerRow->setSpacing(6);
    auto* icon = new QLabel(header);
    QColor tint = CanvasColors::kindColor(node.kind(), false);
    // The icon is drawn at 16 points and the widget's device pixel ratio, so it stays sharp on
    // high-density screens.
    icon->setPixmap(SharedUI::NodeSymbols::tintedPixmap(SharedUI::NodeSymbols::icon(node.kind().iconName()), 16,
                                                        devicePixelRatioF(), tint));
    auto* title = new QLabel(QString::fromStdString(node.name()), header);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    title->setObjectName(QStringLiteral("composer.actionoverlay.header"));
    headerRow->addWidget(icon);
    headerRow->addWidget(title, 1);
    column->addWidget(header);

    // One Add row per allowed kind, in the order the rules return. The section and its divider are
    // left out when the list is empty, as for read-only or circular nodes.
    const auto kinds = NodeActionRules::allowedChildKinds(node);
    if (!kinds.empty()) {
        column->addWidget(divider(this));
        for (ChildKind kind : kinds) {
            auto* button = rowButton(QStringLiteral("Add ") + qs(kind.displayName()), kind.symbolName(), this);
            button->setObjectName(QStringLiteral("composer.actionoverlay.add.") + qs(kind.rawValue()));
            // kind is captured by value, so each button adds its own kind.
            connect(button, &QToolButton::clicked, this, [this, kind] {
                run([this, kind] { state_.addChild(kind, node_); });
            });
            column->addWidget(button);
        }
    }
    if (NodeActionRules::canEditOccurrence(node)) {
        column->addWidget(divider(this));
        auto* button = rowButton(QStringLiteral("Cardinality: ") +
                                     QString::fromStdString(node.occurrenceText().value_or("1..1")),
                                 "number", this);
        button->setObjectName(QStringLiteral("composer.actionoverlay.cardinality"));
        auto* menu = new QMenu(button);
        for (const auto& preset : occurrencePresets()) {
            // preset is copied into the lambda. Its strings point into the static table, so they
            // stay valid after this loop.
            menu->addAction(QString::fromUtf8(preset.title), this, [this, preset] {
                run([this, preset] { state_.changeOccurrence(node_, preset.minOccurs, preset.maxOccurs); });
            });
        }
        button->setMenu(menu);
        // InstantPopup makes a press anywhere on the button open the menu, instead of emitting
        // clicked.
        button->setPopupMode(QToolButton::InstantPopup);
        column->addWidget(button);
    }
    if (NodeActionRules::canConvertToGlobal(node)) {
        column->addWidget(divider(this));
        auto* button = rowButton(QStringLiteral("Convert to Global"), "arrow.up.doc", this);
        button->setObjectName(QStringLiteral("composer.actionoverlay.convert"));
        connect(button, &QToolButton::clicked, this, [this] {
            run([this] {
                // The rules allow conversion only for elements and attributes. For any other kind
                // nothing is converted, but run() still closes the panel.
                if (node_->kind() == SchemaNodeKind::element) state_.convertElementToGlobal(node_);
                else if (node_->kind() == SchemaNodeKind::attribute) state_.convertAttributeToGlobal(node_);
            });
        });
        column->addWidget(button);
    }
    // Stored so that the type-definition row below can share this divider: the two navigation rows
    // form one section.
    const bool hasDefinition = state_.hasDefinitionTarget(node_);
    if (hasDefinition) {
        column->addWidget(divider(this));
        auto* button = rowButton(QStringLiteral("Go to Definition"), "arrow.right.circle", this);
        button->setObjectName(QStringLiteral("composer.actionoverlay.definition"));
        connect(button, &QToolButton::clicked, this, [this] { run([this] { state_.goToDefinition(node_); }); });
        column->addWidget(button);
    }
    if (state_.typeDefinitionTarget(node)) {
        // The divider is added here only when no definition row put one down already.
        if (!hasDefinition) column->addWidget(divider(this));
        auto* button = rowButton(QStringLiteral("Go to Type Definition"), "arrow.right.square", this);
        button->setObjectName(QStringLiteral("composer.actionoverlay.typedefinition"));
        connect(button, &QToolButton::clicked, this, [this] { run([this] { state_.goToTypeDefinition(node_); }); });
        column->addWidget(button);
    }
    if (NodeActionRules::canRemoveNode(node)) {
        column->addWidget(divider(this));
        auto* button = rowButton(QStringLiteral("Remove"), "trash", this);
        button->setObjectName(QStringLiteral("composer.actionoverlay.remove"));
        QPalette red = button->palette();
        // Only the text colour of this button is changed, to mark the destructive action in red.
        red.setColor(QPalette::ButtonText, CanvasColors::hue(CanvasColors::Hue::red, false));
        button->setPalette(red);
        connect(button, &QToolButton::clicked, this, [this] { run([this] { state_.removeNode(node_); }); });
        column->addWidget(button);
    }
}

} // namespace XSDComposer
