/*
 * Implements the helpers the schema wrappers share: attribute writes, choosing the XSD prefix,
 * building names and new elements, finding and removing children by exact name, documentation
 * reads and writes, and finding or inserting a compositor. Every helper edits the element's
 * children and attributes in place, so all wrappers around one element see the change. Prefix
 * choice reads only the element's own namespace declarations and name.
 */
#include "XMLApiKit/XSDNodeSupport.h"

#include "XMLApiKit/ScalarText.h"
#include "XMLApiKit/XSDSyntax.h"

#include <algorithm>

namespace XMLApiKit {

namespace {

// The prefixes the element's own attributes bind to the XSD namespace, the empty
// prefix standing for a default namespace declaration; in name order, so the empty
// prefix comes first.
std::vector<std::string> ownXSDPrefixes(const XMLElement& element) {
    std::vector<std::string> prefixes;
    for (const auto& [prefix, uri] : declaredNamespaces(element))
        if (uri == xsdNamespace) prefixes.push_back(prefix);
    return prefixes;
}

std::string_view namePrefix(std::string_view name) {
    // Only the first colon splits: "xs:element" gives "xs", while "element" gives the empty
    // prefix.
    auto colon = name.find(':');
    return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
}

// The element's own choice among the prefixes it binds to the XSD namespace: the
// one its name uses, else a bound prefix, else the default namespace.
std::optional<std::string> declaredXSDPrefix(const XMLElement& element) {
    // Take an element with prefixes {"", "xs"}. Named "xs:schema", its own prefix "xs" is in the
    // list and returned. Named "schema", its own "" is there and returned. Named "foo:schema",
    // neither matches, so the first non-empty one, "xs", is returned. With only {""}, the front ""
    // is returned.
    auto prefixes = ownXSDPrefixes(element);
    if (prefixes.empty()) return std::nullopt;
    std::string_view own = namePrefix(element.name());
    if (std::find(prefixes.begin(), prefixes.end(), own) != prefixes.end()) return std::string(own);
    auto bound = std::find_if(prefixes.begin(), prefixes.end(), [](const std::string& p) { return !p.empty(); });
    return bound != prefixes.end() ? *bound : prefixes.front();
}

// Whitespace-only text counts as blank, so an annotation left with only indentation can be
// removed. Comments and elements are never blank.
bool isBlankText(const XMLNode& node) {
    return node.kind() == XMLNode::Kind::text && trimScalars(node.string(), isWhiteSpaceOrLineBreak).empty();
}

// The documentation's character content becomes the one text; its elements,
// comments and attributes stay where they are.
void replaceText(XMLElement& documentation, std::string text) {
    auto& children = documentation.children();
    auto isCharacterData = [](const XMLNode& node) {
        return node.kind() == XMLNode::Kind::text || node.kind() == XMLNode::Kind::cdata;
    };
    auto first = std::find_if(children.begin(), children.end(), isCharacterData);
    // The index is taken before erasing. Because it points at the first character-data node,
    // nothing earlier is removed and the index stays valid. For example, [text "  ", b, cdata]
    // gives position 0 and ends as [new text, b]. With no character data the new text goes first.
    auto position = first == children.end() ? 0 : first - children.begin();
    std::erase_if(children, isCharacterData);
    children.insert(children.begin() + position, XMLNode::text(std::move(text)));
}

} // namespace

void setAttributeValue(XMLElement& element, std::string_view name, std::optional<std::string> value) {
    if (value)
        element.attributes().set(std::string(name), std::move(*value));
    else
        element.attributes().erase(name);
}

void setBoolAttribute(XMLElement& element, std::string_view name, bool value) {
    // Because false removes the attribute, false and absent read the same.
    setAttributeValue(element, name, value ? std::optional<std::string>("true") : std::nullopt);
}

std::string xsdPrefix(const XMLElement& element) {
    // When the element binds no XSD prefix itself, its name's prefix is used. For example, a
    // nested "xs:element" inside a schema that declares "xs" gets "xs".
    if (auto declared = declaredXSDPrefix(element)) return *declared;
    return std::string(namePrefix(element.name()));
}

std::string schemaXSDPrefix(const XMLElement& element) { return declaredXSDPrefix(element).value_or("xs"); }

std::string xsdName(std::string_view prefix, std::string_view localName) {
    if (prefix.empty()) return std::string(localName);
    std::string name(prefix);
    name += ':';
    name += localName;
    return name;
}

XMLElementRef makeXSDElement(std::string name, StringDictionary attributes, std::vector<XMLNode> children) {
    // All-zero positions mark an element that was not read from source.
    const SourceLocation nowhere{0, 0, 0};
    return XMLElement::make(std::move(name), std::move(attributes), std::move(children), SourceRange{nowhere, nowhere});
}

XMLElementRef firstChildNamed(const XMLElement& parent, std::string_view name) {
    for (const auto& node : parent.children())
        if (isElementNamed(node, name)) return node.element();
    return nullptr;
}

std::vector<XMLElementRef> childrenNamed(const XMLElement& parent, std::string_view name) {
    std::vector<XMLElementRef> children;
    for (const auto& node : parent.children())
        if (isElementNamed(node, name)) children.push_back(node.element());
    return children;
}

bool isElementNamed(const XMLNode& node, std::string_view name) {
    const auto* element = node.asElement();
    return element && element->name() == name;
}

void removeChildrenNamed(XMLElement& parent, std::initializer_list<std::string_view> names) {
    std::erase_if(parent.children(), [names](const XMLNode& node) {
        return std::any_of(names.begin(), names.end(), [&](std::string_view name) { return isElementNamed(node, name); });
    });
}

// Compares pointers, so every node holding this object is removed, and an equal copy stays.
void removeChildElement(XMLElement& parent, const XMLElement* child) {
    std::erase_if(parent.children(), [child](const XMLNode& node) { return node.asElement() == child; });
}

// The index counts every child node, text included, so it can be used directly for insertion into
// children().
std::optional<std::size_t> childPosition(const XMLElement& parent, std::string_view name) {
    const auto& children = parent.children();
    for (std::size_t i = 0; i < children.size(); ++i)
        if (isElementNamed(children[i], name)) return i;
    return std::nullopt;
}

std::optional<std::string> readDocumentation(const XMLElement& element, std::string_view prefix) {
    auto annotation = firstChildNamed(element, xsdName(prefix, "annotation"));
    if (!annotation) return std::nullopt;
    auto documentation = firstChildNamed(*annotation, xsdName(prefix, "documentation"));
    if (!documentation) return std::nullopt;
    return documentationText(*documentation);
}

void writeDocumentation(XMLElement& element, std::optional<std::string> text, std::string_view prefix) {
    auto annotation = firstChildNamed(element, xsdName(prefix, "annotation"));
    auto documentation = annotation ? firstChildNamed(*annotation, xsdName(prefix, "documentation")) : nullptr;
    // A documentation element implies its annotation exists. The annotation is removed only when
    // nothing but blank text remains, so one still holding appinfo stays.
    if (!text) {
        if (!documentation) return;
        removeChildElement(*annotation, documentation.get());
        if (std::all_of(annotation->children().begin(), annotation->children().end(), isBlankText))
            removeChildElement(element, annotation.get());
        return;
    }
    if (!annotation) {
        // A new annotation goes first among the element's children.
        annotation = makeXSDElement(xsdName(prefix, "annotation"));
        element.children().insert(element.children().begin(), XMLNode::element(annotation));
    }
    if (!documentation) {
        documentation = makeXSDElement(xsdName(prefix, "documentation"));
        // A new documentation is appended after anything already in the annotation, such as
        // appinfo.
        annotation->children().push_back(XMLNode::element(documentation));
    }
    replaceText(*documentation, std::move(*text));
}

// The same kind is looked up before any other, so an existing compositor of that kind is returned
// rather than refused. For example, a container holding xs:choice gets its choice back when choice
// is asked for. Asked for a sequence, it is refused with otherContentModel naming "choice".
// "group" here is a group reference.
CompositorEdit findOrAddCompositor(XMLElement& container, std::string_view prefix, CompositorEdit::Place place) {
    auto name = xsdName(prefix, keywordText(place.kind));
    if (auto existing = firstChildNamed(container, name)) return CompositorEdit::done(std::move(existing));
    for (const char* model : {"sequence", "choice", "all", "group"})
        if (firstChildNamed(container, xsdName(prefix, model)))
            return CompositorEdit::refused(CompositorEdit::Refusal::otherContentModel, place, model);

    auto compositor = makeXSDElement(std::move(name));
    auto& children = container.children();
    // The compositor goes before the first attribute, attributeGroup, anyAttribute or assert
    // child, or last when there is none. For example, [annotation, attribute a] becomes
    // [annotation, sequence, attribute a].
    auto firstAttributeUse = std::find_if(children.begin(), children.end(), [&](const XMLNode& node) {
        for (const char* trailing : {"attribute", "attributeGroup", "anyAttribute", "assert"})
            if (isElementNamed(node, xsdName(prefix, trailing))) return true;
        return false;
    });
    children.insert(firstAttributeUse, XMLNode::element(compositor));
    return CompositorEdit::done(std::move(compositor));
}

} // namespace XMLApiKit
