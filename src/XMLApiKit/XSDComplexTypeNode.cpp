#include "XMLApiKit/XSDComplexTypeNode.h"

#include "XMLApiKit/XSDElementNode.h"

namespace XMLApiKit {

namespace {
using ContentKind = XSDComplexTypeNode::ContentKind;
using DerivationKind = XSDComplexTypeNode::DerivationKind;
} // namespace

XSDComplexTypeNode XSDComplexTypeNode::make(std::optional<std::string> name, std::string_view prefix) {
    return makeNamedComponent(std::move(name), prefix, "complexType");
}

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

XMLElement& XSDComplexTypeNode::contentContainer() const {
    auto derived = derivation();
    return derived ? *derived->element : *element();
}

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

void XSDComplexTypeNode::setDerivation(DerivationKind kind, std::string base) {
    auto content = contentKind();
    if (!content) return;
    auto contentElement = firstChildNamed(*element(), childName(keywordText(*content)));
    auto extensionName = childName(keywordText(DerivationKind::extension));
    auto restrictionName = childName(keywordText(DerivationKind::restriction));
    auto current = firstChildNamed(*contentElement, extensionName);
    if (!current) current = firstChildNamed(*contentElement, restrictionName);
    std::vector<XMLNode> kept = current ? current->children() : std::vector<XMLNode>{};
    removeChildrenNamed(*contentElement, {extensionName, restrictionName});
    contentElement->children().push_back(XMLNode::element(
        makeXSDElement(childName(keywordText(kind)), StringDictionary{{"base", std::move(base)}}, std::move(kept))));
}

XMLElementRef XSDComplexTypeNode::sequenceElement() const {
    return firstChildNamed(contentContainer(), childName("sequence"));
}

XMLElementRef XSDComplexTypeNode::choiceElement() const {
    return firstChildNamed(contentContainer(), childName("choice"));
}

XMLElementRef XSDComplexTypeNode::compositor(std::string_view localName) {
    auto derived = derivation();
    // Simple content has no particles, and a content element without derivation is
    // the type's model already: neither gets a compositor beside it.
    bool mayAdd = derived ? derived->content == ContentKind::complexContent : !contentKind();
    if (!mayAdd) return firstChildNamed(contentContainer(), childName(localName));
    return findOrAddCompositor(contentContainer(), prefix(), localName);
}

void XSDComplexTypeNode::appendToSequence(const XSDElementNode& node) {
    appendToCompositor(compositor("sequence").get(), node.element());
}

void XSDComplexTypeNode::appendToChoice(const XSDElementNode& node) {
    appendToCompositor(compositor("choice").get(), node.element());
}

} // namespace XMLApiKit
