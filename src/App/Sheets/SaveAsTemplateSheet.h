#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace App {

class AppState;
class FileExtensionField;
class TemplateIconButton;

// Turns the active document, as the editor shows it, into a custom template with the
// name, description, icon and extension the user gives.
class SaveAsTemplateSheet : public QDialog {
    Q_OBJECT
public:
    explicit SaveAsTemplateSheet(AppState& appState, QWidget* parent = nullptr);

    // Whether "Save" may be pressed: a name and an extension, and a name no other
    // template has.
    bool canSave() const;

private:
    void refresh();
    void save();

    AppState& appState_;
    TemplateIconButton* iconButton_;
    QLineEdit* name_;
    QLineEdit* description_;
    QLabel* nameTaken_;
    FileExtensionField* extension_;
    QPushButton* saveButton_;
};

} // namespace App
