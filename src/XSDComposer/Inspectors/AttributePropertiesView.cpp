/*
 * Builds the attribute inspector from a General section configured by attributeTraits, a Usage
 * section, a Value section and a documentation editor. Usage and Value each hold an editable
 * control and a plain row per property. Refresh shows the controls for a writable node and the
 * plain rows for a read-only one. Use, default and fixed edits go through editHandler to the
 * composer's change operations. Usage and Value appear only when the node carries an XSDAttribute
 * model, while the General section and the documentation editor are handed every node.
 */
#include "XSDComposer/Inspectors/AttributePropertiesView.h"

#include "XSDComposer/Inspectors/DeclarationGeneralSection.h"
#include "XSDComposer/Inspectors/DocumentationEditorView.h"
#include "XSDComposer/Inspectors/InspectorRegistry.h"
#include "XSDComposer/State/ComposerState.h"

#include <QVBoxLayout>

namespace XSDComposer {

// Factory returning a new attribute inspector as a child of parent.
NodeInspector* makeAttributeInspector(ComposerState& composerState, QWidget* parent) {
    return new AttributePropertiesView(composerState, parent);
}

namespace {

// Configures the shared General section for attributes with these parts, in order: the node kind
// it converts, the name placeholder, and the prefix of the unresolved-reference warning. Then come
// the conversion alert text, a flag for showing a Type row when the node has no type name (off
// here), and the composer operations it calls for each edit and conversion.
const DeclarationGeneralSection::Traits attributeTraits{
    SchemaNodeKind::attribute,
    QStringLiteral("attributeName"),
    QStringLiteral("No global attribute named "),
    // One undo takes the conversion back, so the message does not call it final.
    QStringLiteral("Converting to a reference will remove the attribute's type and properties."),
    false,
    &ComposerState::isAttributeReference,
    &ComposerState::attributeReferenceNames,
    &ComposerState::hasGlobalAttribute,
    &ComposerState::renameAttribute,
    &ComposerState::changeAttributeType,
    &ComposerState::changeAttributeReference,
    &ComposerState::convertAttributeToReference,
    &ComposerState::convertReferenceToAttribute,
};

// Maps a use to the picker's text; optional, and any value outside the three cases, reads
// "optional".
QString useName(XMLApiKit::XSDAttributeUse use) {
    switch (use) {
    case XMLApiKit::XSDAttributeUse::required: return QStringLiteral("required");
    case XMLApiKit::XSDAttributeUse::prohibited: return QStringLiteral("prohibited");
    case XMLApiKit::XSDAttributeUse::optional: break;
    }
    return QStringLiteral("optional");
}

} // namespace

AttributePropertiesView::AttributePropertiesView(ComposerState& composerState, QWidget* parent)
    : NodeInspector(composerState, parent),
      general_(new DeclarationGeneralSection(composerState, attributeTraits, this)),
      usage_(new PropertySection(QStringLiteral("Usage"), this)),
      usePicker_(new PickerPropertyRow(QStringLiteral("Use"), {},
                                       {QStringLiteral("optional"), QStringLiteral("required"),
                                        QStringLiteral("prohibited")},
                                       {}, usage_)),
      useText_(new PropertyRow(QStringLiteral("Use"), {}, usage_)),
      value_(new PropertySection(QStringLiteral("Value"), this)),
      defaultField_(new TextFieldPropertyRow(QStringLiteral("Default"), {}, QStringLiteral("(none)"), {}, value_)),
      fixedField_(new TextFieldPropertyRow(QStringLiteral("Fixed"), {}, QStringLiteral("(none)"), {}, value_)),
      defaultText_(new PropertyRow(QStringLiteral("Default"), {}, value_)),
      fixedText_(new PropertyRow(QStringLiteral("Fixed"), {}, value_)),
      documentation_(new DocumentationEditorView(composerState, this)) {
    // The rows were built with empty commit callbacks, so each is given its composer operation
    // here.
    usePicker_->setOnCommit(editHandler(&ComposerState::changeAttributeUse, false));
    defaultField_->setOnCommit(editHandler(&ComposerState::changeDefaultValue, true));
    fixedField_->setOnCommit(editHandler(&ComposerState::changeFixedValue, true));

    usage_->addRow(usePicker_);
    usage_->addRow(useText_);
    // Editable fields come before the plain rows; refresh keeps only one kind visible at a time.
    for (auto* row : std::initializer_list<QWidget*>{defaultField_, fixedField_, defaultText_, fixedText_})
        value_->addRow(row);
    for (auto* section : std::initializer_list<QWidget*>{general_, usage_, value_, documentation_})
        column()->addWidget(section);
}

void AttributePropertiesView::refresh() {
    const SchemaNodeViewModel& shown = *node();
    general_->showNode(node());

    const XMLApiKit::XSDAttribute* model = shown.xsdAttribute();
    const bool editable = !shown.isReadOnly();
    // A node with no XSDAttribute model hides both Usage and Value and leaves their rows
    // unchanged.
    usage_->setVisible(model);
    // A read-only attribute keeps Value only if it has a default or fixed value. For example, one
    // with only a fixed value shows just the Fixed row.
    value_->setVisible(model && (editable || model->defaultValue || model->fixedValue));
    if (model) {
        usePicker_->setVisible(editable);
        useText_->setVisible(!editable);
        usePicker_->setSelection(useName(model->use));
        useText_->setValue(useName(model->use));
        // A missing value becomes empty text, so an editable field shows its "(none)" placeholder.
        const QString defaultValue = qText(model->defaultValue.value_or(std::string()));
        const QString fixedValue = qText(model->fixedValue.value_or(std::string()));
        defaultField_->setVisible(editable);
        fixedField_->setVisible(editable);
        defaultField_->setValue(defaultValue);
        fixedField_->setValue(fixedValue);
        // Plain rows appear only for values that exist, unlike the fields, which always show when
        // editable.
        defaultText_->setVisible(!editable && model->defaultValue);
        fixedText_->setVisible(!editable && model->fixedValue);
        defaultText_->setValue(defaultValue);
        fixedText_->setValue(fixedValue);
    }
    documentation_->setNode(node());
}

} // namespace XSDComposer
