#include "App/State/DialogPrompts.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace App {

namespace {

std::optional<std::filesystem::path> firstChoice(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
    return std::filesystem::path(chosen.front().toStdString());
}

// The file dialog has no message area of its own; the message goes below its controls.
void addMessage(QFileDialog& dialog, const QString& message) {
    if (message.isEmpty()) return;
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid) return;
    auto* label = new QLabel(message, &dialog);
    label->setObjectName(QStringLiteral("panelMessage"));
    label->setWordWrap(true);
    grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

std::optional<std::filesystem::path> DialogPrompts::chooseFolder(const FolderPanel& panel) {
    QFileDialog dialog(QApplication::activeWindow());
    // Qt's own dialog, so the message can be shown and the folder button named.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::ReadOnly, !panel.canCreateDirectories);
    if (!panel.prompt.isEmpty()) dialog.setLabelText(QFileDialog::Accept, panel.prompt);
    if (panel.directory) dialog.setDirectory(QString::fromStdString(panel.directory->string()));
    addMessage(dialog, panel.message);
    // Qt centres a dialog over its window when it first shows, so only the width is set.
    if (panel.width) dialog.resize(*panel.width, dialog.sizeHint().height());
    return firstChoice(dialog);
}

std::optional<std::filesystem::path> DialogPrompts::chooseSaveLocation(const SavePanel& panel) {
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (panel.folder) dialog.setDirectory(QString::fromStdString(panel.folder->string()));
    if (!panel.suggestedName.isEmpty()) dialog.selectFile(panel.suggestedName);
    if (!panel.prompt.isEmpty()) dialog.setLabelText(QFileDialog::Accept, panel.prompt);
    addMessage(dialog, panel.message);
    return firstChoice(dialog);
}

std::vector<std::filesystem::path> DialogPrompts::chooseFilesToOpen(const OpenPanel& panel) {
    QFileDialog dialog(QApplication::activeWindow());
    // Only Qt's own dialog has room for a message.
    if (!panel.message.isEmpty()) dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(panel.canChooseDirectories ? QFileDialog::Directory
                       : panel.allowsMultipleSelection ? QFileDialog::ExistingFiles
                                                       : QFileDialog::ExistingFile);
    QStringList patterns;
    for (const std::string& extension : panel.allowedExtensions)
        patterns << QStringLiteral("*.") + QString::fromStdString(extension);
    QStringList filters;
    if (!patterns.isEmpty()) filters << QStringLiteral("XML Documents (%1)").arg(patterns.join(u' '));
    if (panel.allowsOtherFileTypes || filters.isEmpty()) filters << QStringLiteral("All Files (*)");
    dialog.setNameFilters(filters);
    addMessage(dialog, panel.message);
    std::vector<std::filesystem::path> chosen;
    if (dialog.exec() != QDialog::Accepted) return chosen;
    for (const QString& file : dialog.selectedFiles())
        if (!file.isEmpty()) chosen.emplace_back(QFile::encodeName(file).toStdString());
    return chosen;
}

namespace {

// The box with the alert's icon, texts and buttons; the buttons in the alert's order.
QList<QPushButton*> prepare(QMessageBox& box, const UserPrompts::Alert& alert) {
    using Alert = UserPrompts::Alert;
    switch (alert.style) {
    case Alert::Style::informational: box.setIcon(QMessageBox::Information); break;
    case Alert::Style::warning: box.setIcon(QMessageBox::Warning); break;
    case Alert::Style::critical: box.setIcon(QMessageBox::Critical); break;
    }
    if (!alert.icon.isNull()) box.setIconPixmap(alert.icon.pixmap(64, 64));
    box.setText(alert.messageText);
    box.setInformativeText(alert.informativeText);
    QStringList titles = alert.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : alert.buttons;
    QList<QPushButton*> buttons;
    for (const QString& title : titles) {
        // Roles place the buttons in the desktop's order; the answer is still told by the button.
        QMessageBox::ButtonRole role = title == QStringLiteral("Cancel") ? QMessageBox::RejectRole
                                       : buttons.isEmpty()                ? QMessageBox::AcceptRole
                                                                          : QMessageBox::DestructiveRole;
        buttons.push_back(box.addButton(title, role));
    }
    box.setDefaultButton(buttons.front());
    return buttons;
}

int chosenIndex(const QMessageBox& box, const QList<QPushButton*>& buttons) {
    return static_cast<int>(buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
}

} // namespace

int DialogPrompts::runAlert(const Alert& alert) {
    QMessageBox box(QApplication::activeWindow());
    QList<QPushButton*> buttons = prepare(box, alert);
    box.exec();
    return chosenIndex(box, buttons);
}

int DialogPrompts::runTextFieldAlert(const Alert& alert, TextField& field) {
    QMessageBox box(QApplication::activeWindow());
    QList<QPushButton*> buttons = prepare(box, alert);
    auto* edit = new QLineEdit(field.text, &box);
    edit->setObjectName(QStringLiteral("alertTextField"));
    edit->setFixedSize(field.width, field.height);
    // The box has no place for a field of its own: it goes under the texts, above
    // the buttons, which are taken out and put back below it.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        QDialogButtonBox* buttonBox = box.findChild<QDialogButtonBox*>();
        if (buttonBox) grid->removeWidget(buttonBox);
        int row = grid->rowCount();
        // The texts stand in the last column, after the icon's.
        grid->addWidget(edit, row, grid->columnCount() - 1, Qt::AlignLeft);
        if (buttonBox) grid->addWidget(buttonBox, row + 1, 0, 1, grid->columnCount());
    }
    edit->selectAll();
    edit->setFocus(Qt::OtherFocusReason);
    box.exec();
    field.text = edit->text();
    return chosenIndex(box, buttons);
}

} // namespace App
