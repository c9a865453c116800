/*
 * Reads and edits a complex type's content kind, derivation and compositor by walking the type
 * element on every call; nothing is cached. derivation() finds the extension or restriction
 * element, and contentContainer, derivationKind, baseType and setBaseType all build on it.
 * addCompositor checks that result and contentKind, then hands the container to
 * findOrAddCompositor.
 */
#include "XMLApiKit/XSDComplexTypeNode.h"

namespace XMLApiKit {

namespace {
using ContentKind = XSDComplexTypeNode::ContentKind;
using DerivationKind = XSDComplexTypeNode::DerivationKind;
} // namespace

XSDComplexTypeNode XSDComplexTypeNode::make(std::optional<std::string> name, std::string_view prefix) {
    return makeNamedComponent(std::move(name), prefix, "complexType");
}

// complexContent is tried before simpleContent, and extension before restriction. A content
// element with neither derivation child is skipped and the next content kind is tried, so a
// complexContent with no derivation can still yield a simpleContent one.
std::optional<XSDComplexTypeNode::Derivation> XSDComplexTypeNode::derivation() const {
    for (auto content : {ContentKind::complexContent, ContentKind::simpleContent}) {
        auto contentElement = firstChildNamed(*element(), childName(keywordText(content)));
        if (!contentElement) continue;
        for (auto kind : {DerivationKind::extension, DerivationKind::restriction})
            if (auto derived = firstChildNamed(*contentElement, childName(keywordText(kind))))
                return Derivation{std::move(derived), content, kind};
    }
    return std::nullopt;
}

// Without a derivation the type element itself is the container, so compositors of a plain type
// sit directly under complexType.
XMLElement& XSDComplexTypeNode::contentContainer() const {
    auto derived = derivation();
    return derived ? *derived->element : *element();
}

// Only the presence of a content child is checked; whether it holds a derivation is not.
std::optional<ContentKind> XSDComplexTypeNode::contentKind() const {
    for (auto content : {ContentKind::complexContent, ContentKind::simpleContent})
        if (firstChildNamed(*element(), childName(keywordText(content)))) return content;
    return std::nullopt;
}

std::optional<DerivationKind> XSDComplexTypeNode::derivationKind() const {
    auto derived = derivation();
    return derived ? std::optional(derived->kind) : std::nullopt;
}

std::optional<std::string> XSDComplexTypeNode::baseType() const {
    auto derived = derivation();
    return derived ? attributeValue(*derived->element, "base") : std::nullopt;
}

void XSDComplexTypeNode::setBaseType(std::optional<std::string> base) {
    if (auto derived = derivation()) setAttributeValue(*derived->element, "base", std::move(base));
}

// For example, a complexContent holding <xs:restriction base="a"><xs:sequence/></xs:restriction>
// becomes <xs:extension base="b"><xs:sequence/></xs:extension> after setDerivation(extension,
// "b"). The old element's other attributes are dropped. When both content children exist,
// contentKind picks complexContent.
void XSDComplexTypeNode::setDerivation(DerivationKind kind, std::string base) {
    auto content = contentKind();
    if (!content) return;
    auto contentElement = firstChildNamed(*element(), childName(keywordText(*content)));
    auto extensionName = childName(keywordText(DerivationKind::extension));
    auto restrictionName = childName(keywordText(DerivationKind::restriction));
    // When both derivation children exist, only the extension's children are carried over.
    auto current = firstChildNamed(*contentElement, extensionName);
    if (!current) current = firstChildNamed(*contentElement, restrictionName);
    std::vector<XMLNode> kept = current ? current->children() : std::vector<XMLNode>{};
    // Every extension and restriction child is removed, not only the one copied, and the new one
    // is appended as the content element's last child.
    removeChildrenNamed(*contentElement, {extensionName, restrictionName});
    contentElement->children().push_back(XMLNode::element(
        makeXSDElement(childName(keywordText(kind)), StringDictionary{{"base", std::move(base)}}, std::move(kept))));
}

XMLElementRef XSDComplexTypeNode::compositorElement(XSDCompositorKind kind) const {
    return firstChildNamed(contentContainer(), childName(keywordText(kind)));
}

CompositorEdit XSDComplexTypeNode::addCompositor(XSDCompositorKind kind) {
    using Refusal = CompositorEdit::Refusal;
    if (auto derived = derivation()) {
        // A simple-content derivation cannot hold a compositor.
        if (derived->content == ContentKind::simpleContent) return CompositorEdit::refused(Refusal::simpleContent, place(kind));
    } else if (auto content = contentKind()) {
        // A content element without derivation is the type's model already.
        return CompositorEdit::refused(
            *content == ContentKind::simpleContent ? Refusal::simpleContent : Refusal::noDerivation, place(kind));
    }
    // The remaining cases are a complexContent derivation or a type with no content element.
    // findOrAddCompositor still refuses when another model is already in the container.
    return findOrAddCompositor(contentContainer(), prefix(), place(kind));
}

} // namespace XMLApiKit
