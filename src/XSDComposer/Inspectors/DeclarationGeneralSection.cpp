/*
 * A General section shared by declaration inspectors. A Traits record sets the node kind, the
 * texts, and the ComposerState member functions it calls as (composerState_.*fn)(...). showNode
 * stores the node and shows either reference mode (a Ref picker, with a warning when the reference
 * is unresolved) or name mode (name and type rows, editable or plain). Turning a local declaration
 * into a reference takes two steps: chooseMode only sets pendingRefMode_, then picking a Ref asks
 * for confirmation before convertToReference runs. Turning back converts at once. Each edit first
 * copies node_ into a local, since the composer may replace it during the call.
 */
#include "XSDComposer/Inspectors/DeclarationGeneralSection.h"

#include "XSDComposer/Inspectors/TypePickers.h"
#include "XSDComposer/State/ComposerState.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>

namespace XSDComposer {

DeclarationGeneralSection::DeclarationGeneralSection(ComposerState& composerState, Traits traits, QWidget* parent)
    : PropertySection(QStringLiteral("General"), parent), composerState_(composerState), traits_(std::move(traits)),
      modeRow_(new QWidget(this)), modeGroup_(new QButtonGroup(this)),
      nameSegment_(new QPushButton(QStringLiteral("Name"), modeRow_)),
      referenceSegment_(new QPushButton(QStringLiteral("Reference"), modeRow_)),
      refPicker_(new TypePickerRow(QStringLiteral("Ref"), {}, {}, {}, this)), warning_(new QLabel(this)),
      nameField_(new TextFieldPropertyRow(QStringLiteral("Name"), {}, traits_.namePlaceholder, {}, this)),
      nameText_(new PropertyRow(QStringLiteral("Name"), {}, this)),
      typePicker_(new TypePickerRow(QStringLiteral("Type"), {}, {}, {}, this)),
      typeText_(new PropertyRow(QStringLiteral("Type"), {}, this)),
      refText_(new PropertyRow(QStringLiteral("Ref"), {}, this)) {
    // Two checkable push buttons in an exclusive group act as a segmented Name/Reference switch.
    auto* modeLayout = new QHBoxLayout(modeRow_);
    modeLayout->setContentsMargins(0, 0, 0, 0);
    modeLayout->setSpacing(0);
    modeLayout->addWidget(new PropertyLabel(QStringLiteral("Mode"), modeRow_));
    modeLayout->addSpacing(6);
    for (auto* segment : {nameSegment_, referenceSegment_}) {
        segment->setCheckable(true);
        segment->setAutoDefault(false);
        segment->setFocusPolicy(Qt::TabFocus);
        modeLayout->addWidget(segment, 1);
        modeGroup_->addButton(segment);
    }
    modeGroup_->setExclusive(true);
    // QPushButton::clicked fires only on a user press, not on the setChecked calls in showNode, so
    // redisplay never reaches chooseMode.
    connect(nameSegment_, &QPushButton::clicked, this, [this] { chooseMode(false); });
    connect(referenceSegment_, &QPushButton::clicked, this, [this] { chooseMode(true); });

    warning_->setTextFormat(Qt::PlainText);
    warning_->setWordWrap(true);
    warning_->setFont(InspectorStyle::caption());
    InspectorStyle::setTextColor(*warning_, InspectorStyle::warning(*this));

    refPicker_->setOnCommit([this](const QString& name) { commitReference(name); });
    nameField_->setOnCommit([this](const QString& name) { rename(name); });
    typePicker_->setOnCommit([this](const QString& type) {
        const SchemaNodeRef target = node_;
        (composerState_.*traits_.changeType)(target, type.toStdString());
    });

    // Rows are added in display order, with the Mode switch first; showNode decides which of them
    // are visible.
    for (QWidget* row : std::initializer_list<QWidget*>{modeRow_, refPicker_, warning_, nameField_, nameText_,
                                                        typePicker_, typeText_, refText_})
        addRow(row);
}

// False with no node; otherwise the traits' isReference operation decides.
bool DeclarationGeneralSection::isRef() const { return node_ && (composerState_.*traits_.isReference)(*node_); }

void DeclarationGeneralSection::showNode(const SchemaNodeRef& node) {
    node_ = node;
    if (!node_) return;
    const SchemaNodeViewModel& shown = *node_;
    // Only a writable, non-global node of the traits' kind can switch modes; any other node shows
    // plain or fixed rows.
    convertible_ = shown.kind() == traits_.kind && !shown.isReadOnly() && !composerState_.isGlobalDefinition(shown);
    const bool ref = convertible_ && isRef();
    // Reference mode holds for an existing reference, or for a local declaration switched to
    // Reference before a name was picked.
    const bool referenceMode = convertible_ && (ref || pendingRefMode_);
    const bool nameMode = !referenceMode;

    modeRow_->setVisible(convertible_);
    {
        const QSignalBlocker quiet(modeGroup_);
        (referenceMode ? referenceSegment_ : nameSegment_)->setChecked(true);
    }

    // Reference mode: the Ref picker, and a warning when the reference leads nowhere.
    QString currentRef;
    // The current ref comes from the wrapper element or attribute of the matching kind, and is
    // empty when absent.
    if (ref) {
        if (traits_.kind == SchemaNodeKind::element && shown.wrapperElement())
            currentRef = qText(shown.wrapperElement()->ref().value_or(std::string()));
        else if (traits_.kind == SchemaNodeKind::attribute && shown.wrapperAttribute())
            currentRef = qText(shown.wrapperAttribute()->ref().value_or(std::string()));
    }
    refPicker_->setVisible(referenceMode);
    if (referenceMode) {
        refPicker_->setCurrentType(currentRef);
        refPicker_->setAvailableTypes(qTexts((composerState_.*traits_.referenceNames)()));
    }
    // For example, with the attribute traits a ref "foo" that has no global attribute shows: No
    // global attribute named "foo". An empty ref never warns.
    const bool unresolved =
        ref && !currentRef.isEmpty() && !(composerState_.*traits_.hasGlobal)(currentRef.toStdString());
    warning_->setVisible(unresolved);
    if (unresolved) warning_->setText(traits_.missingReference + QLatin1Char('"') + currentRef + QLatin1Char('"'));

    // Name mode, or the plain rows of a global or read-only declaration.
    const bool editable = !shown.isReadOnly() && (convertible_ || !shown.isReference());
    nameField_->setVisible(nameMode && editable);
    nameText_->setVisible(nameMode && !editable);
    nameField_->setValue(qText(shown.name()));
    nameText_->setValue(qText(shown.name()));

    const bool hasType = shown.typeName().has_value();
    const QString typeName = qText(shown.typeName().value_or(std::string()));
    // The Type picker needs an existing type name unless the traits allow a Type row without one.
    const bool typePicked = nameMode && editable && (hasType || traits_.typeRowWithoutTypeName);
    typePicker_->setVisible(typePicked);
    if (typePicked) {
        typePicker_->setCurrentType(typeName);
        typePicker_->setAvailableTypes(qTexts(composerState_.typeNameCandidates()));
    }
    typeText_->setVisible(nameMode && !editable && hasType);
    typeText_->setValue(typeName);

    // The plain Ref row is only for references that cannot switch modes and have a reference name.
    const bool refShown = !convertible_ && shown.isReference() && shown.referenceName().has_value();
    refText_->setVisible(refShown);
    refText_->setValue(qText(shown.referenceName().value_or(std::string())));
}

// Reference on a declaration only marks it pending, and Name while pending clears the mark. Name
// on a real reference converts back at once and returns without showAgain.
void DeclarationGeneralSection::chooseMode(bool reference) {
    if (!node_ || !convertible_) return;
    const bool ref = isRef();
    if (reference) {
        if (!ref) pendingRefMode_ = true;
    } else if (pendingRefMode_) {
        pendingRefMode_ = false;
    } else if (ref) {
        // Undone in one step, so no confirmation.
        const SchemaNodeRef target = node_;
        (composerState_.*traits_.convertToDeclaration)(target);
        return;
    }
    showAgain();
}

// An existing reference is simply retargeted; a declaration keeps the picked name and asks before
// converting.
void DeclarationGeneralSection::commitReference(const QString& name) {
    if (!node_) return;
    if (isRef()) {
        const SchemaNodeRef target = node_;
        (composerState_.*traits_.changeReference)(target, name.toStdString());
        return;
    }
    pendingRefName_ = name;
    askToConvert();
}

// The alert is built once and reused; Convert acts on whatever pendingRefName_ holds at the moment
// of the press.
void DeclarationGeneralSection::askToConvert() {
    if (!confirmation_) {
        confirmation_ = new QMessageBox(QMessageBox::Warning, QStringLiteral("Convert to Reference"),
                                        traits_.conversionMessage, QMessageBox::NoButton, this);
        confirmation_->setObjectName(QStringLiteral("composer.properties.convertToReference"));
        confirmation_->setWindowModality(Qt::WindowModal);
        QPushButton* cancel = confirmation_->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
        QPushButton* convertButton = confirmation_->addButton(QStringLiteral("Convert"), QMessageBox::DestructiveRole);
        confirmation_->setDefaultButton(cancel);
        confirmation_->setEscapeButton(cancel);
        connect(confirmation_, &QMessageBox::buttonClicked, this, [this, convertButton](QAbstractButton* clicked) {
            // Cancel does nothing, so pendingRefMode_ stays set and the section remains in
            // reference mode.
            if (clicked == convertButton) convert();
        });
    }
    confirmation_->open();
}

void DeclarationGeneralSection::convert() {
    if (!node_) return;
    const SchemaNodeRef target = node_;
    const std::string name = pendingRefName_.toStdString();
    // Off before the edit: the composer hands over the node it selects afterwards.
    pendingRefMode_ = false;
    (composerState_.*traits_.convertToReference)(target, name);
    showAgain();
}

void DeclarationGeneralSection::rename(const QString& name) {
    if (!node_) return;
    const SchemaNodeRef target = node_;
    // Selection and root status are captured before the rename, which may change both.
    const bool wasSelected = composerState_.selectedNode() == target;
    const bool wasRoot = composerState_.activeRootNode() == target;
    (composerState_.*traits_.rename)(target, name.toStdString());
    // A rename that does not select the node again by itself would leave the panel
    // empty: select it under its new name, as the composer finds nodes after a change.
    if (!wasSelected || composerState_.selectedNode()) return;
    // The new key is the kind's raw value, a colon and the new name, searched among global
    // definitions only, so a renamed local declaration is not found this way.
    const std::string key = std::string(traits_.kind.rawValue()) + ":" + name.toStdString();
    SchemaNodeRef renamed = ComposerState::findNode(key, composerState_.globalDefinitions());
    if (!renamed) return;
    // A node that was the root and lost that status is revealed and selected; otherwise it is only
    // selected.
    if (wasRoot && !composerState_.activeRootNode())
        composerState_.revealAndSelect(renamed);
    else
        composerState_.setSelectedNode(renamed);
}

} // namespace XSDComposer
