#pragma once

#include "XSDComposer/Sidebar/SidebarContent.h"

#include <QAbstractItemModel>

#include <vector>

namespace XSDComposer {

class ComposerState;

// The sidebar's rows: a header row per section, its definitions as the header's
// children. Rows read their node as it is now, so a redraw shows a new name or the
// new active root without a new list.
class SidebarListModel final : public QAbstractItemModel {
    Q_OBJECT

public:
    enum Role {
        // The accessibility identifier: "composer.sidebar.category.<title>" for a
        // category header, "composer.sidebar.item.<name>" for a definition, none for
        // an imported schema's header.
        IdentifierRole = Qt::UserRole + 1,
        CountRole,     // a header's number of rows
        TypeNameRole,  // a definition's type name, when it has one
        IsActiveRole,  // the definition is the active root
        IsHeaderRole,
        IsImportedRole, // an imported schema's header or definition
        KindRole,       // a definition's SchemaNodeKind raw value
    };

    explicit SidebarListModel(const ComposerState& state, QObject* parent = nullptr);

    void setSections(std::vector<SidebarSection> sections);
    const std::vector<SidebarSection>& sections() const { return sections_; }

    static bool isHeader(const QModelIndex& index) { return index.isValid() && index.internalId() == 0; }
    // The section a header or definition row belongs to.
    const SidebarSection* section(const QModelIndex& index) const;
    // The definition of a definition row; null for a header.
    SchemaNodeRef node(const QModelIndex& index) const;
    QModelIndex headerIndex(std::size_t section) const { return index(int(section), 0); }
    // The first definition row showing the node with the id; invalid when none does.
    QModelIndex indexOfNode(const Platform::UUID& id) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const ComposerState& state_;
    std::vector<SidebarSection> sections_;
};

} // namespace XSDComposer
