#pragma once

#include "XSDComposer/Model/SchemaNodeViewModel.h"
#include "XSDComposer/Sidebar/SidebarContent.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <set>
#include <string>

class QDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QModelIndex;
class QToolButton;
class QTreeView;

namespace XSDComposer {

class ComposerState;
class NewDefinitionSheet;
class SidebarListModel;

// The composer's left pane: the schema's global definitions by category and the
// definitions of each imported schema, filtered by name. A click makes a definition
// the diagram's root; the bottom toolbar adds a definition through the
// new-definition sheet, deletes the active root after a confirmation, and opens the
// schema's properties. Everything it changes goes through the composer state, and it
// redraws from what the state then says.
//
// Rows are items of one list model, not widgets, so that tens of thousands of
// definitions cost nothing until they scroll into view; each row carries its
// accessibility identifier under SidebarListModel::IdentifierRole.
class GlobalItemsSidebarView : public QWidget {
    Q_OBJECT

public:
    // Builds the schema properties sheet for the state, parented to the pane.
    using SheetFactory = std::function<QDialog*(ComposerState& state, QWidget* parent)>;

    explicit GlobalItemsSidebarView(ComposerState& state, QWidget* parent = nullptr);
    ~GlobalItemsSidebarView() override;

    // The sheet the schema button presents; without one the button is disabled.
    void setSchemaPropertiesSheetFactory(SheetFactory factory);

    // ---- Transient view state ----

    QString searchText() const;
    void setSearchText(const QString& text);
    bool isCategoryExpanded(SidebarCategory category) const;
    void setCategoryExpanded(SidebarCategory category, bool expanded);
    bool isImportExpanded(const std::string& groupID) const;
    void setImportExpanded(const std::string& groupID, bool expanded);
    // The kind the new-definition sheet is showing for; none while it is not up.
    std::optional<SchemaNodeKind> creationKind() const { return creationKind_; }
    NewDefinitionSheet* newDefinitionSheet() const;
    QDialog* schemaPropertiesSheet() const;
    bool isShowingSchemaProperties() const;

    // ---- What a person does ----

    // The add menu's choice: shows the new-definition sheet for the kind.
    void beginCreation(SchemaNodeKind kind);
    // Asks whether to delete the definition and deletes it when the user agrees.
    void requestDelete(const SchemaNodeRef& node);
    // The remove button: the active root, when there is one.
    void requestDeleteOfActiveRoot();
    void presentSchemaProperties();

    // ---- Parts, for tests ----

    QTreeView* list() const { return list_; }
    SidebarListModel* model() const { return model_; }
    // The row with the identifier, or an invalid index.
    QModelIndex indexOf(const QString& identifier) const;
    QWidget* toolbar() const { return toolbar_; }
    QMenu* addMenu() const { return addMenu_; }
    // The context menu a row offers (null for a header or an imported row); the
    // caller owns it.
    QMenu* contextMenuFor(const QModelIndex& index);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyShades();
    void rebuild();
    void scheduleRebuild();
    void watchListedNodes();
    void applyExpansion();
    void refreshToolbar();
    void followActiveRoot();
    void rowClicked(const QModelIndex& index);
    void expansionChangedByView(const QModelIndex& index, bool expanded);
    void closeNewDefinitionSheet();

    ComposerState& state_;
    SidebarListModel* model_ = nullptr;
    QLabel* glass_ = nullptr;
    QLineEdit* search_ = nullptr;
    QToolButton* clearSearch_ = nullptr;
    QTreeView* list_ = nullptr;
    QWidget* toolbarDivider_ = nullptr;
    QWidget* toolbar_ = nullptr;
    QMenu* addMenu_ = nullptr;
    QToolButton* removeButton_ = nullptr;
    QToolButton* schemaButton_ = nullptr;

    std::set<SidebarCategory::Kind> expandedCategories_;
    std::set<std::string> expandedImports_;
    std::optional<SchemaNodeKind> creationKind_;
    QPointer<NewDefinitionSheet> newDefinitionSheet_;
    SheetFactory schemaPropertiesFactory_;
    QPointer<QDialog> schemaPropertiesSheet_;
    std::optional<Platform::UUID> followedRootID_;
    // Holds the connections to the listed nodes; replaced with every list.
    QObject* nodeWatch_ = nullptr;
    bool rebuildScheduled_ = false;
    bool applyingExpansion_ = false;
    bool applyingShades_ = false;
};

} // namespace XSDComposer
