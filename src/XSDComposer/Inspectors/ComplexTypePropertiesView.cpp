/*
 * Shows and edits a complex type: name and abstract flag, content model (mixed, category, base
 * type or content kind), attribute list and documentation. The constructor wires each control to a
 * composer operation, most of them followed by refresh. Refresh recomputes every row from the node
 * and the composer's derivation info and picks editable controls or plain rows by read-only state.
 * A category pick is not applied directly: chooseCategory stores it in pendingCategory_ and opens
 * a window-modal alert, and only Convert runs changeContentModel.
 */
#include "XSDComposer/Inspectors/ComplexTypePropertiesView.h"

#include "XSDComposer/Inspectors/DocumentationEditorView.h"
#include "XSDComposer/Inspectors/InspectorListRow.h"
#include "XSDComposer/Inspectors/InspectorSupport.h"
#include "XSDComposer/Inspectors/PropertyViews.h"
#include "XSDComposer/Inspectors/TypePickers.h"
#include "XSDComposer/Sidebar/NewDefinitionChoices.h"
#include "XSDComposer/State/ComposerState.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace XSDComposer {

using XMLApiKit::XSDComplexContent;

namespace {

// A category is offered and named by the text the new-definition sheet gives it.
QString categoryText(ComplexTypeCategory category) { return qText(NewDefinitionChoices::label(category)); }

// Picker choices follow the order of NewDefinitionChoices::categories and use the same labels
// categoryNamed matches against.
QStringList categoryTexts() {
    QStringList texts;
    for (auto category : NewDefinitionChoices::categories) texts << categoryText(category);
    return texts;
}

// Inverse of categoryText by linear search; text that matches no label gives nullopt, which
// chooseCategory ignores.
std::optional<ComplexTypeCategory> categoryNamed(const QString& text) {
    for (auto category : NewDefinitionChoices::categories)
        if (categoryText(category) == text) return category;
    return std::nullopt;
}

// The box's object name is derived from its label through InspectorStyle::rowID, as for the other
// rows.
QCheckBox* makeCheckBox(const QString& label) {
    auto* box = new QCheckBox(label);
    box->setObjectName(InspectorStyle::rowID(label));
    return box;
}

} // namespace

// Every operation gets its own hold on the node: the rebuild it causes hands this
// view the node's successor while the operation still runs. Afterwards the rows
// show the node again: a refused change would leave a box or menu on the user's
// choice.
ComplexTypePropertiesView::ComplexTypePropertiesView(ComposerState& composerState, QWidget* parent)
    : NodeInspector(composerState, parent) {
    general_ = new PropertySection(QStringLiteral("General"));
    // Renamed as the group inspector renames: the type stays selected and, when it
    // is the diagram's root, shown.
    nameField_ = new TextFieldPropertyRow(QStringLiteral("Name"), {}, QStringLiteral("typeName"), [this](const QString& name) {
        this->composerState().renameNode(SchemaNodeRef(node()), name.toStdString());
    });
    nameRow_ = new PropertyRow(QStringLiteral("Name"), {});
    abstractBox_ = makeCheckBox(QStringLiteral("Abstract"));
    // QCheckBox::clicked fires on user action and not on the setChecked calls in refresh, so
    // refresh never feeds back into the composer.
    connect(abstractBox_, &QCheckBox::clicked, this, [this](bool checked) {
        this->composerState().changeAbstract(SchemaNodeRef(node()), checked);
        refresh();
    });
    general_->addRow(nameField_);
    general_->addRow(nameRow_);
    general_->addRow(abstractBox_);
    column()->addWidget(general_);

    contentModel_ = new PropertySection(QStringLiteral("Content Model"));
    mixedBox_ = makeCheckBox(QStringLiteral("Mixed content"));
    connect(mixedBox_, &QCheckBox::clicked, this, [this](bool checked) {
        this->composerState().changeMixed(SchemaNodeRef(node()), checked);
        refresh();
    });
    // Its value is fixed at "true"; refresh shows it only for a read-only mixed type.
    mixedRow_ = new PropertyRow(QStringLiteral("Mixed"), QStringLiteral("true"));
    // A category pick goes through chooseCategory and its confirmation rather than straight to the
    // composer.
    categoryPicker_ = new PickerPropertyRow(QStringLiteral("Category"), {}, categoryTexts(),
                                            [this](const QString& chosen) { chooseCategory(chosen); });
    basePicker_ = new TypePickerRow(QStringLiteral("Base Type"), {}, {}, [this](const QString& base) {
        this->composerState().changeComplexTypeBase(SchemaNodeRef(node()), base.toStdString());
        refresh();
    });
    categoryRow_ = new PropertyRow(QStringLiteral("Category"), {});
    baseRow_ = new PropertyRow(QStringLiteral("Base Type"), {});
    contentRow_ = new PropertyRow(QStringLiteral("Content"), {});
    for (QWidget* row : std::initializer_list<QWidget*>{mixedBox_, mixedRow_, categoryPicker_, basePicker_, categoryRow_,
                                                        baseRow_, contentRow_})
        contentModel_->addRow(row);
    column()->addWidget(contentModel_);

    // The attribute list lives in this column, which showAttributes refills.
    attributesColumn_ = addListColumn(this, column());
    documentation_ = new DocumentationEditorView(composerState, this);
    column()->addWidget(documentation_);
}

QMessageBox* ComplexTypePropertiesView::conversionAlert() const { return alert_; }

// Null content reads "empty", and so does a kind outside the listed cases through the final
// return.
QString ComplexTypePropertiesView::contentKindName(const XMLApiKit::XSDComplexType& type) {
    if (!type.content) return QStringLiteral("empty");
    switch (type.content->kind()) {
    case XSDComplexContent::Kind::sequence: return QStringLiteral("sequence");
    case XSDComplexContent::Kind::choice: return QStringLiteral("choice");
    case XSDComplexContent::Kind::all: return QStringLiteral("all");
    case XSDComplexContent::Kind::simpleContent: return QStringLiteral("simpleContent");
    case XSDComplexContent::Kind::complexContent: return QStringLiteral("complexContent");
    }
    return QStringLiteral("empty");
}

// Extension and restriction of complex content start from anyType, and those of simple content
// from string. Both are qualified with xsdPrefix, and basic gets an empty string.
std::string ComplexTypePropertiesView::conversionBaseType(ComplexTypeCategory category, std::string_view xsdPrefix) {
    switch (category) {
    case ComplexTypeCategory::basic: return {};
    case ComplexTypeCategory::complexContentExtension:
    case ComplexTypeCategory::complexContentRestriction: return ComposerState::xsdQualifiedName(xsdPrefix, "anyType");
    case ComplexTypeCategory::simpleContentExtension:
    case ComplexTypeCategory::simpleContentRestriction: return ComposerState::xsdQualifiedName(xsdPrefix, "string");
    }
    return {};
}

QString ComplexTypePropertiesView::conversionMessage(ComplexTypeCategory category) {
    // Undo takes a conversion back like any other edit, so the alert does not call it final.
    return QStringLiteral("This will replace the current content model with ") + categoryText(category) +
           QStringLiteral(".");
}

// Own attributes are copied first; only simpleContent or complexContent adds more, while a
// sequence, choice or all contributes nothing.
std::vector<XMLApiKit::XSDAttribute> ComplexTypePropertiesView::shownAttributes(const XMLApiKit::XSDComplexType& type) {
    std::vector<XMLApiKit::XSDAttribute> attributes = type.attributes;
    // A derived type declares its attributes inside its extension or restriction.
    const std::vector<XMLApiKit::XSDAttribute>* derived = nullptr;
    if (type.content) {
        if (const auto* simple = type.content->asSimpleContent()) derived = &simple->attributes;
        if (const auto* complex = type.content->asComplexContent()) derived = &complex->attributes;
    }
    if (derived) attributes.insert(attributes.end(), derived->begin(), derived->end());
    return attributes;
}

void ComplexTypePropertiesView::refresh() {
    const SchemaNodeRef& node = this->node();
    // With no node nothing is touched, and the rows keep what they last showed.
    if (!node) return;
    ComposerState& state = composerState();
    const bool readOnly = node->isReadOnly();
    const auto* model = node->xsdComplexType();
    // Derivation info present means the type derives from a base; it decides between the base rows
    // and the Content row.
    const auto info = state.complexTypeDerivationInfo(*node);
    const QString name = QString::fromStdString(node->name());
    const QString category = categoryText(state.complexTypeCategory(*node));

    nameField_->setVisible(!readOnly);
    nameRow_->setVisible(readOnly);
    abstractBox_->setVisible(!readOnly);
    nameField_->setValue(name);
    nameRow_->setValue(name);
    const auto& wrapper = node->wrapperComplexType();
    // The abstract flag comes from the wrapper complex type; with no wrapper the box is unchecked.
    abstractBox_->setChecked(wrapper && wrapper->isAbstract());

    // With no XSDComplexType model the whole Content Model section hides, though its rows are
    // still set below.
    contentModel_->setVisible(model != nullptr);
    mixedBox_->setVisible(!readOnly);
    mixedBox_->setChecked(model && model->isMixed);
    mixedRow_->setVisible(readOnly && model && model->isMixed);
    categoryPicker_->setVisible(!readOnly);
    categoryPicker_->setSelection(category);
    basePicker_->setVisible(info && !readOnly);
    categoryRow_->setVisible(info && readOnly);
    baseRow_->setVisible(info && readOnly);
    // The Content row is shown only for a type without derivation info; for example, a type whose
    // content is a sequence shows "sequence".
    contentRow_->setVisible(!info);
    if (info) {
        const QString base = QString::fromStdString(info->baseType.value_or(std::string()));
        basePicker_->setAvailableTypes(qTexts(state.typeNameCandidates()));
        basePicker_->setCurrentType(base);
        categoryRow_->setValue(category);
        // A derived type with no base type gives an empty picker value and a plain row reading
        // "(none)".
        baseRow_->setValue(info->baseType ? base : QStringLiteral("(none)"));
    }
    if (model) contentRow_->setValue(contentKindName(*model));

    showAttributes();
    // setNode is skipped when the documentation editor already shows this node.
    if (documentation_->node() != node) documentation_->setNode(node);
}

// Builds (name, required) pairs for the shown attributes and rebuilds the section only when they
// differ from shownAttributeList_.
void ComplexTypePropertiesView::showAttributes() {
    const auto* model = node()->xsdComplexType();
    const auto attributes = model ? shownAttributes(*model) : std::vector<XMLApiKit::XSDAttribute>{};
    std::vector<std::pair<std::string, bool>> list;
    for (const auto& attribute : attributes)
        list.emplace_back(attribute.name, attribute.use == XMLApiKit::XSDAttributeUse::required);
    // An equal list with a filled column needs no rebuild; an empty column is rebuilt regardless.
    if (list == shownAttributeList_ && !attributesColumn_->isEmpty()) return;
    shownAttributeList_ = list;
    // The old section is discarded before any new one is made, so an empty list leaves no
    // Attributes section at all.
    discardListSection(attributesColumn_);
    if (list.empty()) return;
    // Each row shows the attribute name in monospace, and a required attribute gets an orange
    // "required" note.
    auto* section = makeListSection(QStringLiteral("Attributes"), list.size(), [&](std::size_t index) {
        const auto& [name, required] = list[index];
        std::optional<InspectorListRow::Note> note;
        if (required) note = InspectorListRow::Note{QStringLiteral("required"), InspectorListRow::orange(*this)};
        return new InspectorListRow(std::nullopt, QString::fromStdString(name), InspectorStyle::monospacedBody(),
                                    std::move(note));
    });
    attributesColumn_->addWidget(section);
    attributesColumn_->parentWidget()->show();
}

void ComplexTypePropertiesView::chooseCategory(const QString& chosenText) {
    const auto chosen = categoryNamed(chosenText);
    // The picker shows the type's category until a conversion is made.
    refresh();
    // An unknown label, or the category the type already has, opens no alert.
    if (!chosen || *chosen == composerState().complexTypeCategory(*node())) return;
    pendingCategory_ = chosen;
    presentConversionAlert();
}

void ComplexTypePropertiesView::presentConversionAlert() {
    // An alert still open is scheduled for deletion before the new one takes its place; alert_, a
    // QPointer, reads null once it is gone.
    if (alert_) alert_->deleteLater();
    auto* alert = new QMessageBox(QMessageBox::Warning, QString(), QStringLiteral("Convert Content Model"),
                                  QMessageBox::NoButton, this);
    alert->setInformativeText(conversionMessage(*pendingCategory_));
    auto* cancel = alert->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    auto* convert = alert->addButton(QStringLiteral("Convert"), QMessageBox::DestructiveRole);
    alert->setDefaultButton(cancel);
    alert->setEscapeButton(cancel);
    // Window-modal and started with open(), so this method returns at once and the answer arrives
    // through the signals connected below.
    alert->setWindowModality(Qt::WindowModal);
    // Deleted when closed, so each pick gets a fresh alert carrying the current category's
    // message.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    connect(alert, &QMessageBox::buttonClicked, this,
            [this, convert](QAbstractButton* button) { answerConversion(button == convert); });
    // Closed another way, the alert is answered as by Cancel.
    connect(alert, &QDialog::finished, this, [this] { pendingCategory_.reset(); });
    alert_ = alert;
    alert->open();
}

void ComplexTypePropertiesView::answerConversion(bool convert) {
    // The pending category is taken and cleared first, so a later signal for the same alert finds
    // nothing to convert.
    const auto category = pendingCategory_;
    pendingCategory_.reset();
    if (!convert || !category || !node()) return;
    ComposerState& state = composerState();
    // The base type written for the category is qualified with the schema's own XML Schema prefix.
    state.changeContentModel(SchemaNodeRef(node()), *category, conversionBaseType(*category, state.xsdPrefix()));
}

} // namespace XSDComposer
