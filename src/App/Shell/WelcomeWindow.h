#pragma once

#include <QWidget>

#include <filesystem>
#include <vector>

namespace App {

class AppState;
class WelcomeView;

// The window shown while no document is open: titled "Welcome to XML Vimbo", 800 by
// 850, centred, not resizable, showing the welcome page. Closing it hides it, so
// showing it again brings back the same window and page. Files dropped on it are
// handed on to be opened.
class WelcomeWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int contentWidth = 800;
    static constexpr int contentHeight = 850;

    explicit WelcomeWindow(AppState& appState, QWidget* parent = nullptr);

    WelcomeView& view() const { return *view_; }

signals:
    // The user closed the window.
    void closed();
    void filesDropped(const std::vector<std::filesystem::path>& files);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    WelcomeView* view_;
};

} // namespace App
