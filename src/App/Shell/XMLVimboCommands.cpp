/*
 * Declares every menu command once in a table that holds its name, title, shortcut, enabling rule,
 * and either a slot name for the focused view or an action on this object, then makes one QAction
 * per entry and lays the actions into the menu bar. actions_ follows the table's order, so
 * action() and refreshEnabled() read both with one index. Enabling follows the application state:
 * the constructor listens for tab, project and recent-document changes, and followActiveTab
 * rewires the per-tab signals whenever the active tab changes. Triggering always passes through
 * perform, which checks the rule again. The two submenus exist only after installMenuBar; until
 * then they are null and their refreshes do nothing.
 */
#include "App/Shell/XMLVimboCommands.h"

#include "App/Settings/SettingsView.h"
#include "App/Shell/DocumentController.h"
#include "App/State/AppState.h"
#include "App/Window/DocumentTab.h"
#include "App/Window/XMLVimboDocument.h"
#include "App/Window/XMLVimboWindow.h"

#include "XSDComposer/State/ComposerExportPrompts.h"
#include "XSDComposer/State/ComposerState.h"

#include "XMLEditor/EditorViewController.h"
#include "XMLEditor/FindBar.h"

#include "XMLApiKit/XSDParser.h"

#include "DocumentEngine/FileType.h"

#include "Platform/MainQueue.h"
#include "Platform/ReferencedFile.h"
#include "Platform/Sandbox.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QTabWidget>
#include <QUrl>

#include <array>

namespace App {

namespace {

using Commands = XMLVimboCommands;
using Find = XMLEditor::FindBar;

// Every command, in menu order. The titles keep their own endings: three full stops in
// some, the ellipsis character in others.
const auto declarationTable = std::to_array<Commands::Declaration>({
    // File
    {Command::newDocument, "newDocument", "New...", "Ctrl+N", CommandRule::always, nullptr,
     [](Commands& c) { c.presentSheet(&AppState::setNewDocumentSheetPresented); }},
    {Command::openDocument, "openDocument", "Open...", "Ctrl+O", CommandRule::always, nullptr,
     [](Commands& c) { c.openDocumentPanel(); }},
    {Command::save, "saveDocument", "Save", "Ctrl+S", CommandRule::activeTab, nullptr,
     [](Commands& c) { c.performDocumentAction(Commands::DocumentAction::save); }},
    {Command::saveAs, "saveDocumentAs", "Save As...", "Ctrl+Shift+S", CommandRule::activeTab, nullptr,
     [](Commands& c) { c.performDocumentAction(Commands::DocumentAction::saveAs); }},
    {Command::saveAsTemplate, "saveAsTemplate", "Save as Template\u2026", "", CommandRule::activeTab, nullptr,
     [](Commands& c) { c.presentSheet(&AppState::setSaveAsTemplateSheetPresented); }},
    {Command::manageTemplates, "manageTemplates", "Manage Templates\u2026", "", CommandRule::always, nullptr,
     [](Commands& c) { c.presentSheet(&AppState::setManageTemplatesSheetPresented); }},
    {Command::revertToLastSaved, "revertToLastSaved", "Last Saved", "", CommandRule::savedDocument, nullptr,
     [](Commands& c) { c.revertToLastSaved(); }},
    {Command::closeTab, "closeTab", "Close Tab", "Ctrl+W", CommandRule::activeTab, nullptr,
     [](Commands& c) { c.sendToKeyWindow(Commands::WindowAction::close); }},
    {Command::settings, "showSettings", "Settings\u2026", "Ctrl+,", CommandRule::always, nullptr,
     [](Commands& c) { SettingsView::present(c.appState()); }},
    {Command::quit, "quit", "Quit", "Ctrl+Q", CommandRule::always, nullptr, [](Commands& c) { emit c.quitRequested(); }},
    // Edit: the standard editing commands are the focused view's own.
    {Command::undo, "undo", "Undo", "Ctrl+Z", CommandRule::always, "undo()", nullptr},
    {Command::redo, "redo", "Redo", "Ctrl+Shift+Z", CommandRule::always, "redo()", nullptr},
    {Command::cut, "cut", "Cut", "Ctrl+X", CommandRule::always, "cut()", nullptr},
    {Command::copy, "copy", "Copy", "Ctrl+C", CommandRule::always, "copy()", nullptr},
    {Command::paste, "paste", "Paste", "Ctrl+V", CommandRule::always, "paste()", nullptr},
    {Command::selectAll, "selectAll", "Select All", "Ctrl+A", CommandRule::always, "selectAll()", nullptr},
    {Command::find, "find", "Find\u2026", "Ctrl+F", CommandRule::always, nullptr,
     [](Commands& c) { c.performFindAction(Find::showFindInterface); }},
    {Command::findAndReplace, "findAndReplace", "Find and Replace\u2026", "Ctrl+Alt+F", CommandRule::always, nullptr,
     [](Commands& c) { c.performFindAction(Find::showReplaceInterface); }},
    {Command::findNext, "findNext", "Find Next", "Ctrl+G", CommandRule::always, nullptr,
     [](Commands& c) { c.performFindAction(Find::nextMatch); }},
    {Command::findPrevious, "findPrevious", "Find Previous", "Ctrl+Shift+G", CommandRule::always, nullptr,
     [](Commands& c) { c.performFindAction(Find::previousMatch); }},
    {Command::useSelectionForFind, "useSelectionForFind", "Use Selection for Find", "Ctrl+E", CommandRule::always,
     nullptr, [](Commands& c) { c.performFindAction(Find::searchStringFromSelection); }},
    // View
    {Command::toggleNavigator, "toggleNavigator", "Toggle Navigator", "Ctrl+0", CommandRule::always, nullptr,
     [](Commands& c) { c.toggleNavigator(); }},
    {Command::toggleConsole, "toggleConsole", "Toggle Console", "Ctrl+Shift+C", CommandRule::always, nullptr,
     [](Commands& c) { c.toggleConsole(); }},
    {Command::toggleComposer, "toggleComposer", "Toggle XSD Composer", "Ctrl+Shift+D", CommandRule::schemaDocument,
     nullptr, [](Commands& c) { c.appState().toggleComposer(); }},
    {Command::toggleWebPreview, "toggleWebPreview", "Toggle Web Preview", "Ctrl+Shift+P", CommandRule::always, nullptr,
     [](Commands& c) { c.toggleWebPreview(); }},
    {Command::toggleWordWrap, "toggleWordWrap", "Toggle Word Wrap", "Ctrl+Shift+L", CommandRule::activeTab, nullptr,
     [](Commands& c) { c.toggleWordWrap(); }},
    {Command::exportSchemaImage, "exportSchemaImage", "Export Schema as Image...", "", CommandRule::composerShown,
     nullptr, [](Commands& c) { c.exportSchema(&XSDComposer::ComposerState::exportImage); }},
    {Command::exportSchemaPDF, "exportSchemaPDF", "Export Schema as PDF...", "", CommandRule::composerShown, nullptr,
     [](Commands& c) { c.exportSchema(&XSDComposer::ComposerState::exportPDF); }},
    {Command::nextTab, "nextTab", "Next Tab", "Ctrl+Tab", CommandRule::severalTabs, nullptr,
     [](Commands& c) { c.sendToKeyWindow(Commands::WindowAction::selectNextTab); }},
    {Command::previousTab, "previousTab", "Previous Tab", "Ctrl+Shift+Tab", CommandRule::severalTabs, nullptr,
     [](Commands& c) { c.sendToKeyWindow(Commands::WindowAction::selectPreviousTab); }},
    // Project
    {Command::newProject, "newProject", "New Project...", "", CommandRule::always, nullptr,
     [](Commands& c) { c.newProject(); }},
    {Command::openProject, "openProject", "Open Project...", "", CommandRule::always, nullptr,
     [](Commands& c) { c.appState().openProject(); }},
    {Command::saveProject, "saveProject", "Save Project", "Ctrl+Alt+S", CommandRule::currentProject, nullptr,
     [](Commands& c) { c.saveProject(); }},
    {Command::saveProjectAs, "saveProjectAs", "Save Project As...", "", CommandRule::currentProject, nullptr,
     [](Commands& c) { c.saveProjectAs(); }},
    {Command::closeProject, "closeProject", "Close Project", "", CommandRule::currentProject, nullptr,
     [](Commands& c) { c.appState().closeProject(); }},
    // Transform
    {Command::applyXSLT, "applyXSLT", "Apply XSLT\u2026", "Ctrl+T", CommandRule::activeTab, nullptr,
     [](Commands& c) { c.presentSheet(&AppState::setTransformSheetPresented); }},
    {Command::applyXSLTWithLastSettings, "applyXSLTWithLastSettings", "Apply XSLT with Last Settings", "Ctrl+Shift+T",
     CommandRule::activeTab, nullptr, [](Commands& c) { c.runAppStateTask([](AppState& state) { state.rerunLastTransform(); }); }},
    // XML
    {Command::validateWellFormed, "validateWellFormed", "Validate Well-Formed", "Ctrl+Shift+W", CommandRule::activeTab,
     nullptr, [](Commands& c) { c.runAppStateTask([](AppState& state) { state.validateWellFormed(); }); }},
    {Command::validateAgainstSchema, "validateAgainstSchema", "Validate Against Schema", "Ctrl+Shift+V",
     CommandRule::activeTab, nullptr, [](Commands& c) { c.runAppStateTask([](AppState& state) { state.validateAgainstSchema(); }); }},
    {Command::formatDocument, "formatDocument", "Format Document", "Ctrl+Shift+F", CommandRule::activeTab, nullptr,
     [](Commands& c) { c.runAppStateTask([](AppState& state) { state.formatDocument(); }); }},
    {Command::assignSchema, "assignSchema", "Assign Schema...", "", CommandRule::activeTab, nullptr,
     [](Commands& c) { c.assignSchema(); }},
    {Command::reloadSchemas, "reloadSchemas", "Reload Schemas", "Ctrl+Shift+R", CommandRule::activeTab, nullptr,
     [](Commands& c) { c.appState().reloadSchemas(); }},
    {Command::generateXML, "generateXML", "Generate XML from Schema...", "", CommandRule::always, nullptr,
     [](Commands& c) { c.presentSheet(&AppState::setGeneratorSheetPresented); }},
    {Command::changeEncoding, "changeEncoding", "Change Encoding\u2026", "", CommandRule::activeTab, nullptr,
     [](Commands& c) { c.presentSheet(&AppState::setEncodingSheetPresented); }},
});

// The menus, each a list of commands, separators and the two submenus.
struct MenuItem {
    // Only a command entry reads its command; the separator and the two submenu kinds leave it at
    // its default.
    enum class Kind { command, separator, recentDocuments, revertTo };
    Kind kind;
    Command command = Command::newDocument;
};
struct MenuLayout {
    const char* title;
    std::vector<MenuItem> items;
};

// Shorthand so that the layout below reads as a plain list of commands.
MenuItem item(Command command) { return {MenuItem::Kind::command, command}; }
const MenuItem separator{MenuItem::Kind::separator};

// Built once, on the first call, and shared by every later installMenuBar.
const std::vector<MenuLayout>& menuLayout() {
    static const std::vector<MenuLayout> menus{
        {"File",
         {item(Command::newDocument), item(Command::openDocument), {MenuItem::Kind::recentDocuments}, separator,
          item(Command::save), item(Command::saveAs), separator, item(Command::saveAsTemplate),
          item(Command::manageTemplates), separator, {MenuItem::Kind::revertTo}, separator, item(Command::closeTab),
          separator, item(Command::settings), item(Command::quit)}},
        {"Edit",
         {item(Command::undo), item(Command::redo), separator, item(Command::cut), item(Command::copy),
          item(Command::paste), item(Command::selectAll), separator, item(Command::find),
          item(Command::findAndReplace), item(Command::findNext), item(Command::findPrevious),
          item(Command::useSelectionForFind)}},
        {"View",
         {item(Command::toggleNavigator), item(Command::toggleConsole), item(Command::toggleComposer),
          item(Command::toggleWebPreview), item(Command::toggleWordWrap), item(Command::exportSchemaImage),
          item(Command::exportSchemaPDF), separator, item(Command::nextTab), item(Command::previousTab)}},
        {"Project",
         {item(Command::newProject), item(Command::openProject), separator, item(Command::saveProject),
          item(Command::saveProjectAs), separator, item(Command::closeProject)}},
        {"Transform", {item(Command::applyXSLT), item(Command::applyXSLTWithLastSettings)}},
        {"XML",
         {item(Command::validateWellFormed), item(Command::validateAgainstSchema), separator,
          item(Command::formatDocument), separator, item(Command::assignSchema), item(Command::reloadSchemas),
          item(Command::generateXML), separator, item(Command::changeEncoding)}},
    };
    return menus;
}

// The length is passed explicitly, so every byte of the string is converted, including any NUL
// inside it.
QString fromUTF8(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// A file's name as a menu shows it, as it is: an ampersand is no mnemonic, and a tab or
// line feed (a name may hold any of them) neither splits the item nor adds a line.
QString menuTitle(QString name) {
    // Example: the name "a\tb&c" becomes "a b&c" here and "a b&&c" after the next line, which a
    // menu shows as "a b&c".
    for (QChar& character : name)
        if (character.category() == QChar::Other_Control) character = u' ';
    return name.replace(u'&', QStringLiteral("&&"));
}

} // namespace

// ---- declarations ---------------------------------------------------------------------

std::span<const XMLVimboCommands::Declaration> XMLVimboCommands::declarations() { return declarationTable; }

// A linear search over the table; the fallback only keeps the return a valid reference.
const XMLVimboCommands::Declaration& XMLVimboCommands::declaration(Command command) {
    for (const Declaration& declared : declarationTable)
        if (declared.command == command) return declared;
    return declarationTable.front(); // every command is declared
}

QKeySequence XMLVimboCommands::shortcut(Command command) {
    // Shortcuts are written in portable form such as "Ctrl+Shift+S"; an empty string gives an
    // empty sequence, which setShortcut takes as no shortcut.
    return QKeySequence(QString::fromLatin1(declaration(command).shortcut), QKeySequence::PortableText);
}

QList<QKeySequence> XMLVimboCommands::shortcuts() {
    // Only commands with an action of their own and a non-empty shortcut are listed; the six
    // editing commands that go to the focused view's slots are left out.
    QList<QKeySequence> keys;
    for (const Declaration& declared : declarationTable)
        if (!declared.viewSlot && *declared.shortcut) keys << shortcut(declared.command);
    return keys;
}

// Example: for openDocument the label "Open" becomes "Open (Ctrl+O)" where the platform writes the
// key that way; a command with no shortcut, such as assignSchema, keeps its label unchanged.
QString XMLVimboCommands::withShortcut(const QString& label, Command command) {
    QKeySequence key = shortcut(command);
    if (key.isEmpty()) return label;
    return label + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + QStringLiteral(")");
}

// ---- the commands as actions ----------------------------------------------------------

XMLVimboCommands::XMLVimboCommands(AppState& appState, XMLVimboWindow& documentWindow, QObject* parent)
    : QObject(parent), appState_(appState), documentWindow_(documentWindow) {
    // Actions are appended in table order, which is what lets action() and refreshEnabled() use
    // one index for both actions_ and declarationTable.
    for (const Declaration& declared : declarationTable) {
        auto* made = new QAction(QString::fromUtf8(declared.title), this);
        made->setObjectName(QString::fromLatin1(declared.name));
        made->setShortcut(shortcut(declared.command));
        Command command = declared.command;
        // The command is captured by value and routed through perform, so its rule is checked
        // again even if the action's enabled state lags behind the state.
        connect(made, &QAction::triggered, this, [this, command] { perform(command); });
        actions_.push_back(made);
    }
    // A different active tab or a changed tab list needs the per-tab connections rebuilt, not just
    // a refresh; a project change only moves the project rule.
    connect(&appState_, &AppState::activeTabIDChanged, this, &XMLVimboCommands::followActiveTab);
    connect(&appState_, &AppState::tabsChanged, this, &XMLVimboCommands::followActiveTab);
    connect(&appState_, &AppState::currentProjectChanged, this, &XMLVimboCommands::refreshEnabled);
    // Until installMenuBar has made the submenu this rebuild returns at once.
    connect(&appState_, &AppState::recentDocumentURLsChanged, this, &XMLVimboCommands::rebuildRecentDocumentsMenu);
    // Wires the current tab and sets every action's first enabled state; the submenus do not exist
    // yet at this point.
    followActiveTab();
}

XMLVimboCommands::~XMLVimboCommands() = default;

// Returns null for a command that has no entry in the table.
QAction* XMLVimboCommands::action(Command command) const {
    for (std::size_t index = 0; index < declarationTable.size(); ++index)
        if (declarationTable[index].command == command) return actions_[index];
    return nullptr;
}

QList<QAction*> XMLVimboCommands::actions() const { return {actions_.begin(), actions_.end()}; }

// Each rule is worked out from the current state on every call; nothing is cached.
bool XMLVimboCommands::isEnabled(Command command) const {
    auto tab = appState_.activeTab();
    switch (declaration(command).rule) {
    case CommandRule::always: return true;
    case CommandRule::activeTab: return tab != nullptr;
    case CommandRule::currentProject: return appState_.currentProject().has_value();
    case CommandRule::savedDocument: {
        // Revert needs a file object that has a file location: a document that was never saved has
        // nothing to go back to.
        auto file = tab ? tab->nsDocument() : nullptr;
        return file && file->fileURL();
    }
    // Only a tab whose document's file type is "xsd" can show the composer.
    case CommandRule::schemaDocument: return tab && tab->document()->fileType().rawValue() == "xsd";
    // The view mode alone is not enough; the tab must also hold a composer state, which
    // exportSchema then uses.
    case CommandRule::composerShown: return tab && tab->viewMode() == ViewMode::composer && tab->composerState();
    // Example: with one tab open, Next Tab and Previous Tab are disabled; with two they are
    // enabled.
    case CommandRule::severalTabs: return appState_.tabs().size() >= 2;
    }
    // Reached only for a rule value outside the declared cases.
    return false;
}

void XMLVimboCommands::perform(Command command) {
    // A disabled command does nothing, even when reached through its shortcut.
    if (!isEnabled(command)) return;
    const Declaration& declared = declaration(command);
    if (declared.action) {
        declared.action(*this);
        return;
    }
    // Standard editing goes to the view with the keyboard focus, when it can do it.
    QWidget* focused = QApplication::focusWidget();
    // Both sides use the full signature, such as "undo()", so indexOfMethod matches it as written
    // in the table.
    if (focused && focused->metaObject()->indexOfMethod(declared.viewSlot) >= 0) {
        // The name passed to invokeMethod has no argument list: "selectAll()" becomes "selectAll".
        QByteArray name(declared.viewSlot);
        name.truncate(name.indexOf('('));
        QMetaObject::invokeMethod(focused, name.constData());
        return;
    }
    // Undo and redo that no focused view takes (the composer, a panel) go to the
    // active document's history, through its editor when it has one, so that typing
    // not yet recorded as a step is taken along.
    if (command != Command::undo && command != Command::redo) return;
    auto tab = appState_.activeTab();
    if (!tab) return;
    const bool undo = command == Command::undo;
    if (auto* controller = tab->editorViewController(); controller && controller->isViewLoaded()) {
        if (undo) controller->textView()->undo();
        else controller->textView()->redo();
    } else if (undo) {
        // With no loaded editor the tab's undo stack is stepped directly.
        tab->undoStack().undo();
    } else {
        tab->undoStack().redo();
    }
}

void XMLVimboCommands::followActiveTab() {
    auto tab = appState_.activeTab();
    // When the active tab is unchanged the connections stay as they are and only the refresh below
    // runs.
    if (tab != followedTab_.lock()) {
        // The old tab's signals are cut first, so a tab that is no longer active can no longer
        // trigger refreshes.
        for (const auto& connection : tabConnections_) disconnect(connection);
        tabConnections_.clear();
        documentConnection_.disconnect();
        // The tab is held weakly and compared through lock(), so following it does not keep it
        // alive.
        followedTab_ = tab;
        if (tab) {
            auto refresh = [this] { refreshEnabled(); };
            DocumentTab* held = tab.get();
            tabConnections_ << connect(held, &DocumentTab::viewModeChanged, this, refresh)
                            << connect(held, &DocumentTab::composerStateChanged, this, refresh)
                            << connect(held, &DocumentTab::nsDocumentChanged, this, refresh);
            // The file type and the file, which a save under another name changes.
            documentConnection_ = tab->document()->changed().connect([this](DocumentEngine::Document::Field field) {
                // These two fields feed the savedDocument and schemaDocument rules; other edits
                // change no rule.
                if (field == DocumentEngine::Document::Field::fileURL || field == DocumentEngine::Document::Field::fileType)
                    refreshEnabled();
            });
        }
    }
    // Runs even when the tab is unchanged, because tabsChanged may have altered the tab count that
    // severalTabs reads.
    refreshEnabled();
}

// Every action's enabled state is recomputed from the table, not only the ones a change touched.
void XMLVimboCommands::refreshEnabled() {
    for (std::size_t index = 0; index < declarationTable.size(); ++index)
        actions_[index]->setEnabled(isEnabled(declarationTable[index].command));
    // The Revert To submenu's own item follows the rule of its single command, so the whole
    // submenu greys out with it.
    if (revertToMenu_) revertToMenu_->menuAction()->setEnabled(isEnabled(Command::revertToLastSaved));
}

void XMLVimboCommands::installMenuBar(QMenuBar& bar) {
    for (const MenuLayout& layout : menuLayout()) {
        QMenu* menu = bar.addMenu(QString::fromLatin1(layout.title));
        // Example: the "File" menu gets the object name "menuFile".
        menu->setObjectName(QStringLiteral("menu") + QString::fromLatin1(layout.title));
        for (const MenuItem& entry : layout.items) {
            switch (entry.kind) {
            // The same QAction is added to the menu that carries the shortcut, so one enabled
            // state covers both.
            case MenuItem::Kind::command: menu->addAction(action(entry.command)); break;
            case MenuItem::Kind::separator: menu->addSeparator(); break;
            case MenuItem::Kind::recentDocuments:
                recentDocumentsMenu_ = menu->addMenu(QStringLiteral("Open Recent"));
                recentDocumentsMenu_->setObjectName(QStringLiteral("openRecentMenu"));
                break;
            case MenuItem::Kind::revertTo:
                // "Browse All Versions…" has nothing to browse here: there is no version
                // store, so "Last Saved" is the one entry.
                revertToMenu_ = menu->addMenu(QStringLiteral("Revert To"));
                revertToMenu_->setObjectName(QStringLiteral("revertToMenu"));
                // The command's shared QAction, not a copy, so it keeps its shortcut and enabled
                // state.
                revertToMenu_->addAction(action(Command::revertToLastSaved));
                break;
            }
        }
    }
    // The constructor's refresh ran before these submenus existed, so they are filled and enabled
    // now.
    rebuildRecentDocumentsMenu();
    refreshEnabled();
}

QMenu* XMLVimboCommands::recentDocumentsMenu() const { return recentDocumentsMenu_; }

QMenu* XMLVimboCommands::revertToMenu() const { return revertToMenu_; }

void XMLVimboCommands::rebuildRecentDocumentsMenu() {
    if (!recentDocumentsMenu_) return;
    // Rebuilt from scratch on every change to the recent list, not patched.
    recentDocumentsMenu_->clear();
    const auto& urls = appState_.recentDocumentURLs();
    for (const auto& url : urls) {
        // The entry shows only the file name, made menu-safe; the full path is kept as the
        // action's data.
        QAction* entry = recentDocumentsMenu_->addAction(menuTitle(fromUTF8(url.filename().string())));
        entry->setData(QString::fromStdString(url.string()));
        // The path is captured by value, so each entry opens its own file even after the list
        // changes.
        connect(entry, &QAction::triggered, this, [this, url] { openRecentDocument(url); });
    }
    // The separator appears only above real entries; "Clear Menu" is always present, even on an
    // empty list.
    if (!urls.empty()) recentDocumentsMenu_->addSeparator();
    QAction* clear = recentDocumentsMenu_->addAction(QStringLiteral("Clear Menu"));
    clear->setObjectName(QStringLiteral("clearRecentDocuments"));
    connect(clear, &QAction::triggered, this, &XMLVimboCommands::clearRecentDocuments);
}

// ---- open and recent documents --------------------------------------------------------

void XMLVimboCommands::openDocumentPanel() {
    // The panel suggests the supported extensions but accepts other types, takes several files at
    // once and no folders.
    UserPrompts::OpenPanel panel;
    panel.allowedExtensions = DocumentEngine::FileType::supportedExtensions();
    panel.allowsOtherFileTypes = true;
    panel.allowsMultipleSelection = true;
    panel.canChooseDirectories = false;
    // Each chosen file is opened in turn, in the order the panel returns them.
    for (const auto& url : appState_.prompts().chooseFilesToOpen(panel)) appState_.openChosenDocument(url);
}

void XMLVimboCommands::openRecentDocument(const std::filesystem::path& url) {
    // Access to the stored path is granted before the file is read.
    appState_.sandbox().grantFile(url);
    try {
        // A failure is logged but not shown in an alert, and the exception goes no further than
        // here.
        appState_.openDocument(url);
    } catch (const std::exception& error) {
        // Encoded, so that a file name cannot make the line look like more than one.
        QByteArray address = QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(url.string())))
                                 .toEncoded(QUrl::FullyEncoded);
        // Example: a file name holding a line feed appears in the log as %0A, so the entry stays
        // on one line.
        appState_.log("[XMLVimbo] Failed to open recent " + address.toStdString() + ": " + error.what());
    }
}

void XMLVimboCommands::clearRecentDocuments() {
    // The stored list is cleared first, then the state reads it again, so whatever shows the
    // state's list is left empty.
    appState_.documentController().clearRecentDocuments();
    appState_.refreshRecentDocuments();
}

// ---- documents, windows, find ---------------------------------------------------------

void XMLVimboCommands::performDocumentAction(DocumentAction documentAction) {
    auto tab = appState_.activeTab();
    if (!tab) return;
    auto file = tab->nsDocument();
    if (!file) return;
    // The editor's text is written into the document first, so what is saved is what the user
    // sees.
    tab->syncEditorToDocument();
    if (documentAction == DocumentAction::save) file->save();
    else file->saveAs();
    // Runs after either save, cancelled or not.
    appState_.refreshRecentDocuments();
}

void XMLVimboCommands::revertToLastSaved() {
    auto tab = appState_.activeTab();
    if (!tab) return;
    auto file = tab->nsDocument();
    if (!file) return;
    // The file object brings the file's text into the editor itself, and only when it
    // was read: after a cancelled or failed revert the editor keeps the user's text.
    file->revertToSaved();
}

// Whatever window Qt reports as active: the document window, the welcome window or any other; null
// when none is active.
QWidget* XMLVimboCommands::keyWindow() const { return QApplication::activeWindow(); }

QWidget* XMLVimboCommands::contentView(QWidget* window) const {
    // Each tab of the document window stands for a window of its own: its content is
    // the selected tab's page, never the other tabs'.
    if (window == &documentWindow_) return documentWindow_.tabs()->currentWidget();
    // Any other window is its own content.
    return window;
}

void XMLVimboCommands::sendToKeyWindow(WindowAction windowAction) {
    QWidget* window = keyWindow();
    if (!window) return;
    bool isDocumentWindow = window == &documentWindow_;
    switch (windowAction) {
    case WindowAction::close:
        // The document window closes through its own performClose; any other key window, including
        // a dialog, is closed with QWidget::close.
        if (isDocumentWindow) documentWindow_.performClose();
        else window->close();
        break;
    case WindowAction::selectNextTab:
        // Switching tabs means nothing for the other windows, so the command is dropped there.
        if (isDocumentWindow) documentWindow_.selectNextTab();
        break;
    case WindowAction::selectPreviousTab:
        if (isDocumentWindow) documentWindow_.selectPreviousTab();
        break;
    }
}

// Depth first and in child order: the view itself is checked before its children, and the first
// match wins.
QWidget* XMLVimboCommands::firstView(const char* method, QWidget* view) {
    if (!view) return nullptr;
    if (view->metaObject()->indexOfMethod(method) >= 0) return view;
    for (QObject* child : view->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Other windows (dialogs, popups) parented here are not part of this one.
        if (!widget || widget->isWindow()) continue;
        if (QWidget* found = firstView(method, widget)) return found;
    }
    return nullptr;
}

// The code is one of the FindBar constants from the table, passed unchanged to the target.
void XMLVimboCommands::performFindAction(int code) {
    QWidget* window = keyWindow();
    if (!window) return;
    QWidget* content = contentView(window);
    if (!content) return;
    // The content of the key window is searched, so in the document window only the selected tab's
    // widgets are candidates.
    QWidget* target = firstView("performFindPanelAction(int)", content);
    // When no widget in the content has the slot, the command does nothing.
    if (target) QMetaObject::invokeMethod(target, "performFindPanelAction", Q_ARG(int, code));
}

// ---- view -----------------------------------------------------------------------------

void XMLVimboCommands::toggleNavigator() { appState_.toggleNavigatorVisible(); }

void XMLVimboCommands::toggleConsole() {
    // The console belongs to the tab, so each tab keeps its own setting.
    if (auto tab = appState_.activeTab()) tab->setConsoleVisible(!tab->isConsoleVisible());
}

void XMLVimboCommands::toggleWebPreview() {
    auto tab = appState_.activeTab();
    if (!tab) return;
    // Straight through the tab's mode: leaving the composer this way skips the
    // composer's own toggle, and any document may be shown as a preview.
    tab->setViewMode(tab->viewMode() == ViewMode::html ? ViewMode::source : ViewMode::html);
}

void XMLVimboCommands::toggleWordWrap() {
    auto tab = appState_.activeTab();
    if (!tab) return;
    using WrapMode = XMLEditor::EditorConfiguration::WrapMode;
    // Any mode other than none turns wrapping off; none turns on word wrapping.
    WrapMode wrapped = tab->editorState().configuration().wrapMode == WrapMode::none ? WrapMode::word : WrapMode::none;
    // This tab's editor only: the preference and the other tabs keep theirs.
    tab->editorState().updateConfiguration([wrapped](auto& configuration) { configuration.wrapMode = wrapped; });
}

// The member function pointer picks the export: exportImage or exportPDF on the active tab's
// composer state.
void XMLVimboCommands::exportSchema(
    void (XSDComposer::ComposerState::*operation)(XSDComposer::ComposerExportPrompts&)) {
    auto tab = appState_.activeTab();
    if (!tab || !tab->composerState()) return;
    // Prompts set through setExportPrompts win; without them dialogs parented to the document
    // window are made afresh for each export.
    std::shared_ptr<XSDComposer::ComposerExportPrompts> prompts = exportPrompts_;
    if (!prompts) prompts = XSDComposer::ComposerExportPrompts::dialogs(&documentWindow_);
    (tab->composerState()->*operation)(*prompts);
}

void XMLVimboCommands::setExportPrompts(std::shared_ptr<XSDComposer::ComposerExportPrompts> prompts) {
    // Setting null brings back the dialogs on the next export.
    exportPrompts_ = std::move(prompts);
}

// ---- sheets, tasks, projects ----------------------------------------------------------

void XMLVimboCommands::presentSheet(void (AppState::*setPresented)(bool)) { (appState_.*setPresented)(true); }

void XMLVimboCommands::runAppStateTask(std::function<void(AppState&)> operation) {
    // Not awaited, kept or cancelled: choosing the command again starts another.
    QPointer<AppState> state(&appState_);
    // The operation runs later on the main queue, after the menu action that chose it has
    // returned.
    Platform::MainQueue::shared()->post([state, operation = std::move(operation)] {
        // The operation's own errors are not caught here.
        if (state) operation(*state);
    });
}

void XMLVimboCommands::newProject() { appState_.requestNewProject(); }

void XMLVimboCommands::saveProject() {
    // A failed save is handed to the state to report rather than leaving this slot as an
    // exception.
    try {
        appState_.saveProject();
    } catch (const std::exception& error) {
        appState_.reportProjectSaveFailure(error.what());
    }
}

void XMLVimboCommands::saveProjectAs() {
    // Same handling as saveProject, for a save under a new name.
    try {
        appState_.saveProjectAs();
    } catch (const std::exception& error) {
        appState_.reportProjectSaveFailure(error.what());
    }
}

void XMLVimboCommands::assignSchema() {
    auto tab = appState_.activeTab();
    if (!tab) return;
    // The editor's text goes into the document first, because the existing-schema check below
    // reads the document's text.
    tab->syncEditorToDocument();
    // A reference, so the checks below see the document as it is after the save.
    const auto& document = *tab->document();
    UserPrompts& prompts = appState_.prompts();

    // The schema is named by its path relative to the document, so the document needs
    // a place first.
    if (!document.fileURL()) {
        UserPrompts::Alert alert;
        alert.style = UserPrompts::Alert::Style::warning;
        alert.messageText = QStringLiteral("Save Document First");
        alert.informativeText = QStringLiteral("The document must be saved before assigning a schema, so that a "
                                               "relative path to the schema can be computed.");
        alert.buttons = {QStringLiteral("Save As\u2026"), QStringLiteral("Cancel")};
        // runAlert gives the index of the button pressed; anything but 0, the first button "Save
        // As…", ends the command.
        if (prompts.runAlert(alert) != 0) return;
        UserPrompts::SavePanel panel;
        panel.prompt = QStringLiteral("Save");
        panel.suggestedName = QString::fromStdString(document.displayName());
        auto url = prompts.chooseSaveLocation(panel);
        if (!url) return;
        try {
            appState_.saveActiveDocument(*url);
        } catch (const std::exception& error) {
            // A failed save is logged and ends the command without an alert.
            appState_.log(std::string("[XMLVimbo] Failed to save: ") + error.what());
            return;
        }
        // Checked again: a save that returned without error may still have left the document
        // without a location.
        if (!document.fileURL()) return;
    }

    // Only a confirmed replace goes on to the file panel.
    if (AppState::existingSchemaLocation(document.text())) {
        UserPrompts::Alert alert;
        alert.style = UserPrompts::Alert::Style::warning;
        alert.messageText = QStringLiteral("Replace Existing Schema?");
        alert.informativeText = QStringLiteral("This document already has a schema assigned. Replace it?");
        alert.buttons = {QStringLiteral("Replace"), QStringLiteral("Cancel")};
        if (prompts.runAlert(alert) != 0) return;
    }

    UserPrompts::OpenPanel panel;
    panel.message = QStringLiteral("Select an XSD schema file");
    // The panel suggests .xml and .xsd files but accepts any type; the parse below decides whether
    // the file is a schema.
    panel.allowedExtensions = {"xml", "xsd"};
    panel.allowsOtherFileTypes = true;
    auto chosen = prompts.chooseFilesToOpen(panel);
    // An empty list means the panel was cancelled.
    if (chosen.empty()) return;
    // The panel may return several files; only the first is used.
    const std::filesystem::path& schemaURL = chosen.front();
    // A file chosen in the panel may be read, as the user chose it.
    appState_.sandbox().grantFile(schemaURL);

    XMLApiKit::XMLSchema schema;
    try {
        // The parsed schema is kept only on success; on failure the error is both logged and
        // shown, and nothing is assigned.
        schema = XMLApiKit::XSDParser::parseData(Platform::readReferencedFile(schemaURL));
    } catch (const std::exception& error) {
        appState_.log(std::string("[XMLVimbo] Failed to parse schema: ") + error.what());
        UserPrompts::Alert alert;
        alert.style = UserPrompts::Alert::Style::critical;
        alert.messageText = QStringLiteral("Schema Error");
        alert.informativeText = QStringLiteral("Failed to parse the selected schema: ") + QString::fromUtf8(error.what());
        prompts.runAlert(alert);
        return;
    }
    // The tab is passed along with the schema and its location, so the assignment applies to the
    // tab the command started in.
    appState_.beginSchemaAssignment(schemaURL, std::move(schema), tab);
}

} // namespace App
