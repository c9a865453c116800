/*
 * Builds the reusable pieces the settings tabs are made of: a scrolling page of stacked sections,
 * a caption label, a two-way tie between a check box and a Boolean of the application state, a row
 * of radio options, a bounded stepper and a removable path row. SettingsForm keeps a stretch as
 * the last item of its column, and each new section is inserted just before it. The widgets signal
 * only what the user does (chosenByUser, stepped, removeClicked); setChosen and setValue change
 * what is shown without emitting them, and bindToggle blocks the box's signals while it follows
 * the state.
 */
#include "App/Settings/SettingsForm.h"

#include "App/State/AppState.h"
#include "App/Window/PanelStyle.h"

#include "SharedUI/NodeSymbols.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace App {

namespace {
// Pixels on every side of the column of sections, and between one section and the next.
constexpr int standardMargin = 20;
constexpr int sectionSpacing = 14;
} // namespace

SettingsForm::SettingsForm(QWidget* parent) : QScrollArea(parent) {
    // The content widget follows the viewport's size, so the forms widen with the window and
    // scroll bars appear only when the sections are taller than the viewport.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("settingsFormContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(standardMargin, standardMargin, standardMargin, standardMargin);
    column->setSpacing(sectionSpacing);
    // This stretch stays the column's last item, because addSection always inserts at count() - 1.
    column->addStretch(1);
    setWidget(content);
}

QFormLayout* SettingsForm::addSection(const QString& title, const QString& objectName) {
    auto* section = new QGroupBox(title);
    section->setObjectName(objectName);
    auto* form = new QFormLayout(section);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    // The cast holds because the constructor gave the content widget a QVBoxLayout.
    auto* column = static_cast<QVBoxLayout*>(widget()->layout());
    // Before the stretch that keeps the sections at the top.
    column->insertWidget(column->count() - 1, section);
    return form;
}

QLabel* SettingsForm::caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(PanelStyle::captionFont(label->font()));
    // The colour is set on a copy of the label's own palette, so every other role keeps the value
    // it already had.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, PanelStyle::labelColor(palette, PanelStyle::Label::secondary));
    label->setPalette(palette);
    return label;
}

// The lambdas hold the box and the state by reference; each connection is dropped when either
// object is destroyed, since one is its sender and the other its context.
void bindToggle(QCheckBox& box, AppState& appState, bool (AppState::*get)() const, void (AppState::*set)(bool),
                void (AppState::*changed)()) {
    box.setChecked((appState.*get)());
    // clicked comes from the user's clicks and not from setChecked, so the box following the state
    // never writes back to it.
    QObject::connect(&box, &QCheckBox::clicked, &appState, [&appState, set](bool checked) { (appState.*set)(checked); });
    QObject::connect(&appState, changed, &box, [&box, &appState, get] {
        // While the box is set from the state, other listeners to the box's own signals hear
        // nothing.
        QSignalBlocker quiet(box);
        box.setChecked((appState.*get)());
    });
}

// ---- ChoiceButtons ----------------------------------------------------------------------

ChoiceButtons::ChoiceButtons(const QStringList& labels, const QString& objectNamePrefix, QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    for (int index = 0; index < labels.size(); ++index) {
        auto* button = new QRadioButton(labels[index], this);
        button->setObjectName(objectNamePrefix + labels[index]);
        // The button's id is its label's index, so idClicked's id is passed straight on as
        // chosenByUser's index.
        group_->addButton(button, index);
        row->addWidget(button);
    }
    row->addStretch(1);
    connect(group_, &QButtonGroup::idClicked, this, &ChoiceButtons::chosenByUser);
}

QAbstractButton* ChoiceButtons::button(int index) const { return group_->button(index); }

void ChoiceButtons::setChosen(int index) {
    // An exclusive group keeps one button checked; showing none needs it open a moment.
    group_->setExclusive(false);
    // For -1 or any index without a button nothing matches, every button ends unchecked, and
    // making the group exclusive again does not check one.
    for (QAbstractButton* button : group_->buttons()) button->setChecked(group_->id(button) == index);
    group_->setExclusive(true);
}

// checkedId gives -1 while no button is checked.
int ChoiceButtons::chosen() const { return group_->checkedId(); }

// ---- Stepper ----------------------------------------------------------------------------

Stepper::Stepper(std::int64_t minimum, std::int64_t maximum, Label label, const QString& objectName,
                 QWidget* parent)
    : QWidget(parent), minimum_(minimum), maximum_(maximum), value_(minimum), text_(std::move(label)),
      label_(new QLabel(this)), increment_(new QToolButton(this)), decrement_(new QToolButton(this)) {
    setObjectName(objectName);
    // The stepper takes focus so that it gets the arrow keys; its buttons take none, so clicking
    // them leaves the focus on the stepper.
    setFocusPolicy(Qt::StrongFocus);
    label_->setObjectName(objectName + QStringLiteral("Label"));
    increment_->setObjectName(objectName + QStringLiteral("Increment"));
    decrement_->setObjectName(objectName + QStringLiteral("Decrement"));
    increment_->setArrowType(Qt::UpArrow);
    decrement_->setArrowType(Qt::DownArrow);
    increment_->setAccessibleName(tr("Increment"));
    decrement_->setAccessibleName(tr("Decrement"));
    for (QToolButton* button : {increment_, decrement_}) {
        // Holding a button repeats its clicked signal, one step each time.
        button->setAutoRepeat(true);
        button->setFixedSize(18, 12);
        button->setFocusPolicy(Qt::NoFocus);
    }
    auto* arrows = new QVBoxLayout;
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    arrows->addWidget(increment_);
    arrows->addWidget(decrement_);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label_);
    row->addLayout(arrows);
    row->addStretch(1);
    connect(increment_, &QToolButton::clicked, this, [this] { step(1); });
    connect(decrement_, &QToolButton::clicked, this, [this] { step(-1); });
    // Until setValue is called the stepper shows the minimum, its starting value.
    refresh();
}

void Stepper::setValue(std::int64_t value) {
    // Not clamped: with a range of 1 to 30, setValue(40) shows 40, disables the increment button,
    // and a step down then gives clamp(39, 1, 30) = 30.
    value_ = value;
    refresh();
}

void Stepper::step(std::int64_t by) {
    // At a bound the step changes nothing: value 30 with maximum 30 and by 1 clamps 31 back to 30,
    // so no refresh and no stepped signal.
    std::int64_t next = std::clamp(value_ + by, minimum_, maximum_);
    if (next == value_) return;
    value_ = next;
    refresh();
    emit stepped(value_);
}

void Stepper::refresh() {
    label_->setText(text_(value_));
    increment_->setEnabled(value_ < maximum_);
    decrement_->setEnabled(value_ > minimum_);
}

void Stepper::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    // Up and Down are accepted even when the step is stopped at a bound; every other key goes to
    // QWidget.
    case Qt::Key_Up: step(1); break;
    case Qt::Key_Down: step(-1); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

// ---- PathRow ----------------------------------------------------------------------------

PathRow::PathRow(std::string_view symbol, SymbolLabel::Colour symbolColour, const QString& text, QWidget* parent)
    : QWidget(parent), symbol_(new SymbolLabel(symbol, 16, std::move(symbolColour), this)),
      label_(new ElidingLabel(this)), remove_(new QToolButton(this)) {
    label_->setText(text);
    // The tooltip carries the whole text, which the eliding label may show cut.
    label_->setToolTip(text);
    remove_->setObjectName(QStringLiteral("removeButton"));
    remove_->setIcon(SharedUI::NodeSymbols::icon("minus.circle"));
    remove_->setAutoRaise(true);
    remove_->setAccessibleName(tr("Remove"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(symbol_, 0, Qt::AlignVCenter);
    row->addWidget(label_, 1, Qt::AlignVCenter);
    row->addWidget(remove_, 0, Qt::AlignVCenter);
    // The row only reports the click; whoever owns it removes the place and the row.
    connect(remove_, &QToolButton::clicked, this, &PathRow::removeClicked);
}

} // namespace App
