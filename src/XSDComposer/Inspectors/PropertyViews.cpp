/*
 * Holds the panel's shared look and its building blocks. InspectorStyle derives colours from the
 * widget's palette appearance and fonts from the application font, and labels, sections and rows
 * use it. Sections place their rows in a rounded, translucent box. InspectorRow gives each row a
 * label and a horizontal layout that subclasses extend. The editable rows change nothing
 * themselves: TextFieldPropertyRow and PopupPickerButton hand the chosen text to a handler,
 * calling it through a copy, and the owner sends the new value back with setValue or setItems.
 */
#include "XSDComposer/Inspectors/PropertyViews.h"

#include "XSDComposer/Canvas/CanvasColors.h"
#include "XSDComposer/Canvas/ComposerView.h"

#include "SharedUI/Appearance.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace XSDComposer {

namespace {

// The appearance comes from the widget's palette, so colours follow that palette.
bool isDark(const QWidget& widget) { return SharedUI::appearanceOf(widget.palette()) == SharedUI::Appearance::dark; }

QLabel* makeTitle(const QString& title, QWidget* parent) {
    auto* label = new QLabel(title, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(InspectorStyle::sectionTitle());
    // The colour is read from parent, which is dereferenced and so must not be null.
    InspectorStyle::setTextColor(*label, InspectorStyle::secondaryLabel(*parent));
    return label;
}

} // namespace

// A focus-out caused by a pop-up, such as a combo's list or a context menu, does not count, so
// opening one does not commit the field being typed in.
bool isFocusLeaving(const QEvent& event) {
    return event.type() == QEvent::FocusOut && static_cast<const QFocusEvent&>(event).reason() != Qt::PopupFocusReason;
}

// ---- InspectorStyle ----

QColor InspectorStyle::secondaryLabel(const QWidget& widget) { return CanvasColors::secondaryLabel(isDark(widget)); }
QColor InspectorStyle::tertiaryLabel(const QWidget& widget) { return CanvasColors::tertiaryLabel(isDark(widget)); }
QColor InspectorStyle::warning(const QWidget& widget) { return CanvasColors::hue(CanvasColors::Hue::red, isDark(widget)); }

// The system's fixed-width font, brought to the application font's size.
QFont InspectorStyle::monospacedBody() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(QApplication::font().pointSizeF());
    return font;
}

QFont InspectorStyle::sectionTitle() {
    QFont font = QApplication::font();
    // A 13-point application font gives 11-point section titles.
    font.setPointSizeF(font.pointSizeF() * 11.0 / 13.0);
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont InspectorStyle::headline() {
    QFont font = QApplication::font();
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont InspectorStyle::caption() {
    QFont font = QApplication::font();
    // A 13-point application font gives 10-point captions.
    font.setPointSizeF(font.pointSizeF() * 10.0 / 13.0);
    return font;
}

void InspectorStyle::setTextColor(QWidget& widget, const QColor& color) {
    QPalette palette = widget.palette();
    // Both roles are set, so the colour applies whether the widget draws its text with WindowText
    // or with Text.
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget.setPalette(palette);
}

// Trims only spaces and tabs, unlike QString::trimmed: "\t a b \n" gives "a b \n", since the
// trailing newline stops the scan from the end.
QString InspectorStyle::trimmedSpacesAndTabs(const QString& text) {
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text.at(start))) ++start;
    while (end > start && blank(text.at(end - 1))) --end;
    return text.mid(start, end - start);
}

// Object names come from ComposerAccessibility, so sections and rows can be found by their title
// or label.
QString InspectorStyle::sectionID(const QString& title) { return ComposerAccessibility::propertiesSectionID(title); }
QString InspectorStyle::rowID(const QString& label) { return ComposerAccessibility::propertiesRowID(label); }

// ---- PropertyLabel ----

PropertyLabel::PropertyLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    setMinimumWidth(minimumLabelWidth);
    setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    // Keeps its natural width; the control beside it gives way first.
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    InspectorStyle::setTextColor(*this, InspectorStyle::secondaryLabel(*this));
}

// ---- Sections ----

PropertyContentBox::PropertyContentBox(QWidget* parent) : QFrame(parent), rows_(new QVBoxLayout(this)) {
    // Rows sit 8 points in from the box's edge and 4 points apart.
    rows_->setContentsMargins(8, 8, 8, 8);
    rows_->setSpacing(4);
}

// Paints only a rounded fill, with no frame: Base at half opacity, so the section's background
// shows through.
void PropertyContentBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette().color(QPalette::Base);
    fill.setAlphaF(0.5);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(shape, fill);
}

PropertySection::PropertySection(const QString& title, QWidget* parent)
    : QWidget(parent), title_(title), titleLabel_(makeTitle(title, this)), box_(new PropertyContentBox(this)) {
    setObjectName(InspectorStyle::sectionID(title));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(titleLabel_);
    column->addWidget(box_);
}

void PropertySection::addRow(QWidget* row) { box_->rows()->addWidget(row); }

CollapsiblePropertySection::CollapsiblePropertySection(const QString& title, bool expanded, QWidget* parent)
    : QWidget(parent), title_(title), expanded_(expanded), disclosure_(new QToolButton(this)),
      box_(new PropertyContentBox(this)) {
    setObjectName(InspectorStyle::sectionID(title));
    disclosure_->setText(title);
    disclosure_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    disclosure_->setAutoRaise(true);
    disclosure_->setCheckable(true);
    disclosure_->setFont(InspectorStyle::sectionTitle());
    InspectorStyle::setTextColor(*disclosure_, InspectorStyle::secondaryLabel(*this));
    disclosure_->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(disclosure_, 0, Qt::AlignLeading);
    column->addWidget(box_);
    // A click already toggles the button's check state, and setExpanded keeps it in agreement.
    // expandedChanged is emitted only for clicks; calls to setExpanded from code emit nothing.
    connect(disclosure_, &QToolButton::clicked, this, [this] {
        setExpanded(!expanded_);
        emit expandedChanged(expanded_);
    });
    // Needed because setExpanded returns early when the value is unchanged, so the starting state
    // would otherwise never be applied.
    showExpansion();
}

void CollapsiblePropertySection::setTitle(const QString& title) {
    if (title == title_) return;
    title_ = title;
    // The object name follows the title, so the section is found by its current title.
    setObjectName(InspectorStyle::sectionID(title));
    disclosure_->setText(title);
}

void CollapsiblePropertySection::setExpanded(bool expanded) {
    if (expanded == expanded_) return;
    expanded_ = expanded;
    showExpansion();
}

void CollapsiblePropertySection::showExpansion() {
    disclosure_->setChecked(expanded_);
    disclosure_->setArrowType(expanded_ ? Qt::DownArrow : Qt::RightArrow);
    box_->setVisible(expanded_);
}

void CollapsiblePropertySection::addRow(QWidget* row) { box_->rows()->addWidget(row); }

// ---- Rows ----

InspectorRow::InspectorRow(const QString& label, QWidget* parent)
    : QWidget(parent), label_(label), layout_(new QHBoxLayout(this)), labelView_(new PropertyLabel(label, this)) {
    // The row's object name comes from its label.
    setObjectName(InspectorStyle::rowID(label));
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->addWidget(labelView_, 0, Qt::AlignVCenter);
}

PropertyRow::PropertyRow(const QString& label, const QString& value, QWidget* parent)
    : InspectorRow(label, parent), value_(value), valueLabel_(new QLabel(value, this)) {
    valueLabel_->setTextFormat(Qt::PlainText);
    valueLabel_->setFont(InspectorStyle::monospacedBody());
    valueLabel_->setWordWrap(false);
    // The value can be selected and copied, but not edited.
    valueLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Ignored horizontally: a long value is clipped instead of widening the panel.
    valueLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    valueLabel_->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    rowLayout()->addWidget(valueLabel_, 1, Qt::AlignVCenter);
}

// An unchanged value skips setText and the relayout it would cause.
void PropertyRow::setValue(const QString& value) {
    if (value == value_) return;
    value_ = value;
    valueLabel_->setText(value);
}

TextFieldPropertyRow::TextFieldPropertyRow(const QString& label, const QString& value, const QString& placeholder,
                                           CommitHandler onCommit, QWidget* parent)
    : InspectorRow(label, parent), value_(value), onCommit_(std::move(onCommit)), field_(new QLineEdit(this)) {
    field_->setPlaceholderText(placeholder);
    field_->setFont(InspectorStyle::monospacedBody());
    field_->setText(value);
    // Lets eventFilter commit the field when the focus leaves it; Return commits through the
    // connection below.
    field_->installEventFilter(this);
    rowLayout()->addWidget(field_, 1, Qt::AlignVCenter);
    connect(field_, &QLineEdit::returnPressed, this, &TextFieldPropertyRow::commit);
}

// Replaces whatever was typed, even in a field with the focus. value_ moves too, so the next
// commit compares against the new value.
void TextFieldPropertyRow::setValue(const QString& value) {
    if (value == value_) return;
    value_ = value;
    field_->setText(value);
}

bool TextFieldPropertyRow::eventFilter(QObject* watched, QEvent* event) {
    // A field taken off screen (its inspector replaced or the row hidden) loses the
    // focus too; what it held is dropped rather than written in the middle of that.
    if (watched == field_ && isFocusLeaving(*event) && field_->isVisible()) commit();
    return InspectorRow::eventFilter(watched, event);
}

void TextFieldPropertyRow::commit() {
    const QString trimmed = InspectorStyle::trimmedSpacesAndTabs(field_->text());
    // With value "x", a field holding " x\t" trims to "x" and commits nothing.
    if (trimmed == value_ || !onCommit_) return;
    // The handler may hand this row a new one; the call runs on a copy.
    const CommitHandler handler = onCommit_;
    handler(trimmed);
}

// ---- Pop-up menus ----

PopupPickerButton::PopupPickerButton(const QString& title, const QStringList& options,
                                     const QMap<QString, QString>& displayLabels, CommitHandler onSelect,
                                     QWidget* parent)
    : QWidget(parent), onSelect_(std::move(onSelect)), combo_(new QComboBox(this)) {
    setFixedHeight(22);
    combo_->setFrame(false);
    // With an Ignored width and a minimum content of 4 characters, the combo takes its width from
    // the row, not from its longest item.
    combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo_->setMinimumContentsLength(4);
    combo_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    combo_->setFont(InspectorStyle::monospacedBody());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->addWidget(combo_, 1, Qt::AlignVCenter);
    // activated fires only when the user chooses an item, not for setCurrentIndex, so setItems
    // never reaches onSelect_.
    connect(combo_, &QComboBox::activated, this, &PopupPickerButton::selectionChanged);
    setItems(title, options, displayLabels);
}

void PopupPickerButton::setItems(const QString& title, const QStringList& options,
                                 const QMap<QString, QString>& displayLabels) {
    // Keeps the combo's signals quiet while its items are rebuilt.
    const QSignalBlocker quiet(combo_);
    options_ = options;
    combo_->clear();
    for (const QString& option : options) {
        // An option without a label shows as itself; an empty title becomes a single space.
        QString itemTitle = displayLabels.value(option, option);
        if (itemTitle.isEmpty()) itemTitle = QStringLiteral(" ");
        combo_->addItem(itemTitle, option);
    }
    // A title not among the options gives index -1, so no item is current and selectedOption
    // returns none: for example, "2" against {"1", "unbounded"}.
    combo_->setCurrentIndex(static_cast<int>(options.indexOf(title)));
}

std::optional<QString> PopupPickerButton::selectedOption() const {
    const int index = combo_->currentIndex();
    if (index < 0) return std::nullopt;
    return combo_->itemData(index).toString();
}

void PopupPickerButton::selectionChanged(int index) {
    const QVariant option = combo_->itemData(index);
    // For index -1 the item data is an invalid QVariant, whose type is not QString, so nothing is
    // handed on.
    if (index < 0 || option.typeId() != QMetaType::QString || !onSelect_) return;
    const CommitHandler handler = onSelect_;
    handler(option.toString());
}

// Draws the rounded frame and fill behind the frameless combo, half a point in so that the 1-point
// line is crisp.
void PopupPickerButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
}

PickerPropertyRow::PickerPropertyRow(const QString& label, const QString& selection, const QStringList& options,
                                     CommitHandler onCommit, QWidget* parent)
    : InspectorRow(label, parent), selection_(selection), options_(options),
      popup_(new PopupPickerButton(selection, options, {}, std::move(onCommit), this)) {
    rowLayout()->addWidget(popup_, 1, Qt::AlignVCenter);
}

// Rebuilds the items with the stored options. setItems blocks the combo's signals, so the commit
// handler is not called.
void PickerPropertyRow::setSelection(const QString& selection) {
    selection_ = selection;
    popup_->setItems(selection_, options_);
}

// Keeps the current selection; if it is no longer among the options, the popup shows no item.
void PickerPropertyRow::setOptions(const QStringList& options) {
    options_ = options;
    popup_->setItems(selection_, options_);
}

} // namespace XSDComposer
