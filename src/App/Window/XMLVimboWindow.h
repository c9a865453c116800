#pragma once

#include "App/State/AppState.h"

#include <QMainWindow>
#include <QPointer>

#include <filesystem>
#include <vector>

class QMimeData;
class QTabWidget;

namespace App {

class XMLVimboDocument;
class XMLVimboWindowController;

// The application's document window: every open document is one of its tabs, as all
// document windows share one tabbing identifier. Its title and represented file are
// those of the selected tab, whose document is the active tab of the application
// state; selecting a tab activates its document and activating a document selects its
// tab. Control-Tab and Control-Shift-Tab select the next and the previous tab from
// anywhere in the window and never reach the focused view. Files dropped anywhere on
// the window are handed on to be opened.
//
// Closing the window is a request the application decides on (closing it quits); when
// its last tab closes the window hides.
class XMLVimboWindow : public QMainWindow, public DocumentWindows {
    Q_OBJECT
public:
    static constexpr int contentWidth = 1100;
    static constexpr int contentHeight = 750;

    explicit XMLVimboWindow(AppState& appState, QWidget* parent = nullptr);
    ~XMLVimboWindow() override;

    bool showWindow(XMLVimboDocument& document) override;
    void showWindows(XMLVimboDocument& document) override;
    void refreshWindowTitles(XMLVimboDocument& document) override;

    QTabWidget* tabs() const { return tabs_; }
    // The controller of the selected tab, and of each tab in order.
    XMLVimboWindowController* currentController() const;
    XMLVimboWindowController* controllerAt(int index) const;
    // Wrapping around at either end.
    void selectNextTab();
    void selectPreviousTab();
    // Closes the selected tab as its close button does; without one, the window.
    void performClose();

    // Places a window in the middle of the screen.
    static void centre(QWidget& window);
    // The files of a drag: local files only; none when anything else is dragged.
    static std::vector<std::filesystem::path> droppedFiles(const QMimeData* data);

signals:
    // The user asked to close the window.
    void closeRequested();
    // The user asked to close one tab.
    void tabCloseRequested(XMLVimboWindowController* controller);
    void lastTabClosed();
    void filesDropped(const std::vector<std::filesystem::path>& files);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void place(XMLVimboWindowController& controller, XMLVimboDocument& document);
    void refreshTab(XMLVimboWindowController* controller);
    void currentTabChanged(int index);
    void activeTabIDChanged();

    AppState& appState_;
    QTabWidget* tabs_;
    std::vector<QPointer<XMLVimboWindowController>> controllers_;
    bool hasBeenShown_ = false;
};

} // namespace App
