#pragma once

#include "XSDComposer/Sidebar/NewDefinitionForm.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

class QButtonGroup;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace XSDComposer {

// The sheet that configures one new global definition of a kind: its name and the
// choices that belong to the kind, checked while the user types. "Create" hands the
// config to `onConfirm` and "Cancel" (or Escape) calls `onCancel`; the sheet changes
// no schema and never closes itself: its presenter removes it in both callbacks.
class NewDefinitionSheet : public QDialog {
    Q_OBJECT

public:
    using ConfirmCallback = std::function<void(const NewDefinitionConfig&)>;
    using CancelCallback = std::function<void()>;

    static constexpr int width = 380;

    NewDefinitionSheet(SchemaNodeKind kind, std::unordered_set<std::string> existingNames,
                       std::vector<std::string> availableComplexTypeNames, ConfirmCallback onConfirm,
                       CancelCallback onCancel, QWidget* parent = nullptr);

    const NewDefinitionForm& form() const { return form_; }

    // Cancel, Escape and closing the window all come here.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildKindRows();
    QWidget* radioGroup(const QString& objectName, const std::vector<QString>& labels, QButtonGroup*& group);
    QLabel* captionLabel(const QString& objectName);
    QWidget* baseTypeRow();
    void toggleBaseTypeEdit();
    void commitBaseTypeEdit();
    void baseTypeTextEdited(const QString& text);
    // Puts the form's state into the controls and shows the rows that apply.
    void sync();

    NewDefinitionForm form_;
    ConfirmCallback onConfirm_;
    CancelCallback onCancel_;
    bool syncing_ = false;

    QFormLayout* rows_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLabel* message_ = nullptr;
    QPushButton* create_ = nullptr;

    // Model group.
    QButtonGroup* groupCompositor_ = nullptr;
    QLabel* groupCompositorCaption_ = nullptr;
    // Complex type.
    QComboBox* category_ = nullptr;
    QLabel* categoryCaption_ = nullptr;
    QWidget* basicContent_ = nullptr;
    QButtonGroup* basicContentGroup_ = nullptr;
    QLabel* basicContentCaption_ = nullptr;
    QWidget* baseRow_ = nullptr;
    QComboBox* basePicker_ = nullptr;
    bool basePickerFilled_ = false;
    std::optional<std::string> basePickerExtra_;
    QLineEdit* baseField_ = nullptr;
    QToolButton* baseEditButton_ = nullptr;
    QWidget* extensionContent_ = nullptr;
    QButtonGroup* extensionContentGroup_ = nullptr;
    // Simple type.
    QButtonGroup* variantGroup_ = nullptr;
    QLabel* variantCaption_ = nullptr;
    QComboBox* simpleBase_ = nullptr;
    QLineEdit* memberTypes_ = nullptr;
    QLabel* memberTypesHelp_ = nullptr;
};

} // namespace XSDComposer
