#pragma once

#include "XSDComposer/Model/SchemaNodeViewModel.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace XSDComposer {

// Maps between the diagram's nodes and the lines of the schema text, so that the
// source editor and the composer can follow each other: the caret's line selects a
// node, and leaving the composer puts the caret on the selected node's line. Lines
// count from 1. Stateless.
class SourceNavigator {
public:
    // The line of the opening tag of the XML element behind the node; for a node
    // without one, the line of the first name="…" in the text that carries the
    // node's name (written exactly so); nothing for a node without either.
    static std::optional<std::int64_t> line(const SchemaNodeViewModel& node, std::string_view text);
    // Of the nodes and their loaded descendants, the one whose line is the greatest not
    // after `line`; of several on one line, the first met depth first (a parent before
    // its children). Nothing when every node starts after the line.
    static SchemaNodeRef node(std::int64_t line, std::string_view text, const std::vector<SchemaNodeRef>& nodes);
};

} // namespace XSDComposer
