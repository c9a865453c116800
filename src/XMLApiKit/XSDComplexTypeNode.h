#pragma once

#include "XMLApiKit/XMLSchema.h"
#include "XMLApiKit/XSDAttributeNode.h"
#include "XMLApiKit/XSDNodeSupport.h"

namespace XMLApiKit {

class XSDElementNode;

// One complex type definition ("complexType": global or inline), read and changed
// in place: its flags, its content kind and derivation, and the sequence and choice
// compositors that hold its particles.
//
// A derived type keeps its compositors in its derivation element (the extension or
// restriction of its complexContent, else of its simpleContent); any other type in
// the type element itself. That element is the content container.
class XSDComplexTypeNode : public XSDComponentNode<XSDComplexTypeNode> {
public:
    enum class ContentKind { complexContent, simpleContent };
    enum class DerivationKind { extension, restriction };

    using XSDComponentNode::XSDComponentNode;

    // A new, detached p:complexType, with "name" only when given (an inline type has none).
    static XSDComplexTypeNode make(std::optional<std::string> name, std::string_view prefix);

    bool isAbstract() const { return boolAttribute(*element(), "abstract"); }
    void setAbstract(bool value) { setBoolAttribute(*element(), "abstract", value); }
    bool isMixed() const { return boolAttribute(*element(), "mixed"); }
    void setMixed(bool value) { setBoolAttribute(*element(), "mixed", value); }

    // complexContent when the type has such a child, else simpleContent when it has
    // that one, else none.
    std::optional<ContentKind> contentKind() const;
    std::optional<DerivationKind> derivationKind() const;
    // "base" of the derivation element; without one, reads absent and writes nothing.
    std::optional<std::string> baseType() const;
    void setBaseType(std::optional<std::string> base);
    // Replaces the derivation of the content element with a new extension or
    // restriction holding the old one's children and only "base". A type without
    // content element is left alone.
    void setDerivation(DerivationKind kind, std::string base);

    // The first compositor of each kind in the content container.
    XMLElementRef sequenceElement() const;
    XMLElementRef choiceElement() const;
    // Their element children; absent without the compositor.
    std::optional<std::vector<XMLElementRef>> sequenceChildren() const { return compositorElements(sequenceElement()); }
    std::optional<std::vector<XMLElementRef>> choiceChildren() const { return compositorElements(choiceElement()); }

    // The compositor of that kind, made when the type has no content model yet (it
    // goes before the attribute declarations). A type never gets two models: when it
    // already has another compositor or a group reference, or has simple content,
    // nothing is made and the result is null.
    XMLElementRef addSequence() { return compositor("sequence"); }
    XMLElementRef addChoice() { return compositor("choice"); }

    // Compositor edits; appending makes the compositor as above, the others change
    // nothing without it.
    void appendToSequence(const XSDElementNode& node);
    void removeFromSequence(const XMLElementRef& element) { removeFromCompositor(sequenceElement().get(), element.get()); }
    void setSequenceElements(const std::vector<XMLElementRef>& elements) {
        setCompositorElements(sequenceElement().get(), elements);
    }
    void appendToChoice(const XSDElementNode& node);
    void removeFromChoice(const XMLElementRef& element) { removeFromCompositor(choiceElement().get(), element.get()); }
    void setChoiceElements(const std::vector<XMLElementRef>& elements) {
        setCompositorElements(choiceElement().get(), elements);
    }

    // The attribute declarations written directly in the type element.
    std::vector<XSDAttributeNode> attributes() const { return wrappedChildren<XSDAttributeNode>("attribute"); }

private:
    struct Derivation {
        XMLElementRef element;
        ContentKind content;
        DerivationKind kind;
    };
    std::optional<Derivation> derivation() const;
    XMLElement& contentContainer() const;
    XMLElementRef compositor(std::string_view localName);
};

namespace detail {
template <> struct KeywordTexts<XSDComplexTypeNode::ContentKind> {
    static constexpr std::array<std::string_view, 2> texts{"complexContent", "simpleContent"};
};
template <> struct KeywordTexts<XSDComplexTypeNode::DerivationKind> {
    static constexpr std::array<std::string_view, 2> texts{"extension", "restriction"};
};
} // namespace detail

} // namespace XMLApiKit
