#pragma once

// A tree's content as comparable text: one line per node, indented by depth, without
// source ranges. Comparing two of these shows the first differing node in a test
// failure, which a failed tree equality does not.

#include "XMLApiKit/XMLElement.h"

#include <string>
#include <string_view>
#include <vector>

namespace vimbo_test {

enum class TextRule {
    exact,          // text nodes as they are
    dropWhitespace, // white-space-only text nodes left out, the rest as they are
    collapse,       // white-space-only text nodes left out, white-space runs in the rest made one blank, ends trimmed
};

inline std::string collapseWhitespace(std::string_view text) {
    std::string out;
    bool pendingBlank = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            pendingBlank = !out.empty();
            continue;
        }
        if (pendingBlank) out.push_back(' ');
        pendingBlank = false;
        out.push_back(c);
    }
    return out;
}

inline std::string treeContent(const XMLApiKit::XMLElement& root, TextRule rule = TextRule::exact) {
    using XMLApiKit::XMLNode;
    std::string out;
    std::vector<std::pair<const XMLNode*, std::size_t>> pending;
    auto element = [&](const XMLApiKit::XMLElement& e, std::size_t depth) {
        out += std::string(depth, ' ') + "<" + e.name();
        if (e.namespaceURI()) out += " {" + *e.namespaceURI() + "}";
        for (const auto& [name, value] : e.attributes()) out += " " + name + "=[" + value + "]";
        out += ">\n";
        for (auto child = e.children().rbegin(); child != e.children().rend(); ++child)
            pending.emplace_back(&*child, depth + 1);
    };
    element(root, 0);
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        std::string indent(depth, ' ');
        switch (node->kind()) {
        case XMLNode::Kind::element: element(*node->element(), depth); break;
        case XMLNode::Kind::text: {
            std::string text = node->string();
            if (rule != TextRule::exact && collapseWhitespace(text).empty()) break;
            if (rule == TextRule::collapse) text = collapseWhitespace(text);
            out += indent + "text[" + text + "]\n";
            break;
        }
        case XMLNode::Kind::comment: out += indent + "comment[" + node->string() + "]\n"; break;
        case XMLNode::Kind::cdata: out += indent + "cdata[" + node->string() + "]\n"; break;
        case XMLNode::Kind::processingInstruction: {
            const auto& instruction = node->processingInstruction();
            out += indent + "pi[" + instruction.target + "|" + instruction.data.value_or("") + "]\n";
            break;
        }
        }
    }
    return out;
}

} // namespace vimbo_test
