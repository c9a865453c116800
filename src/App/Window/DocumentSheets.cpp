/*
 * Keeps modal dialogs ("sheets") on a window in step with `AppState` flags. `entries` is a table
 * giving, for each sheet, its object name, title and the state's getter, setter and change signal.
 * `refresh` runs on any such signal and on tab or pending schema changes. It presents each sheet
 * that is requested and not shown and dismisses each one shown but no longer requested. A close by
 * the user clears the flag, while a dismissal leaves it. After either close of the new project
 * sheet, a pending project is created on the main queue.
 */
#include "App/Window/DocumentSheets.h"

#include "App/Panels/XMLGeneratorView.h"
#include "App/Panels/XSLTTransformView.h"
#include "App/Project/NewProjectSheet.h"
#include "App/Sheets/EncodingSheet.h"
#include "App/Sheets/ManageTemplatesSheet.h"
#include "App/Sheets/NewDocumentSheet.h"
#include "App/Sheets/SaveAsTemplateSheet.h"
#include "App/Sheets/SchemaLocationSheet.h"
#include "App/State/AppState.h"

#include "Platform/MainQueue.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace App {

// Lookups index this table by a sheet's numeric value, so entry i must describe the sheet whose
// value is i.
const std::array<DocumentSheets::Entry, 8>& DocumentSheets::entries() {
    static const std::array<Entry, 8> table{{
        {Sheet::transform, "transformSheet", "XSLT Transformation", &AppState::isTransformSheetPresented,
         &AppState::setTransformSheetPresented, &AppState::isTransformSheetPresentedChanged},
        {Sheet::generator, "generatorSheet", "Generate XML from Schema", &AppState::isGeneratorSheetPresented,
         &AppState::setGeneratorSheetPresented, &AppState::isGeneratorSheetPresentedChanged},
        {Sheet::newDocument, "newDocumentSheet", "New Document", &AppState::isNewDocumentSheetPresented,
         &AppState::setNewDocumentSheetPresented, &AppState::isNewDocumentSheetPresentedChanged},
        {Sheet::schemaLocation, "schemaLocationSheet", "Assign Schema", &AppState::isSchemaLocationSheetPresented,
         &AppState::setSchemaLocationSheetPresented, &AppState::isSchemaLocationSheetPresentedChanged},
        {Sheet::saveAsTemplate, "saveAsTemplateSheet", "Save as Template", &AppState::isSaveAsTemplateSheetPresented,
         &AppState::setSaveAsTemplateSheetPresented, &AppState::isSaveAsTemplateSheetPresentedChanged},
        {Sheet::manageTemplates, "manageTemplatesSheet", "Manage Templates",
         &AppState::isManageTemplatesSheetPresented, &AppState::setManageTemplatesSheetPresented,
         &AppState::isManageTemplatesSheetPresentedChanged},
        {Sheet::encoding, "encodingSheet", "Change Encoding", &AppState::isEncodingSheetPresented,
         &AppState::setEncodingSheetPresented, &AppState::isEncodingSheetPresentedChanged},
        {Sheet::newProject, "newProjectSheet", "New Project", &AppState::isNewProjectSheetPresented,
         &AppState::setNewProjectSheetPresented, &AppState::isNewProjectSheetPresentedChanged},
    }};
    return table;
}

// The caller owns the returned dialog through `parent`. The schema sheet is built only when a
// pending assignment exists; otherwise it, like any other case, falls through to the plain titled
// dialog.
QDialog* DocumentSheets::makeSheet(Sheet sheet, AppState& appState, QWidget* parent) {
    switch (sheet) {
    case Sheet::newProject: return new NewProjectSheet(appState, parent);
    case Sheet::transform: return new XSLTTransformView(appState, parent);
    case Sheet::generator: return new XMLGeneratorView(appState, parent);
    case Sheet::newDocument: return new NewDocumentSheet(appState, parent);
    case Sheet::saveAsTemplate: return new SaveAsTemplateSheet(appState, parent);
    case Sheet::manageTemplates: return new ManageTemplatesSheet(appState, parent);
    case Sheet::encoding: return new EncodingSheet(appState, parent);
    case Sheet::schemaLocation:
        if (appState.pendingSchemaAssignment())
            return new SchemaLocationSheet(appState, *appState.pendingSchemaAssignment(), parent);
        break;
    default: break;
    }
    const Entry& entry = entries()[static_cast<std::size_t>(sheet)];
    // Until a sheet has its own view it shows its title and a way to close it.
    auto* dialog = new QDialog(parent);
    dialog->setWindowTitle(QString::fromUtf8(entry.title));
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(QString::fromUtf8(entry.title), dialog));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return dialog;
}

// Handles all eight sheets.
DocumentSheets::DocumentSheets(AppState& appState, QWidget& window, std::function<bool()> isActiveTab)
    : DocumentSheets(appState, window, std::move(isActiveTab),
                     {Sheet::transform, Sheet::generator, Sheet::newDocument, Sheet::schemaLocation,
                      Sheet::saveAsTemplate, Sheet::manageTemplates, Sheet::encoding, Sheet::newProject}) {}

// `presents_` records which sheets this instance handles. Every entry's signal is connected
// regardless, and `isRequested` filters out the rest.
DocumentSheets::DocumentSheets(AppState& appState, QWidget& window, std::function<bool()> isActiveTab,
                               std::initializer_list<Sheet> sheets)
    : QObject(&window), appState_(appState), window_(window), isActiveTab_(std::move(isActiveTab)) {
    for (Sheet sheet : sheets) presents_.set(static_cast<std::size_t>(sheet));
    for (const Entry& entry : entries())
        connect(&appState_, entry.presentedChanged, this, &DocumentSheets::refresh);
    connect(&appState_, &AppState::activeTabIDChanged, this, &DocumentSheets::refresh);
    connect(&appState_, &AppState::tabsChanged, this, &DocumentSheets::refresh);
    connect(&appState_, &AppState::pendingSchemaAssignmentChanged, this, &DocumentSheets::refresh);
}

// Each live dialog is disconnected from this object before deletion, so nothing it emits while
// being destroyed reaches this object; entries already gone are null and skipped.
DocumentSheets::~DocumentSheets() {
    for (auto& dialog : presented_) {
        if (!dialog) continue;
        dialog->disconnect(this);
        delete dialog.data();
    }
}

// Requested only when this instance handles the sheet, its flag is set and this window's tab is
// active.
bool DocumentSheets::isRequested(Sheet sheet) const {
    const Entry& entry = entries()[static_cast<std::size_t>(sheet)];
    if (!presents_.test(static_cast<std::size_t>(sheet))) return false;
    if (!(appState_.*entry.isPresented)() || !isActiveTab_()) return false;
    // The assignment sheet is built from the assignment the flow stored before.
    return sheet != Sheet::schemaLocation || appState_.pendingSchemaAssignment().has_value();
}

// Repeated calls change nothing once each sheet's shown state matches its request, and several
// sheets may be open at once.
void DocumentSheets::refresh() {
    for (const Entry& entry : entries()) {
        bool shown = presented(entry.sheet) != nullptr;
        bool requested = isRequested(entry.sheet);
        if (requested && !shown) present(entry);
        else if (!requested && shown) dismiss(entry);
    }
}

// Deletion on close is off, so a close leaves deletion to `sheetFinished` or `forget`, which also
// clear the `presented_` slot. `entry` is captured by reference, which holds because it lives in
// the static table.
void DocumentSheets::present(const Entry& entry) {
    QDialog* dialog = makeSheet(entry.sheet, appState_, &window_);
    dialog->setObjectName(QString::fromUtf8(entry.name));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    presented_[static_cast<std::size_t>(entry.sheet)] = dialog;
    connect(dialog, &QDialog::finished, this, [this, &entry] { sheetFinished(entry); });
    dialog->open();
}

void DocumentSheets::sheetFinished(const Entry& entry) {
    // Closed by the user: the request is over. The dialog keeps its connection to
    // this call until it goes (cutting it here would free the call's own closure).
    QPointer<QDialog>& dialog = presented_[static_cast<std::size_t>(entry.sheet)];
    // The slot is cleared before the flag, so a refresh reached through the flag's change finds
    // nothing shown and does not dismiss it again.
    if (dialog) dialog->deleteLater();
    dialog = nullptr;
    (appState_.*entry.setPresented)(false);
    sheetDidClose(entry);
}

void DocumentSheets::dismiss(const Entry& entry) {
    // The request was withdrawn or moved to another window; the flag is left as it is.
    QPointer<QDialog> dialog = presented(entry.sheet);
    forget(entry);
    if (dialog) dialog->reject();
    sheetDidClose(entry);
}

// Deletion is deferred to the event loop; the slot is cleared in every case so `presented` reports
// nothing shown.
void DocumentSheets::forget(const Entry& entry) {
    QPointer<QDialog>& dialog = presented_[static_cast<std::size_t>(entry.sheet)];
    if (dialog) {
        dialog->disconnect(this);
        dialog->deleteLater();
    }
    dialog = nullptr;
}

void DocumentSheets::sheetDidClose(const Entry& entry) {
    // Only the new project sheet's close may leave a project to create, whichever way it closed.
    if (entry.sheet == Sheet::newProject) createPendingProject(appState_);
}

// The pending template and name are cleared before posting, so a second call finds no template and
// does nothing. The name defaults to "Untitled", and the guard skips creation if the state is gone
// before the posted call runs.
void DocumentSheets::createPendingProject(AppState& appState) {
    std::optional<NewProjectTemplate> projectTemplate = appState.pendingProjectTemplate();
    if (!projectTemplate) return;
    std::string name = appState.pendingProjectName().value_or("Untitled");
    appState.setPendingProjectTemplate(std::nullopt);
    appState.setPendingProjectName(std::nullopt);
    QPointer<AppState> state(&appState);
    Platform::MainQueue::shared()->post([state, projectTemplate, name] {
        if (state) state->createProject(name, *projectTemplate);
    });
}

} // namespace App
