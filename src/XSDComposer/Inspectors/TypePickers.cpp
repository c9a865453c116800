/*
 * Builds picker rows that pair a popup menu of values with a hidden text field for typing a value
 * by hand. ManualEntryPickerRow owns the popup, field and toggle button, and showMode swaps which
 * of popup and field is visible from the editing_ flag. commit trims the field, leaves editing and
 * only then reports a changed, non-empty value. Subclasses supply the menu options: TypePickerRow
 * puts a missing current type first, PresetPickerRow puts a missing value last.
 */
#include "XSDComposer/Inspectors/TypePickers.h"

#include "SharedUI/NodeSymbols.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace XSDComposer {

ManualEntryPickerRow::ManualEntryPickerRow(const QString& label, const QString& value, Texts texts,
                                           CommitHandler onCommit, QWidget* parent)
    : InspectorRow(label, parent), value_(value), texts_(std::move(texts)), onCommit_(std::move(onCommit)),
      popup_(new PopupPickerButton(QString(), {}, {}, {}, this)), field_(new QLineEdit(this)),
      button_(new QToolButton(this)) {
    // A menu choice goes straight to the caller, untrimmed.
    popup_->setOnSelect([this](const QString& option) {
        // The handler is called through a copy so that it can replace onCommit_ via setOnCommit
        // while it runs.
        if (!onCommit_) return;
        const CommitHandler handler = onCommit_;
        handler(option);
    });
    field_->setPlaceholderText(texts_.placeholder);
    field_->setFont(InspectorStyle::monospacedBody());
    field_->installEventFilter(this);
    connect(field_, &QLineEdit::returnPressed, this, &ManualEntryPickerRow::commit);
    button_->setAutoRaise(true);
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setIconSize(QSize(14, 14));
    connect(button_, &QToolButton::clicked, this, &ManualEntryPickerRow::buttonPressed);
    rowLayout()->addWidget(popup_, 1, Qt::AlignVCenter);
    rowLayout()->addWidget(field_, 1, Qt::AlignVCenter);
    rowLayout()->addWidget(button_, 0, Qt::AlignVCenter);
    // Starts with editing_ false, so the menu is shown and the button shows the pencil.
    showMode();
}

void ManualEntryPickerRow::showValue(const QString& value) {
    value_ = value;
    rebuildMenu();
}

void ManualEntryPickerRow::rebuildMenu() { popup_->setItems(value_, menuOptions(), menuTitles()); }

bool ManualEntryPickerRow::eventFilter(QObject* watched, QEvent* event) {
    // Only a field in use and on screen commits: the field also loses the focus when
    // the commit itself hides it, or when its inspector goes.
    if (watched == field_ && isFocusLeaving(*event) && editing_ && field_->isVisible()) commit();
    return InspectorRow::eventFilter(watched, event);
}

void ManualEntryPickerRow::buttonPressed() {
    if (editing_)
        commit();
    else
        beginEditing();
}

// The field is refilled from value_, so text left from an earlier edit is discarded.
void ManualEntryPickerRow::beginEditing() {
    field_->setText(value_);
    editing_ = true;
    showMode();
    field_->setFocus(Qt::OtherFocusReason);
}

// Editing ends and the field hides before the handler runs, so the focus loss caused by hiding
// finds editing_ false and does not commit twice. For example "  xs:int\t" becomes "xs:int" and is
// reported only if value_ differs.
void ManualEntryPickerRow::commit() {
    const QString trimmed = InspectorStyle::trimmedSpacesAndTabs(field_->text());
    editing_ = false;
    showMode();
    if (trimmed.isEmpty() || trimmed == value_ || !onCommit_) return;
    const CommitHandler handler = onCommit_;
    handler(trimmed);
}

void ManualEntryPickerRow::showMode() {
    popup_->setVisible(!editing_);
    field_->setVisible(editing_);
    const auto symbol = editing_ ? std::string_view("checkmark.circle") : std::string_view("pencil");
    const QIcon icon = SharedUI::NodeSymbols::icon(symbol);
    button_->setIcon(QIcon(SharedUI::NodeSymbols::tintedPixmap(icon, 14, devicePixelRatioF(),
                                                               InspectorStyle::secondaryLabel(*this))));
    // Falls back to a text glyph when no icon exists for the symbol.
    if (button_->icon().isNull()) button_->setText(editing_ ? QStringLiteral("✓") : QStringLiteral("✎"));
    button_->setToolTip(editing_ ? texts_.confirmTooltip : texts_.editTooltip);
}

// ---- TypePickerRow ----

TypePickerRow::TypePickerRow(const QString& label, const QString& currentType, const QStringList& availableTypes,
                             CommitHandler onCommit, QWidget* parent)
    : ManualEntryPickerRow(label, currentType,
                           {QStringLiteral("Type name"), QStringLiteral("Edit type name manually"),
                            QStringLiteral("Confirm type name")},
                           std::move(onCommit), parent),
      availableTypes_(availableTypes) {
    field()->setText(currentType);
    // Rebuilt here rather than in the base constructor, where menuOptions would not yet dispatch
    // to this override.
    rebuildMenu();
}

void TypePickerRow::setAvailableTypes(const QStringList& types) {
    // An unchanged list leaves the menu as it is.
    if (types == availableTypes_) return;
    availableTypes_ = types;
    rebuildMenu();
}

QStringList TypePickerRow::menuOptions() const {
    QStringList options = availableTypes_;
    // With types {xs:string, xs:int} and current type tns:Code the menu is {tns:Code, xs:string,
    // xs:int}; an empty type adds nothing.
    if (!value().isEmpty() && !options.contains(value())) options.prepend(value());
    return options;
}

// ---- PresetPickerRow ----

PresetPickerRow::PresetPickerRow(const QString& label, const QString& value, const QStringList& presets,
                                 const QMap<QString, QString>& displayLabels, CommitHandler onCommit, QWidget* parent)
    : ManualEntryPickerRow(label, value,
                           {QStringLiteral("value"), QStringLiteral("Enter custom value"),
                            QStringLiteral("Confirm value")},
                           std::move(onCommit), parent),
      presets_(presets), displayLabels_(displayLabels) {
    rebuildMenu();
}

QStringList PresetPickerRow::menuOptions() const {
    QStringList options = presets_;
    // With presets {0, 1} and value 5 the menu is {0, 1, 5}; an empty value is appended too, as a
    // blank item.
    if (!options.contains(value())) options.append(value());
    return options;
}

} // namespace XSDComposer
