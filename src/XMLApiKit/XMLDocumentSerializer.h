#pragma once

#include "XMLApiKit/XMLDocument.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace XMLApiKit {

// Writes a tree back as text. The composer writes every schema change through it, so
// its output is what a schema looks like after the first visual edit: attributes in
// name order, one construct per line in element content, the chosen indentation.
//
// Text is never altered to suit the layout: an element with text among element
// children (mixed content) is written exactly inline, whatever the indent, and the
// white-space-only text between element children is replaced by the layout's own
// line breaks. White space without a line break counts as text, since it is the blank
// between two inline elements. So writing, parsing and writing again gives the same
// text.
//
// What a reader reads from the text is the tree: the references the tree keeps as
// written (see ReferenceOffsets) are written as references, every other "&" as
// "&amp;", and characters a reader would normalise as character references.
//
// A tree of any depth is written without recursion, and past 32 levels lines are
// indented no further, so the text grows with the tree, not with its depth squared.
class XMLDocumentSerializer {
public:
    struct Options {
        std::string indent;     // one level; empty means no line structure inside elements
        std::string lineEnding; // between lines; may be empty
        bool sortAttributes = false; // attributes are always written in name order
        bool includeXMLDeclaration = false;

        friend bool operator==(const Options&, const Options&) = default;
    };

    XMLDocumentSerializer() = delete;

    // The declaration (when asked for and the document has a version or an encoding),
    // what stood before the root (or the processing instructions of a document built
    // in code), the root, and what stood after it. No line ending follows the last
    // character.
    static std::string serialize(const XMLDocument& document, const Options& options);

    // One element and everything in it, starting with its indentation for `depth`.
    static std::string writeElement(const XMLElement& element, const Options& options, std::size_t depth);

    // Character data, as element content or as an attribute value between either kind
    // of quotation mark, written so that a reader reads back exactly `text`: "&" at the
    // offsets in `references` begins a reference kept as written and stays one, every
    // other "&" is an ampersand, and "<", ">", the quotation marks and the characters a
    // reader would normalise (a carriage return; in a value a tab and a line feed too)
    // are written as references.
    static void appendEscaped(std::string& out, std::string_view text, const ReferenceOffsets& references,
                              bool inAttribute);
    static std::string escaped(std::string_view text, bool inAttribute, const ReferenceOffsets& references = {});
};

} // namespace XMLApiKit
