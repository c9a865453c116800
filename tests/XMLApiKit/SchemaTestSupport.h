#pragma once

#include "XMLApiKit/XMLDOMParser.h"
#include "XMLApiKit/XSDParser.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace XMLApiKit {
inline void PrintTo(const XSDParserError& error, std::ostream* os) { *os << error.description(); }
inline void PrintTo(const XSDOccurrence& occurrence, std::ostream* os) {
    if (occurrence.isUnbounded())
        *os << "unbounded";
    else
        *os << "bounded(" << *occurrence.bound() << ")";
}
} // namespace XMLApiKit

namespace vimbo_test {

// A schema document around the given declarations, with the usual "xs" binding.
inline std::string xsd(std::string_view declarations) {
    return "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">" + std::string(declarations) + "</xs:schema>";
}

// The schema error a parse throws, or nothing when it succeeds.
inline std::optional<XMLApiKit::XSDParserError> schemaError(std::string_view text) {
    try {
        XMLApiKit::XSDParser::parse(text);
    } catch (const XMLApiKit::XSDParserError& error) {
        return error;
    }
    return std::nullopt;
}

// The root element of a parsed text.
inline XMLApiKit::XMLElementRef rootOf(std::string_view text) { return XMLApiKit::XMLDOMParser::parse(text).root; }

// An element's child nodes as names: elements by their name, other nodes as "#text",
// "#comment", "#cdata" or "#pi".
inline std::vector<std::string> childNames(const XMLApiKit::XMLElement& element) {
    std::vector<std::string> names;
    for (const auto& child : element.children()) {
        switch (child.kind()) {
        case XMLApiKit::XMLNode::Kind::element: names.push_back(child.element()->name()); break;
        case XMLApiKit::XMLNode::Kind::text: names.push_back("#text"); break;
        case XMLApiKit::XMLNode::Kind::comment: names.push_back("#comment"); break;
        case XMLApiKit::XMLNode::Kind::cdata: names.push_back("#cdata"); break;
        case XMLApiKit::XMLNode::Kind::processingInstruction: names.push_back("#pi"); break;
        }
    }
    return names;
}

// The schema model of a text with every source position zeroed, so that models of
// differently laid out texts compare by their content alone.
inline XMLApiKit::XMLSchema modelWithoutPositions(std::string_view text) {
    auto document = XMLApiKit::XMLDOMParser::parse(text);
    std::vector<XMLApiKit::XMLElement*> pending{document.root.get()};
    while (!pending.empty()) {
        auto* element = pending.back();
        pending.pop_back();
        element->setRange({});
        for (const auto& child : element->children())
            if (auto* e = child.asElement()) pending.push_back(e);
    }
    return XMLApiKit::XSDParser::parse(document);
}

} // namespace vimbo_test
