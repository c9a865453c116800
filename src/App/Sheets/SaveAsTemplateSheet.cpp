/*
 * Saves the active document's current text as a new custom template. The constructor pre-fills the
 * name and extension from the active document. For a document with a file they come from the
 * file's stem and suffix; otherwise from its display name and file type. With no active tab the
 * name is empty and the extension is "xml". `refresh()` runs on every name or extension change to
 * show the name-taken message and gate Save. `save()` pulls the editor's text into the document,
 * builds the custom template from the trimmed fields and adds it to the manager, then closes the
 * dialog with `accept()`.
 */
#include "App/Sheets/SaveAsTemplateSheet.h"

#include "App/Sheets/SheetParts.h"
#include "App/Sheets/TemplateFormControls.h"
#include "App/Sheets/TextStyles.h"
#include "App/State/AppState.h"
#include "App/Window/DocumentTab.h"

#include "DocumentEngine/Document.h"
#include "DocumentEngine/DocumentTemplate.h"
#include "DocumentEngine/TemplateManager.h"

#include "Platform/UTF8.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace App {

namespace {

// Converts to std::string and trims with `TemplateManager::trimmed`.
std::string trimmed(const QString& text) { return DocumentEngine::TemplateManager::trimmed(text.toStdString()); }

} // namespace

SaveAsTemplateSheet::SaveAsTemplateSheet(AppState& appState, QWidget* parent)
    : QDialog(parent), appState_(appState) {
    QString name;
    QString extension = QStringLiteral("xml");
    if (std::shared_ptr<DocumentTab> tab = appState_.activeTab()) {
        const DocumentEngine::Document& document = *tab->document();
        if (const auto& url = document.fileURL()) {
            // The stem becomes the name: a file "Report.XML" gives "Report". Both stem and suffix
            // pass through `Platform::UTF8::repaired` before conversion.
            name = QString::fromStdString(Platform::UTF8::repaired(url->stem().string()));
            std::string suffix = url->extension().string();
            // The suffix loses its leading dot and is lowercased, so ".XML" gives "xml". A file
            // with no suffix gives an empty extension, which leaves Save disabled until one is
            // typed.
            extension = QString::fromStdString(Platform::UTF8::repaired(suffix.empty() ? suffix : suffix.substr(1))).toLower();
        } else {
            name = QString::fromStdString(document.displayName());
            std::string_view type = document.fileType().rawValue();
            // An untitled document takes its file type's raw value as the extension.
            extension = QString::fromUtf8(type.data(), static_cast<qsizetype>(type.size()));
        }
    }

    setFixedWidth(400);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    // A fixed-size constraint lets the dialog grow and shrink as the name-taken message shows and
    // hides.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(SheetParts::title(QStringLiteral("Save as Template"), *this), 0, Qt::AlignHCenter);

    auto* identity = new QHBoxLayout;
    identity->setSpacing(12);
    iconButton_ = new TemplateIconButton(QString::fromUtf8(DocumentEngine::DocumentTemplate::defaultSymbolName.data()), this);
    identity->addWidget(iconButton_);
    auto* fields = new QVBoxLayout;
    fields->setSpacing(4);
    name_ = new QLineEdit(name, this);
    name_->setObjectName(QStringLiteral("templateName"));
    name_->setPlaceholderText(QStringLiteral("Template Name"));
    description_ = new QLineEdit(this);
    description_->setObjectName(QStringLiteral("templateDescription"));
    description_->setPlaceholderText(QStringLiteral("Description"));
    description_->setFont(TextStyles::caption(font()));
    fields->addWidget(name_);
    fields->addWidget(description_);
    identity->addLayout(fields, 1);
    layout->addLayout(identity);

    nameTaken_ = SheetParts::errorMessage(QStringLiteral("nameTakenMessage"), *this);
    nameTaken_->setText(QStringLiteral("A template with this name already exists."));
    layout->addWidget(nameTaken_);

    auto* extensionRow = new QHBoxLayout;
    auto* extensionLabel = new QLabel(QStringLiteral("Extension:"), this);
    extensionLabel->setFixedWidth(70);
    extensionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    extension_ = new FileExtensionField(extension, this);
    extensionRow->addWidget(extensionLabel);
    extensionRow->addWidget(extension_);
    extensionRow->addStretch(1);
    layout->addLayout(extensionRow);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SheetParts::cancelButton(*this));
    buttons->addStretch(1);
    saveButton_ = SheetParts::defaultButton(QStringLiteral("Save"), QStringLiteral("saveButton"), *this);
    buttons->addWidget(saveButton_);
    layout->addLayout(buttons);

    connect(name_, &QLineEdit::textChanged, this, &SaveAsTemplateSheet::refresh);
    connect(extension_, &FileExtensionField::fileExtensionChanged, this, &SaveAsTemplateSheet::refresh);
    connect(saveButton_, &QPushButton::clicked, this, &SaveAsTemplateSheet::save);
    refresh();
    // Focus starts in the name field.
    name_->setFocus();
}

// Save needs a non-empty name and extension after trimming and a name no existing template has. No
// id is excluded because the template does not exist yet.
bool SaveAsTemplateSheet::canSave() const {
    return !trimmed(name_->text()).empty() && !trimmed(extension_->fileExtension()).empty() &&
           !appState_.templateManager().isTemplateNameTaken(name_->text().toStdString());
}

void SaveAsTemplateSheet::refresh() {
    // An empty name shows no message but still leaves Save disabled.
    nameTaken_->setVisible(appState_.templateManager().isTemplateNameTaken(name_->text().toStdString()));
    saveButton_->setEnabled(canSave());
}

void SaveAsTemplateSheet::save() {
    if (!canSave()) return;
    // With no active tab the boilerplate stays empty.
    std::string content;
    if (std::shared_ptr<DocumentTab> tab = appState_.activeTab()) {
        // The template holds what the user sees, edits not yet taken into the document
        // included.
        tab->syncEditorToDocument();
        content = tab->document()->text();
    }
    DocumentEngine::DocumentTemplate::CustomFields fields;
    fields.displayName = trimmed(name_->text());
    fields.description = trimmed(description_->text());
    fields.symbolName = iconButton_->symbol().toStdString();
    fields.boilerplate = std::move(content);
    // The extension is stored trimmed and lowercased, like the other template fields.
    fields.fileExtension = QString::fromStdString(trimmed(extension_->fileExtension())).toLower().toStdString();
    appState_.templateManager().addTemplate(DocumentEngine::DocumentTemplate::custom(std::move(fields)));
    // The dialog closes only after the template has been added.
    accept();
}

} // namespace App
