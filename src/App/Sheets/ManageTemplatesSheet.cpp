/*
 * Manages document templates in a two-pane dialog. On the left, a tree lists a "Custom" section
 * (only when there are custom templates) and a "Built-in" section. Each row stores its template's
 * id under `templateIDRole`. The selection is held as an id in `selectedTemplateID_` and resolved
 * against `allTemplates()` on each use. A `QStackedWidget` on the right shows one of three pages:
 * an empty page when nothing is selected, a read-only page for a built-in template, or a
 * `TemplateEditForm` for a custom one. The form hands its result to
 * `TemplateManager::updateTemplate`. The manager's `customTemplatesChanged` signal rebuilds both
 * panes. List rebuilds run with the tree's signals blocked so they don't feed back into the
 * selection handler.
 */
#include "App/Sheets/ManageTemplatesSheet.h"

#include "App/Sheets/SheetParts.h"
#include "App/Sheets/TemplateFormControls.h"
#include "App/Sheets/TextStyles.h"
#include "App/State/AppState.h"

#include "SharedUI/NodeSymbols.h"

#include "DocumentEngine/FileType.h"
#include "DocumentEngine/TemplateManager.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace App {

using DocumentEngine::DocumentTemplate;
using namespace TextStyles;

namespace {

// Item data role holding a template's id. Section header rows never carry it.
constexpr int templateIDRole = Qt::UserRole;

// Converts to std::string and trims with `TemplateManager::trimmed`; used for the name,
// description and extension checks.
std::string trimmed(const QString& text) { return DocumentEngine::TemplateManager::trimmed(text.toStdString()); }

QLabel* label(const QString& text, const QFont& font, QWidget* parent) {
    auto* shown = new QLabel(text, parent);
    shown->setFont(font);
    return shown;
}

QFrame* line(QFrame::Shape shape, QWidget* parent) {
    auto* divider = new QFrame(parent);
    divider->setFrameShape(shape);
    divider->setFrameShadow(QFrame::Sunken);
    return divider;
}

// Auto-raised tool buttons draw flat until hovered, for the small bar under the list.
QToolButton* barButton(const QString& objectName, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// ---- the edit form ----------------------------------------------------------------

TemplateEditForm::TemplateEditForm(const DocumentTemplate& documentTemplate,
                                   DocumentEngine::TemplateManager& templateManager,
                                   std::function<void(const DocumentTemplate&)> onSave, QWidget* parent)
    : QWidget(parent), templateID_(documentTemplate.id), templateManager_(templateManager),
      onSave_(std::move(onSave)) {
    setObjectName(QStringLiteral("templateEditForm"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);

    auto* identity = new QHBoxLayout;
    identity->setSpacing(12);
    iconButton_ = new TemplateIconButton(QString::fromStdString(documentTemplate.symbolName), this);
    identity->addWidget(iconButton_);
    auto* fields = new QVBoxLayout;
    fields->setSpacing(4);
    name_ = new QLineEdit(QString::fromStdString(documentTemplate.displayName), this);
    name_->setObjectName(QStringLiteral("templateName"));
    name_->setPlaceholderText(QStringLiteral("Name"));
    name_->setFrame(false);
    name_->setFont(textStyle(font(), title3Size, QFont::Medium));
    // Shown or hidden by `refresh()` according to whether the typed name is taken.
    nameTaken_ = SheetParts::errorMessage(QStringLiteral("nameTakenMessage"), *this);
    nameTaken_->setText(QStringLiteral("A template with this name already exists."));
    description_ = new QLineEdit(QString::fromStdString(documentTemplate.description), this);
    description_->setObjectName(QStringLiteral("templateDescription"));
    description_->setPlaceholderText(QStringLiteral("Description"));
    description_->setFrame(false);
    description_->setFont(caption(font()));
    fields->addWidget(name_);
    fields->addWidget(nameTaken_);
    fields->addWidget(description_);
    identity->addLayout(fields, 1);
    layout->addLayout(identity);

    auto* extensionRow = new QHBoxLayout;
    auto* extensionLabel = label(QStringLiteral("Extension:"), caption(font()), this);
    setTextColor(*extensionLabel, secondary(palette()));
    extension_ = new FileExtensionField(QString::fromStdString(documentTemplate.fileExtension), this);
    extensionRow->addWidget(extensionLabel);
    extensionRow->addWidget(extension_);
    extensionRow->addStretch(1);
    layout->addLayout(extensionRow);
    layout->addWidget(line(QFrame::HLine, this));
    layout->addWidget(label(QStringLiteral("Boilerplate"), textStyle(font(), subheadlineSize, QFont::Medium), this));
    boilerplate_ = new QPlainTextEdit(QString::fromStdString(documentTemplate.boilerplate), this);
    boilerplate_->setObjectName(QStringLiteral("templateBoilerplate"));
    boilerplate_->setFont(monospaced(caption(font())));
    boilerplate_->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(boilerplate_, 1);
    auto* applyRow = new QHBoxLayout;
    applyRow->addStretch(1);
    applyButton_ = new QPushButton(QStringLiteral("Apply"), this);
    applyButton_->setObjectName(QStringLiteral("applyButton"));
    applyButton_->setAutoDefault(false);
    applyRow->addWidget(applyButton_);
    layout->addLayout(applyRow);

    // Only the name and the extension affect `canApply`, so only their changes re-run `refresh()`.
    connect(name_, &QLineEdit::textChanged, this, &TemplateEditForm::refresh);
    connect(extension_, &FileExtensionField::fileExtensionChanged, this, &TemplateEditForm::refresh);
    connect(applyButton_, &QPushButton::clicked, this, &TemplateEditForm::apply);
    // Sets Apply and the name message to match the template's initial values.
    refresh();
}

// Apply needs a non-empty name and extension after trimming, and a name not taken by any other
// template. Passing `templateID_` keeps the template's own stored name from counting as taken. The
// name is checked as typed, untrimmed.
bool TemplateEditForm::canApply() const {
    return !trimmed(name_->text()).empty() && !trimmed(extension_->fileExtension()).empty() &&
           !templateManager_.isTemplateNameTaken(name_->text().toStdString(), templateID_);
}

void TemplateEditForm::refresh() {
    // An empty name shows no message but still leaves Apply disabled through `canApply`.
    nameTaken_->setVisible(templateManager_.isTemplateNameTaken(name_->text().toStdString(), templateID_));
    applyButton_->setEnabled(canApply());
}

void TemplateEditForm::apply() {
    if (!canApply()) return;
    // The extension is trimmed and lowercased, so " XML " is stored as "xml".
    std::string extension = QString::fromStdString(trimmed(extension_->fileExtension())).toLower().toStdString();
    // The file type comes from the extension and falls back to XML when the extension names no
    // known type.
    DocumentEngine::FileType fileType =
        DocumentEngine::FileType::fromFileExtension(extension).value_or(DocumentEngine::FileType::xml);
    // The text as typed, white space and line ends included: it is the document.
    DocumentTemplate edited(templateID_, fileType, trimmed(name_->text()), trimmed(description_->text()),
                            iconButton_->symbol().toStdString(), boilerplate_->toPlainText().toStdString(), false,
                            extension);
    // The form stores nothing itself; what happens to the edited template is up to `onSave_`.
    onSave_(edited);
}

// ---- the sheet ----------------------------------------------------------------------

ManageTemplatesSheet::ManageTemplatesSheet(AppState& appState, QWidget* parent)
    : QDialog(parent), templateManager_(appState.templateManager()) {
    // Fixed width here plus the body's fixed height below keep the dialog's size steady as detail
    // pages of different sizes are swapped in.
    setFixedWidth(620);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 16, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(SheetParts::title(QStringLiteral("Manage Templates"), *this), 0, Qt::AlignHCenter);
    layout->addSpacing(12);

    auto* body = new QWidget(this);
    body->setFixedHeight(400);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* listColumn = new QWidget(body);
    listColumn->setFixedWidth(240);
    auto* column = new QVBoxLayout(listColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    list_ = new QTreeWidget(listColumn);
    list_->setObjectName(QStringLiteral("templateList"));
    list_->setHeaderHidden(true);
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setIconSize(QSize(16, 16));
    column->addWidget(list_, 1);
    auto* bar = new QWidget(listColumn);
    bar->setObjectName(QStringLiteral("templateListBar"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 8, 8, 8);
    barLayout->setSpacing(4);
    auto* addButton = barButton(QStringLiteral("addTemplateButton"), bar);
    addButton->setIcon(SharedUI::NodeSymbols::icon("plus"));
    addButton->setToolTip(QStringLiteral("Add"));
    removeButton_ = barButton(QStringLiteral("removeTemplateButton"), bar);
    removeButton_->setIcon(SharedUI::NodeSymbols::icon("minus"));
    removeButton_->setToolTip(QStringLiteral("Remove"));
    duplicateButton_ = barButton(QStringLiteral("duplicateTemplateButton"), bar);
    duplicateButton_->setText(QStringLiteral("Duplicate"));
    barLayout->addWidget(addButton);
    barLayout->addWidget(removeButton_);
    barLayout->addStretch(1);
    barLayout->addWidget(duplicateButton_);
    column->addWidget(bar);
    row->addWidget(listColumn);
    row->addWidget(line(QFrame::VLine, body));
    detail_ = new QStackedWidget(body);
    detail_->setObjectName(QStringLiteral("templateDetail"));
    emptyDetail_ = new QWidget(detail_);
    emptyDetail_->setObjectName(QStringLiteral("noTemplateSelected"));
    auto* empty = new QVBoxLayout(emptyDetail_);
    empty->addStretch(1);
    auto* emptySymbol = new QLabel(emptyDetail_);
    emptySymbol->setPixmap(SharedUI::NodeSymbols::tintedPixmap(SharedUI::NodeSymbols::icon("doc.text"), 32,
                                                               devicePixelRatioF(), secondary(palette())));
    empty->addWidget(emptySymbol, 0, Qt::AlignHCenter);
    empty->addWidget(label(QStringLiteral("No Template Selected"), headline(font()), emptyDetail_), 0, Qt::AlignHCenter);
    auto* emptyText = new QLabel(QStringLiteral("Select a template to view or edit its details."), emptyDetail_);
    setTextColor(*emptyText, secondary(palette()));
    empty->addWidget(emptyText, 0, Qt::AlignHCenter);
    empty->addStretch(1);
    detail_->addWidget(emptyDetail_);
    row->addWidget(detail_, 1);
    layout->addWidget(body);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(16, 16, 16, 16);
    footer->addStretch(1);
    auto* done = SheetParts::defaultButton(QStringLiteral("Done"), QStringLiteral("doneButton"), *this);
    footer->addWidget(done);
    layout->addLayout(footer);

    connect(addButton, &QToolButton::clicked, this, &ManageTemplatesSheet::addTemplate);
    connect(removeButton_, &QToolButton::clicked, this, &ManageTemplatesSheet::removeTemplate);
    connect(duplicateButton_, &QToolButton::clicked, this, &ManageTemplatesSheet::duplicateTemplate);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
        QList<QTreeWidgetItem*> items = list_->selectedItems();
        // No selection gives an invalid QVariant and so clears the selected id.
        QVariant id = items.isEmpty() ? QVariant() : items.front()->data(0, templateIDRole);
        // The list shows the selection already: rebuilding it under the click that made
        // it would pull the row from under the pointer.
        selectedTemplateID_ = id.isValid() ? std::optional(id.toString().toStdString()) : std::nullopt;
        // Only the buttons and the detail page are refreshed here, not the list.
        refreshButtons();
        refreshDetail();
    });
    // Any change to the custom templates, including one made through this sheet, rebuilds the list
    // and the detail page.
    customTemplatesConnection_ = templateManager_.customTemplatesChanged().connect([this] {
        refreshList();
        refreshDetail();
    });
    // Initial build with no selection: the list with both sections and the empty detail page.
    refreshList();
    refreshDetail();
}

ManageTemplatesSheet::~ManageTemplatesSheet() = default;

// Looks the id up afresh each time, so a template that no longer exists yields nothing even while
// its id is still held. Returns a copy.
std::optional<DocumentTemplate> ManageTemplatesSheet::selectedTemplate() const {
    if (!selectedTemplateID_) return std::nullopt;
    for (const DocumentTemplate& candidate : templateManager_.allTemplates())
        if (candidate.id == *selectedTemplateID_) return candidate;
    return std::nullopt;
}

// Setting the same id again does nothing. A new id rebuilds the list, which selects the matching
// row, and the detail page.
void ManageTemplatesSheet::setSelectedTemplateID(std::optional<std::string> id) {
    if (id == selectedTemplateID_) return;
    selectedTemplateID_ = std::move(id);
    refreshList();
    refreshDetail();
}

void ManageTemplatesSheet::refreshList() {
    // Without the blocker, `clear()` would fire `itemSelectionChanged` with no selection and wipe
    // `selectedTemplateID_` before the rows could be re-selected from it.
    QSignalBlocker blocker(list_);
    list_->clear();
    auto section = [this](const QString& title) {
        auto* header = new QTreeWidgetItem(list_, QStringList{title});
        // Headers are enabled but not selectable, so a selection is always a template row.
        header->setFlags(Qt::ItemIsEnabled);
        header->setFont(0, caption(font(), QFont::DemiBold));
        header->setForeground(0, secondary(palette()));
        header->setExpanded(true);
        return header;
    };
    auto addRows = [this](QTreeWidgetItem* header, const std::vector<DocumentTemplate>& templates) {
        for (const DocumentTemplate& shown : templates) {
            QString text = QString::fromStdString(shown.displayName);
            // The description, when present, goes on a second line of the same row and its
            // tooltip.
            if (!shown.description.empty()) text += QLatin1Char('\n') + QString::fromStdString(shown.description);
            auto* item = new QTreeWidgetItem(header, QStringList{text});
            item->setIcon(0, SharedUI::NodeSymbols::icon(shown.symbolName));
            item->setData(0, templateIDRole, QString::fromStdString(shown.id));
            item->setToolTip(0, text);
            // Re-selects the row of the remembered id, so a rebuild keeps the selection visible.
            if (shown.id == selectedTemplateID_) item->setSelected(true);
        }
    };
    if (!templateManager_.customTemplates().empty())
        addRows(section(QStringLiteral("Custom")), templateManager_.customTemplates());
    addRows(section(QStringLiteral("Built-in")), DocumentTemplate::builtInTemplates());
    list_->expandAll();
    // The buttons are refreshed here because the selected template may have gone or changed kind
    // since the last rebuild.
    refreshButtons();
}

void ManageTemplatesSheet::refreshButtons() {
    std::optional<DocumentTemplate> selected = selectedTemplate();
    // Only custom templates can be removed; any selected template can be duplicated.
    removeButton_->setEnabled(selected && !selected->isBuiltIn);
    duplicateButton_->setEnabled(selected.has_value());
}

void ManageTemplatesSheet::refreshDetail() {
    std::optional<DocumentTemplate> selected = selectedTemplate();
    // The form of the template being edited stays, and keeps what was typed, until
    // another template is shown.
    if (selected && !selected->isBuiltIn && editForm_ && editForm_->templateID() == selected->id) return;
    // `deleteLater` defers deletion to the event loop, so the old page outlives any of its own
    // handlers still running when this is reached.
    if (shownDetail_) {
        detail_->removeWidget(shownDetail_);
        shownDetail_->deleteLater();
        shownDetail_ = nullptr;
        // `editForm_` points at the same widget as `shownDetail_` when a form is shown, so both
        // are cleared together.
        editForm_ = nullptr;
    }
    if (!selected) {
        // The empty page is added once in the constructor and never removed, so it can be shown
        // again here.
        detail_->setCurrentWidget(emptyDetail_);
        return;
    }
    if (selected->isBuiltIn) {
        shownDetail_ = makeBuiltInDetail(*selected);
    } else {
        // The form is built from the stored template each time, so switching away and back drops
        // any unapplied typing.
        editForm_ = new TemplateEditForm(*selected, templateManager_,
                                         [this](const DocumentTemplate& edited) { templateManager_.updateTemplate(edited); },
                                         detail_);
        shownDetail_ = editForm_;
    }
    detail_->addWidget(shownDetail_);
    detail_->setCurrentWidget(shownDetail_);
}

// Built-in templates are shown but not editable: a fixed name, the "Built-in" badge, and read-only
// boilerplate.
QWidget* ManageTemplatesSheet::makeBuiltInDetail(const DocumentTemplate& documentTemplate) {
    auto* page = new QWidget(detail_);
    page->setObjectName(QStringLiteral("builtInTemplateDetail"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    auto* header = new QHBoxLayout;
    auto* symbol = new QLabel(page);
    symbol->setPixmap(SharedUI::NodeSymbols::icon(documentTemplate.symbolName).pixmap(QSize(22, 22), devicePixelRatioF()));
    header->addWidget(symbol);
    header->addWidget(label(QString::fromStdString(documentTemplate.displayName),
                            textStyle(font(), title3Size, QFont::Medium), page));
    header->addStretch(1);
    auto* badge = label(QStringLiteral("Built-in"), caption(font()), page);
    badge->setObjectName(QStringLiteral("builtInBadge"));
    badge->setStyleSheet(QStringLiteral("QLabel { background: palette(midlight); border-radius: 8px; padding: 2px 8px; }"));
    header->addWidget(badge);
    layout->addLayout(header);
    if (!documentTemplate.description.empty()) {
        auto* description = new QLabel(QString::fromStdString(documentTemplate.description), page);
        setTextColor(*description, secondary(palette()));
        layout->addWidget(description);
    }
    layout->addWidget(label(QStringLiteral("Boilerplate"), textStyle(font(), subheadlineSize, QFont::Medium), page));
    auto* boilerplate = new QPlainTextEdit(QString::fromStdString(documentTemplate.boilerplate), page);
    boilerplate->setObjectName(QStringLiteral("templateBoilerplate"));
    boilerplate->setReadOnly(true);
    boilerplate->setLineWrapMode(QPlainTextEdit::NoWrap);
    boilerplate->setFont(monospaced(caption(font())));
    layout->addWidget(boilerplate, 1);
    return page;
}

void ManageTemplatesSheet::addTemplate() {
    // A new custom template starts as an XML document with a UTF-8 declaration and the "xml"
    // extension.
    DocumentTemplate::CustomFields fields;
    fields.fileType = DocumentEngine::FileType::xml;
    fields.displayName = "New Template";
    fields.boilerplate = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    fields.fileExtension = "xml";
    DocumentTemplate added = DocumentTemplate::custom(std::move(fields));
    templateManager_.addTemplate(added);
    // Selecting it by id rebuilds the list and opens its edit form.
    setSelectedTemplateID(added.id);
}

void ManageTemplatesSheet::removeTemplate() {
    std::optional<DocumentTemplate> selected = selectedTemplate();
    // Built-in templates cannot be removed, matching the disabled Remove button.
    if (!selected || selected->isBuiltIn) return;
    templateManager_.deleteTemplate(selected->id);
    const auto& remaining = templateManager_.customTemplates();
    // After removal the first remaining custom template is selected, or nothing when none remain.
    setSelectedTemplateID(remaining.empty() ? std::nullopt : std::optional(remaining.front().id));
}

void ManageTemplatesSheet::duplicateTemplate() {
    std::optional<DocumentTemplate> selected = selectedTemplate();
    if (!selected) return;
    // Any template, built-in included, can be duplicated. The copy's returned id becomes the
    // selection, so its edit form opens.
    setSelectedTemplateID(templateManager_.duplicateTemplate(*selected).id);
}

} // namespace App
