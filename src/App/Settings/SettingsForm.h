#pragma once

#include "App/Window/PanelStyle.h"

#include <QScrollArea>
#include <QString>
#include <QToolButton>

#include <cstdint>
#include <functional>
#include <string_view>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QFormLayout;
class QLabel;

namespace App {

class AppState;

// The page of one settings tab: sections in the grouped style, one under the other
// with the standard margins, scrolling when the window is too short for them. Each
// section lays its controls out as a form: a labelled control beside its label, a
// toggle or a text across the whole width.
class SettingsForm : public QScrollArea {
    Q_OBJECT
public:
    explicit SettingsForm(QWidget* parent = nullptr);

    // A new section below the others; no header for an empty title.
    QFormLayout* addSection(const QString& title, const QString& objectName);

    // An explanation under a control: the caption font, the secondary style.
    static QLabel* caption(const QString& text, QWidget* parent = nullptr);
};

// Ties a check box to one Boolean of the application state, both ways: a click sets
// the property through its setter, and the box follows every change of the property.
void bindToggle(QCheckBox& box, AppState& appState, bool (AppState::*get)() const, void (AppState::*set)(bool),
                void (AppState::*changed)());

// Options side by side, one of which is chosen: each button's id is its option's
// index. A person's click reports the index; no button is checked for -1.
class ChoiceButtons : public QWidget {
    Q_OBJECT
public:
    ChoiceButtons(const QStringList& labels, const QString& objectNamePrefix, QWidget* parent = nullptr);
    QAbstractButton* button(int index) const;
    void setChosen(int index);
    int chosen() const;

signals:
    void chosenByUser(int index);

private:
    QButtonGroup* group_;
};

// A number stepped by one within a range, shown in its label ("Cache expiration: 7
// days"). The label shows the number as it is, also one outside the range (stored
// elsewhere); a step then lands inside the range. The arrow keys step as the buttons do.
class Stepper : public QWidget {
    Q_OBJECT
public:
    using Label = std::function<QString(std::int64_t)>;

    Stepper(std::int64_t minimum, std::int64_t maximum, Label label, const QString& objectName,
            QWidget* parent = nullptr);

    std::int64_t value() const { return value_; }
    // Shows the value; tells nobody.
    void setValue(std::int64_t value);
    QLabel* label() const { return label_; }
    QToolButton* incrementButton() const { return increment_; }
    QToolButton* decrementButton() const { return decrement_; }

signals:
    // A step the user took, with the new value.
    void stepped(std::int64_t value);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void step(std::int64_t by);
    void refresh();

    std::int64_t minimum_;
    std::int64_t maximum_;
    std::int64_t value_;
    Label text_;
    QLabel* label_;
    QToolButton* increment_;
    QToolButton* decrement_;
};

// One listed place: its symbol, its path on one line cut in the middle, and a
// borderless button that removes it.
class PathRow : public QWidget {
    Q_OBJECT
public:
    PathRow(std::string_view symbol, SymbolLabel::Colour symbolColour, const QString& text, QWidget* parent = nullptr);

    SymbolLabel* symbol() const { return symbol_; }
    ElidingLabel* label() const { return label_; }
    QToolButton* removeButton() const { return remove_; }

signals:
    void removeClicked();

private:
    SymbolLabel* symbol_;
    ElidingLabel* label_;
    QToolButton* remove_;
};

} // namespace App
