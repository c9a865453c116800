#pragma once

// What the tests of the project sheet and tree share: projects written into the
// scratch folder and opened as a person opens them, the tree's rows as shown, and
// clicks on rows and on context-menu items.
#include "App/Support/AppHarness.h"

#include "App/Project/ProjectItemRow.h"
#include "App/Project/ProjectNavigatorView.h"
#include "App/Shell/XMLVimboCommands.h"
#include "App/Window/NavigatorPanel.h"
#include "App/Window/XMLVimboWindow.h"

#include "ProjectEngine/Project.h"
#include "ProjectEngine/ProjectSerializer.h"

#include "Platform/FileIO.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace app_test {

inline App::XMLVimboCommands& commands(AppHarness& app) { return app.delegate().commands(); }

// The project's file as the program writes it, for a project made here.
inline std::filesystem::path writeProjectFile(const std::filesystem::path& folder, const ProjectEngine::Project& project) {
    std::filesystem::create_directories(folder);
    auto file = folder / (project.name + ".zvp");
    Platform::writeFileAtomically(file, ProjectEngine::ProjectSerializer::serialize(project));
    return file;
}

// "Open Project…", the folder chosen in the panel.
inline void openProject(AppHarness& app, const std::filesystem::path& folder) {
    app.prompts->folderAnswers.push_back(folder);
    commands(app).action(App::Command::openProject)->trigger();
    AppHarness::settle();
}

// The project tree of the selected window, with the navigator shown.
inline App::ProjectNavigatorView* projectNavigator(AppHarness& app) {
    if (!app.state().isNavigatorVisible()) commands(app).action(App::Command::toggleNavigator)->trigger();
    AppHarness::settle();
    auto* panel = app.find<App::NavigatorPanel>(QStringLiteral("navigatorPanel"));
    return panel ? panel->projectNavigator() : nullptr;
}

// The rows a person sees, top to bottom: two spaces per level, a group's name
// followed by "/".
inline QStringList visibleRows(App::ProjectNavigatorView& navigator) {
    QStringList rows;
    QTreeView* tree = navigator.tree();
    for (QModelIndex index = tree->model()->index(0, 0); index.isValid(); index = tree->indexBelow(index)) {
        int depth = 0;
        for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) ++depth;
        QString name = index.data().toString();
        if (index.data(App::ProjectItemRow::isGroupRole).toBool()) name += u'/';
        rows << QString(depth * 2, u' ') + name;
    }
    return rows;
}

// The first row, depth-first, showing the name.
inline QModelIndex rowNamed(App::ProjectNavigatorView& navigator, const QString& name) {
    QAbstractItemModel* model = navigator.tree()->model();
    QModelIndexList found = model->match(model->index(0, 0), Qt::DisplayRole, name, 1,
                                         Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? QModelIndex() : found.front();
}

inline QPoint rowCentre(App::ProjectNavigatorView& navigator, const QModelIndex& index) {
    navigator.tree()->scrollTo(index);
    return navigator.tree()->visualRect(index).center();
}

inline void clickRow(App::ProjectNavigatorView& navigator, const QModelIndex& index) {
    QTest::mouseClick(navigator.tree()->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(navigator, index));
    AppHarness::settle();
}

// A right click where the window system asks for a context menu; the menu shown.
inline QMenu* contextMenuAt(App::ProjectNavigatorView& navigator, QPoint position) {
    QWidget* viewport = navigator.tree()->viewport();
    QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, position);
    QContextMenuEvent request(QContextMenuEvent::Mouse, position, viewport->mapToGlobal(position));
    QApplication::sendEvent(viewport, &request);
    QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, position);
    AppHarness::waitFor([&] { return navigator.contextMenu() && navigator.contextMenu()->isVisible(); });
    return navigator.contextMenu();
}

inline QMenu* contextMenuOn(App::ProjectNavigatorView& navigator, const QModelIndex& index) {
    return contextMenuAt(navigator, rowCentre(navigator, index));
}

// Below the last row.
inline QMenu* contextMenuOnEmptySpace(App::ProjectNavigatorView& navigator) {
    QWidget* viewport = navigator.tree()->viewport();
    return contextMenuAt(navigator, QPoint(viewport->width() / 2, viewport->height() - 4));
}

// The menu's items as shown, a rule as "-".
inline QStringList menuItems(QMenu* menu) {
    QStringList titles;
    for (QAction* action : menu->actions()) titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return titles;
}

// A desktop hands the activation back to the window once its menu has closed; the
// offscreen platform leaves no window active, so the test hands it back as the
// desktop would.
inline void closedMenu(QWidget* window) {
    AppHarness::settle();
    if (!window || QApplication::activeWindow() == window) return;
    window->activateWindow();
    AppHarness::waitFor([window] { return QApplication::activeWindow() == window; });
}

inline void closeMenu(QMenu* menu) {
    QWidget* window = menu->parentWidget() ? menu->parentWidget()->window() : nullptr;
    menu->close();
    closedMenu(window);
}

inline void chooseMenuItem(QMenu* menu, const QString& title) {
    QWidget* window = menu->parentWidget() ? menu->parentWidget()->window() : nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() != title) continue;
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
        closedMenu(window);
        return;
    }
    ADD_FAILURE() << "no menu item " << title.toStdString();
    closeMenu(menu);
}

inline std::string text(const QString& value) { return value.toStdString(); }

} // namespace app_test
