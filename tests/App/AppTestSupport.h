#pragma once

// An application model for tests: in-memory settings, a sandbox of its own, a cache
// folder in a scratch folder, and stand-ins for the dialogs, the document windows and
// the application delegate that record what they were asked and answer as told.
#include "App/Shell/AppDelegate.h"
#include "App/Shell/DocumentController.h"
#include "App/State/AppState.h"
#include "App/Window/DocumentTab.h"
#include "App/Window/XMLVimboDocument.h"

#include "SharedUI/AppTheme.h"

#include "DocumentEngine/BookmarkManager.h"
#include "DocumentEngine/DocumentStore.h"

#include "SchemaEngine/SchemaResolutionChain.h"

#include "Platform/MainQueue.h"
#include "Platform/Sandbox.h"
#include "Platform/UserDefaults.h"

#include "Support/ScratchFolder.h"

#include <QSignalSpy>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app_test {

class RecordingPrompts final : public App::UserPrompts {
public:
    // Answers in order; a panel with no answer left is cancelled, an alert answered
    // with its first button.
    std::deque<std::optional<std::filesystem::path>> folderAnswers;
    std::deque<std::optional<std::filesystem::path>> saveAnswers;
    std::deque<std::vector<std::filesystem::path>> openAnswers;
    std::deque<int> alertAnswers;
    // For alerts with a text field: the button, and the text typed over the field's
    // first content (none leaves it as it is).
    struct TextFieldAnswer {
        int button = 0;
        std::optional<QString> text;
    };
    std::deque<TextFieldAnswer> textFieldAnswers;

    std::vector<FolderPanel> folderPanels;
    std::vector<SavePanel> savePanels;
    std::vector<OpenPanel> openPanels;
    std::vector<Alert> alerts;
    std::vector<std::pair<Alert, TextField>> textFieldAlerts; // with the field as it was shown

    std::optional<std::filesystem::path> chooseFolder(const FolderPanel& panel) override {
        folderPanels.push_back(panel);
        if (folderAnswers.empty()) return std::nullopt;
        auto answer = folderAnswers.front();
        folderAnswers.pop_front();
        return answer;
    }
    std::optional<std::filesystem::path> chooseSaveLocation(const SavePanel& panel) override {
        savePanels.push_back(panel);
        if (saveAnswers.empty()) return std::nullopt;
        auto answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }
    std::vector<std::filesystem::path> chooseFilesToOpen(const OpenPanel& panel) override {
        openPanels.push_back(panel);
        if (openAnswers.empty()) return {};
        auto answer = openAnswers.front();
        openAnswers.pop_front();
        return answer;
    }
    int runAlert(const Alert& alert) override {
        alerts.push_back(alert);
        if (alertAnswers.empty()) return 0;
        int answer = alertAnswers.front();
        alertAnswers.pop_front();
        return answer;
    }
    int runTextFieldAlert(const Alert& alert, TextField& field) override {
        textFieldAlerts.emplace_back(alert, field);
        if (textFieldAnswers.empty()) return 0;
        TextFieldAnswer answer = textFieldAnswers.front();
        textFieldAnswers.pop_front();
        if (answer.text) field.text = *answer.text;
        return answer.button;
    }
};

// Records what the file manager was asked to show.
class RecordingFileManager final : public App::FileManager {
public:
    std::vector<std::vector<std::filesystem::path>> revealed;
    void revealFiles(const std::vector<std::filesystem::path>& files) override { revealed.push_back(files); }
};

class RecordingWindows final : public App::DocumentWindows {
public:
    bool canShow = true;
    std::vector<App::XMLVimboDocument*> shown;
    std::vector<App::XMLVimboDocument*> broughtForward;
    std::vector<App::XMLVimboDocument*> retitled;

    bool showWindow(App::XMLVimboDocument& document) override {
        shown.push_back(&document);
        return canShow;
    }
    void showWindows(App::XMLVimboDocument& document) override { broughtForward.push_back(&document); }
    void refreshWindowTitles(App::XMLVimboDocument& document) override { retitled.push_back(&document); }
};

class RecordingDelegate final : public App::AppDelegate {
public:
    int welcomeWindowCloses = 0;
    void closeWelcomeWindow() override { ++welcomeWindowCloses; }
};

// Records the schema work it is asked for instead of doing it.
class RecordingAppState final : public App::AppState {
public:
    using AppState::AppState;
    std::vector<App::DocumentTab*> schemaLoads;
    std::vector<App::DocumentTab*> workspaceRequests;
    void loadSchemas(const std::shared_ptr<App::DocumentTab>& tab) override { schemaLoads.push_back(tab.get()); }
    void requestWorkspaceAccessIfNeeded(const std::shared_ptr<App::DocumentTab>& tab) override {
        workspaceRequests.push_back(tab.get());
    }
};

// The model's environment over a test's own settings, sandbox, theme, dialogs, cache
// folder and log.
inline App::AppState::Environment testEnvironment(Platform::UserDefaults& defaults, Platform::Sandbox& sandbox,
                                                  SharedUI::AppTheme& theme, std::shared_ptr<RecordingPrompts> prompts,
                                                  const std::filesystem::path& cacheFolder,
                                                  std::vector<std::string>& logLines) {
    App::AppState::Environment environment;
    environment.defaults = &defaults;
    environment.sandbox = &sandbox;
    environment.theme = &theme;
    environment.prompts = std::move(prompts);
    environment.schemaCacheDirectory = cacheFolder;
    environment.log = [&logLines](std::string_view line) { logLines.emplace_back(line); };
    return environment;
}

struct AppFixture {
    vimbo_test::ScratchFolder scratch;
    std::unique_ptr<Platform::UserDefaults> defaults = Platform::UserDefaults::inMemory();
    Platform::Sandbox sandbox;
    SharedUI::AppTheme theme{SharedUI::SyntaxColorScheme::xcode(), {}, *defaults};
    std::shared_ptr<RecordingPrompts> prompts = std::make_shared<RecordingPrompts>();
    std::shared_ptr<RecordingFileManager> fileManager = std::make_shared<RecordingFileManager>();
    std::shared_ptr<RecordingWindows> windows = std::make_shared<RecordingWindows>();
    RecordingDelegate delegate;
    std::vector<std::string> logLines;
    std::shared_ptr<Platform::ManualMainQueue> mainQueue = std::make_shared<Platform::ManualMainQueue>();
    App::AppState::SchemaCatalog schemaCatalog;
    std::optional<std::filesystem::path> sampleProjectFolder;
    std::unique_ptr<RecordingAppState> state;

    AppFixture() { Platform::MainQueue::install(mainQueue); }
    ~AppFixture() {
        state.reset();
        Platform::MainQueue::install(nullptr);
    }

    App::AppState::Environment environment() {
        App::AppState::Environment environment =
            testEnvironment(*defaults, sandbox, theme, prompts, scratch / "cache", logLines);
        environment.schemaCatalog = schemaCatalog;
        environment.sampleProjectFolder = sampleProjectFolder;
        environment.fileManager = fileManager;
        return environment;
    }

    // A fresh model over the fixture's settings, linked to the delegate and windows.
    RecordingAppState& make() {
        state.reset();
        state = std::make_unique<RecordingAppState>(environment());
        state->setAppDelegate(&delegate);
        state->setDocumentWindows(windows);
        return *state;
    }

    bool logged(std::string_view start) const {
        for (const auto& line : logLines)
            if (line.starts_with(start)) return true;
        return false;
    }
};

} // namespace app_test
