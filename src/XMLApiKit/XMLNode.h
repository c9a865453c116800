#pragma once

#include "XMLApiKit/ProcessingInstruction.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace XMLApiKit {

class XMLElement;
using XMLElementRef = std::shared_ptr<XMLElement>;

// Byte offsets, in ascending order, of the "&" of every reference that a string of
// the tree holds as written, such as "&nbsp;" for an entity the reader does not
// expand. Every other "&" of such a string is an ampersand of the text itself, so the
// tree tells "&nbsp;" read from "&amp;nbsp;" from a reference written "&nbsp;".
using ReferenceOffsets = std::vector<std::size_t>;

// One child of an element. Element children are shared references; everything else
// is a value.
class XMLNode {
public:
    enum class Kind : unsigned char { element, text, comment, cdata, processingInstruction };

    static XMLNode element(XMLElementRef element);
    // Text in which every "&" is an ampersand of the text.
    static XMLNode text(std::string text);
    // Text holding references kept as written, at `references` (see ReferenceOffsets).
    static XMLNode text(std::string text, ReferenceOffsets references);
    static XMLNode comment(std::string text);
    static XMLNode cdata(std::string text);
    static XMLNode processingInstruction(ProcessingInstruction instruction);

    Kind kind() const {
        static constexpr Kind kinds[] = {Kind::element, Kind::text,                  Kind::comment,
                                         Kind::cdata,   Kind::processingInstruction, Kind::text};
        return kinds[payload_.index()];
    }
    bool isElement() const { return kind() == Kind::element; }

    // The element of an element node, null for every other kind.
    const XMLElementRef& element() const;
    XMLElement* asElement() const { return isElement() ? element().get() : nullptr; }
    // The string of a text, comment or CDATA node; empty for the other kinds.
    const std::string& string() const;
    // The references a text node holds as written; empty for every other node.
    const ReferenceOffsets& references() const;
    // The instruction of a processing-instruction node; precondition: that kind.
    const ProcessingInstruction& processingInstruction() const;

    // Elements compare as whole trees.
    friend bool operator==(const XMLNode& a, const XMLNode& b);

private:
    struct Text { std::string value; };
    struct Comment { std::string value; };
    struct CData { std::string value; };
    // Boxed so that the common kinds keep the node small; neither is ever changed in
    // place, so sharing one between copies is safe.
    using Instruction = std::shared_ptr<const ProcessingInstruction>;
    struct ReferencingText {
        std::string value;
        ReferenceOffsets references;
    };
    using ReferencingTextRef = std::shared_ptr<const ReferencingText>;
    // The alternatives stand in the order of Kind (see kind()); text with kept references
    // comes last and is of kind text too.
    using Payload = std::variant<XMLElementRef, Text, Comment, CData, Instruction, ReferencingTextRef>;

    friend class XMLElement; // takes child elements out when a tree is torn down
    explicit XMLNode(Payload payload) : payload_(std::move(payload)) {}
    Payload payload_;
};

} // namespace XMLApiKit
