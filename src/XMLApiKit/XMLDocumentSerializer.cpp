#include "XMLApiKit/XMLDocumentSerializer.h"

#include "XMLApiKit/XMLDOMParser.h"

#include <algorithm>
#include <vector>

namespace XMLApiKit {

namespace {

using Options = XMLDocumentSerializer::Options;

bool isXMLWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool isWhitespaceOnly(const XMLNode& node) {
    return node.kind() == XMLNode::Kind::text && std::all_of(node.string().begin(), node.string().end(), isXMLWhitespace);
}

// Whether an ampersand of the tree stands for a reference and is written as it is.
// The parser decodes the five predefined references and keeps every other one as
// written, so "&#160;" or "&name;" in a tree is a reference, while "&lt;" in a tree
// can only have come from "&amp;lt;".
bool isKeptReference(std::string_view text) {
    if (!XMLDOMParser::startsWithReference(text)) return false;
    for (std::string_view predefined : {"&lt;", "&gt;", "&amp;", "&quot;", "&apos;"})
        if (text.starts_with(predefined)) return false;
    return true;
}

void appendEscaped(std::string& out, std::string_view text, bool inAttribute) {
    const char* specials = inAttribute ? "&<>\"'" : "&<>";
    std::size_t copied = 0;
    for (std::size_t at = text.find_first_of(specials); at != std::string_view::npos;
         at = text.find_first_of(specials, at + 1)) {
        out.append(text, copied, at - copied);
        copied = at + 1;
        switch (text[at]) {
        case '&':
            if (isKeptReference(text.substr(at)))
                out.push_back('&');
            else
                out += "&amp;";
            break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += "&apos;"; break;
        }
    }
    out.append(text, copied);
}

void appendIndentation(std::string& out, const Options& options, std::size_t depth) {
    for (std::size_t i = 0; i < depth; ++i) out += options.indent;
}

void appendInstruction(std::string& out, const ProcessingInstruction& instruction) {
    out += "<?";
    out += instruction.target;
    if (instruction.data) {
        out.push_back(' ');
        out += *instruction.data;
    }
    out += "?>";
}

// Any child but an element, as it is written.
void appendLeaf(std::string& out, const XMLNode& node) {
    switch (node.kind()) {
    case XMLNode::Kind::text: appendEscaped(out, node.string(), false); break;
    case XMLNode::Kind::comment: out += "<!--" + node.string() + "-->"; break;
    case XMLNode::Kind::cdata: out += "<![CDATA[" + node.string() + "]]>"; break;
    case XMLNode::Kind::processingInstruction: appendInstruction(out, node.processingInstruction()); break;
    case XMLNode::Kind::element: break;
    }
}

// Element content gets one line per child; text anywhere among the children makes the
// content mixed, and mixed content is written as it stands.
bool usesLineLayout(const XMLElement& element, const Options& options) {
    if (options.indent.empty()) return false;
    bool hasNonText = false;
    for (const XMLNode& child : element.children()) {
        if (child.kind() == XMLNode::Kind::text) {
            if (!isWhitespaceOnly(child)) return false;
        } else {
            hasNonText = true;
        }
    }
    return hasNonText;
}

void appendElement(std::string& out, const XMLElement& top, const Options& options, std::size_t topDepth) {
    struct Open {
        const XMLElement* element;
        std::size_t depth;
        std::size_t nextChild;
        bool lineLayout;
    };
    std::vector<Open> open;

    // Writes the start tag; leaves an element with children open. Inside mixed
    // content nothing is indented, since indentation there would become text.
    auto start = [&](const XMLElement& element, std::size_t depth, bool insideMixedContent) {
        if (!insideMixedContent) appendIndentation(out, options, depth);
        out.push_back('<');
        out += element.name();
        for (const auto& [name, value] : element.attributes()) {
            out.push_back(' ');
            out += name;
            out += "=\"";
            appendEscaped(out, value, true);
            out.push_back('"');
        }
        if (element.children().empty()) {
            out += "/>";
            return;
        }
        out.push_back('>');
        open.push_back({&element, depth, 0, !insideMixedContent && usesLineLayout(element, options)});
    };

    start(top, topDepth, false);
    while (!open.empty()) {
        Open& current = open.back();
        const auto& children = current.element->children();
        if (current.nextChild == children.size()) {
            if (current.lineLayout) {
                out += options.lineEnding;
                appendIndentation(out, options, current.depth);
            }
            out += "</";
            out += current.element->name();
            out.push_back('>');
            open.pop_back();
            continue;
        }
        const XMLNode& child = children[current.nextChild++];
        const std::size_t childDepth = current.depth + 1;
        const bool lineLayout = current.lineLayout;
        if (lineLayout) {
            if (isWhitespaceOnly(child)) continue; // the line breaks stand in for it
            out += options.lineEnding;
        }
        if (const XMLElement* element = child.asElement()) {
            start(*element, childDepth, !lineLayout); // may grow `open`: `current` is stale after it
        } else {
            if (lineLayout) appendIndentation(out, options, childDepth);
            appendLeaf(out, child);
        }
    }
}

} // namespace

std::string XMLDocumentSerializer::serialize(const XMLDocument& document, const Options& options) {
    std::string out;
    if (options.includeXMLDeclaration && (document.version || document.encoding)) {
        out += "<?xml";
        if (document.version) out += " version=\"" + *document.version + "\"";
        if (document.encoding) out += " encoding=\"" + *document.encoding + "\"";
        if (document.standalone) out += std::string(" standalone=\"") + (*document.standalone ? "yes" : "no") + "\"";
        out += "?>";
        out += options.lineEnding;
    }
    if (!document.prolog.empty()) {
        out += document.prolog;
        out += options.lineEnding;
    } else {
        for (const auto& instruction : document.processingInstructions) {
            appendInstruction(out, instruction);
            out += options.lineEnding;
        }
    }
    if (document.root) appendElement(out, *document.root, options, 0);
    if (!document.epilog.empty()) {
        out += options.lineEnding;
        out += document.epilog;
    }
    return out;
}

std::string XMLDocumentSerializer::writeElement(const XMLElement& element, const Options& options, std::size_t depth) {
    std::string out;
    appendElement(out, element, options, depth);
    return out;
}

} // namespace XMLApiKit
