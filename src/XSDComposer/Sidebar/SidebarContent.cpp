/*
 * Works out the sidebar lists from ComposerState, holding no state of its own. The schema's own
 * global definitions are filtered by a case-insensitive name substring and grouped into sections
 * in category order, and imported groups follow. It also decides whether the active root may be
 * deleted.
 */
#include "XSDComposer/Sidebar/SidebarContent.h"

#include "XSDComposer/State/ComposerState.h"

#include <algorithm>
#include <array>

namespace XSDComposer {

bool SidebarContent::matches(const SchemaNodeViewModel& node, const QString& filter) {
    return filter.isEmpty() || QString::fromStdString(node.name()).contains(filter, Qt::CaseInsensitive);
}

std::vector<SchemaNodeRef> SidebarContent::filteredItems(const ComposerState& state, SidebarCategory category,
                                                         const QString& filter) {
    std::vector<SchemaNodeRef> items;
    for (const auto& node : state.globalDefinitions())
        if (node->kind().sidebarCategory() == category && matches(*node, filter)) items.push_back(node);
    return items;
}

std::vector<SidebarSection> SidebarContent::sections(const ComposerState& state, const QString& filter) {
    // One bucket per category, filled in a single pass over the definitions.
    std::array<std::vector<SchemaNodeRef>, SidebarCategory::count> byCategory;
    for (const auto& node : state.globalDefinitions())
        if (auto category = node->kind().sidebarCategory(); category && matches(*node, filter))
            byCategory[category->kind()].push_back(node);

    std::vector<SidebarSection> sections;
    for (SidebarCategory category : SidebarCategory::allCases()) {
        auto& items = byCategory[category.kind()];
        // A category with no surviving rows gets no section, filtered or not.
        if (items.empty()) continue;
        // Own sections leave importID empty and use the category's raw value as title.
        sections.push_back({category, {}, std::string(category.rawValue()), std::move(items)});
    }
    for (const auto& group : state.importedDefinitionGroups()) {
        std::vector<SchemaNodeRef> items;
        std::copy_if(group.definitions.begin(), group.definitions.end(), std::back_inserter(items),
                     [&filter](const SchemaNodeRef& node) { return matches(*node, filter); });
        // Without a filter, every imported group is listed, even an empty one. With a filter, a
        // group with no match is dropped.
        if (!filter.isEmpty() && items.empty()) continue;
        sections.push_back({std::nullopt, group.id, group.displayName, std::move(items)});
    }
    return sections;
}

bool SidebarContent::canDelete(const ComposerState& state) {
    const auto& root = state.activeRootNode();
    // No root, or a read-only one, cannot be deleted.
    if (!root || root->isReadOnly()) return false;
    const auto& definitions = state.globalDefinitions();
    // Matching is by id, so a root that is not among the schema's own globals, such as an imported
    // one, is not deletable.
    return std::any_of(definitions.begin(), definitions.end(),
                       [&root](const SchemaNodeRef& node) { return node->id() == root->id(); });
}

} // namespace XSDComposer
