/*
 * Answers a diagram export's two prompts with real dialogs: a save dialog limited to PNG or PDF,
 * and a warning box carrying the error's description, both window-modal over the given parent. The
 * implementing class is local to this file, so dialogs() is the only way to obtain one.
 */
#include "XSDComposer/State/ComposerExportPrompts.h"

#include <QFileDialog>
#include <QMessageBox>

namespace XSDComposer {

namespace {

class DialogExportPrompts final : public ComposerExportPrompts {
public:
    explicit DialogExportPrompts(QWidget* parent) : parent_(parent) {}

    // The default suffix appends .png or .pdf to a name typed without one. A rejected dialog or an
    // empty selection gives nullopt; otherwise only the first selected file is used.
    std::optional<std::filesystem::path> chooseExportFile(FileType type, const QString& proposedName) override {
        const bool png = type == FileType::png;
        QFileDialog dialog(parent_);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setWindowModality(Qt::WindowModal);
        dialog.setNameFilter(png ? QStringLiteral("PNG Image (*.png)") : QStringLiteral("PDF Document (*.pdf)"));
        dialog.setDefaultSuffix(png ? QStringLiteral("png") : QStringLiteral("pdf"));
        dialog.selectFile(proposedName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        return std::filesystem::path(dialog.selectedFiles().front().toStdString());
    }

    void showExportError(const ComposerExportError& error) override {
        // No title is set; the message is the whole description, which already names the file and
        // the cause.
        QMessageBox alert(QMessageBox::Warning, QString(), QString::fromStdString(error.errorDescription()),
                          QMessageBox::Ok, parent_);
        alert.setWindowModality(Qt::WindowModal);
        alert.exec();
    }

private:
    QWidget* parent_;
};

} // namespace

std::unique_ptr<ComposerExportPrompts> ComposerExportPrompts::dialogs(QWidget* parent) {
    return std::make_unique<DialogExportPrompts>(parent);
}

} // namespace XSDComposer
