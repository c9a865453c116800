#pragma once

#include "XSDComposer/Inspectors/PropertyViews.h"

namespace XSDComposer {

// A row that offers a menu of values and, behind a pencil button, a text field for a
// value the menu lacks. The field commits on Return, on losing the focus and on the
// checkmark button: the text without leading and trailing spaces and tabs, unless it
// is empty or equals the current value; either way the menu comes back. A menu
// choice is reported at once, as chosen. The mode survives updates of the value.
class ManualEntryPickerRow : public InspectorRow {
    Q_OBJECT
public:
    // What sets the two rows apart.
    struct Texts {
        QString placeholder;
        QString editTooltip;    // on the pencil
        QString confirmTooltip; // on the checkmark
    };

    QString value() const { return value_; }
    bool isEditing() const { return editing_; }
    PopupPickerButton* popup() const { return popup_; }
    QLineEdit* field() const { return field_; }
    QToolButton* editButton() const { return button_; }
    void setOnCommit(CommitHandler onCommit) { onCommit_ = std::move(onCommit); }

protected:
    ManualEntryPickerRow(const QString& label, const QString& value, Texts texts, CommitHandler onCommit,
                         QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The menu's options and titles for the current value.
    virtual QStringList menuOptions() const = 0;
    virtual QMap<QString, QString> menuTitles() const { return {}; }
    // Puts the value in and rebuilds the menu.
    void showValue(const QString& value);
    void rebuildMenu();

private:
    void buttonPressed();
    void beginEditing();
    void commit();
    void showMode();

    QString value_;
    Texts texts_;
    CommitHandler onCommit_;
    bool editing_ = false;
    PopupPickerButton* popup_;
    QLineEdit* field_;
    QToolButton* button_;
};

// A type name from the caller's list, or typed by hand. A current type missing from
// the list is offered first; an empty one is not offered, and nothing is selected.
// The field shows the current type when the row is made and again each time
// editing starts.
class TypePickerRow : public ManualEntryPickerRow {
    Q_OBJECT
public:
    TypePickerRow(const QString& label, const QString& currentType, const QStringList& availableTypes,
                  CommitHandler onCommit, QWidget* parent = nullptr);

    QString currentType() const { return value(); }
    void setCurrentType(const QString& currentType) { showValue(currentType); }
    void setAvailableTypes(const QStringList& types);

protected:
    QStringList menuOptions() const override;

private:
    QStringList availableTypes_;
};

// A value from a few presets (with optional menu titles, "unbounded" shown as "*"),
// or any other value typed by hand. A value missing from the presets is offered
// last, an empty one too (as a blank item).
class PresetPickerRow : public ManualEntryPickerRow {
    Q_OBJECT
public:
    PresetPickerRow(const QString& label, const QString& value, const QStringList& presets,
                    const QMap<QString, QString>& displayLabels, CommitHandler onCommit, QWidget* parent = nullptr);

    void setValue(const QString& value) { showValue(value); }
    bool isCustom() const { return isEditing(); }

protected:
    QStringList menuOptions() const override;
    QMap<QString, QString> menuTitles() const override { return displayLabels_; }

private:
    QStringList presets_;
    QMap<QString, QString> displayLabels_;
};

} // namespace XSDComposer
