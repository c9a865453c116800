/*
 * Holds the out-of-line parts of project items: a file reference's shown name, the whole-subtree
 * copy, destruction and comparison of groups, and the accessors an item answers from the group or
 * file reference it holds. Copy, destruction and comparison each walk the tree with an explicit
 * stack of pending groups rather than by recursion, so a deep tree does not deepen the call stack.
 * Moves stay defaulted and noexcept, which the static assertion below relies on.
 */
#include "ProjectEngine/ProjectItem.h"

#include <type_traits>
#include <utility>

namespace ProjectEngine {

// Lists of items grow by moving; a throwing move would make vector copy whole subtrees.
static_assert(std::is_nothrow_move_constructible_v<ProjectItem>);

std::string ProjectFileRef::displayName() const {
    std::string_view path = relativePath;
    while (path.ends_with('/')) path.remove_suffix(1);
    // For "docs/a.xml/" the trailing slash is dropped, the last slash is at index 4 and "a.xml" is
    // returned; a path with no slash is returned whole, and "/" alone yields "".
    std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

ProjectGroup::ProjectGroup(Platform::UUID id, std::string name) : name(std::move(name)), id_(id) {}

ProjectGroup::ProjectGroup(Platform::UUID id, std::string name, std::vector<ProjectItem> children)
    : name(std::move(name)), children(std::move(children)), id_(id) {}

ProjectGroup::ProjectGroup(const ProjectGroup& other) : name(other.name), id_(other.id_) {
    // Each list is filled whole, with its room reserved first, before any group in it
    // is entered, so the pointers kept for later never move.
    std::vector<std::pair<const ProjectGroup*, ProjectGroup*>> pending{{&other, this}};
    while (!pending.empty()) {
        auto [from, to] = pending.back();
        pending.pop_back();
        to->children.reserve(from->children.size());
        for (const ProjectItem& child : from->children) {
            if (const ProjectGroup* group = child.group()) {
                // A nested group starts with no children and is queued; its children are copied
                // only when its pair is taken from the stack.
                to->children.emplace_back(ProjectGroup(group->id_, group->name));
                pending.emplace_back(group, to->children.back().group());
            } else {
                to->children.push_back(child);
            }
        }
    }
}

ProjectGroup::ProjectGroup(ProjectGroup&& other) noexcept = default;

ProjectGroup& ProjectGroup::operator=(const ProjectGroup& other) {
    // The copy is made first, so if copying throws, this group keeps its old contents.
    if (this != &other) *this = ProjectGroup(other);
    return *this;
}

ProjectGroup& ProjectGroup::operator=(ProjectGroup&& other) noexcept = default;

ProjectGroup::~ProjectGroup() {
    // Every group below is emptied before it is destroyed, so each destructor that
    // runs from here finds no children and nothing recurses.
    std::vector<ProjectItem> pending = std::move(children);
    while (!pending.empty()) {
        // The item stays alive until the end of this pass, after its children were moved onto the
        // stack.
        ProjectItem item = std::move(pending.back());
        pending.pop_back();
        if (ProjectGroup* group = item.group())
            for (ProjectItem& child : group->children) pending.push_back(std::move(child));
    }
}

bool operator==(const ProjectGroup& a, const ProjectGroup& b) {
    std::vector<std::pair<const ProjectGroup*, const ProjectGroup*>> pending{{&a, &b}};
    while (!pending.empty()) {
        auto [x, y] = pending.back();
        pending.pop_back();
        if (x->id_ != y->id_ || x->name != y->name || x->children.size() != y->children.size()) return false;
        for (std::size_t i = 0; i < x->children.size(); ++i) {
            const ProjectItem& left = x->children[i];
            const ProjectItem& right = y->children[i];
            // Once the kinds match, a file reference on the left means the right holds one too, so
            // its file() is read without a null check.
            if (left.kind() != right.kind()) return false;
            if (const ProjectFileRef* file = left.file()) {
                if (!(*file == *right.file())) return false;
            } else {
                pending.emplace_back(left.group(), right.group());
            }
        }
    }
    // Every queued pair matched, including groups that are both empty.
    return true;
}

const Platform::UUID& ProjectItem::id() const {
    if (const ProjectGroup* group = this->group()) return group->id();
    // An item that holds no group is read as a file reference.
    return file()->id();
}

std::string ProjectItem::displayName() const {
    if (const ProjectGroup* group = this->group()) return group->name;
    return file()->displayName();
}

} // namespace ProjectEngine
