#pragma once

// A tree's content as comparable text: one line per node, indented by depth, without
// source ranges. Comparing two of these shows the first differing node in a test
// failure, which a failed tree equality does not. Adjacent text nodes count as one
// text, since no XML text can keep them apart (an empty CDATA section between them
// leaves no node).

#include "XMLApiKit/XMLElement.h"

#include <string>
#include <string_view>
#include <vector>

namespace vimbo_test {

enum class TextRule {
    exact,          // texts as they are
    dropWhitespace, // white-space-only texts left out, the rest as they are
    collapse,       // white-space-only texts left out, white-space runs in the rest made one blank, ends trimmed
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

// The text with each reference the tree keeps as written between braces, so that
// "&nbsp;" written as a reference and the same letters read from "&amp;nbsp;" differ.
inline std::string markedText(const std::string& text, const XMLApiKit::ReferenceOffsets& references) {
    std::string out;
    std::size_t copied = 0;
    for (std::size_t at : references) {
        std::size_t end = text.find(';', at);
        if (at < copied || end == std::string::npos) continue;
        out.append(text, copied, at - copied);
        out += "{" + text.substr(at, end + 1 - at) + "}";
        copied = end + 1;
    }
    out.append(text, copied);
    return out;
}

inline std::string treeContent(const XMLApiKit::XMLElement& root, TextRule rule = TextRule::exact) {
    using XMLApiKit::XMLNode;
    std::string out;
    // Lines still to write, last first: a finished line, or an element to open.
    struct Pending {
        const XMLApiKit::XMLElement* element;
        std::string line;
        std::size_t depth;
    };
    std::vector<Pending> pending{{&root, {}, 0}};
    auto textLine = [&](const std::string& text) -> std::string {
        if (rule != TextRule::exact && collapseWhitespace(text).empty()) return {};
        return "text[" + (rule == TextRule::collapse ? collapseWhitespace(text) : text) + "]";
    };
    while (!pending.empty()) {
        Pending next = std::move(pending.back());
        pending.pop_back();
        const std::string indent(next.depth, ' ');
        if (!next.element) {
            out += indent + next.line + "\n";
            continue;
        }
        const auto& e = *next.element;
        out += indent + "<" + e.name();
        if (e.namespaceURI()) out += " {" + *e.namespaceURI() + "}";
        for (const auto& [name, value] : e.attributes())
            out += " " + name + "=[" + markedText(value, e.attributeReferences(name)) + "]";
        out += ">\n";

        std::vector<Pending> children;
        std::string text;
        bool inText = false;
        auto endText = [&] {
            if (inText) {
                if (std::string line = textLine(text); !line.empty()) children.push_back({nullptr, line, next.depth + 1});
            }
            text.clear();
            inText = false;
        };
        for (const XMLNode& child : e.children()) {
            if (child.kind() == XMLNode::Kind::text) {
                // Where the formatter may break lines, the place between two texts may
                // become white space (an empty CDATA section there leaves no node).
                if (inText && rule == TextRule::collapse) text += ' ';
                text += markedText(child.string(), child.references());
                inText = true;
                continue;
            }
            endText();
            switch (child.kind()) {
            case XMLNode::Kind::element: children.push_back({child.element().get(), {}, next.depth + 1}); break;
            case XMLNode::Kind::comment: children.push_back({nullptr, "comment[" + child.string() + "]", next.depth + 1}); break;
            case XMLNode::Kind::cdata: children.push_back({nullptr, "cdata[" + child.string() + "]", next.depth + 1}); break;
            case XMLNode::Kind::processingInstruction: {
                const auto& instruction = child.processingInstruction();
                children.push_back(
                    {nullptr, "pi[" + instruction.target + "|" + instruction.data.value_or("") + "]", next.depth + 1});
                break;
            }
            case XMLNode::Kind::text: break;
            }
        }
        endText();
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(std::move(*it));
    }
    return out;
}

} // namespace vimbo_test
