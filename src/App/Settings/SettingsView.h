#pragma once

#include <QWidget>

#include <array>
#include <memory>
#include <string_view>

class QTabWidget;

namespace Platform {
class SerialExecutor;
}

namespace App {

class AppState;

// The settings window: six tabs (Editor, Appearance, Schemas, Transforms, Advanced,
// Sandbox), 520 by 560, centred. Every change a tab makes is stored at once, so there
// is nothing to apply or save, and closing loses nothing. Each opening builds the tabs
// afresh and shows the first.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    static constexpr int contentWidth = 520;
    static constexpr int contentHeight = 560;

    struct TabItem {
        const char* title;
        std::string_view symbol;
    };
    static const std::array<TabItem, 6>& tabItems();

    explicit SettingsView(AppState& appState, QWidget* parent = nullptr);
    ~SettingsView() override;

    // The application's one settings window, made on first use: shown with fresh tabs
    // when it was closed, brought forward when it is open. It goes with the state.
    static SettingsView& present(AppState& appState);
    // The settings window of the state, if it has been made.
    static SettingsView* find(const AppState& appState);

    QTabWidget* tabs() const { return tabs_; }
    AppState& appState() const { return appState_; }

private:
    void buildTabs();

    AppState& appState_;
    // The schema cache's size and purge, one after the other, off the main thread.
    std::unique_ptr<Platform::SerialExecutor> cacheWork_;
    QTabWidget* tabs_;
};

} // namespace App
