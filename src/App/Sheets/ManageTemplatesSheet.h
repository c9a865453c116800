#pragma once

#include "DocumentEngine/DocumentTemplate.h"

#include "Platform/Signal.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeWidget;

namespace DocumentEngine {
class TemplateManager;
}

namespace App {

class AppState;
class FileExtensionField;
class TemplateIconButton;

// The form of one custom template. Its fields start from the stored template and
// change nothing until "Apply", which hands the edited template to `onSave`.
class TemplateEditForm : public QWidget {
    Q_OBJECT
public:
    TemplateEditForm(const DocumentEngine::DocumentTemplate& documentTemplate,
                     DocumentEngine::TemplateManager& templateManager,
                     std::function<void(const DocumentEngine::DocumentTemplate&)> onSave, QWidget* parent = nullptr);

    const std::string& templateID() const { return templateID_; }
    bool canApply() const;
    void apply();

private:
    void refresh();

    std::string templateID_;
    DocumentEngine::TemplateManager& templateManager_;
    std::function<void(const DocumentEngine::DocumentTemplate&)> onSave_;
    TemplateIconButton* iconButton_;
    QLineEdit* name_;
    QLabel* nameTaken_;
    QLineEdit* description_;
    FileExtensionField* extension_;
    QPlainTextEdit* boilerplate_;
    QPushButton* applyButton_;
};

// All templates in one list, the custom ones first: the built-in ones read-only, the
// custom ones edited in place. Every change is stored at once; there is nothing to
// save on closing.
class ManageTemplatesSheet : public QDialog {
    Q_OBJECT
public:
    explicit ManageTemplatesSheet(AppState& appState, QWidget* parent = nullptr);
    ~ManageTemplatesSheet() override;

    const std::optional<std::string>& selectedTemplateID() const { return selectedTemplateID_; }
    void setSelectedTemplateID(std::optional<std::string> id);
    std::optional<DocumentEngine::DocumentTemplate> selectedTemplate() const;
    // The form shown for the selected custom template, or none.
    TemplateEditForm* editForm() const { return editForm_; }

    void addTemplate();
    void removeTemplate();
    void duplicateTemplate();

private:
    void refreshList();
    void refreshButtons();
    void refreshDetail();
    QWidget* makeBuiltInDetail(const DocumentEngine::DocumentTemplate& documentTemplate);

    DocumentEngine::TemplateManager& templateManager_;
    std::optional<std::string> selectedTemplateID_;
    Platform::Signal<>::Connection customTemplatesConnection_;
    QTreeWidget* list_;
    QToolButton* removeButton_;
    QToolButton* duplicateButton_;
    QStackedWidget* detail_;
    QWidget* emptyDetail_;
    QWidget* shownDetail_ = nullptr;
    TemplateEditForm* editForm_ = nullptr;
};

} // namespace App
