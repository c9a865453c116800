/*
 * Builds the project navigator: a tree view over a QStandardItemModel that is refilled from the
 * application state's current project each time that project changes, with items_ mapping every
 * item id to its row. Changes go one way. Expansion, selection, context-menu commands and renames
 * are sent to AppState, whose change signals then call rebuild, showExpansion or
 * followActiveDocument to bring the tree back in line. The rebuilding_ flag marks selection
 * changes the code makes itself, so viewSelectionChanged ignores them. A hidden widget laid over
 * the hovered file row lets the tooltip modifier treat drawn rows as widgets, and an inline line
 * edit carries a group rename across rebuilds.
 */
#include "App/Project/ProjectNavigatorView.h"

#include "App/Project/ProjectItemRow.h"
#include "App/State/AppState.h"
#include "App/Window/FileTooltipModifier.h"

#include "Platform/Sandbox.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace App {

namespace {

// The first role after the delegate's own, so the path never overwrites a role the rows are drawn
// from; only file rows carry it.
constexpr int pathRole = ProjectItemRow::isGroupRole + 1;

// Built from pointer and length, as a string_view need not end in a null character.
QString qText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// Spaces and tabs at either end go, line breaks stay.
QString trimmedOfSpacesAndTabs(const QString& text) {
    // Separator_Space covers the ordinary space and the other Unicode spaces, so "  Docs\t"
    // becomes "Docs" while "\nDocs " becomes "\nDocs".
    auto isBlank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text[start])) ++start;
    while (end > start && isBlank(text[end - 1])) --end;
    return text.mid(start, end - start);
}

// The tree itself. Only file rows take the selection: clicking a group row, or
// moving onto one with the keys, leaves the selection where it was, and so does the
// click that asks for a context menu.
class ProjectTreeView : public QTreeView {
public:
    using QTreeView::QTreeView;

protected:
    // Returning NoUpdate leaves the selection model untouched, so selectionChanged never fires for
    // these cases and no file is opened or closed.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override {
        if (!index.isValid() || index.data(ProjectItemRow::isGroupRole).toBool()) return QItemSelectionModel::NoUpdate;
        // Both press and release are checked, since the view asks for a selection command on each
        // of them.
        if (event && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) &&
            static_cast<const QMouseEvent*>(event)->button() == Qt::RightButton)
            return QItemSelectionModel::NoUpdate;
        return QTreeView::selectionCommand(index, event);
    }
};

// The field that takes a group's new name. Only Return ends it; Escape is kept from
// everything around it, so it neither ends the edit nor reaches the window.
class RenameField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    // Accepting the event without passing it on stops it here; Return still reaches QLineEdit,
    // which emits returnPressed.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
};

// Returns a new row owned by the caller until it is appended to a parent; rows are read-only and
// take no part in drag and drop.
QStandardItem* makeEntry(const ProjectEngine::ProjectItem& item) {
    auto* entry = new QStandardItem(QString::fromStdString(item.displayName()));
    entry->setEditable(false);
    entry->setDragEnabled(false);
    entry->setDropEnabled(false);
    const auto& bytes = item.id().bytes();
    // The id's raw bytes are stored so itemID can rebuild the UUID from any index without reaching
    // back into the project.
    entry->setData(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())),
                   ProjectItemRow::itemIDRole);
    // An item with no group is taken to be a file, so file() is dereferenced below without a
    // check.
    bool isGroup = item.group() != nullptr;
    entry->setData(isGroup, ProjectItemRow::isGroupRole);
    if (isGroup) {
        entry->setData(qText(ProjectItemRow::groupSymbol), ProjectItemRow::symbolRole);
    } else {
        const std::string& path = item.file()->relativePath;
        entry->setData(qText(ProjectItemRow::fileSymbol(path)), ProjectItemRow::symbolRole);
        entry->setData(QString::fromStdString(path), pathRole);
    }
    return entry;
}

} // namespace

ProjectNavigatorView::ProjectNavigatorView(AppState& appState, QWidget* parent) : QWidget(parent), appState_(appState) {
    setObjectName(QStringLiteral("projectNavigator"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    tree_ = new ProjectTreeView(this);
    tree_->setObjectName(QStringLiteral("projectTree"));
    model_ = new QStandardItemModel(this);
    tree_->setModel(model_);
    tree_->setItemDelegate(new ProjectItemRow(tree_));
    tree_->setHeaderHidden(true);
    tree_->setFrameShape(QFrame::NoFrame);
    // Every row alike: the view lays out thousands of them without measuring each.
    tree_->setUniformRowHeights(true);
    tree_->setAnimated(false);
    tree_->setExpandsOnDoubleClick(false);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree_->setDragDropMode(QAbstractItemView::NoDragDrop);
    tree_->setIndentation(14);
    tree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Tracking on the viewport yields MouseMove events with no button held, which the event filter
    // turns into hover and endHover calls.
    tree_->viewport()->setMouseTracking(true);
    tree_->viewport()->installEventFilter(this);
    column->addWidget(tree_);

    // The file rows are drawn, not made of widgets, so the popover watches a stand-in
    // that is laid over the row under the pointer and never shown.
    hoverRow_ = new QWidget(tree_->viewport());
    hoverRow_->setObjectName(QStringLiteral("projectHoverRow"));
    hoverRow_->hide();
    tooltip_ = new FileTooltipModifier(*hoverRow_, {}, {});

    connect(tree_, &QTreeView::expanded, this, [this](const QModelIndex& index) { expansionChanged(index, true); });
    connect(tree_, &QTreeView::collapsed, this, [this](const QModelIndex& index) { expansionChanged(index, false); });
    connect(tree_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ProjectNavigatorView::viewSelectionChanged);
    connect(tree_, &QWidget::customContextMenuRequested, this, &ProjectNavigatorView::showContextMenu);
    // Scrolling moves another row under a pointer that has not moved, so the popover for the old
    // row is closed.
    connect(tree_->verticalScrollBar(), &QScrollBar::valueChanged, this, &ProjectNavigatorView::endHover);
    connect(&appState_, &AppState::currentProjectChanged, this, &ProjectNavigatorView::rebuild);
    connect(&appState_, &AppState::expandedGroupIDsChanged, this, &ProjectNavigatorView::showExpansion);
    connect(&appState_, &AppState::activeTabIDChanged, this, &ProjectNavigatorView::followActiveDocument);

    // The tree is filled first so followActiveDocument can find and select the active document's
    // row.
    rebuild();
    followActiveDocument();
}

ProjectNavigatorView::~ProjectNavigatorView() {
    // The menu deletes itself when closed (WA_DeleteOnClose), which nulls the QPointer, so only a
    // menu still open is deleted here.
    if (contextMenu_) delete contextMenu_.data();
}

QModelIndex ProjectNavigatorView::indexOf(const Platform::UUID& id) const {
    // Rows stay valid until rebuild clears the model and items_ together.
    auto found = items_.find(id);
    return found == items_.end() ? QModelIndex() : found->second->index();
}

std::optional<Platform::UUID> ProjectNavigatorView::itemID(const QModelIndex& index) const {
    QByteArray bytes = index.data(ProjectItemRow::itemIDRole).toByteArray();
    Platform::UUID::Bytes id{};
    // A wrong size, such as the empty value of an invalid index or a group-less row, yields
    // nullopt, so this also works as a check that the index names an item.
    if (bytes.size() != qsizetype(id.size())) return std::nullopt;
    std::memcpy(id.data(), bytes.constData(), id.size());
    return Platform::UUID(id);
}

// ---- the tree ---------------------------------------------------------------------

void ProjectNavigatorView::rebuild() {
    // Clearing the model invalidates the hovered row, so the popover is closed first.
    endHover();
    // Focus and scroll position are read before the clear, which removes the field's row and
    // resets the scroll bar.
    bool renameHadFocus = renameField_ && renameField_->hasFocus();
    int scrolled = tree_->verticalScrollBar()->value();
    // While this is set, the selectionChanged emitted by the clear is ignored; without it,
    // viewSelectionChanged would reset selection_ to nothing and the selection would be lost.
    rebuilding_ = true;
    model_->clear();
    items_.clear();
    if (const auto& project = appState_.currentProject()) {
        // Group by group with a list of pending groups, not by recursion: a project's
        // groups may nest as deep as its file allows. A group's rows join it only once
        // it is in the model (rows added to an item outside a model have no place in
        // it later), each group's rows at once.
        struct Pending {
            const std::vector<ProjectEngine::ProjectItem>* items;
            QStandardItem* parent;
        };
        // Starts with the project's root items under the model's invisible root.
        std::vector<Pending> pending{{&project->rootItems, model_->invisibleRootItem()}};
        while (!pending.empty()) {
            // Taken from the back, so groups are handled in no fixed order; row order still
            // matches the project, because each group's rows are appended together in stored
            // order.
            Pending next = pending.back();
            pending.pop_back();
            QList<QStandardItem*> entries;
            std::vector<Pending> groups;
            for (const auto& item : *next.items) {
                QStandardItem* entry = makeEntry(item);
                entries.append(entry);
                // emplace keeps the first entry for an id, so a second item with the same id gets
                // a row but no place in items_.
                items_.emplace(item.id(), entry);
                if (const auto* group = item.group()) groups.push_back({&group->children, entry});
            }
            // Appending the whole list at once puts the rows in the model before their own
            // children are added in later passes.
            next.parent->appendRows(entries);
            pending.insert(pending.end(), groups.begin(), groups.end());
        }
    }
    // Expansion and selection are applied to the new rows while rebuilding_ is still set, so the
    // selection change is not treated as the user's and the file is not reopened.
    showExpansion();
    showSelection();
    rebuilding_ = false;
    // The scroll bar clamps the old value to its new range, so a shorter tree ends up scrolled to
    // its bottom.
    tree_->verticalScrollBar()->setValue(scrolled);
    // A rename in progress survives the rebuild: the field comes back on the group's new row with
    // renameText_, and it regains focus only if it had it before.
    if (renamingItemID_) installRenameField(renameHadFocus);
}

void ProjectNavigatorView::showExpansion() {
    const auto& expanded = appState_.expandedGroupIDs();
    for (const auto& [id, entry] : items_) {
        if (!entry->data(ProjectItemRow::isGroupRole).toBool()) continue;
        QModelIndex index = entry->index();
        bool open = expanded.contains(id);
        // setExpanded emits expanded or collapsed, which reaches expansionChanged; the state
        // already agrees by then, so nothing is written back.
        if (tree_->isExpanded(index) != open) tree_->setExpanded(index, open);
    }
}

void ProjectNavigatorView::expansionChanged(const QModelIndex& index, bool expanded) {
    auto id = itemID(index);
    // Returns early when the state already matches, so changes made by showExpansion are not
    // written back as new updates.
    if (!id || appState_.expandedGroupIDs().contains(*id) == expanded) return;
    appState_.updateExpandedGroupIDs([&](std::set<Platform::UUID>& ids) {
        if (expanded) ids.insert(*id);
        else ids.erase(*id);
    });
}

// ---- selection --------------------------------------------------------------------

void ProjectNavigatorView::setSelection(const std::optional<Platform::UUID>& id) {
    // Setting the same id again does nothing, so the file is not reopened.
    if (id == selection_) return;
    selection_ = id;
    showSelection();
    openSelection();
}

void ProjectNavigatorView::viewSelectionChanged() {
    // Changes made by rebuild or showSelection are ignored; only the user's own clicks and keys go
    // on.
    if (rebuilding_) return;
    QModelIndexList rows = tree_->selectionModel()->selectedRows();
    setSelection(rows.isEmpty() ? std::nullopt : itemID(rows.front()));
}

void ProjectNavigatorView::showSelection() {
    // The flag is saved and restored rather than cleared, because rebuild calls this while the
    // flag is already set.
    bool wasRebuilding = std::exchange(rebuilding_, true);
    QModelIndex index = selection_ ? indexOf(*selection_) : QModelIndex();
    // ClearAndSelect with Rows replaces any earlier selection and also makes the row current, so
    // keyboard moves start from it; an id with no row (a group, or one missing from the tree)
    // clears the selection instead.
    if (index.isValid())
        tree_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        tree_->selectionModel()->clearSelection();
    rebuilding_ = wasRebuilding;
}

void ProjectNavigatorView::openSelection() {
    const auto& project = appState_.currentProject();
    // Only a selected file of the current project is opened; ids naming groups or missing items
    // are ignored.
    if (!selection_ || !project) return;
    const ProjectEngine::ProjectItem* item = project->item(*selection_);
    if (!item || !item->file()) return;
    // A copy: opening the file may change the project it came from.
    ProjectEngine::ProjectFileRef reference = *item->file();
    appState_.openProjectFile(reference);
}

void ProjectNavigatorView::followActiveDocument() {
    std::optional<Platform::UUID> id = appState_.activeProjectFileID();
    if (id == selection_) return;
    // setSelection opens a file through the application state, which may delete this view; the
    // guard is checked before any member is touched again.
    QPointer<ProjectNavigatorView> self(this);
    setSelection(id);
    // With no active project file, the selection is cleared and no group is opened.
    if (!self || !id || !appState_.currentProject()) return;
    // Groups are opened here, never closed.
    std::vector<Platform::UUID> ancestors = appState_.currentProject()->ancestorGroups(*id);
    const auto& expanded = appState_.expandedGroupIDs();
    bool allOpen = std::all_of(ancestors.begin(), ancestors.end(), [&](const auto& group) { return expanded.contains(group); });
    // The expanded set is changed only when some ancestor is closed, so its change signal fires
    // only when rows really need opening; showExpansion then opens them before the scroll below.
    if (!allOpen)
        appState_.updateExpandedGroupIDs([&](std::set<Platform::UUID>& ids) { ids.insert(ancestors.begin(), ancestors.end()); });
    if (QModelIndex index = indexOf(*id); index.isValid()) tree_->scrollTo(index);
}

// ---- the menus --------------------------------------------------------------------

void ProjectNavigatorView::showContextMenu(const QPoint& position) {
    // Only one menu is open at a time; closing the old one also deletes it.
    if (contextMenu_) contextMenu_->close();
    const auto& project = appState_.currentProject();
    // A point below the last row gives an invalid index, so item is null and the root menu is
    // built.
    std::optional<Platform::UUID> id = itemID(tree_->indexAt(position));
    const ProjectEngine::ProjectItem* item = id && project ? project->item(*id) : nullptr;

    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("projectContextMenu"));
    // The menu deletes itself when closed, which resets contextMenu_.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto add = [&](const QString& title, auto action) {
        QAction* entry = menu->addAction(title);
        connect(entry, &QAction::triggered, this, action);
    };
    if (!item) {
        add(tr("New Group…"), [this] { newGroup(std::nullopt); });
        add(tr("Add Files…"), [this] { addFiles(std::nullopt); });
    } else if (item->group()) {
        Platform::UUID group = item->id();
        add(tr("New Group…"), [this, group] { newGroup(group); });
        add(tr("Add Files…"), [this, group] { addFiles(group); });
        menu->addSeparator();
        add(tr("Rename…"), [this, group] { startRenaming(group); });
        add(tr("Remove"), [this, group] { appState_.removeProjectItem(group); });
    } else {
        // The reference and the ids are copied into the actions, so they still work after a
        // rebuild has replaced the rows the menu was opened on.
        ProjectEngine::ProjectFileRef reference = *item->file();
        add(tr("Open"), [this, reference] { appState_.openProjectFile(reference); });
        menu->addSeparator();
        add(tr("Reveal in File Manager"), [this, reference] { revealInFileManager(reference); });
        menu->addSeparator();
        // The reference goes; the file on disk stays.
        add(tr("Remove from Project"), [this, id = reference.id()] { appState_.removeProjectItem(id); });
    }
    contextMenu_ = menu;
    menu->popup(tree_->viewport()->mapToGlobal(position));
}

void ProjectNavigatorView::newGroup(const std::optional<Platform::UUID>& parentID) {
    UserPrompts::Alert alert{UserPrompts::Alert::Style::informational, tr("New Group"),
                             tr("Enter a name for the new group:"), {tr("Create"), tr("Cancel")}};
    UserPrompts::TextField field{tr("New Group")};
    // A nonzero result is any button but the first, Create, or a dismissed alert.
    if (appState_.prompts().runTextFieldAlert(alert, field) != 0) return;
    QString name = trimmedOfSpacesAndTabs(field.text);
    // A name of only spaces and tabs is dropped; line breaks are kept.
    if (name.isEmpty()) return;
    // Appended after the parent's children; the parent stays open or closed as it was.
    appState_.addGroupToProject(name.toStdString(), parentID);
}

void ProjectNavigatorView::addFiles(const std::optional<Platform::UUID>& parentID) {
    UserPrompts::OpenPanel panel;
    panel.allowsMultipleSelection = true;
    panel.canChooseDirectories = false;
    panel.allowsOtherFileTypes = true;
    panel.message = tr("Select files to add to the project");
    std::vector<std::filesystem::path> urls = appState_.prompts().chooseFilesToOpen(panel);
    if (urls.empty()) return;
    // Chosen in the panel by the user, so the program may read them.
    for (const auto& url : urls) appState_.sandbox().grantFile(url);
    appState_.addFilesToProject(urls, parentID);
}

void ProjectNavigatorView::revealInFileManager(const ProjectEngine::ProjectFileRef& reference) {
    const auto& resolver = appState_.projectResolver();
    // With no resolver there is no base to turn the relative path into a file location, so nothing
    // is revealed.
    if (!resolver) return;
    // Whether the file is still there is the file manager's business.
    appState_.fileManager().revealFiles({resolver->url(reference.relativePath)});
}

// ---- renaming ---------------------------------------------------------------------

void ProjectNavigatorView::startRenaming(const Platform::UUID& groupID) {
    const auto& project = appState_.currentProject();
    const ProjectEngine::ProjectItem* item = project ? project->item(groupID) : nullptr;
    // Only groups can be renamed; a file id or an unknown id is ignored.
    if (!item || !item->group()) return;
    // A rename under way elsewhere ends unsaved.
    removeRenameField();
    // The edit starts from the group's stored name.
    renameText_ = QString::fromStdString(item->group()->name);
    renamingItemID_ = groupID;
    installRenameField(true);
}

void ProjectNavigatorView::installRenameField(bool focus) {
    QModelIndex index = renamingItemID_ ? indexOf(*renamingItemID_) : QModelIndex();
    // With no row to hold it, no field is made, but renamingItemID_ stays set, so a later rebuild
    // that brings the row back installs the field.
    if (!index.isValid()) return;
    auto* field = new RenameField(renameText_);
    field->setObjectName(QStringLiteral("projectRenameField"));
    field->setPlaceholderText(tr("Name"));
    field->setFrame(false);
    field->setContextMenuPolicy(Qt::CustomContextMenu);
    // Each edit is mirrored into renameText_, which is what rebuild uses to recreate the field and
    // what finishRenaming saves.
    connect(field, &QLineEdit::textChanged, this, [this](const QString& text) { renameText_ = text; });
    connect(field, &QLineEdit::returnPressed, this, &ProjectNavigatorView::finishRenaming);
    // The group's menu belongs to its label in either form.
    connect(field, &QWidget::customContextMenuRequested, this, [this, field](const QPoint& position) {
        showContextMenu(field->mapTo(tree_->viewport(), position));
    });
    // The field covers the group's row in the tree and replaces the drawn label while the rename
    // lasts.
    tree_->setIndexWidget(index, field);
    renameField_ = field;
    if (focus) {
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
    }
}

void ProjectNavigatorView::removeRenameField() {
    // renameField_ is cleared first in every case; the QPointer is already null when the field was
    // deleted along with its row.
    QPointer<QLineEdit> field = std::exchange(renameField_, nullptr);
    if (!field) return;
    QModelIndex index = renamingItemID_ ? indexOf(*renamingItemID_) : QModelIndex();
    // The row's slot is emptied only while it still holds this field, so a widget placed there
    // later is left alone.
    if (index.isValid() && tree_->indexWidget(index) == field) tree_->setIndexWidget(index, nullptr);
    // Emptying the slot lets the view delete the old widget, so the QPointer is checked again.
    if (field) {
        field->hide();
        // Deleted later, not at once, because this can run from inside the field's own
        // returnPressed signal.
        field->deleteLater();
    }
}

void ProjectNavigatorView::finishRenaming() {
    if (!renamingItemID_) return;
    Platform::UUID id = *renamingItemID_;
    QString name = renameText_;
    // Focus, id and text are read before removeRenameField takes the field away.
    bool hadFocus = renameField_ && renameField_->hasFocus();
    removeRenameField();
    renamingItemID_.reset();
    // Focus goes back to the tree when the field had it, so the keyboard does not lose its place.
    if (hadFocus) tree_->setFocus(Qt::OtherFocusReason);
    // Taken as typed: only an empty name keeps the old one.
    if (!name.isEmpty()) appState_.renameProjectItem(id, name.toStdString());
}

// ---- the pointer ------------------------------------------------------------------

bool ProjectNavigatorView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tree_->viewport()) {
        // Only the viewport is watched; a move over a different row changes the tooltip, and
        // leaving the viewport closes it.
        if (event->type() == QEvent::MouseMove) hover(static_cast<QMouseEvent*>(event)->position().toPoint());
        else if (event->type() == QEvent::Leave) endHover();
    }
    // Events are always passed on, so the tree still handles its own clicks and moves.
    return QWidget::eventFilter(watched, event);
}

void ProjectNavigatorView::hideEvent(QHideEvent* event) {
    // A hidden navigator keeps no popover open.
    endHover();
    QWidget::hideEvent(event);
}

void ProjectNavigatorView::hover(const QPoint& position) {
    QModelIndex index = tree_->indexAt(position);
    // Groups and empty space get no popover.
    if (!index.isValid() || index.data(ProjectItemRow::isGroupRole).toBool()) {
        endHover();
        return;
    }
    std::optional<Platform::UUID> id = itemID(index);
    // Moving inside the same row keeps the popover as it is, without restarting it.
    if (id == hoveredID_) return;
    endHover();
    QRect cell = tree_->visualRect(index);
    hoverRow_->setGeometry(0, cell.top(), tree_->viewport()->width(), cell.height());
    const auto& resolver = appState_.projectResolver();
    std::optional<std::filesystem::path> url;
    // Without a resolver the file has no location, and the popover gets only its name.
    if (resolver) url = resolver->url(index.data(pathRole).toString().toStdString());
    tooltip_->setFile(index.data(Qt::DisplayRole).toString(), url);
    hoveredID_ = id;
    QPointF inside(hoverRow_->width() / 2.0, hoverRow_->height() / 2.0);
    QEnterEvent enter(inside, inside, hoverRow_->mapToGlobal(inside));
    QCoreApplication::sendEvent(hoverRow_, &enter);
}

void ProjectNavigatorView::endHover() {
    if (!hoveredID_) return;
    // The id is cleared before the leave event is sent, so any code the event runs already sees no
    // hover.
    hoveredID_.reset();
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(hoverRow_, &leave);
}

} // namespace App
