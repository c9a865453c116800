#pragma once

#include "DocumentEngine/Document.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace XSDComposer {
class ComposerExportPrompts;
class ComposerState;
} // namespace XSDComposer

namespace App {

class AppState;
class DocumentTab;
class XMLVimboWindow;

// Every command of the menu bar.
enum class Command : std::uint8_t {
    // File
    newDocument, openDocument, save, saveAs, saveAsTemplate, manageTemplates, revertToLastSaved, closeTab, settings, quit,
    // Edit
    undo, redo, cut, copy, paste, selectAll,
    find, findAndReplace, findNext, findPrevious, useSelectionForFind,
    // View
    toggleNavigator, toggleConsole, toggleComposer, toggleWebPreview, toggleWordWrap,
    exportSchemaImage, exportSchemaPDF, nextTab, previousTab,
    // Project
    newProject, openProject, saveProject, saveProjectAs, closeProject,
    // Transform
    applyXSLT, applyXSLTWithLastSettings,
    // XML
    validateWellFormed, validateAgainstSchema, formatDocument, assignSchema, reloadSchemas, generateXML,
    changeEncoding,
};

// When a command may run. Its menu item is disabled otherwise (never hidden, its title
// unchanged), and its key does nothing.
enum class CommandRule : std::uint8_t {
    always,
    activeTab,      // there is an active tab
    currentProject, // a project is open
    savedDocument,  // the active tab's file object has a file
    schemaDocument, // the active tab's document is an XSD
    composerShown,  // the active tab shows the composer and has its state
    severalTabs,    // at least two tabs are open, in any window
};

// The application's commands, each declared once (title, key, enable rule, action),
// and the menu bar and toolbar made from them: File, Edit, View, Project, Transform,
// XML. The commands keep no state of their own: a rule reads the application state
// whenever a value it depends on changes, and an action sets a flag of the application
// state, calls one of its operations, or acts on the document or window it targets.
// An action whose target is missing (no active tab, no file object, no key window)
// does nothing. Main thread only.
//
// Keys are the desktop's: Ctrl where the commands' own design says Command, Alt for
// Option. The editor gives up its own bindings of these keys, so that they reach the
// commands while it has the keyboard focus.
class XMLVimboCommands : public QObject {
    Q_OBJECT
public:
    struct Declaration {
        Command command;
        const char* name;     // the objectName of its action
        const char* title;    // UTF-8, exactly as the menu shows it
        const char* shortcut; // in portable key text; empty for none
        CommandRule rule;
        // The slot of the focused view that carries the command out (the standard
        // editing commands, whose keys stay the views' own); null for the others.
        const char* viewSlot;
        void (*action)(XMLVimboCommands&);
    };
    // In menu order.
    static std::span<const Declaration> declarations();
    static const Declaration& declaration(Command command);
    static QKeySequence shortcut(Command command);
    // The keys of the application's own commands (not the standard editing keys).
    static QList<QKeySequence> shortcuts();
    // The label followed by the command's key as the desktop writes it: "Format XML
    // (Ctrl+Shift+F)". The label alone for a command without a key.
    static QString withShortcut(const QString& label, Command command);

    enum class DocumentAction { save, saveAs };
    enum class WindowAction { close, selectNextTab, selectPreviousTab };

    XMLVimboCommands(AppState& appState, XMLVimboWindow& documentWindow, QObject* parent = nullptr);
    ~XMLVimboCommands() override;

    AppState& appState() const { return appState_; }
    // The command's action: its text the title, its key the shortcut, enabled while its
    // rule holds; triggering it performs the command.
    QAction* action(Command command) const;
    QList<QAction*> actions() const;
    bool isEnabled(Command command) const;
    // Carries the command out when its rule holds.
    void perform(Command command);

    // Fills the bar with the application's menus.
    void installMenuBar(QMenuBar& bar);
    // Made by installMenuBar.
    QMenu* recentDocumentsMenu() const;
    QMenu* revertToMenu() const;

    // ---- the actions with logic of their own ------------------------------------------

    // Sets one of the application state's sheet flags.
    void presentSheet(void (AppState::*setPresented)(bool));
    // Starts an operation of the application state on a later turn of the main queue
    // and returns at once; the operation reports its own results.
    void runAppStateTask(std::function<void(AppState&)> operation);

    // The open panel: each chosen file opens as a tab, or activates the tab that shows
    // it; each that cannot be opened gets its own "Cannot Open File" alert, and the
    // others still open.
    void openDocumentPanel();
    // Opens a recent document; a failure is only logged.
    void openRecentDocument(const std::filesystem::path& url);
    void clearRecentDocuments();

    // Save and Save As of the active tab's document, with the editor's text.
    void performDocumentAction(DocumentAction action);
    void revertToLastSaved();
    // Acts on the key window: the document window closes or switches its selected
    // tab; any other window closes.
    void sendToKeyWindow(WindowAction action);
    // Hands a find command (XMLEditor::FindBar::Action) to the first view of the key window that takes find
    // commands, searching its content depth first (a view before its children).
    void performFindAction(int code);
    // The first view of the tree, `view` itself first, whose class has the invokable
    // method (by its normalised signature), or null.
    static QWidget* firstView(const char* method, QWidget* view);

    void toggleNavigator();
    void toggleConsole();
    void toggleWebPreview();
    void toggleWordWrap();
    // Runs a diagram export of the active tab's composer, which asks where to save.
    void exportSchema(void (XSDComposer::ComposerState::*operation)(XSDComposer::ComposerExportPrompts&));
    // Who answers the exports' questions; without one, dialogs over the document window.
    void setExportPrompts(std::shared_ptr<XSDComposer::ComposerExportPrompts> prompts);

    void newProject();
    void saveProject();
    void saveProjectAs();
    // Ties the active document to a schema file the user picks: an unsaved document is
    // saved first, an existing schema reference replaced only when the user agrees, and
    // a file that is no schema reported in an alert.
    void assignSchema();

signals:
    // "Quit" was chosen.
    void quitRequested();

private:
    void refreshEnabled();
    void followActiveTab();
    void rebuildRecentDocumentsMenu();
    // The window the user works in, and the part of it that shows the selected tab's
    // document (the window itself when it is not the document window).
    QWidget* keyWindow() const;
    QWidget* contentView(QWidget* window) const;

    AppState& appState_;
    XMLVimboWindow& documentWindow_;
    std::vector<QAction*> actions_;
    QPointer<QMenu> recentDocumentsMenu_;
    QPointer<QMenu> revertToMenu_;
    // The signals of the active tab that enable rules read.
    std::weak_ptr<DocumentTab> followedTab_;
    QList<QMetaObject::Connection> tabConnections_;
    Platform::Signal<DocumentEngine::Document::Field>::Connection documentConnection_;
    std::shared_ptr<XSDComposer::ComposerExportPrompts> exportPrompts_;
};

} // namespace App
