/*
 * Builds the element inspector as a column of five sections: general, occurrence, advanced, value
 * and documentation. The general section is DeclarationGeneralSection wired to the element
 * functions of ComposerState through elementTraits. Each editable row hands its committed value to
 * a ComposerState change through editHandler. refresh reads the node's XSD element and its wrapper
 * element to decide which sections and rows are visible and what they show. The documentation view
 * is handed the node last.
 */
#include "XSDComposer/Inspectors/ElementPropertiesView.h"

#include "XSDComposer/Inspectors/DeclarationGeneralSection.h"
#include "XSDComposer/Inspectors/DocumentationEditorView.h"
#include "XSDComposer/Inspectors/InspectorRegistry.h"
#include "XSDComposer/Inspectors/TypePickers.h"
#include "XSDComposer/State/ComposerState.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace XSDComposer {

NodeInspector* makeElementInspector(ComposerState& composerState, QWidget* parent) {
    return new ElementPropertiesView(composerState, parent);
}

namespace {

// The order follows the fields of DeclarationGeneralSection::Traits. The true value offers a Type
// picker even to an element declaration that has no type name.
const DeclarationGeneralSection::Traits elementTraits{
    SchemaNodeKind::element,
    QStringLiteral("elementName"),
    QStringLiteral("No global element named "),
    // One undo takes the conversion back, so the message does not call it final.
    QStringLiteral("Converting to a reference will remove the element's type, inline structure, and children."),
    true,
    &ComposerState::isElementReference,
    &ComposerState::elementReferenceNames,
    &ComposerState::hasGlobalElement,
    &ComposerState::renameNode,
    &ComposerState::changeElementType,
    &ComposerState::changeElementReference,
    &ComposerState::convertElementToReference,
    &ComposerState::convertReferenceToElement,
};

// Pairs the empty preset of the block and final pickers with the text "(none)".
const QMap<QString, QString> noneLabel{{QString(), QStringLiteral("(none)")}};

// An unbounded occurrence yields "unbounded", and a bound of 3 yields "3". bound() is read only in
// the bounded case.
QString maxOccursText(const XMLApiKit::XSDOccurrence& occurrence) {
    return occurrence.isUnbounded() ? QStringLiteral("unbounded") : QString::number(*occurrence.bound());
}

} // namespace

// The minOccurs and maxOccurs pickers offer the presets 0/1 and 1/unbounded. The maxOccurs picker
// pairs "unbounded" with "*". The block and final pickers list the empty value first, so the
// attribute can be taken off.
ElementPropertiesView::ElementPropertiesView(ComposerState& composerState, QWidget* parent)
    : NodeInspector(composerState, parent), general_(new DeclarationGeneralSection(composerState, elementTraits, this)),
      occurrence_(new PropertySection(QStringLiteral("Occurrence"), this)),
      minPicker_(new PresetPickerRow(QStringLiteral("minOccurs"), {}, {QStringLiteral("0"), QStringLiteral("1")}, {},
                                     {}, occurrence_)),
      maxPicker_(new PresetPickerRow(QStringLiteral("maxOccurs"), {}, {QStringLiteral("1"), QStringLiteral("unbounded")},
                                     {{QStringLiteral("unbounded"), QStringLiteral("*")}}, {}, occurrence_)),
      minText_(new PropertyRow(QStringLiteral("minOccurs"), {}, occurrence_)),
      maxText_(new PropertyRow(QStringLiteral("maxOccurs"), {}, occurrence_)),
      advanced_(new PropertySection(QStringLiteral("Advanced"), this)),
      nillable_(new QCheckBox(QStringLiteral("Nillable"), advanced_)),
      abstract_(new PropertyRow(QStringLiteral("Abstract"), QStringLiteral("true"), advanced_)),
      substitutionGroup_(new PropertyRow(QStringLiteral("Substitution Group"), {}, advanced_)),
      blockPicker_(new PresetPickerRow(QStringLiteral("Block"), {},
                                       {QString(), QStringLiteral("#all"), QStringLiteral("extension"),
                                        QStringLiteral("restriction"), QStringLiteral("substitution")},
                                       noneLabel, {}, advanced_)),
      finalPicker_(new PresetPickerRow(QStringLiteral("Final"), {},
                                       {QString(), QStringLiteral("#all"), QStringLiteral("extension"),
                                        QStringLiteral("restriction")},
                                       noneLabel, {}, advanced_)),
      value_(new PropertySection(QStringLiteral("Value"), this)),
      defaultField_(new TextFieldPropertyRow(QStringLiteral("Default"), {}, QStringLiteral("(none)"), {}, value_)),
      fixedField_(new TextFieldPropertyRow(QStringLiteral("Fixed"), {}, QStringLiteral("(none)"), {}, value_)),
      documentation_(new DocumentationEditorView(composerState, this)) {
    minPicker_->setOnCommit(editHandler(&ComposerState::changeMinOccurs, false));
    maxPicker_->setOnCommit(editHandler(&ComposerState::changeMaxOccurs, false));
    blockPicker_->setOnCommit(editHandler(&ComposerState::changeBlock, true));
    finalPicker_->setOnCommit(editHandler(&ComposerState::changeFinal, true));
    defaultField_->setOnCommit(editHandler(&ComposerState::changeDefaultValue, true));
    fixedField_->setOnCommit(editHandler(&ComposerState::changeFixedValue, true));
    nillable_->setObjectName(InspectorStyle::rowID(QStringLiteral("Nillable")));
    // The node is copied before the change, in the same way DocumentationEditorView::commit keeps
    // its target. refresh then reads the checkbox state back from the node.
    connect(nillable_, &QCheckBox::clicked, this, [this](bool checked) {
        const SchemaNodeRef target = node();
        this->composerState().changeNillable(target, checked);
        refresh();
    });

    // Each section receives its rows in this order. The read-only text rows sit beside the
    // pickers, and refresh shows only one of each pair.
    for (auto* row : std::initializer_list<QWidget*>{minPicker_, maxPicker_, minText_, maxText_}) occurrence_->addRow(row);
    for (auto* row : std::initializer_list<QWidget*>{nillable_, abstract_, substitutionGroup_, blockPicker_, finalPicker_})
        advanced_->addRow(row);
    value_->addRow(defaultField_);
    value_->addRow(fixedField_);
    // The sections are stacked in this order, so documentation always comes last.
    for (auto* section : std::initializer_list<QWidget*>{general_, occurrence_, advanced_, value_, documentation_})
        column()->addWidget(section);
}

void ElementPropertiesView::refresh() {
    // refresh expects a node to be set, since it dereferences node() without a check.
    const SchemaNodeViewModel& shown = *node();
    general_->showNode(node());

    const XMLApiKit::XSDElement* model = shown.xsdElement();
    const bool global = composerState().isGlobalDefinition(shown);
    const bool editable = model && !shown.isReadOnly();
    // Occurrence is shown only for a local declaration or reference. A global definition has no
    // minOccurs or maxOccurs here.
    occurrence_->setVisible(model && !global);
    // Advanced and Value appear only for an editable XSD element, so a read-only node shows
    // neither.
    advanced_->setVisible(editable);
    value_->setVisible(editable);
    if (model) {
        const QString minText = QString::number(model->minOccurs);
        const QString maxText = maxOccursText(model->maxOccurs);
        // Editable nodes get pickers and read-only ones get plain text. Both are given the same
        // values, so switching nodes never leaves a stale value in the hidden pair.
        minPicker_->setVisible(editable);
        maxPicker_->setVisible(editable);
        minText_->setVisible(!editable);
        maxText_->setVisible(!editable);
        minPicker_->setValue(minText);
        maxPicker_->setValue(maxText);
        minText_->setValue(minText);
        maxText_->setValue(maxText);

        // The abstract and substitution group rows are shown only when the model carries them.
        abstract_->setVisible(model->isAbstract);
        substitutionGroup_->setVisible(model->substitutionGroup.has_value());
        substitutionGroup_->setValue(qText(model->substitutionGroup.value_or(std::string())));
        defaultField_->setValue(qText(model->defaultValue.value_or(std::string())));
        fixedField_->setValue(qText(model->fixedValue.value_or(std::string())));
    }
    // A missing wrapper element leaves Nillable unchecked and passes the empty value to the Block
    // and Final pickers.
    const auto& wrapper = shown.wrapperElement();
    nillable_->setChecked(wrapper && wrapper->isNillable());
    blockPicker_->setValue(qText(wrapper ? wrapper->block().value_or(std::string()) : std::string()));
    finalPicker_->setValue(qText(wrapper ? wrapper->final().value_or(std::string()) : std::string()));

    documentation_->setNode(node());
}

} // namespace XSDComposer
