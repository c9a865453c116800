#pragma once

#include "App/State/AppStateTypes.h"

#include "Platform/UUID.h"

#include <QWidget>

#include <optional>

class QAbstractButton;
class QListWidget;
class QStackedWidget;

namespace App {

class AppState;
class ProjectNavigatorView;

// The left column of a document window: a bar of two page buttons (the project's
// tree, the open files) over the page the application state names, so that every
// window shows the same page. The project button is disabled while no project is
// open. The open-files page lists every open document; choosing one makes its tab the
// active one and brings its window tab to the front. The project page holds a project
// tree made afresh each time the page is chosen, so that the tree's own selection and
// rename start empty again. The panel keeps nothing of its own: page, rows and
// selection follow the application state.
class NavigatorPanel : public QWidget {
    Q_OBJECT
public:
    explicit NavigatorPanel(AppState& appState, QWidget* parent = nullptr);
    ~NavigatorPanel() override;

    QAbstractButton* tabButton(NavigatorTab page) const;
    QListWidget* openFilesList() const { return openFilesList_; }
    QWidget* projectPage() const { return projectPage_; }
    // The project tree while the project page is chosen; none otherwise.
    ProjectNavigatorView* projectNavigator() const { return projectNavigator_; }
    // Brings the windows of the document whose tab has the id to the front; an id
    // of no open tab, or a tab whose file object has gone, brings nothing forward.
    void showActiveTabWindows(const std::optional<Platform::UUID>& id);

private:
    void showPage();
    void refreshButtons();
    void rebuildRows();
    void selectActiveRow();
    void activeTabIDChanged();
    void rowChosen(int row);

    AppState& appState_;
    QAbstractButton* projectButton_;
    QAbstractButton* openFilesButton_;
    QStackedWidget* pages_;
    QListWidget* openFilesList_;
    QWidget* projectPage_;
    ProjectNavigatorView* projectNavigator_ = nullptr;
};

} // namespace App
