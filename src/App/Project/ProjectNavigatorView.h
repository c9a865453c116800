#pragma once

// Qt's headers first: moc reads the standard library's C++20 headers only after them.
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "ProjectEngine/ProjectFileRef.h"

#include "Platform/UUID.h"

#include <map>
#include <optional>

class QModelIndex;
class QStandardItem;
class QStandardItemModel;
class QTreeView;

namespace App {

class AppState;
class FileTooltipModifier;

// The project's tree in the navigator: its groups and file references in stored
// order, groups open as the application state remembers them. Selecting a file row
// opens the file; the selection follows the active document, opening the groups
// around its row. Context menus add groups and files, rename and remove groups,
// remove references, open files and reveal them in the desktop's file manager.
//
// The view owns no project data: every change goes through the application state,
// and the tree is rebuilt from the project it then holds. What the view keeps (the
// selection and the group being renamed with its text) is lost when it is rebuilt;
// the open groups are not, as the application state keeps them.
class ProjectNavigatorView : public QWidget {
    Q_OBJECT
public:
    explicit ProjectNavigatorView(AppState& appState, QWidget* parent = nullptr);
    ~ProjectNavigatorView() override;

    QTreeView* tree() const { return tree_; }
    // The row of the item, invalid when the tree has none.
    QModelIndex indexOf(const Platform::UUID& id) const;
    std::optional<Platform::UUID> itemID(const QModelIndex& index) const;

    // The selected file row's id. Setting another id opens its file when it names a
    // file of the project.
    const std::optional<Platform::UUID>& selection() const { return selection_; }
    void setSelection(const std::optional<Platform::UUID>& id);

    // The group whose name is being edited, the text of that edit and its field.
    const std::optional<Platform::UUID>& renamingItemID() const { return renamingItemID_; }
    const QString& renameText() const { return renameText_; }
    QLineEdit* renameField() const { return renameField_; }

    // The information popover of the file row under the pointer.
    FileTooltipModifier* tooltip() const { return tooltip_; }
    // The context menu shown now, if any.
    QMenu* contextMenu() const { return contextMenu_; }

    // The menu commands, for the group with the id or the root without one.
    void newGroup(const std::optional<Platform::UUID>& parentID);
    void addFiles(const std::optional<Platform::UUID>& parentID);
    void startRenaming(const Platform::UUID& groupID);
    void revealInFileManager(const ProjectEngine::ProjectFileRef& reference);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuild();
    void showExpansion();
    void expansionChanged(const QModelIndex& index, bool expanded);
    void viewSelectionChanged();
    void showSelection();
    void openSelection();
    void followActiveDocument();
    void showContextMenu(const QPoint& position);
    void installRenameField(bool focus);
    void removeRenameField();
    void finishRenaming();
    void hover(const QPoint& position);
    void endHover();

    AppState& appState_;
    QTreeView* tree_;
    QStandardItemModel* model_;
    std::map<Platform::UUID, QStandardItem*> items_;
    bool rebuilding_ = false;

    std::optional<Platform::UUID> selection_;
    std::optional<Platform::UUID> renamingItemID_;
    QString renameText_;
    QPointer<QLineEdit> renameField_;

    QWidget* hoverRow_;
    FileTooltipModifier* tooltip_;
    std::optional<Platform::UUID> hoveredID_;
    QPointer<QMenu> contextMenu_;
};

} // namespace App
