/*
 * Builds and runs the new-definition dialog. The constructor lays out a heading, a framed panel
 * with the name field and the rows for the kind, a warning line, and Cancel and Create buttons,
 * then calls sync. Each control's handler writes its value into form_ and calls sync. sync puts
 * the whole form back into the controls, shows the rows that apply, updates the message and
 * Create, and refits the height. syncing_ is set during sync so that text signals raised by its
 * own setText calls do not write back into the form. The base-type row switches between a picker
 * and a text field; an edit there is committed by the button, Return or leaving the field.
 */
#include "XSDComposer/Sidebar/NewDefinitionSheet.h"

#include "XSDComposer/Sidebar/NewDefinitionChoices.h"
#include "XSDComposer/Inspectors/PropertyViews.h"

#include "SharedUI/NodeSymbols.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace XSDComposer {

namespace {

// Uses the view's explicit length, so the view need not be null-terminated.
QString text(std::string_view view) { return QString::fromUtf8(view.data(), qsizetype(view.size())); }

// Keeps the array's order. Radio button ids and combo box indices are positions in this list, and
// the handlers use them to index back into the same array.
template <class Choice, std::size_t N> std::vector<QString> labels(const std::array<Choice, N>& choices) {
    std::vector<QString> shown;
    for (Choice choice : choices) shown.push_back(text(NewDefinitionChoices::label(choice)));
    return shown;
}

} // namespace

NewDefinitionSheet::NewDefinitionSheet(SchemaNodeKind kind, std::unordered_set<std::string> existingNames,
                                       std::vector<std::string> availableComplexTypeNames, ConfirmCallback onConfirm,
                                       CancelCallback onCancel, QWidget* parent)
    : QDialog(parent), form_(kind, std::move(existingNames), std::move(availableComplexTypeNames)),
      onConfirm_(std::move(onConfirm)), onCancel_(std::move(onCancel)) {
    setObjectName(QStringLiteral("composer.newdefinition"));
    const QString title = QStringLiteral("New ") + text(kind.displayName());
    setWindowTitle(title);
    // Only the width is fixed here; sync sets the height after every change, from the rows then
    // shown.
    setFixedWidth(width);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("composer.newdefinition.title"));
    heading->setFont(InspectorStyle::headline());
    heading->setAlignment(Qt::AlignHCenter);
    heading->setContentsMargins(0, 16, 0, 12);
    stack->addWidget(heading);

    // The grouped form: its rows on a panel of their own.
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("composer.newdefinition.form"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* panelMargins = new QVBoxLayout;
    panelMargins->setContentsMargins(20, 0, 20, 12);
    panelMargins->addWidget(panel);
    stack->addLayout(panelMargins);
    rows_ = new QFormLayout(panel);
    rows_->setContentsMargins(12, 10, 12, 10);
    rows_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    rows_->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);

    name_ = new QLineEdit(panel);
    name_->setObjectName(QStringLiteral("composer.newdefinition.name"));
    rows_->addRow(QStringLiteral("Name:"), name_);
    // sync calls setText on this field, which emits textChanged again; the guard stops that echo
    // from re-entering sync.
    connect(name_, &QLineEdit::textChanged, this, [this](const QString& typed) {
        if (syncing_) return;
        form_.name = typed.toStdString();
        sync();
    });
    // This must run before the first sync. sync tests which kind pointers are non-null to learn
    // which rows exist.
    buildKindRows();

    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("composer.newdefinition.message"));
    message_->setFont(InspectorStyle::caption());
    message_->setWordWrap(true);
    InspectorStyle::setTextColor(*message_, InspectorStyle::warning(*this));
    message_->setContentsMargins(20, 0, 20, 4);
    stack->addWidget(message_);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(20, 8, 20, 16);
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("composer.newdefinition.cancel"));
    // An auto-default button becomes the default while it has focus; turning that off keeps Return
    // on Create.
    cancel->setAutoDefault(false);
    // Routed to the overridden reject, which only reports the cancel and leaves the dialog open.
    connect(cancel, &QPushButton::clicked, this, &NewDefinitionSheet::reject);
    create_ = new QPushButton(QStringLiteral("Create"), this);
    create_->setObjectName(QStringLiteral("composer.newdefinition.create"));
    create_->setDefault(true);
    connect(create_, &QPushButton::clicked, this, [this] {
        // A default button can be pressed by Return after the input went invalid in
        // the same turn; only a valid input is handed back.
        if (!form_.isValid()) return;
        if (onConfirm_) onConfirm_(form_.config());
    });
    buttons->addWidget(cancel);
    buttons->addWidget(create_);
    stack->addLayout(buttons);

    // Fills the controls and sets the height before the sheet is first shown.
    sync();
}

// QDialog::reject is not called, so the dialog neither hides nor sets a result. With no callback,
// Cancel and Escape do nothing.
void NewDefinitionSheet::reject() {
    if (onCancel_) onCancel_();
}

void NewDefinitionSheet::showEvent(QShowEvent* event) {
    // The window system shows the sheet again when its window comes back from being
    // minimized; only the sheet coming up starts afresh, not what the user typed.
    if (!event->spontaneous()) {
        // The form proposes the free default name and the first base, and sync writes them into
        // the controls.
        form_.prepareForShowing();
        sync();
        name_->setFocus();
        // Selecting the proposed name lets the first keystroke replace it.
        name_->selectAll();
    }
    QDialog::showEvent(event);
}

// Button ids run 0 to n-1 in label order. Each radio is named objectName + "." + its label. The
// group is parented to the box, so it goes away with it.
QWidget* NewDefinitionSheet::radioGroup(const QString& objectName, const std::vector<QString>& labels,
                                        QButtonGroup*& group) {
    auto* box = new QWidget(this);
    box->setObjectName(objectName);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    group = new QButtonGroup(box);
    for (std::size_t at = 0; at < labels.size(); ++at) {
        auto* radio = new QRadioButton(labels[at], box);
        radio->setObjectName(objectName + QLatin1Char('.') + labels[at]);
        group->addButton(radio, int(at));
        column->addWidget(radio);
    }
    return box;
}

// Its text is set by sync or by the caller, in the secondary colour with word wrap.
QLabel* NewDefinitionSheet::captionLabel(const QString& objectName) {
    auto* label = new QLabel(this);
    label->setObjectName(objectName);
    label->setFont(InspectorStyle::caption());
    label->setWordWrap(true);
    InspectorStyle::setTextColor(*label, InspectorStyle::secondaryLabel(*this));
    return label;
}

// Only the current kind's rows are created, and the other pointers stay null. Any other kind gets
// only the name row.
void NewDefinitionSheet::buildKindRows() {
    switch (form_.kind().kind()) {
    case SchemaNodeKind::group: {
        rows_->addRow(QStringLiteral("Compositor:"), radioGroup(QStringLiteral("composer.newdefinition.compositor"),
                                                                labels(NewDefinitionChoices::compositors),
                                                                groupCompositor_));
        groupCompositorCaption_ = captionLabel(QStringLiteral("composer.newdefinition.compositor.caption"));
        rows_->addRow(QString(), groupCompositorCaption_);
        connect(groupCompositor_, &QButtonGroup::idClicked, this, [this](int id) {
            // sync looks the button up by int(form_.compositor). So the order of compositors must
            // match the enum's values, or the wrong radio is checked.
            form_.compositor = NewDefinitionChoices::compositors[std::size_t(id)];
            sync();
        });
        break;
    }
    case SchemaNodeKind::complexType: {
        category_ = new QComboBox(this);
        category_->setObjectName(QStringLiteral("composer.newdefinition.category"));
        // Item index equals position in categories; sync selects by int(complexTypeCategory), so
        // the enum order must match.
        for (QString label : labels(NewDefinitionChoices::categories)) category_->addItem(label);
        rows_->addRow(QStringLiteral("Content Model:"), category_);
        // activated fires only on a user choice, not on sync's setCurrentIndex, so no syncing_
        // guard is needed.
        connect(category_, &QComboBox::activated, this, [this](int at) {
            form_.complexTypeCategory = NewDefinitionChoices::categories[std::size_t(at)];
            sync();
        });
        categoryCaption_ = captionLabel(QStringLiteral("composer.newdefinition.category.caption"));
        rows_->addRow(QString(), categoryCaption_);

        // There are two content groups: one shown for the basic category, one for complex content
        // extension. Both write the same complexTypeContent field, so the choice carries over when
        // the category changes.
        basicContent_ = radioGroup(QStringLiteral("composer.newdefinition.content"),
                                   labels(NewDefinitionChoices::contents), basicContentGroup_);
        rows_->addRow(QStringLiteral("Compositor:"), basicContent_);
        basicContentCaption_ = captionLabel(QStringLiteral("composer.newdefinition.content.caption"));
        rows_->addRow(QString(), basicContentCaption_);

        // sync shows this row only when form_.showsBaseTypeRow() is true.
        baseRow_ = baseTypeRow();
        rows_->addRow(QStringLiteral("Base Type:"), baseRow_);

        extensionContent_ = radioGroup(QStringLiteral("composer.newdefinition.extension.content"),
                                       labels(NewDefinitionChoices::contents), extensionContentGroup_);
        rows_->addRow(QStringLiteral("Compositor:"), extensionContent_);
        for (QButtonGroup* group : {basicContentGroup_, extensionContentGroup_})
            connect(group, &QButtonGroup::idClicked, this, [this](int id) {
                form_.complexTypeContent = NewDefinitionChoices::contents[std::size_t(id)];
                sync();
            });
        break;
    }
    case SchemaNodeKind::simpleType: {
        rows_->addRow(QStringLiteral("Variant:"), radioGroup(QStringLiteral("composer.newdefinition.variant"),
                                                             labels(NewDefinitionChoices::variants), variantGroup_));
        connect(variantGroup_, &QButtonGroup::idClicked, this, [this](int id) {
            form_.simpleTypeVariant = NewDefinitionChoices::variants[std::size_t(id)];
            sync();
        });
        variantCaption_ = captionLabel(QStringLiteral("composer.newdefinition.variant.caption"));
        rows_->addRow(QString(), variantCaption_);

        simpleBase_ = new QComboBox(this);
        simpleBase_->setObjectName(QStringLiteral("composer.newdefinition.simplebase"));
        // Indices follow bases, and sync selects by int(simpleTypeBase).
        for (SimpleTypeBase base : NewDefinitionChoices::bases)
            simpleBase_->addItem(QString::fromStdString(NewDefinitionChoices::displayName(base)));
        rows_->addRow(QStringLiteral("Base type:"), simpleBase_);
        connect(simpleBase_, &QComboBox::activated, this, [this](int at) {
            form_.simpleTypeBase = NewDefinitionChoices::bases[std::size_t(at)];
            sync();
        });

        memberTypes_ = new QLineEdit(this);
        memberTypes_->setObjectName(QStringLiteral("composer.newdefinition.members"));
        rows_->addRow(QStringLiteral("Member types:"), memberTypes_);
        // The same echo guard as the name field, since sync rewrites this text.
        connect(memberTypes_, &QLineEdit::textChanged, this, [this](const QString& typed) {
            if (syncing_) return;
            form_.unionMemberTypes = typed.toStdString();
            sync();
        });
        memberTypesHelp_ = captionLabel(QStringLiteral("composer.newdefinition.members.help"));
        memberTypesHelp_->setText(QStringLiteral("Space-separated type names (e.g. xs:string xs:integer)"));
        rows_->addRow(QString(), memberTypesHelp_);
        break;
    }
    default: break;
    }
}

// Holds both a picker and a text field; sync makes exactly one of them visible.
QWidget* NewDefinitionSheet::baseTypeRow() {
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("composer.newdefinition.base"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);

    basePicker_ = new QComboBox(row);
    basePicker_->setObjectName(QStringLiteral("composer.newdefinition.base.picker"));
    // Long imported names must not widen the sheet.
    basePicker_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Twelve characters is the width the picker claims, whatever the longest option is.
    basePicker_->setMinimumContentsLength(12);
    connect(basePicker_, &QComboBox::activated, this, [this](int at) {
        // The item text is used, so picking the hand-typed first option keeps that name.
        form_.baseTypeName = basePicker_->itemText(at).toStdString();
        sync();
    });
    line->addWidget(basePicker_, 1);

    baseField_ = new QLineEdit(row);
    baseField_->setObjectName(QStringLiteral("composer.newdefinition.base.field"));
    // The filter catches Return and focus loss while a manual edit is under way.
    baseField_->installEventFilter(this);
    // sync's setText also emits this signal; baseTypeTextEdited ignores it while syncing_ is set.
    connect(baseField_, &QLineEdit::textChanged, this, &NewDefinitionSheet::baseTypeTextEdited);
    line->addWidget(baseField_, 1);

    baseEditButton_ = new QToolButton(row);
    baseEditButton_->setObjectName(QStringLiteral("composer.newdefinition.base.edit"));
    baseEditButton_->setAutoRaise(true);
    baseEditButton_->setFocusPolicy(Qt::NoFocus);
    connect(baseEditButton_, &QToolButton::clicked, this, &NewDefinitionSheet::toggleBaseTypeEdit);
    line->addWidget(baseEditButton_);
    return row;
}

void NewDefinitionSheet::baseTypeTextEdited(const QString& typed) {
    if (syncing_) return;
    // During an edit the base name stays unchanged until commit. Without an edit, the field stands
    // in for an empty picker and the text becomes the base at once.
    if (form_.isEditingBaseType) form_.baseTypeEditText = typed.toStdString();
    else form_.baseTypeName = typed.toStdString();
    sync();
}

void NewDefinitionSheet::toggleBaseTypeEdit() {
    if (form_.isEditingBaseType) {
        commitBaseTypeEdit();
        return;
    }
    // The edit button shows a pencil or a checkmark; pressing the checkmark commits instead.
    form_.beginBaseTypeEdit();
    sync();
    // Focus comes after sync, because sync is what makes the field visible.
    baseField_->setFocus();
    baseField_->selectAll();
}

void NewDefinitionSheet::commitBaseTypeEdit() {
    // Return, or the button, commits and ends editing. The focus-out that follows then finds
    // nothing to commit, so each edit commits once.
    if (!form_.isEditingBaseType) return;
    form_.commitBaseTypeEdit();
    sync();
}

bool NewDefinitionSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == baseField_ && form_.isEditingBaseType) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Return finishes the typed base type; it must not also press "Create".
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                commitBaseTypeEdit();
                // Consuming the key stops it from reaching the dialog's default button.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Focus-out is not consumed; the field still gets it after the commit.
            commitBaseTypeEdit();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void NewDefinitionSheet::sync() {
    syncing_ = true;
    const std::string shownName = name_->text().toStdString();
    // Text is written only when it differs. setText moves the cursor to the end, which would break
    // typing in the middle of the name.
    if (shownName != form_.name) name_->setText(QString::fromStdString(form_.name));

    // Non-null only for a model group.
    if (groupCompositor_) {
        groupCompositor_->button(int(form_.compositor))->setChecked(true);
        groupCompositorCaption_->setText(text(NewDefinitionChoices::caption(form_.compositor)));
    }
    if (category_) {
        const bool basic = form_.complexTypeCategory == ComplexTypeCategory::basic;
        category_->setCurrentIndex(int(form_.complexTypeCategory));
        categoryCaption_->setText(text(NewDefinitionChoices::caption(form_.complexTypeCategory)));
        basicContentGroup_->button(int(form_.complexTypeContent))->setChecked(true);
        extensionContentGroup_->button(int(form_.complexTypeContent))->setChecked(true);
        basicContentCaption_->setText(text(NewDefinitionChoices::caption(form_.complexTypeContent)));
        // setRowVisible hides a row's label together with its field.
        rows_->setRowVisible(basicContent_, basic);
        rows_->setRowVisible(basicContentCaption_, basic);
        rows_->setRowVisible(baseRow_, form_.showsBaseTypeRow());
        rows_->setRowVisible(extensionContent_,
                             form_.complexTypeCategory == ComplexTypeCategory::complexContentExtension);

        const bool picker = form_.baseTypeIsPicker();
        basePicker_->setVisible(picker);
        baseField_->setVisible(!picker);
        if (picker) {
            // The options change only with a hand-typed base; refilling the picker at
            // every keystroke would cost a schema with many types its typing speed.
            const auto options = form_.baseTypeOptions();
            // Options exceed the available names only when a hand-typed base leads. For example,
            // with available {A, B} and typed "C", the options are {C, A, B}: 3 > 2, so extra is
            // "C".
            const bool typedFirst = options.size() > form_.availableComplexTypeNames().size();
            std::optional<std::string> extra = typedFirst ? std::optional(options.front()) : std::nullopt;
            // The picker is refilled only the first time, or when the extra option appears,
            // disappears or changes.
            if (!basePickerFilled_ || extra != basePickerExtra_) {
                QStringList items;
                items.reserve(qsizetype(options.size()));
                for (const auto& option : options) items.append(QString::fromStdString(option));
                basePicker_->clear();
                basePicker_->addItems(items);
                basePickerFilled_ = true;
                basePickerExtra_ = std::move(extra);
            }
            // findText gives -1 for a name not listed, such as an empty base, which leaves the
            // picker with no current item.
            basePicker_->setCurrentIndex(basePicker_->findText(QString::fromStdString(form_.baseTypeName),
                                                               Qt::MatchExactly | Qt::MatchCaseSensitive));
        } else {
            // During an edit the field shows the edit text; otherwise it shows the base name
            // itself.
            const std::string& fieldText = form_.isEditingBaseType ? form_.baseTypeEditText : form_.baseTypeName;
            if (baseField_->text().toStdString() != fieldText) baseField_->setText(QString::fromStdString(fieldText));
        }
        // With no names the field is always shown and typing goes straight to the base, so there
        // is nothing to toggle.
        const bool canEdit = !form_.availableComplexTypeNames().empty();
        baseEditButton_->setVisible(canEdit);
        const bool editing = form_.isEditingBaseType;
        baseEditButton_->setIcon(SharedUI::NodeSymbols::icon(editing ? "checkmark.circle" : "pencil"));
        baseEditButton_->setToolTip(editing ? QStringLiteral("Confirm type name")
                                            : QStringLiteral("Edit type name manually"));
    }
    if (variantGroup_) {
        const SimpleTypeVariant variant = form_.simpleTypeVariant;
        variantGroup_->button(int(variant))->setChecked(true);
        variantCaption_->setText(text(NewDefinitionChoices::caption(variant)));
        simpleBase_->setCurrentIndex(int(form_.simpleTypeBase));
        // A union has no base type row. For a list the same row names the item type.
        rows_->setRowVisible(simpleBase_, variant != SimpleTypeVariant::union_);
        // addRow with a string created a QLabel for this row, which is found and relabelled here.
        if (auto* label = qobject_cast<QLabel*>(rows_->labelForField(simpleBase_)))
            label->setText(variant == SimpleTypeVariant::list ? QStringLiteral("Item type:")
                                                              : QStringLiteral("Base type:"));
        rows_->setRowVisible(memberTypes_, variant == SimpleTypeVariant::union_);
        rows_->setRowVisible(memberTypesHelp_, variant == SimpleTypeVariant::union_);
        if (memberTypes_->text().toStdString() != form_.unionMemberTypes)
            memberTypes_->setText(QString::fromStdString(form_.unionMemberTypes));
    }

    // Checked after every control is updated. Create is enabled only for valid input, and the
    // message is hidden when empty.
    const auto check = form_.check();
    message_->setText(QString::fromStdString(check.message));
    message_->setVisible(!check.message.empty());
    create_->setEnabled(check.isValid);
    // Cleared before resizing; the layout pass below changes no text.
    syncing_ = false;

    // As wide as designed, as high as the rows now shown.
    QLayout* stack = layout();
    // activate updates the size hints for the rows just shown or hidden.
    stack->activate();
    // Word-wrapped captions give the layout a height for width, taken at the fixed 380. Otherwise
    // the plain size hint's height is used.
    setFixedHeight(stack->hasHeightForWidth() ? stack->totalHeightForWidth(width) : stack->totalSizeHint().height());
}

} // namespace XSDComposer
