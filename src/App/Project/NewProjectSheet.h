#pragma once

#include "App/State/AppStateTypes.h"

#include <QDialog>

#include <array>
#include <string_view>

class QAbstractButton;
class QLineEdit;
class QPushButton;

namespace App {

class AppState;

// The sheet in which the user names a new project and picks its kind. Each kind is a
// card; clicking one leaves the name and the kind with the application state, for
// the window that presented the sheet to create, and closes the sheet. "Cancel"
// (Escape) closes it leaving nothing. Return chooses nothing: a card is only ever
// chosen by a click. Nothing typed survives the sheet.
class NewProjectSheet : public QDialog {
    Q_OBJECT
public:
    struct Card {
        NewProjectTemplate kind;
        std::string_view symbol;
        std::string_view description;
    };
    // In the order shown.
    static const std::array<Card, 3>& cards();
    // The name used when the field is left empty.
    static constexpr std::string_view defaultName = "Untitled";

    explicit NewProjectSheet(AppState& appState, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return nameField_; }
    // The clickable part of a card: its content rectangle, not the margin around it.
    QAbstractButton* card(NewProjectTemplate kind) const;
    QPushButton* cancelButton() const { return cancelButton_; }

private:
    void choose(NewProjectTemplate kind);

    AppState& appState_;
    QLineEdit* nameField_;
    std::array<QAbstractButton*, 3> cards_{};
    QPushButton* cancelButton_;
};

} // namespace App
