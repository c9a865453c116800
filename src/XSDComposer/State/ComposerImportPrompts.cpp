/*
 * Answers the import prompts with real dialogs, window-modal over a parent widget: an alert asking
 * the user to save first so relative paths can be computed, and an open dialog for one existing
 * schema file. The class is local to this file, so dialogs() is the only way to create one.
 */
#include "XSDComposer/State/ComposerImportPrompts.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace XSDComposer {

namespace {

class DialogImportPrompts final : public ComposerImportPrompts {
public:
    explicit DialogImportPrompts(QWidget* parent) : parent_(parent) {}

    bool confirmSaveFirst() override {
        // Built with no standard buttons, so the custom Save… button can take the accept role and
        // be made the default.
        QMessageBox alert(QMessageBox::Information, QString(), QStringLiteral("Save Document First"),
                          QMessageBox::NoButton, parent_);
        alert.setInformativeText(QStringLiteral("The document must be saved before adding imports or includes, so "
                                                "that relative file paths can be computed correctly."));
        auto* save = alert.addButton(QStringLiteral("Save\u2026"), QMessageBox::AcceptRole);
        alert.addButton(QMessageBox::Cancel);
        alert.setDefaultButton(save);
        alert.setWindowModality(Qt::WindowModal);
        alert.exec();
        // The answer compares the clicked button with Save, so Cancel or any other way of closing
        // the alert gives false.
        return alert.clickedButton() == save;
    }

    std::optional<std::filesystem::path> chooseSchemaFile() override {
        QFileDialog dialog(parent_);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // ExistingFile mode accepts only a file already on disk; the filters let the user widen
        // the choice from .xsd to .xml or to any file.
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setWindowModality(Qt::WindowModal);
        dialog.setWindowTitle(QStringLiteral("Select an XSD schema file"));
        dialog.setNameFilters({QStringLiteral("XML Schema (*.xsd)"), QStringLiteral("XML (*.xml)"),
                               QStringLiteral("All Files (*)")});
        // A cancelled dialog or an empty selection gives nullopt; otherwise the first selected
        // file is returned.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        return std::filesystem::path(dialog.selectedFiles().front().toStdString());
    }

private:
    QWidget* parent_;
};

} // namespace

std::unique_ptr<ComposerImportPrompts> ComposerImportPrompts::dialogs(QWidget* parent) {
    return std::make_unique<DialogImportPrompts>(parent);
}

} // namespace XSDComposer
