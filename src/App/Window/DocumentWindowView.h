#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class QStackedWidget;

namespace XMLEditor {
class ObservingEditorStatusBar;
}

namespace XSDComposer {
class ComposerState;
}

namespace App {

class AppState;
class ConsoleView;
class DocumentSheets;
class DocumentTab;
class DraggableDivider;
class NavigatorPanel;
class PersistentEditorContainer;
class WebPreviewPanel;

// The content of one document window: the navigator on the left (while the
// application shows it), then a column of the mode pane over the tab's console (while
// the tab shows it), each with the divider that resizes it. The mode pane shows, by
// the tab's view mode, the source stack (breadcrumb bar, the tab's editor, status
// bar), the composer (once the tab has a composer state; until then the source stack)
// or the HTML preview. The view also presents the application's sheets while its tab
// is the active one.
//
// Every size and visibility is read from the application state (the navigator's, one
// for all windows) or the tab (the console's), and the view follows their changes; it
// keeps none of its own. The composer is a placeholder of its size until its own view
// exists.
class DocumentWindowView : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumWidth = 700;
    static constexpr int minimumHeight = 450;
    static constexpr int barHeight = 24;

    DocumentWindowView(AppState& appState, std::shared_ptr<DocumentTab> tab, QWidget* parent = nullptr);
    ~DocumentWindowView() override;

    AppState& appState() const { return appState_; }
    const std::shared_ptr<DocumentTab>& tab() const { return tab_; }
    // Whether this window's tab is the application's active tab.
    bool isActiveTab() const;
    DocumentSheets& sheets() const { return *sheets_; }
    PersistentEditorContainer* editorContainer() const { return editorContainer_; }

private:
    void buildSourceStack();
    // Applies the model's sizes, visibilities and mode.
    void refreshLayout();
    void syncComposerPane();
    // The composer with its definitions sidebar, for the state.
    QWidget* composerView(XSDComposer::ComposerState& state);

    AppState& appState_;
    std::shared_ptr<DocumentTab> tab_;
    DocumentSheets* sheets_;
    NavigatorPanel* navigator_;
    DraggableDivider* navigatorDivider_;
    QStackedWidget* modePane_;
    QWidget* sourceStack_;
    PersistentEditorContainer* editorContainer_ = nullptr;
    QWidget* composerPane_;
    // The composer the pane was built for; null when it went or never came.
    QPointer<QObject> composerPaneState_;
    bool composerPaneIsView_ = false;
    WebPreviewPanel* previewPane_;
    DraggableDivider* consoleDivider_;
    ConsoleView* console_;
};

} // namespace App
