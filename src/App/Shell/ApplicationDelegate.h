#pragma once

#include "App/Shell/AppDelegate.h"
#include "App/Shell/ReviewPromptManager.h"
#include "App/State/AppState.h"

#include <QPointer>

#include <filesystem>
#include <memory>
#include <vector>

namespace App {

class RecentDocumentsController;
class ViewModeToolbarCoordinator;
class WelcomeWindow;
class XMLVimboCommands;
class XMLVimboWindow;

// The application's life from launch to quit: it builds the one application state
// and the document controller that routes every file handed to the application, owns
// the tabbed document window and the welcome window, brings back at launch the
// document windows that were open at the last quit, and stores them again at quit.
//
// On a desktop without a dock the application cannot live without a window: closing
// the document window quits (after asking to save changes), closing its last tab shows
// the welcome window, and closing the welcome window while no document is open quits.
// Main thread only.
class ApplicationDelegate final : public AppDelegate {
    Q_OBJECT
public:
    // The document windows open at quit, in tab order: for each a dictionary with
    // "fileURL" (the file's path), the file object's restorable state and "isKey" on
    // the selected one.
    static constexpr const char* restorableWindowsKey = "restorableDocumentWindows";
    static constexpr const char* quitAlwaysKeepsWindowsKey = "NSQuitAlwaysKeepsWindows";

    // Every part of the environment left empty is the application's own.
    explicit ApplicationDelegate(AppState::Environment environment = {}, QObject* parent = nullptr);
    ~ApplicationDelegate() override;

    AppState& appState() const { return *appState_; }
    RecentDocumentsController& documentController() const { return *documentController_; }
    XMLVimboWindow& documentWindow() const { return *documentWindow_; }
    // The commands of the menu bar, and the document window's toolbar.
    XMLVimboCommands& commands() const { return *commands_; }
    ViewModeToolbarCoordinator& toolbar() const { return *toolbar_; }
    // While one exists.
    WelcomeWindow* welcomeWindow() const;

    // Before launch has finished: the document windows open at the last quit come back
    // with their view state. A file that cannot be read any more is left out.
    void restoreWindows();
    // Files the user handed to the application (on its command line, through a second
    // start, by a drop): each becomes readable in the sandbox and opens as a tab. Each
    // file that cannot be opened gets its "Cannot Open File" alert; the others open.
    void openFiles(const std::vector<std::filesystem::path>& files);
    void applicationDidFinishLaunching();
    // A second start without files: the welcome window without documents, else the
    // active document's window, comes to the front.
    bool applicationShouldHandleReopen();
    // Asks about each document with unsaved changes whether to save it; false when
    // the user cancelled (or a save failed), and nothing is quit.
    bool applicationShouldTerminate();
    // Stores what the next launch brings back: the open project and navigator flags
    // and the document windows.
    void applicationWillTerminate();
    // Quits after asking to save, unless the user cancels; `askToSave` false (the
    // system ends the program) quits at once. Emits `terminated` when quitting.
    void terminate(bool askToSave = true);
    // From the moment the application decided to end.
    bool isTerminating() const { return isTerminating_; }

    void showWelcomeWindow();
    void closeWelcomeWindow() override;
    // The user closes one tab: after asking to save its changes the document closes.
    void closeDocumentWindow(XMLVimboDocument& document);

signals:
    // The application is to end now; the state for the next launch is stored.
    void terminated();

private:
    void launchTail();
    void storeWindows();
    void openFile(const std::filesystem::path& file);

    std::shared_ptr<RecentDocumentsController> documentController_;
    std::unique_ptr<AppState> appState_;
    std::unique_ptr<XMLVimboWindow> documentWindow_;
    std::unique_ptr<XMLVimboCommands> commands_;
    std::unique_ptr<ViewModeToolbarCoordinator> toolbar_;
    QPointer<WelcomeWindow> welcomeWindow_;
    std::unique_ptr<ReviewPromptManager> reviewPromptManager_;
    bool isTerminating_ = false;
};

} // namespace App
