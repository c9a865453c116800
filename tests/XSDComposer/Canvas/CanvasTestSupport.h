/*
 * Test helpers that build canvas schema nodes directly, without parsing a schema. canvasNode makes
 * a standalone node with a fresh random id. ThreeLeaves wires one parent node to three leaf
 * children for canvas tests that need a small fixed tree.
 */
#pragma once

#include "XSDComposer/Model/SchemaNodeViewModel.h"

#include <optional>
#include <string>
#include <vector>

namespace vimbo_test {

// The node gets a random UUID, the given kind, name and optional occurrence, and nullopt for the
// fourth argument. Its scope origin is set, and its children are marked as loaded before it is
// returned.
inline XSDComposer::SchemaNodeRef canvasNode(XSDComposer::SchemaNodeKind kind, std::string name,
                                             std::optional<XSDComposer::ScopeOrigin> origin = std::nullopt,
                                             std::optional<std::string> occurrence = std::nullopt) {
    auto node = XSDComposer::SchemaNodeViewModel::make(Platform::UUID::random(), kind, std::move(name),
                                                       std::nullopt, std::move(occurrence));
    node->setScopeOrigin(std::move(origin));
    node->setChildrenLoaded(true);
    return node;
}

// An element with three leaf element children.
struct ThreeLeaves {
    XSDComposer::SchemaNodeRef parent = canvasNode(XSDComposer::SchemaNodeKind::element, "order");
    std::vector<XSDComposer::SchemaNodeRef> leaves{canvasNode(XSDComposer::SchemaNodeKind::element, "a"),
                                                   canvasNode(XSDComposer::SchemaNodeKind::element, "b"),
                                                   canvasNode(XSDComposer::SchemaNodeKind::element, "c")};
    // The body runs after both members are initialised, so the parent is linked to the already
    // built leaves in order a, b, c.
    ThreeLeaves() { parent->setChildren(leaves); }
};

} // namespace vimbo_test
