#pragma once

#include "XMLApiKit/XMLSchema.h"
#include "XMLApiKit/XSDAttributeNode.h"
#include "XMLApiKit/XSDCompositorOperations.h"
#include "XMLApiKit/XSDNodeSupport.h"

namespace XMLApiKit {

class XSDElementNode;

// One complex type definition ("complexType": global or inline), read and changed
// in place: its flags, its content kind and derivation, and the compositor (sequence,
// choice or all) that holds its particles (XSDCompositorOperations).
//
// A derived type keeps its compositor in its derivation element (the extension or
// restriction of its complexContent, else of its simpleContent); any other type in
// the type element itself. That element is the content container.
class XSDComplexTypeNode : public XSDComponentNode<XSDComplexTypeNode>,
                           public XSDCompositorOperations<XSDComplexTypeNode> {
public:
    static constexpr std::string_view compositorContainer = "type";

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

    // The first compositor of that kind in the content container, or null.
    XMLElementRef compositorElement(XSDCompositorKind kind) const;
    // The compositor of that kind, made when the type has no content model yet (it
    // goes before the attribute declarations). A type never gets two models: one that
    // already has another compositor or a group reference, has simple content, or
    // has complex content without a derivation is refused.
    CompositorEdit addCompositor(XSDCompositorKind kind);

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
