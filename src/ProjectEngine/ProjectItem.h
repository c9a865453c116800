#pragma once

#include "Platform/UUID.h"
#include "ProjectEngine/ProjectFileRef.h"

#include <string>
#include <variant>
#include <vector>

namespace ProjectEngine {

class ProjectItem;

// A named group of a project's tree with its ordered children. A value: copying a
// group copies its whole subtree.
//
// Groups nest to any depth and a project file can nest them deeper than any stack,
// so copying, comparing and destroying a group walk its subtree without recursion.
class ProjectGroup {
public:
    // No default argument for the children: ProjectItem is not complete here.
    ProjectGroup(Platform::UUID id, std::string name);
    ProjectGroup(Platform::UUID id, std::string name, std::vector<ProjectItem> children);
    ProjectGroup(const ProjectGroup& other);
    ProjectGroup(ProjectGroup&& other) noexcept;
    ProjectGroup& operator=(const ProjectGroup& other);
    ProjectGroup& operator=(ProjectGroup&& other) noexcept;
    ~ProjectGroup();

    const Platform::UUID& id() const { return id_; }

    std::string name;
    std::vector<ProjectItem> children;

    friend bool operator==(const ProjectGroup& a, const ProjectGroup& b);

private:
    Platform::UUID id_;
};

// A node of a project's tree: a group or a file reference.
class ProjectItem {
public:
    enum class Kind { group, file };

    ProjectItem(ProjectGroup group) : payload_(std::move(group)) {}
    ProjectItem(ProjectFileRef file) : payload_(std::move(file)) {}

    Kind kind() const { return static_cast<Kind>(payload_.index()); }
    // The payload of that kind, null for the other kind.
    const ProjectGroup* group() const { return std::get_if<ProjectGroup>(&payload_); }
    ProjectGroup* group() { return std::get_if<ProjectGroup>(&payload_); }
    const ProjectFileRef* file() const { return std::get_if<ProjectFileRef>(&payload_); }
    ProjectFileRef* file() { return std::get_if<ProjectFileRef>(&payload_); }

    const Platform::UUID& id() const;
    // A group's name or a file's display name.
    std::string displayName() const;

    friend bool operator==(const ProjectItem&, const ProjectItem&) = default;

private:
    std::variant<ProjectGroup, ProjectFileRef> payload_;
};

} // namespace ProjectEngine
