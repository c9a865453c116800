/*
 * Builds child nodes and reads them back. Text with kept references is boxed in a shared immutable
 * record, while plain text is stored inline. kind() reports text for both, so string() and
 * references() look at whichever form is present. Accessors asked about a kind that lacks a value
 * return references to file-level empty objects.
 */
#include "XMLApiKit/XMLNode.h"

#include "XMLApiKit/XMLElement.h"

namespace XMLApiKit {

namespace {
const std::string emptyString;
const XMLElementRef noElement;
const ReferenceOffsets noReferences;
} // namespace

XMLNode XMLNode::element(XMLElementRef element) { return XMLNode(Payload(std::in_place_index<0>, std::move(element))); }
XMLNode XMLNode::text(std::string text) { return XMLNode(Payload(Text{std::move(text)})); }
XMLNode XMLNode::text(std::string text, ReferenceOffsets references) {
    // Empty offsets make plain inline text, so a text node is boxed only when it really holds
    // references.
    if (references.empty()) return XMLNode::text(std::move(text));
    auto referencing = std::make_shared<const ReferencingText>(ReferencingText{std::move(text), std::move(references)});
    return XMLNode(Payload(std::move(referencing)));
}
XMLNode XMLNode::comment(std::string text) { return XMLNode(Payload(Comment{std::move(text)})); }
XMLNode XMLNode::cdata(std::string text) { return XMLNode(Payload(CData{std::move(text)})); }
XMLNode XMLNode::processingInstruction(ProcessingInstruction instruction) {
    return XMLNode(Payload(std::make_shared<const ProcessingInstruction>(std::move(instruction))));
}

const XMLElementRef& XMLNode::element() const {
    const auto* e = std::get_if<XMLElementRef>(&payload_);
    return e ? *e : noElement;
}

const std::string& XMLNode::string() const {
    // The boxed form is checked first because kind() reports text for it, and std::get<Text> would
    // throw bad_variant_access on it.
    if (const auto* referencing = std::get_if<ReferencingTextRef>(&payload_)) return (*referencing)->value;
    switch (kind()) {
    case Kind::text: return std::get<Text>(payload_).value;
    case Kind::comment: return std::get<Comment>(payload_).value;
    case Kind::cdata: return std::get<CData>(payload_).value;
    default: return emptyString;
    }
}

const ReferenceOffsets& XMLNode::references() const {
    const auto* referencing = std::get_if<ReferencingTextRef>(&payload_);
    return referencing ? (*referencing)->references : noReferences;
}

// std::get throws bad_variant_access for any other kind.
const ProcessingInstruction& XMLNode::processingInstruction() const { return *std::get<Instruction>(payload_); }

bool operator==(const XMLNode& a, const XMLNode& b) {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
    case XMLNode::Kind::element: return *a.element() == *b.element();
    case XMLNode::Kind::processingInstruction: return a.processingInstruction() == b.processingInstruction();
    // References are part of the comparison: "&nbsp;" kept as a reference differs from the same
    // characters read from "&amp;nbsp;".
    case XMLNode::Kind::text: return a.string() == b.string() && a.references() == b.references();
    default: return a.string() == b.string();
    }
}

} // namespace XMLApiKit
