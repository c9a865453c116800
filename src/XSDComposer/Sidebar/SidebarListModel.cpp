/*
 * Serves the sidebar's two-level tree to Qt views: top-level rows are section headers, and each
 * header's children are that section's definitions. Rows carry no pointers; the internal id alone
 * tells a header (0) from a definition (its section's index plus one), so index, parent, section
 * and node recover the section from it and the item from the row. data reads the node and the
 * state's active root at call time, so only setSections resets the model.
 */
#include "XSDComposer/Sidebar/SidebarListModel.h"

#include "XSDComposer/Canvas/ComposerView.h"
#include "XSDComposer/State/ComposerState.h"

namespace XSDComposer {

// A header row's internal id is 0; a definition row's is its section's index plus one.

SidebarListModel::SidebarListModel(const ComposerState& state, QObject* parent)
    : QAbstractItemModel(parent), state_(state) {}

// Replaces every section inside a model reset, so views drop the indexes made over the old
// vectors, whose rows would otherwise name the wrong items.
void SidebarListModel::setSections(std::vector<SidebarSection> sections) {
    beginResetModel();
    sections_ = std::move(sections);
    endResetModel();
}

// A header's row is its section index; a definition's section comes from its internal id, so
// internal id 3 gives section 2. Any position past the vector gives null.
const SidebarSection* SidebarListModel::section(const QModelIndex& index) const {
    if (!index.isValid()) return nullptr;
    const std::size_t at = isHeader(index) ? std::size_t(index.row()) : std::size_t(index.internalId() - 1);
    return at < sections_.size() ? &sections_[at] : nullptr;
}

// Headers have no node, and a row beyond the section's current item count gives null instead of
// reading past the list.
SchemaNodeRef SidebarListModel::node(const QModelIndex& index) const {
    if (!index.isValid() || isHeader(index)) return nullptr;
    const SidebarSection* owner = section(index);
    if (!owner || std::size_t(index.row()) >= owner->items.size()) return nullptr;
    return owner->items[std::size_t(index.row())];
}

// Sections are scanned in order and rows within each, so a node listed in several sections yields
// its earliest row. The id is encoded as in index(): section 0, row 4 gives createIndex(4, 0, 1).
QModelIndex SidebarListModel::indexOfNode(const Platform::UUID& id) const {
    for (std::size_t at = 0; at < sections_.size(); ++at) {
        const auto& items = sections_[at].items;
        for (std::size_t row = 0; row < items.size(); ++row)
            if (items[row]->id() == id) return createIndex(int(row), 0, quintptr(at + 1));
    }
    return {};
}

// With no parent, a row below the section count becomes a header with internal id 0. Under a
// header, the child's internal id is the header's row plus one. A definition as parent gives an
// invalid index, since definitions have no children.
QModelIndex SidebarListModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0) return {};
    if (!parent.isValid()) return std::size_t(row) < sections_.size() ? createIndex(row, 0, quintptr(0)) : QModelIndex();
    if (!isHeader(parent) || std::size_t(parent.row()) >= sections_.size()) return {};
    if (std::size_t(row) >= sections_[std::size_t(parent.row())].items.size()) return {};
    return createIndex(row, 0, quintptr(parent.row() + 1));
}

// A definition's parent is the header whose row is its internal id minus one; headers sit at the
// top and get an invalid parent.
QModelIndex SidebarListModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || isHeader(child)) return {};
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

// The root holds one row per section, a header holds its items, and a definition holds none.
int SidebarListModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return int(sections_.size());
    if (!isHeader(parent) || std::size_t(parent.row()) >= sections_.size()) return 0;
    return int(sections_[std::size_t(parent.row())].items.size());
}

int SidebarListModel::columnCount(const QModelIndex&) const { return 1; }

QVariant SidebarListModel::data(const QModelIndex& index, int role) const {
    const SidebarSection* owner = section(index);
    if (!owner) return {};
    if (isHeader(index)) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole: return QString::fromStdString(owner->title);
        case IdentifierRole:
            // Imported sections return no identifier; only the document's own category headers get
            // one built from their title.
            if (owner->isImported()) return {};
            return ComposerAccessibility::sidebarCategoryID(QString::fromStdString(owner->title));
        case CountRole: return qulonglong(owner->items.size());
        case IsHeaderRole: return true;
        case IsImportedRole: return owner->isImported();
        default: return {};
        }
    }
    const SchemaNodeRef item = node(index);
    if (!item) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return QString::fromStdString(item->name());
    case IdentifierRole: return ComposerAccessibility::sidebarItemID(QString::fromStdString(item->name()));
    case TypeNameRole: return item->typeName() ? QVariant(QString::fromStdString(*item->typeName())) : QVariant();
    case IsActiveRole: {
        // Compared by id with the active root at each call, so a new root shows on the next redraw
        // without resetting the model.
        const auto& root = state_.activeRootNode();
        return root && root->id() == item->id();
    }
    case IsHeaderRole: return false;
    case IsImportedRole: return owner->isImported();
    // The raw value is read by its data and size, so no terminating null is assumed.
    case KindRole: return QString::fromUtf8(item->kind().rawValue().data(), qsizetype(item->kind().rawValue().size()));
    default: return {};
    }
}

Qt::ItemFlags SidebarListModel::flags(const QModelIndex& index) const {
    // Every valid row, header or definition, is enabled only: no row reports ItemIsSelectable or
    // ItemIsEditable.
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled;
}

} // namespace XSDComposer
