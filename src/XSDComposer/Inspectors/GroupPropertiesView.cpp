/*
 * Shows the properties of a model group or attribute group node and sends its edits to the
 * ComposerState. The constructor builds every section once, and refresh only shows or hides them
 * and fills them from the node: the placeholder hint, the reference picker with its
 * missing-definition warning, the name, the member list and the documentation editor. Edits go to
 * the state and come back through a refresh. Changing a reference may drop the selection, so
 * changeReference finds the changed node again by its index path and selects it.
 */
#include "XSDComposer/Inspectors/GroupPropertiesView.h"

#include "XSDComposer/Inspectors/DocumentationEditorView.h"
#include "XSDComposer/Inspectors/InspectorSupport.h"
#include "XSDComposer/Inspectors/PropertyViews.h"
#include "XSDComposer/Inspectors/TypePickers.h"
#include "XSDComposer/State/ComposerState.h"

#include <QLabel>
#include <QVBoxLayout>

namespace XSDComposer {

namespace {

// Caption-font labels in plain text, so a name with markup in it is shown as typed.
QLabel* captionLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(InspectorStyle::caption());
    return label;
}

} // namespace

GroupPropertiesView::GroupPropertiesView(ComposerState& composerState, QWidget* parent)
    : NodeInspector(composerState, parent) {
    // Shown alone for a placeholder; refresh keeps it and the other two sections apart.
    placeholderSection_ = new PropertySection(QStringLiteral("Reference"));
    auto* hint = captionLabel(QStringLiteral("Select a reference from the dropdown"));
    InspectorStyle::setTextColor(*hint, InspectorStyle::secondaryLabel(*this));
    placeholderSection_->addRow(hint);
    column()->addWidget(placeholderSection_);

    // Both the read-only row and the picker sit here, and refresh shows exactly one of them.
    referenceSection_ = new PropertySection(QStringLiteral("Reference"));
    referenceRow_ = new PropertyRow(QStringLiteral("Ref"), {});
    referencePicker_ = new TypePickerRow(QStringLiteral("Ref"), {}, {}, [this](const QString& name) {
        changeReference(name);
    });
    warning_ = captionLabel({});
    InspectorStyle::setTextColor(*warning_, InspectorStyle::warning(*this));
    referenceSection_->addRow(referenceRow_);
    referenceSection_->addRow(referencePicker_);
    referenceSection_->addRow(warning_);
    column()->addWidget(referenceSection_);

    generalSection_ = new PropertySection(QStringLiteral("General"));
    nameRow_ = new PropertyRow(QStringLiteral("Name"), {});
    nameField_ = new TextFieldPropertyRow(QStringLiteral("Name"), {}, QStringLiteral("groupName"), [this](const QString& name) {
        // The operation gets its own hold on the node: the rebuild it causes hands
        // this view the node's successor while it still runs.
        this->composerState().renameNode(SchemaNodeRef(node()), name.toStdString());
    });
    generalSection_->addRow(nameRow_);
    generalSection_->addRow(nameField_);
    column()->addWidget(generalSection_);

    // The member list puts its own column into this view's column, between the general section and
    // the documentation.
    members_.emplace(QStringLiteral("Members"), false, this, column());
    documentation_ = new DocumentationEditorView(composerState, this);
    column()->addWidget(documentation_);
}

// For example "attribute group" and Common give: No global attribute group named "Common".
QString GroupPropertiesView::missingDefinitionWarning(std::string_view kindWord, const QString& name) {
    return QStringLiteral("No global ") + qText(kindWord) + QStringLiteral(" named \"") + name + QStringLiteral("\"");
}

// Anything that is not a model group, attribute groups included, takes the attribute group lookups
// below.
bool GroupPropertiesView::isModelGroup() const { return node() && node()->kind() == SchemaNodeKind::group; }

// Runs again on each property signal of the node and on each change to the global definitions.
void GroupPropertiesView::refresh() {
    const SchemaNodeRef& node = this->node();
    if (!node) return;
    ComposerState& state = composerState();
    const bool placeholder = node->isPlaceholder();
    const bool reference = !placeholder && node->isReference();
    const bool definition = !placeholder && !reference;
    const bool readOnly = node->isReadOnly();

    placeholderSection_->setVisible(placeholder);

    referenceSection_->setVisible(reference);
    // A read-only reference shows its target as plain text, and an editable one gets the picker.
    referenceRow_->setVisible(readOnly);
    referencePicker_->setVisible(!readOnly);
    const QString referenceName = QString::fromStdString(node->referenceName().value_or(std::string()));
    referenceRow_->setValue(referenceName);
    // The choices are loaded only for an editable reference, from the definitions of the node's
    // own kind.
    if (reference && !readOnly) {
        referencePicker_->setAvailableTypes(
            qTexts(isModelGroup() ? state.groupReferenceNames() : state.attributeGroupReferenceNames()));
        referencePicker_->setCurrentType(referenceName);
    }
    const std::string name = referenceName.toStdString();
    // An empty target gets no warning. For a target Address with no global group of that name,
    // missing is true.
    const bool missing =
        reference && !name.empty() && !(isModelGroup() ? state.hasGlobalGroup(name) : state.hasGlobalAttributeGroup(name));
    // The text is set even while it stays hidden, so it matches the current name whenever it is
    // shown.
    warning_->setText(missingDefinitionWarning(isModelGroup() ? "group" : "attribute group", referenceName));
    warning_->setVisible(missing);

    generalSection_->setVisible(definition);
    nameRow_->setVisible(readOnly);
    nameField_->setVisible(!readOnly);
    const QString shownName = QString::fromStdString(node->name());
    nameRow_->setValue(shownName);
    nameField_->setValue(shownName);

    members_->show(*node);
    // A reference's documentation is its definition's, edited there.
    const SchemaNodeRef documented = definition ? node : nullptr;
    if (documentation_->node() != documented) documentation_->setNode(documented);
}

// The node is copied by value because the change may hand this view a successor node while it
// runs.
void GroupPropertiesView::changeReference(const QString& name) {
    const SchemaNodeRef node = this->node();
    if (!node) return;
    ComposerState& state = composerState();
    // The composer selects again by kind and name, and a reference's name is its
    // target: the changed reference is found again at its place under the root.
    const SchemaNodeViewModel* root = node.get();
    // Walks up the parents to the top node, so the selection is kept only when it was this node
    // within the active root.
    for (auto parent = root->parent(); parent; parent = parent->parent()) root = parent.get();
    const bool keepSelected = state.selectedNode() == node && state.activeRootNode().get() == root;
    // Taken before the change: afterwards the node may have been replaced, and only its position
    // still finds it.
    const auto path = ComposerState::indexPath(*node);
    if (isModelGroup())
        state.changeGroupReference(node, name.toStdString());
    else
        state.changeAttributeGroupReference(node, name.toStdString());
    // Selects again only when the change cleared the selection, and only a node of the same kind
    // at that path.
    if (keepSelected && !state.selectedNode())
        if (auto changed = state.node(path); changed && changed->kind() == node->kind()) state.setSelectedNode(changed);
    // A refused change leaves the node as it was; the menu shows its target again.
    refresh();
}

} // namespace XSDComposer
