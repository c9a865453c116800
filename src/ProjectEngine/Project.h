#pragma once

#include "Platform/UUID.h"
#include "ProjectEngine/ProjectItem.h"
#include "ProjectEngine/TransformationBinding.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ProjectEngine {

// A project: a named tree of groups and file references, per-document
// transformation settings and free-form properties. A value: a copy shares nothing
// with the original.
//
// Two searches are used, as the sidebar and the application expect them:
// - item search, for lookups: depth-first, an item before its children;
// - list-first search, for changes that name an item or group: a whole list is
//   looked through before any of its groups is entered.
// With unique ids they find the same item; they differ only when ids repeat.
class Project {
public:
    // A new project with the four default groups "XML Documents", "XML W3C Schemas",
    // "XSL Templates" and "XHTML Files", each empty, and nothing else.
    explicit Project(std::string name);
    Project(Platform::UUID id, std::string name, std::vector<ProjectItem> rootItems,
            std::vector<TransformationBinding> transformationBindings, std::map<std::string, std::string> properties);

    const Platform::UUID& id() const { return id_; }

    std::string name;
    std::vector<ProjectItem> rootItems;
    std::vector<TransformationBinding> transformationBindings;
    std::map<std::string, std::string> properties;

    // The first item with the id by item search; null when there is none. The
    // pointer lasts until the project changes.
    const ProjectItem* item(const Platform::UUID& id) const;
    // Every file reference, by item search.
    std::vector<ProjectFileRef> allFileRefs() const;
    // The ids of the groups enclosing the item, outermost first; empty for a
    // top-level item or an unknown id.
    std::vector<Platform::UUID> ancestorGroups(const Platform::UUID& id) const;

    // Append a new item (fresh id) to the group found by list-first search, or to the
    // top level without a group; an unknown group id adds nothing.
    void addFile(std::string relativePath, const std::optional<Platform::UUID>& toGroup = std::nullopt);
    void addGroup(std::string name, const std::optional<Platform::UUID>& toGroup = std::nullopt);
    // Removes the first item with the id (a group with its subtree); false when none.
    bool removeItem(const Platform::UUID& id);
    // False when no group has the id; a file reference's id is no group's.
    bool renameGroup(const Platform::UUID& id, std::string name);
    // Moves the item to `position` (clamped to the end) in the group or the top
    // level. The target is found before anything is taken out, so a move to an
    // unknown group, or into the item itself or its own subtree, changes nothing and
    // answers false rather than losing the item.
    bool moveItem(const Platform::UUID& id, const std::optional<Platform::UUID>& toGroup, std::size_t position);

    friend bool operator==(const Project&, const Project&) = default;

private:
    Platform::UUID id_;
};

} // namespace ProjectEngine
