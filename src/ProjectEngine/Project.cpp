#include "ProjectEngine/Project.h"

#include <algorithm>
#include <type_traits>

namespace ProjectEngine {

using Platform::UUID;

namespace {

using ItemList = std::vector<ProjectItem>;

// Where the walk stands in one list: the next index to visit. In every frame but
// the last, the item before `next` is the group whose children the next frame walks.
template <class List>
struct Frame {
    List* list;
    std::size_t next;
};

// Item search: depth-first, an item before its children. `visit(item, frames)` ends
// the walk by answering true; the frames then lead from the top level to the item.
template <class List, class Visit>
void walkItems(List& roots, Visit visit) {
    std::vector<Frame<List>> frames{{&roots, 0}};
    while (!frames.empty()) {
        Frame<List>& top = frames.back();
        if (top.next == top.list->size()) {
            frames.pop_back();
            continue;
        }
        auto& item = (*top.list)[top.next++];
        if (visit(item, frames)) return;
        if (auto* group = item.group()) frames.push_back({&group->children, 0});
    }
}

struct Place {
    ItemList* list = nullptr;
    std::size_t index = 0;
};

// List-first search: a whole list is looked through before its groups are entered,
// in list order, each the same way.
template <class Match>
Place findListFirst(ItemList& roots, Match match) {
    std::vector<ItemList*> pending{&roots};
    while (!pending.empty()) {
        ItemList* list = pending.back();
        pending.pop_back();
        for (std::size_t i = 0; i < list->size(); ++i)
            if (match((*list)[i])) return {list, i};
        for (std::size_t i = list->size(); i-- > 0;)
            if (ProjectGroup* group = (*list)[i].group()) pending.push_back(&group->children);
    }
    return {};
}

ProjectGroup* findGroup(ItemList& roots, const UUID& id) {
    Place place = findListFirst(roots, [&](const ProjectItem& item) { return item.group() && item.id() == id; });
    return place.list ? (*place.list)[place.index].group() : nullptr;
}

// The children of the group, or the top level without a group id; null when no
// group has the id.
ItemList* destinationList(ItemList& roots, const std::optional<UUID>& toGroup) {
    if (!toGroup) return &roots;
    ProjectGroup* group = findGroup(roots, *toGroup);
    return group ? &group->children : nullptr;
}

// Whether `group` is the item itself or lies anywhere in its subtree.
bool holds(const ProjectItem& item, const ProjectGroup* group) {
    const ProjectGroup* top = item.group();
    if (!top) return false;
    if (top == group) return true;
    bool found = false;
    walkItems(top->children, [&](const ProjectItem& each, const auto&) {
        found = each.group() == group;
        return found;
    });
    return found;
}

} // namespace

Project::Project(std::string name) : name(std::move(name)), id_(UUID::random()) {
    for (const char* groupName : {"XML Documents", "XML W3C Schemas", "XSL Templates", "XHTML Files"})
        rootItems.emplace_back(ProjectGroup(UUID::random(), groupName));
}

Project::Project(UUID id, std::string name, std::vector<ProjectItem> rootItems,
                 std::vector<TransformationBinding> transformationBindings,
                 std::map<std::string, std::string> properties)
    : name(std::move(name)), rootItems(std::move(rootItems)), transformationBindings(std::move(transformationBindings)),
      properties(std::move(properties)), id_(id) {}

const ProjectItem* Project::item(const UUID& id) const {
    const ProjectItem* found = nullptr;
    walkItems(rootItems, [&](const ProjectItem& item, const auto&) {
        if (item.id() == id) found = &item;
        return found != nullptr;
    });
    return found;
}

std::vector<ProjectFileRef> Project::allFileRefs() const {
    std::vector<ProjectFileRef> files;
    walkItems(rootItems, [&](const ProjectItem& item, const auto&) {
        if (const ProjectFileRef* file = item.file()) files.push_back(*file);
        return false;
    });
    return files;
}

std::vector<UUID> Project::ancestorGroups(const UUID& id) const {
    std::vector<UUID> ancestors;
    walkItems(rootItems, [&](const ProjectItem& item, const auto& frames) {
        if (item.id() != id) return false;
        for (std::size_t i = 0; i + 1 < frames.size(); ++i)
            ancestors.push_back((*frames[i].list)[frames[i].next - 1].id());
        return true;
    });
    return ancestors;
}

void Project::addFile(std::string relativePath, const std::optional<UUID>& toGroup) {
    if (ItemList* list = destinationList(rootItems, toGroup))
        list->emplace_back(ProjectFileRef(UUID::random(), std::move(relativePath)));
}

void Project::addGroup(std::string name, const std::optional<UUID>& toGroup) {
    if (ItemList* list = destinationList(rootItems, toGroup))
        list->emplace_back(ProjectGroup(UUID::random(), std::move(name)));
}

bool Project::removeItem(const UUID& id) {
    Place place = findListFirst(rootItems, [&](const ProjectItem& item) { return item.id() == id; });
    if (!place.list) return false;
    place.list->erase(place.list->begin() + static_cast<std::ptrdiff_t>(place.index));
    return true;
}

bool Project::renameGroup(const UUID& id, std::string name) {
    ProjectGroup* group = findGroup(rootItems, id);
    if (!group) return false;
    group->name = std::move(name);
    return true;
}

bool Project::moveItem(const UUID& id, const std::optional<UUID>& toGroup, std::size_t position) {
    Place source;
    walkItems(rootItems, [&](ProjectItem& item, const auto& frames) {
        if (item.id() != id) return false;
        source = {frames.back().list, frames.back().next - 1};
        return true;
    });
    if (!source.list) return false;
    if (toGroup) {
        const ProjectGroup* target = findGroup(rootItems, *toGroup);
        if (!target || holds((*source.list)[source.index], target)) return false;
    }

    ProjectItem moving = std::move((*source.list)[source.index]);
    source.list->erase(source.list->begin() + static_cast<std::ptrdiff_t>(source.index));
    // Taking the item out may have shifted the target within its list, so it is
    // looked up again; it is still the first match, as only the item's own subtree
    // left the tree.
    ItemList& destination = *destinationList(rootItems, toGroup);
    destination.insert(destination.begin() + static_cast<std::ptrdiff_t>(std::min(position, destination.size())),
                       std::move(moving));
    return true;
}

} // namespace ProjectEngine
