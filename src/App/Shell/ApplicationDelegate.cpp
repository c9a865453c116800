/*
 * Runs the application's life around one AppState. The constructor builds the recent-documents
 * controller, the state, the tabbed document window, the menu commands, the toolbar and the review
 * prompts in dependency order, and the destructor takes them down in a set order. Launch goes
 * restoreWindows, then applicationDidFinishLaunching, which posts launchTail to the main queue.
 * Quitting goes through terminate, which asks to save, stores the state for the next launch and
 * emits terminated. isTerminating_ is the shared flag that stops the welcome window and the launch
 * tail once ending has begun.
 */
#include "App/Shell/ApplicationDelegate.h"

#include "App/Shell/RecentDocumentsController.h"
#include "App/Shell/WelcomeWindow.h"
#include "App/Shell/XMLVimboCommands.h"
#include "App/Window/DocumentTab.h"
#include "App/Window/ViewModeToolbarCoordinator.h"
#include "App/Window/XMLVimboDocument.h"
#include "App/Window/XMLVimboWindow.h"
#include "App/Window/XMLVimboWindowController.h"

#include "Platform/MainQueue.h"

#include <QMenuBar>
#include "Platform/Paths.h"
#include "Platform/Sandbox.h"
#include "Platform/UTF8.h"
#include "Platform/UserDefaults.h"

namespace App {

namespace {

constexpr const char* fileURLKey = "fileURL";
constexpr const char* isKeyKey = "isKey";
constexpr const char* hadOpenProjectKey = "hadOpenProject";
constexpr const char* navigatorVisibleKey = "navigatorVisible";

std::string describe(const std::filesystem::path& path) { return Platform::UTF8::repaired(path.string()); }

} // namespace

ApplicationDelegate::ApplicationDelegate(AppState::Environment environment, QObject* parent) : AppDelegate(parent) {
    // An empty defaults pointer in the environment means the standard store.
    Platform::UserDefaults& defaults =
        environment.defaults ? *environment.defaults : Platform::UserDefaults::standard();
    // Made before the state, which keeps its file objects and its recent list.
    documentController_ = std::make_shared<RecentDocumentsController>(defaults);
    environment.documentController = documentController_;
    appState_ = std::make_unique<AppState>(std::move(environment));
    appState_->setAppDelegate(this);
    // The state and the controller point at each other; each link is set only once both exist.
    documentController_->setAppState(appState_.get());
    defaults.registerDefaults({{quitAlwaysKeepsWindowsKey, true}});

    documentWindow_ = std::make_unique<XMLVimboWindow>(*appState_);
    // The state drives the window it does not own.
    appState_->setDocumentWindows(std::shared_ptr<DocumentWindows>(std::shared_ptr<void>(), documentWindow_.get()));
    // Closing the document window means quitting, after the questions about saving.
    connect(documentWindow_.get(), &XMLVimboWindow::closeRequested, this, [this] { terminate(); });
    connect(documentWindow_.get(), &XMLVimboWindow::tabCloseRequested, this,
            [this](XMLVimboWindowController* controller) {
                // A tab without a file object is left open.
                if (auto file = controller->tab()->nsDocument()) closeDocumentWindow(*file);
            });
    connect(documentWindow_.get(), &XMLVimboWindow::lastTabClosed, this, [this] {
        // While quitting, the window empties itself, and no welcome window should appear then.
        if (!isTerminating_) showWelcomeWindow();
    });
    connect(documentWindow_.get(), &XMLVimboWindow::filesDropped, this, &ApplicationDelegate::openFiles);

    // The commands are made after the window whose menu bar they fill, and the toolbar after the
    // commands it uses.
    commands_ = std::make_unique<XMLVimboCommands>(*appState_, *documentWindow_);
    commands_->installMenuBar(*documentWindow_->menuBar());
    connect(commands_.get(), &XMLVimboCommands::quitRequested, this, [this] { terminate(); });
    toolbar_ = std::make_unique<ViewModeToolbarCoordinator>(*appState_, *commands_);
    toolbar_->installToolbar(*documentWindow_);

    ReviewPromptManager::Environment review;
    review.contactPageAddress = QStringLiteral(VIMBO_CONTACT_PAGE_URL);
    reviewPromptManager_ = std::make_unique<ReviewPromptManager>(defaults, appState_->prompts(), 0, 1, 10, review);
}

ApplicationDelegate::~ApplicationDelegate() {
    // The flag is set and the window's signals are disconnected first, so the closing tabs below
    // neither show the welcome window nor call back into this object.
    isTerminating_ = true;
    documentWindow_->disconnect(this);
    // The state loses its links to the window and to this delegate before either of them goes.
    appState_->setDocumentWindows(nullptr);
    appState_->setAppDelegate(nullptr);
    // data() is null once no welcome window exists, and deleting null does nothing.
    delete welcomeWindow_.data();
    // The file objects take their window controllers, and so their views, with them;
    // then the toolbar and the commands that read the tabs, then the window, then the
    // tabs and their editors.
    while (!documentController_->documents().empty()) {
        auto file = documentController_->documents().front();
        file->close();
        documentController_->removeDocument(*file);
    }
    toolbar_.reset();
    commands_.reset();
    documentWindow_.reset();
    appState_.reset();
}

WelcomeWindow* ApplicationDelegate::welcomeWindow() const { return welcomeWindow_; }

void ApplicationDelegate::restoreWindows() {
    Platform::UserDefaults& defaults = appState_->userDefaults();
    // Restoring is on unless the user turned it off; a missing value counts as on.
    if (!defaults.boolean(quitAlwaysKeepsWindowsKey).value_or(true)) return;
    std::shared_ptr<XMLVimboDocument> key;
    for (const Platform::DefaultsValue& entry : defaults.array(restorableWindowsKey).value_or(Platform::DefaultsArray{})) {
        const auto* state = entry.get<Platform::DefaultsDictionary>();
        // Entries that are not dictionaries, or that have no path or an empty one, are skipped.
        if (!state) continue;
        auto url = state->find(fileURLKey);
        const std::string* path = url == state->end() ? nullptr : url->second.get<std::string>();
        if (!path || path->empty()) continue;
        std::filesystem::path file(*path);
        appState_->sandbox().grantFile(file);
        try {
            // The qualified call runs the base class's openDocument, not any override in
            // RecentDocumentsController.
            documentController_->DocumentController::openDocument(file);
        } catch (const std::exception& error) {
            // A file that fails is only logged, with no alert, and the remaining entries are still
            // restored.
            appState_->log("[XMLVimbo] Could not restore the window of " + describe(file) + ": " + error.what());
            continue;
        }
        auto restored = documentController_->document(file);
        if (!restored) continue;
        restored->restoreState(*state);
        auto isKey = state->find(isKeyKey);
        // If several entries are marked, the last one wins.
        if (isKey != state->end() && isKey->second == Platform::DefaultsValue(true)) key = restored;
    }
    // The marked document's tab is made active only after every file is open.
    if (key)
        if (auto tab = key->tab()) appState_->setActiveTabID(tab->id());
}

void ApplicationDelegate::openFile(const std::filesystem::path& file) {
    // A file the user handed over may be read, as a file chosen in a panel may.
    appState_->sandbox().grantFile(file);
    try {
        documentController_->openDocument(file);
    } catch (const std::exception& error) {
        appState_->alertCannotOpenFile(file, error.what());
    }
}

void ApplicationDelegate::openFiles(const std::vector<std::filesystem::path>& files) {
    for (const auto& file : files) openFile(file);
}

void ApplicationDelegate::applicationDidFinishLaunching() {
    // The open handler and the posted task hold a QPointer, so they do nothing once the delegate
    // is gone.
    QPointer<ApplicationDelegate> self(this);
    documentController_->setOpenHandler([self](const std::filesystem::path& url) {
        if (!self) return;
        try {
            self->appState_->openDocument(url);
        } catch (const std::exception& error) {
            self->appState_->log("[XMLVimbo] Failed to open recent document " + describe(url) + ": " + error.what());
            self->appState_->alertCannotOpenFile(url, error.what());
        }
    });
    documentController_->setLaunched();
    appState_->refreshRecentDocuments();
    appState_->loadRecentProjects();
    Platform::UserDefaults& defaults = appState_->userDefaults();
    // Read from the flag that applicationWillTerminate writes at quit.
    if (defaults.boolean(hadOpenProjectKey).value_or(false)) {
        try {
            appState_->reopenLastProject();
        } catch (const std::exception&) {
            // As if no project had been open.
        }
    }
    appState_->setNavigatorVisible(defaults.boolean(navigatorVisibleKey).value_or(false));
    // Posted rather than called, so launchTail runs later on the main queue, outside this call.
    Platform::MainQueue::shared()->post([self] {
        if (self) self->launchTail();
    });
}

void ApplicationDelegate::launchTail() {
    // Told to end while launching: nothing more to show or ask.
    if (isTerminating_) return;
    // The welcome window appears only when restoring and reopening left no tab.
    if (appState_->tabs().empty()) showWelcomeWindow();
    reviewPromptManager_->recordSession();
    reviewPromptManager_->promptIfEligible();
}

bool ApplicationDelegate::applicationShouldHandleReopen() {
    if (appState_->tabs().empty()) {
        showWelcomeWindow();
        return true;
    }
    if (auto tab = appState_->activeTab())
        if (auto file = tab->nsDocument()) file->showWindows();
    return true;
}

bool ApplicationDelegate::applicationShouldTerminate() {
    // A copy: a save may change the list's observers, never the tabs.
    auto tabs = appState_->tabs();
    for (const auto& tab : tabs) {
        // Unedited tabs are passed over; each edited one is made active first, so the user sees
        // which document the question is about.
        auto file = tab->nsDocument();
        if (!file || !file->isDocumentEdited()) continue;
        appState_->setActiveTabID(tab->id());
        // The quit stops at the first document that will not close.
        if (!file->canClose()) return false;
    }
    return true;
}

void ApplicationDelegate::storeWindows() {
    Platform::UserDefaults& defaults = appState_->userDefaults();
    if (!defaults.boolean(quitAlwaysKeepsWindowsKey).value_or(true)) {
        defaults.remove(restorableWindowsKey);
        return;
    }
    Platform::DefaultsArray windows;
    auto active = appState_->activeTab();
    for (const auto& tab : appState_->tabs()) {
        auto file = tab->nsDocument();
        // A document never saved has no file to come back from.
        if (!file || !file->fileURL()) continue;
        std::string path = file->fileURL()->string();
        // A path that is not valid UTF-8 is left out of the stored list.
        if (!Platform::UTF8::isValid(path)) continue;
        Platform::DefaultsDictionary state{{fileURLKey, path}};
        file->encodeRestorableState(state);
        // Only the active tab carries isKey, and restoreWindows uses it at the next launch to pick
        // the active tab.
        if (tab == active) state.insert_or_assign(isKeyKey, true);
        windows.emplace_back(std::move(state));
    }
    // The stored list is replaced as a whole, so a tab closed before quitting does not come back.
    defaults.set(restorableWindowsKey, std::move(windows));
}

void ApplicationDelegate::applicationWillTerminate() {
    Platform::UserDefaults& defaults = appState_->userDefaults();
    defaults.set(hadOpenProjectKey, appState_->projectFileURL().has_value());
    defaults.set(navigatorVisibleKey, appState_->isNavigatorVisible());
    storeWindows();
}

void ApplicationDelegate::terminate(bool askToSave) {
    // A second request to quit while already ending does nothing.
    if (isTerminating_) return;
    if (askToSave && !applicationShouldTerminate()) return;
    // Set before storing and emitting, so handlers that run along the way see the application as
    // ending.
    isTerminating_ = true;
    applicationWillTerminate();
    emit terminated();
}

void ApplicationDelegate::showWelcomeWindow() {
    if (!welcomeWindow_) {
        // Created on first need and kept until closeWelcomeWindow drops it.
        welcomeWindow_ = new WelcomeWindow(*appState_);
        // The commands' keys work there as well (the menus are the document window's).
        welcomeWindow_->addActions(commands_->actions());
        connect(welcomeWindow_, &WelcomeWindow::filesDropped, this, &ApplicationDelegate::openFiles);
        // The closed handler quits only when no tab is open; while tabs exist, the document window
        // stays.
        connect(welcomeWindow_, &WelcomeWindow::closed, this, [this] {
            // Without a document there is no window left to come back to.
            if (appState_->tabs().empty()) terminate();
        });
    }
    welcomeWindow_->show();
    welcomeWindow_->raise();
    welcomeWindow_->activateWindow();
}

void ApplicationDelegate::closeWelcomeWindow() {
    if (!welcomeWindow_) return;
    // Later: the call may come from inside the window's own views.
    welcomeWindow_->disconnect(this);
    welcomeWindow_->hide();
    welcomeWindow_->deleteLater();
    // Cleared now, so the next showWelcomeWindow builds a new window instead of reusing one that
    // is waiting for deletion.
    welcomeWindow_ = nullptr;
}

void ApplicationDelegate::closeDocumentWindow(XMLVimboDocument& document) {
    // If the user cancels, canClose returns false and the tab stays open.
    if (!document.canClose()) return;
    document.close();
}

} // namespace App
