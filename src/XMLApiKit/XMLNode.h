#pragma once

#include "XMLApiKit/ProcessingInstruction.h"

#include <memory>
#include <string>
#include <variant>

namespace XMLApiKit {

class XMLElement;
using XMLElementRef = std::shared_ptr<XMLElement>;

// One child of an element. Element children are shared references; everything else
// is a value.
class XMLNode {
public:
    enum class Kind : unsigned char { element, text, comment, cdata, processingInstruction };

    static XMLNode element(XMLElementRef element);
    static XMLNode text(std::string text);
    static XMLNode comment(std::string text);
    static XMLNode cdata(std::string text);
    static XMLNode processingInstruction(ProcessingInstruction instruction);

    Kind kind() const { return static_cast<Kind>(payload_.index()); }
    bool isElement() const { return kind() == Kind::element; }

    // The element of an element node, null for every other kind.
    const XMLElementRef& element() const;
    XMLElement* asElement() const { return isElement() ? element().get() : nullptr; }
    // The string of a text, comment or CDATA node; empty for the other kinds.
    const std::string& string() const;
    // The instruction of a processing-instruction node; precondition: that kind.
    const ProcessingInstruction& processingInstruction() const;

    // Elements compare as whole trees.
    friend bool operator==(const XMLNode& a, const XMLNode& b);

private:
    struct Text { std::string value; };
    struct Comment { std::string value; };
    struct CData { std::string value; };
    // Boxed so that the common kinds keep the node small; the instruction is never
    // changed in place, so sharing it between copies is safe.
    using Instruction = std::shared_ptr<const ProcessingInstruction>;
    using Payload = std::variant<XMLElementRef, Text, Comment, CData, Instruction>;

    friend class XMLElement; // takes child elements out when a tree is torn down
    explicit XMLNode(Payload payload) : payload_(std::move(payload)) {}
    Payload payload_;
};

} // namespace XMLApiKit
