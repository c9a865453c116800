/*
 * Finds and places the parts of XML Schema elements by prefixed name. The lookups find a complex
 * type's content holder, its model group, its attribute wildcard and its inline types. The
 * insertions put a new child where schema order allows it: before the first sibling that must
 * follow it, or right after the annotation. Every name is built from the prefix plus a local name
 * through xsdName, and is matched only against element children. The text helpers trim or check
 * values by Unicode scalar, and they return invalid UTF-8 unchanged or reject it.
 */
#include "XSDComposer/Operations/SchemaShape.h"

#include "Platform/Unicode.h"
#include "XMLApiKit/ScalarText.h"
#include "XMLApiKit/XMLName.h"
#include "XMLApiKit/XSDNodeSupport.h"

#include <algorithm>
#include <initializer_list>

namespace XSDComposer::SchemaShape {

using namespace XMLApiKit;

namespace {

// True when the node is an element whose name matches any of the local names under the prefix. An
// empty list gives false.
bool isOneOf(const XMLNode& node, std::string_view prefix, std::initializer_list<std::string_view> localNames) {
    return std::any_of(localNames.begin(), localNames.end(),
                       [&](std::string_view local) { return isElementNamed(node, xsdName(prefix, local)); });
}

// Inserts before the first child that has one of the names. With no such child the place is end(),
// so the child goes last. For example, with children annotation, sequence, attribute, anyAttribute
// and the names {anyAttribute, assert}, the new child lands between attribute and anyAttribute.
void insertBeforeFirst(XMLElement& parent, XMLElementRef child, std::string_view prefix,
                       std::initializer_list<std::string_view> localNames) {
    auto& children = parent.children();
    auto place = std::find_if(children.begin(), children.end(),
                              [&](const XMLNode& node) { return isOneOf(node, prefix, localNames); });
    children.insert(place, XMLNode::element(std::move(child)));
}

} // namespace

// Uses rfind, so only the part after the last colon is kept: "xs:sequence" gives "sequence", and a
// name without a colon comes back whole.
std::string_view localName(std::string_view qualifiedName) {
    const auto colon = qualifiedName.rfind(':');
    return colon == std::string_view::npos ? qualifiedName : qualifiedName.substr(colon + 1);
}

bool hasLocalName(const XMLElement& element, std::string_view local) { return localName(element.name()) == local; }

XMLElementRef contentHolder(const XMLElementRef& type, std::string_view prefix) {
    // complexContent is tried before simpleContent. The first one present decides the result, so a
    // complexContent without extension or restriction gives null without simpleContent being
    // looked at.
    for (std::string_view content : {"complexContent", "simpleContent"}) {
        auto contentElement = firstChildNamed(*type, xsdName(prefix, content));
        if (!contentElement) continue;
        if (auto extension = firstChildNamed(*contentElement, xsdName(prefix, "extension"))) return extension;
        return firstChildNamed(*contentElement, xsdName(prefix, "restriction"));
    }
    // With neither content element, the type element holds its model group and attribute uses
    // directly.
    return type;
}

bool hasSimpleContent(const XMLElement& type, std::string_view prefix) {
    return firstChildNamed(type, xsdName(prefix, "simpleContent")) != nullptr;
}

XMLElementRef modelGroup(const XMLElement& holder, std::string_view prefix) {
    // Returns the first such child in document order, a group reference counting the same as an
    // inline sequence, choice or all.
    for (const auto& node : holder.children())
        if (isOneOf(node, prefix, {"sequence", "choice", "all", "group"})) return node.element();
    return nullptr;
}

bool canTakeModelGroup(const XMLElementRef& type, std::string_view prefix) {
    // Simple content never takes a model group, and a null holder also gives false.
    if (hasSimpleContent(*type, prefix)) return false;
    auto holder = contentHolder(type, prefix);
    return holder && !modelGroup(*holder, prefix);
}

XMLElementRef anyAttribute(const XMLElement& container, std::string_view prefix) {
    return firstChildNamed(container, xsdName(prefix, "anyAttribute"));
}

XMLElementRef inlineComplexType(const XMLElement& declaration, std::string_view prefix) {
    return firstChildNamed(declaration, xsdName(prefix, "complexType"));
}

XMLElementRef inlineSimpleType(const XMLElement& declaration, std::string_view prefix) {
    return firstChildNamed(declaration, xsdName(prefix, "simpleType"));
}

void insertAfterAnnotation(XMLElement& parent, XMLElementRef child, std::string_view prefix) {
    auto& children = parent.children();
    auto annotation = std::find_if(children.begin(), children.end(),
                                   [&](const XMLNode& node) { return isOneOf(node, prefix, {"annotation"}); });
    // After the first annotation if there is one, otherwise at index 0 ahead of every other child.
    children.insert(annotation == children.end() ? children.begin() : annotation + 1,
                    XMLNode::element(std::move(child)));
}

void insertAttributeUse(XMLElement& container, XMLElementRef child, std::string_view prefix) {
    insertBeforeFirst(container, std::move(child), prefix, {"anyAttribute", "assert"});
}

void insertModelGroup(XMLElement& holder, XMLElementRef child, std::string_view prefix) {
    // A model group goes before every attribute part, so any attribute, attribute group, wildcard
    // or assertion already present stays after it.
    insertBeforeFirst(holder, std::move(child), prefix, {"attribute", "attributeGroup", "anyAttribute", "assert"});
}

std::string trimmedBlanks(std::string_view text) {
    // Invalid UTF-8 is returned as it came rather than trimmed.
    if (!Platform::UTF8::isValid(text)) return std::string(text);
    return std::string(trimScalars(text, [](char32_t c) {
        // Trims tabs and Unicode space separators (Zs, such as U+0020 and U+00A0). Line feeds and
        // carriage returns are not Zs, so they stay.
        return c == U'\t' || Platform::Unicode::generalCategory(c) == Platform::Unicode::GeneralCategory::Zs;
    }));
}

std::string trimmedWhiteSpace(std::string_view text) {
    if (!Platform::UTF8::isValid(text)) return std::string(text);
    return std::string(trimScalars(text, isWhiteSpaceOrLineBreak));
}

bool isComponentName(std::string_view text) {
    if (!Platform::UTF8::isValid(text)) return false;
    // Only the four XML white space characters are trimmed, not other Unicode spaces. " item\n"
    // passes, "xs:item" fails on its colon, and the trimmed rest must satisfy XMLName::isName.
    auto isXMLSpace = [](char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r'; };
    const std::string_view name = trimScalars(text, isXMLSpace);
    return name.find(':') == std::string_view::npos && XMLName::isName(name);
}

// Wraps the text in curly quotes, U+201C and U+201D.
std::string quotedText(std::string_view text) { return "“" + std::string(text) + "”"; }

} // namespace XSDComposer::SchemaShape
