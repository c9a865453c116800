/*
 * Maps nodes to lines and back. line takes a node's recorded source line, or else counts the line
 * ends before its name attribute in the text; node runs line over the whole tree to find the
 * closest node starting at or before a given line.
 */
#include "XSDComposer/State/SourceNavigator.h"

#include <algorithm>

namespace XSDComposer {

std::optional<std::int64_t> SourceNavigator::line(const SchemaNodeViewModel& node, std::string_view text) {
    if (auto line = node.sourceLine()) return line;
    if (node.name().empty()) return std::nullopt;
    // Example: a node named Order looks for name="Order", and the first occurrence counts even if
    // another element carries it.
    const std::string attribute = "name=\"" + node.name() + "\"";
    const auto found = text.find(attribute);
    if (found == std::string_view::npos) return std::nullopt;
    // The parser counts a carriage return and line feed, or a lone carriage return,
    // as one line end; so does this count, so both roads give one line.
    std::int64_t line = 1;
    for (std::size_t index = 0; index < found; ++index) {
        if (text[index] == '\n') {
            ++line;
        } else if (text[index] == '\r') {
            ++line;
            if (index + 1 < found && text[index + 1] == '\n') ++index;
        }
    }
    return line;
}

SchemaNodeRef SourceNavigator::node(std::int64_t line, std::string_view text, const std::vector<SchemaNodeRef>& nodes) {
    SchemaNodeRef best;
    // Lines count from 1, so 0 means that no node has been found yet.
    std::int64_t bestLine = 0;
    std::vector<const SchemaNodeRef*> pending;
    // Pushed in reverse so that the stack pops them in order, giving a depth-first walk with each
    // parent before its children.
    for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) pending.push_back(&*node);
    while (!pending.empty()) {
        const SchemaNodeRef& node = *pending.back();
        pending.pop_back();
        // Strictly greater, so on a tie the node met first is kept.
        if (auto nodeLine = SourceNavigator::line(*node, text); nodeLine && *nodeLine <= line && *nodeLine > bestLine) {
            best = node;
            bestLine = *nodeLine;
        }
        const auto& children = node->children();
        for (auto child = children.rbegin(); child != children.rend(); ++child) pending.push_back(&*child);
    }
    return best;
}

} // namespace XSDComposer
