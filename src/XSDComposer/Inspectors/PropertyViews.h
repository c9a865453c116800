#pragma once

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace XSDComposer {

// The building blocks every inspector is made of: titled section boxes and rows of a
// label beside a value or control. The rows know nothing of schemas: each shows the
// string it is given and hands the user's new string to its commit handler, which
// makes the edit; the inspector then passes the new value back in. A handler is
// called on the main thread, inside the user event that caused it.
//
// Rows are made once and updated in place (setValue…): an inspector that stays on
// screen while the selection moves keeps its rows and with them the text being typed.

using CommitHandler = std::function<void(const QString& value)>;

// Whether the event takes the keyboard focus from a field for good, so that what it
// holds is committed. A menu opened over the field (its own context menu, the menu
// bar) hands the focus back when it closes: committing then would write half-typed
// text and put the caret at the end, where a Paste from that menu would land.
bool isFocusLeaving(const QEvent& event);

// Fonts, colours and text helpers shared by the inspectors.
struct InspectorStyle {
    static QColor secondaryLabel(const QWidget& widget);
    static QColor tertiaryLabel(const QWidget& widget);
    // Red for warnings, readable in either appearance.
    static QColor warning(const QWidget& widget);
    static QFont monospacedBody();
    static QFont sectionTitle();
    static QFont headline();
    static QFont caption();
    // Paints the widget's text in the colour.
    static void setTextColor(QWidget& widget, const QColor& color);
    // Without leading and trailing spaces and tabs; line breaks stay.
    static QString trimmedSpacesAndTabs(const QString& text);
    // Object names (accessibility identifiers) of sections and rows: the title or
    // label appended verbatim.
    static QString sectionID(const QString& title);
    static QString rowID(const QString& label);
};

// The label column of a row: the text in the secondary colour, at least 60 points
// wide, keeping its natural width while the control beside it gives way.
class PropertyLabel : public QLabel {
    Q_OBJECT
public:
    static constexpr int minimumLabelWidth = 60;
    explicit PropertyLabel(const QString& text, QWidget* parent = nullptr);
};

// The rounded box under a section title that holds its rows.
class PropertyContentBox : public QFrame {
    Q_OBJECT
public:
    explicit PropertyContentBox(QWidget* parent = nullptr);
    QVBoxLayout* rows() const { return rows_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* rows_;
};

// A titled box of rows.
class PropertySection : public QWidget {
    Q_OBJECT
public:
    explicit PropertySection(const QString& title, QWidget* parent = nullptr);

    QString title() const { return title_; }
    // Appends a row (or any widget) to the box; the section takes ownership.
    void addRow(QWidget* row);
    QVBoxLayout* contentLayout() const { return box_->rows(); }
    QLabel* titleLabel() const { return titleLabel_; }

private:
    QString title_;
    QLabel* titleLabel_;
    PropertyContentBox* box_;
};

// A titled box whose rows fold away under a disclosure control. The caller owns the
// flag: expandedChanged reports a click, and the caller's state follows it (or
// calls setExpanded to override).
class CollapsiblePropertySection : public QWidget {
    Q_OBJECT
public:
    CollapsiblePropertySection(const QString& title, bool expanded, QWidget* parent = nullptr);

    QString title() const { return title_; }
    // A title that counts what the section holds changes with it, and so does the
    // section's identifier.
    void setTitle(const QString& title);
    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded);
    void addRow(QWidget* row);
    QVBoxLayout* contentLayout() const { return box_->rows(); }
    QToolButton* disclosureButton() const { return disclosure_; }

signals:
    void expandedChanged(bool expanded);

private:
    void showExpansion();

    QString title_;
    bool expanded_;
    QToolButton* disclosure_;
    PropertyContentBox* box_;
};

// What every row shares: a horizontal row, centred vertically, whose first child is
// the PropertyLabel, identified by "composer.properties.row." and its label.
class InspectorRow : public QWidget {
    Q_OBJECT
public:
    InspectorRow(const QString& label, QWidget* parent = nullptr);
    QString label() const { return label_; }
    PropertyLabel* labelView() const { return labelView_; }

protected:
    QHBoxLayout* rowLayout() const { return layout_; }

private:
    QString label_;
    QHBoxLayout* layout_;
    PropertyLabel* labelView_;
};

// A read-only value on one line, in the monospaced font.
class PropertyRow : public InspectorRow {
    Q_OBJECT
public:
    PropertyRow(const QString& label, const QString& value, QWidget* parent = nullptr);
    QString value() const { return value_; }
    void setValue(const QString& value);
    QLabel* valueLabel() const { return valueLabel_; }

private:
    QString value_;
    QLabel* valueLabel_;
};

// A single-line text field that commits on Return and when it loses the keyboard
// focus: the text without leading and trailing spaces and tabs, when it differs
// from the value (so a cleared field commits ""). A new value from the model
// replaces the text in the field, also while the user types.
class TextFieldPropertyRow : public InspectorRow {
    Q_OBJECT
public:
    TextFieldPropertyRow(const QString& label, const QString& value, const QString& placeholder,
                         CommitHandler onCommit, QWidget* parent = nullptr);

    QString value() const { return value_; }
    void setValue(const QString& value);
    void setOnCommit(CommitHandler onCommit) { onCommit_ = std::move(onCommit); }
    QLineEdit* field() const { return field_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void commit();

    QString value_;
    CommitHandler onCommit_;
    QLineEdit* field_;
};

// A pop-up menu of option values, in a bordered box 22 points high. Items show
// their display label, or the option itself, an empty title as one space; choosing
// an item hands its option value (never the title) to onSelect, also when it was
// already selected. The item equal to `title` is shown selected, none when no
// option equals it. Every setItems rebuilds the items from scratch.
class PopupPickerButton : public QWidget {
    Q_OBJECT
public:
    PopupPickerButton(const QString& title, const QStringList& options, const QMap<QString, QString>& displayLabels,
                      CommitHandler onSelect, QWidget* parent = nullptr);

    void setItems(const QString& title, const QStringList& options, const QMap<QString, QString>& displayLabels = {});
    void setOnSelect(CommitHandler onSelect) { onSelect_ = std::move(onSelect); }
    QComboBox* comboBox() const { return combo_; }
    QStringList options() const { return options_; }
    // The option of the selected item, or none.
    std::optional<QString> selectedOption() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void selectionChanged(int index);

    QStringList options_;
    CommitHandler onSelect_;
    QComboBox* combo_;
};

// A pop-up menu of fixed options; every choice is reported at once, untrimmed and
// unfiltered.
class PickerPropertyRow : public InspectorRow {
    Q_OBJECT
public:
    PickerPropertyRow(const QString& label, const QString& selection, const QStringList& options,
                      CommitHandler onCommit, QWidget* parent = nullptr);

    void setSelection(const QString& selection);
    void setOptions(const QStringList& options);
    void setOnCommit(CommitHandler onCommit) { popup_->setOnSelect(std::move(onCommit)); }
    QString selection() const { return selection_; }
    PopupPickerButton* popup() const { return popup_; }

private:
    QString selection_;
    QStringList options_;
    PopupPickerButton* popup_;
};

} // namespace XSDComposer
