/*
 * Helpers for the project tests: gtest PrintTo overloads and adoptIDs. The PrintTo overloads make
 * a failing assertion show a project as its item tree, name, binding count and properties.
 * adoptIDs rebuilds a project read back from a file so that it takes the ids of a model project.
 * It pairs items and bindings with the model's by position, recursing into groups, so the two can
 * be compared with plain equality.
 */
#pragma once

#include "ProjectEngine/Project.h"

#include <ostream>
#include <vector>

namespace ProjectEngine {

// Failure messages show the tree, not bytes.
inline void PrintTo(const ProjectItem& item, std::ostream* os);
// Prints the id and quoted name, then each root item in order, then only the number of bindings,
// then each property as key=value followed by ";".
inline void PrintTo(const Project& project, std::ostream* os) {
    *os << "Project " << project.id().string() << " \"" << project.name << "\" [";
    for (const auto& item : project.rootItems) PrintTo(item, os);
    *os << "] bindings " << project.transformationBindings.size() << " properties {";
    for (const auto& [key, value] : project.properties) *os << key << "=" << value << ";";
    *os << "}";
}
inline void PrintTo(const ProjectItem& item, std::ostream* os) {
    // An item is taken to be either a file reference or a group, so when file() is null, group()
    // is dereferenced without a check.
    if (const auto* file = item.file()) {
        *os << " file \"" << file->relativePath << "\"";
        return;
    }
    *os << " group \"" << item.group()->name << "\" {";
    for (const auto& child : item.group()->children) PrintTo(child, os);
    *os << " }";
}

} // namespace ProjectEngine

namespace vimbo_test {

using ProjectEngine::Project;
using ProjectEngine::ProjectFileRef;
using ProjectEngine::ProjectGroup;
using ProjectEngine::ProjectItem;
using ProjectEngine::TransformationBinding;

// `read` with the ids of `model` wherever the two trees have the same shape, so that
// a project read from a file compares with the one written by plain equality.
inline std::vector<ProjectItem> adoptIDs(const std::vector<ProjectItem>& model, const std::vector<ProjectItem>& read) {
    std::vector<ProjectItem> items;
    for (std::size_t i = 0; i < read.size(); ++i) {
        // Pairing is by position and kind only: the i-th read item takes the model's id just when
        // the model has an i-th item of the same kind. For example, a model of [group, file] and a
        // read list of [file] leaves the read file with its own id, since the kinds differ at
        // index 0.
        const ProjectItem* same = i < model.size() && model[i].kind() == read[i].kind() ? &model[i] : nullptr;
        if (const auto* file = read[i].file()) {
            items.emplace_back(ProjectFileRef(same ? same->id() : file->id(), file->relativePath, file->lastReadTime,
                                              file->lastWriteTime));
        } else {
            const auto* group = read[i].group();
            // A group with no match recurses against an empty model list, so it and all of its
            // descendants keep the ids they were read with.
            items.emplace_back(ProjectGroup(same ? same->id() : group->id(), group->name,
                                            adoptIDs(same ? same->group()->children : std::vector<ProjectItem>{},
                                                     group->children)));
        }
    }
    return items;
}

// The project id always comes from the model, while name, items, paths, parameters and properties
// come from `read`. Bindings are paired by index with no check of their content.
inline Project adoptIDs(const Project& model, const Project& read) {
    std::vector<TransformationBinding> bindings;
    for (std::size_t i = 0; i < read.transformationBindings.size(); ++i) {
        const auto& binding = read.transformationBindings[i];
        bindings.emplace_back(i < model.transformationBindings.size() ? model.transformationBindings[i].id()
                                                                      : binding.id(),
                              binding.xmlPath, binding.xslPath, binding.parameters);
    }
    return Project(model.id(), read.name, adoptIDs(model.rootItems, read.rootItems), std::move(bindings),
                   read.properties);
}

} // namespace vimbo_test
