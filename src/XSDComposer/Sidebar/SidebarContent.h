#pragma once

#include "XSDComposer/Model/SchemaNodeViewModel.h"
#include "XSDComposer/Model/SidebarCategory.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace XSDComposer {

class ComposerState;

// One section of the definitions sidebar as it is shown: a category of the schema's
// own definitions or one imported schema, with the definitions the filter lets
// through, in the composer's order.
struct SidebarSection {
    std::optional<SidebarCategory> category; // none for an imported schema
    std::string importID;                    // the imported group's id
    std::string title;                       // the category's title or the group's display name
    std::vector<SchemaNodeRef> items;

    bool isImported() const { return !category.has_value(); }
};

// What the sidebar lists for a filter text, worked out afresh from the composer state
// on every change. One pass over the definitions, so that a schema of tens of
// thousands of globals filters as fast as it is typed.
struct SidebarContent {
    // Whether the definition's name contains the filter, ignoring case; the filter is
    // used as typed (a blank is a blank), and an empty one lets everything through.
    static bool matches(const SchemaNodeViewModel& node, const QString& filter);

    // The category sections that have rows, in category order, then every imported
    // group: all of them without a filter, only those with matches with one.
    static std::vector<SidebarSection> sections(const ComposerState& state, const QString& filter);

    // The schema's own definitions of one category that the filter lets through.
    static std::vector<SchemaNodeRef> filteredItems(const ComposerState& state, SidebarCategory category,
                                                    const QString& filter);

    // The active root is one of the schema's own definitions, so it can be deleted.
    static bool canDelete(const ComposerState& state);
};

} // namespace XSDComposer
