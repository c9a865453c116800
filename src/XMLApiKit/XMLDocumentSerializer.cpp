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

// Past this depth lines are indented no further: indentation that grows with depth
// makes the text grow with the square of it, and no one reads a nesting this deep by
// its indentation anyway.
constexpr std::size_t maximumIndentationDepth = 32;

void appendIndentation(std::string& out, const Options& options, std::size_t depth) {
    for (std::size_t i = 0; i < std::min(depth, maximumIndentationDepth); ++i) out += options.indent;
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
    case XMLNode::Kind::text: XMLDocumentSerializer::appendEscaped(out, node.string(), node.references(), false); break;
    case XMLNode::Kind::comment: out += "<!--" + node.string() + "-->"; break;
    case XMLNode::Kind::cdata: out += "<![CDATA[" + node.string() + "]]>"; break;
    case XMLNode::Kind::processingInstruction: appendInstruction(out, node.processingInstruction()); break;
    case XMLNode::Kind::element: break;
    }
}

// White space that stands for itself: blanks or tabs, with no line break among them.
bool isInlineWhitespace(const XMLNode& node) {
    return !node.string().empty() && node.string().find_first_of("\n\r") == std::string::npos;
}

// Element content gets one line per child; text anywhere among the children makes the
// content mixed, and mixed content is written as it stands. White space with no line
// break in it counts as text: it is how a blank between two inline elements is
// written ("<b>x</b> <i>y</i>"), while the white space of a layout always breaks the
// line.
bool usesLineLayout(const XMLElement& element, const Options& options) {
    if (options.indent.empty()) return false;
    bool hasNonText = false;
    for (const XMLNode& child : element.children()) {
        if (child.kind() == XMLNode::Kind::text) {
            if (!isWhitespaceOnly(child) || isInlineWhitespace(child)) return false;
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
            XMLDocumentSerializer::appendEscaped(out, value, element.attributeReferences(name), true);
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

// A carriage return, and in an attribute value a tab or line feed, is written as a
// character reference, since a reader would turn it into a line feed or a blank.
void XMLDocumentSerializer::appendEscaped(std::string& out, std::string_view text, const ReferenceOffsets& references,
                                          bool inAttribute) {
    auto special = [inAttribute](char c) {
        switch (c) {
        case '&': case '<': case '>': case '\r': return true;
        case '"': case '\'': case '\t': case '\n': return inAttribute;
        default: return false;
        }
    };
    auto reference = references.begin();
    std::size_t copied = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (!special(text[at])) continue;
        out.append(text, copied, at - copied);
        copied = at + 1;
        switch (text[at]) {
        case '&': {
            while (reference != references.end() && *reference < at) ++reference;
            std::size_t length = reference != references.end() && *reference == at
                                     ? XMLDOMParser::referenceLength(text.substr(at))
                                     : 0;
            if (length == 0) {
                out += "&amp;";
            } else {
                out.append(text, at, length);
                copied = at + length;
                at = copied - 1;
            }
            break;
        }
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        default: out += "&#13;"; break;
        }
    }
    out.append(text, copied);
}

std::string XMLDocumentSerializer::escaped(std::string_view text, bool inAttribute, const ReferenceOffsets& references) {
    std::string out;
    out.reserve(text.size());
    appendEscaped(out, text, references, inAttribute);
    return out;
}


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
