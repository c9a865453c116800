#pragma once

#include <QWidget>

#include <array>
#include <memory>
#include <string_view>

class QButtonGroup;
class QStackedWidget;
class QToolButton;

namespace Platform {
class SerialExecutor;
}

namespace App {

class AppState;

// The settings window: six tabs (Editor, Appearance, Schemas, Transforms, Advanced,
// Sandbox), 520 by 560, centred. Every change a tab makes is stored at once, so there
// is nothing to apply or save, and closing loses nothing. Each opening builds the tabs
// afresh and shows the first.
//
// The tabs are chosen from a strip of buttons, each its symbol over its title: six
// titles with symbols side by side do not fit the window's width as a tab bar's
// tabs, and a tab bar would hide the last ones behind scroll arrows.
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

    int tabCount() const;
    // The button that shows the tab; its text is the tab's title.
    QToolButton* tabButton(int index) const;
    // The page of the tab shown now.
    QWidget* currentTab() const;
    AppState& appState() const { return appState_; }

private:
    void buildTabs();

    AppState& appState_;
    // The schema cache's size and purge, one after the other, off the main thread.
    std::unique_ptr<Platform::SerialExecutor> cacheWork_;
    QButtonGroup* tabButtons_;
    QStackedWidget* pages_;
};

} // namespace App
