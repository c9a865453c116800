#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <filesystem>
#include <memory>
#include <optional>

namespace App {

class AppState;
class DocumentTab;
class DocumentWindowView;

// The controller of one document's window: the window's content (the document
// window view over the application state and the tab), its title and represented
// file. The window itself is one tab of the application's tabbed main window, which
// places the content; when the tab is selected, the controller makes its document
// the active tab. Made only by the document's file object, which owns it.
class XMLVimboWindowController : public QObject {
    Q_OBJECT
public:
    XMLVimboWindowController(AppState& appState, std::shared_ptr<DocumentTab> tab);
    ~XMLVimboWindowController() override;

    AppState& appState() const { return appState_; }
    const std::shared_ptr<DocumentTab>& tab() const { return tab_; }
    // The window's content; the tabbed window takes it in as one of its tabs.
    DocumentWindowView* window() const;

    // The document's name, and its file when it has one.
    QString title() const;
    std::optional<std::filesystem::path> representedURL() const;
    // The title or the file changed (after a save under another name).
    void synchronizeWindowTitleWithDocumentName();

    // The window's tab was selected: its document becomes the active tab.
    void windowDidBecomeKey();

signals:
    void titleChanged();

private:
    AppState& appState_;
    std::shared_ptr<DocumentTab> tab_;
    QPointer<DocumentWindowView> window_;
};

} // namespace App
