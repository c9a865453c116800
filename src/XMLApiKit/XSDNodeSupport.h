#pragma once

#include "XMLApiKit/CompositorEdit.h"
#include "XMLApiKit/XMLElement.h"
#include "XMLApiKit/XSDSyntax.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace XMLApiKit {

// What the changeable schema wrappers (XSDSchemaNode, XSDElementNode and the rest)
// share. A wrapper holds one element of a schema's tree and nothing else: every
// read walks the element as it is now, every write changes it at once, and two
// wrappers around the same element see each other's changes. Children are found by
// their qualified name, compared exactly; no prefix is resolved.

// ---- Attributes ----

// (attributeValue and boolAttribute, shared with the schema reader, are in XSDSyntax.h.)

// A value sets the attribute to exactly that text (the empty text included); no
// value removes it.
void setAttributeValue(XMLElement& element, std::string_view name, std::optional<std::string> value);
// True writes "true"; false removes the attribute ("false" is never written).
void setBoolAttribute(XMLElement& element, std::string_view name, bool value);

// ---- Prefixes and names ----

// The prefix of the XSD children a component element holds, taken from the
// declarations in scope as far as the element shows them: a prefix its own
// attributes bind to the XSD namespace (preferring the one its own name uses), no
// prefix when its own "xmlns" is the XSD namespace, and otherwise the prefix its own
// name is written with, so that an element written without a prefix (the XSD
// namespace being the default namespace) gets children without one.
std::string xsdPrefix(const XMLElement& element);
// The prefix of a schema element's children: the one its own attributes bind to the
// XSD namespace, chosen as for xsdPrefix; "xs" when they bind none. Its name is not
// consulted.
std::string schemaXSDPrefix(const XMLElement& element);
// The qualified name of an XSD element: "p:x", or just "x" for the empty prefix.
std::string xsdName(std::string_view prefix, std::string_view localName);

// A new element as the wrappers make it: no source position (all zeros), no
// namespace information, the whole name as local name.
XMLElementRef makeXSDElement(std::string name, StringDictionary attributes = {}, std::vector<XMLNode> children = {});

// ---- Children ----

// The first direct child element with exactly this name, or null.
XMLElementRef firstChildNamed(const XMLElement& parent, std::string_view name);
// Every direct child element with exactly this name, in document order.
std::vector<XMLElementRef> childrenNamed(const XMLElement& parent, std::string_view name);
// Whether the node is an element with exactly this name.
bool isElementNamed(const XMLNode& node, std::string_view name);
// Removes every direct child element whose name is one of these.
void removeChildrenNamed(XMLElement& parent, std::initializer_list<std::string_view> names);
// Removes every direct child node that is this very element object.
void removeChildElement(XMLElement& parent, const XMLElement* child);
// Position of the first direct child element with this name among all child nodes.
std::optional<std::size_t> childPosition(const XMLElement& parent, std::string_view name);

// ---- Documentation ----

// The trimmed text of the first p:documentation of the first p:annotation child;
// absent when there is none or it is blank.
std::optional<std::string> readDocumentation(const XMLElement& element, std::string_view prefix);
// Sets the text of that documentation element and leaves everything else in the
// annotations alone (other documentation elements, appinfo, attributes). Missing
// annotation and documentation elements are made, the annotation as the first
// child. No text removes that documentation element, and its annotation when
// nothing else is left in it.
void writeDocumentation(XMLElement& element, std::optional<std::string> text, std::string_view prefix);

// ---- Compositors ----

// The compositor of that kind in a content container (a complex type, its
// complexContent derivation, or a group): the existing one, or one made when the
// container has no content model yet. A container never gets a second model: when it
// already holds another compositor or a group reference, nothing is made and the edit
// is refused. A new compositor goes before the attribute declarations and
// assertions, which come last in a type.
CompositorEdit findOrAddCompositor(XMLElement& container, std::string_view prefix, CompositorEdit::Place place);

// ---- Components ----

// What the six component wrappers have in common: the wrapped element, "name" and
// the documentation. Each wrapper derives from its own instance, so the wrappers
// share no base class and stay separate types.
template <class Self>
class XSDComponentNode {
public:
    // Any element is accepted; around an unexpected one, lookups find nothing.
    explicit XSDComponentNode(XMLElementRef element) : element_(std::move(element)) {}

    const XMLElementRef& element() const { return element_; }

    std::optional<std::string> name() const { return attributeValue(*element_, "name"); }
    void setName(std::optional<std::string> name) { setAttributeValue(*element_, "name", std::move(name)); }

    std::optional<std::string> documentation() const { return readDocumentation(*element_, prefix()); }
    void setDocumentation(std::optional<std::string> text) {
        writeDocumentation(*element_, std::move(text), prefix());
    }

protected:
    std::string prefix() const { return xsdPrefix(*element_); }
    std::string childName(std::string_view localName) const { return xsdName(prefix(), localName); }

    std::optional<std::string> attribute(std::string_view name) const { return attributeValue(*element_, name); }
    void setAttribute(std::string_view name, std::optional<std::string> value) {
        setAttributeValue(*element_, name, std::move(value));
    }

    template <class Wrapper> std::optional<Wrapper> firstWrappedChild(std::string_view localName) const {
        if (auto child = firstChildNamed(*element_, childName(localName))) return Wrapper(std::move(child));
        return std::nullopt;
    }

    template <class Wrapper> std::vector<Wrapper> wrappedChildren(std::string_view localName) const {
        std::vector<Wrapper> wrappers;
        for (auto& child : childrenNamed(*element_, childName(localName))) wrappers.emplace_back(std::move(child));
        return wrappers;
    }

    // A new, detached p:localName element with "name" when a name is given.
    static Self makeNamedComponent(std::optional<std::string> name, std::string_view prefix,
                                   std::string_view localName) {
        StringDictionary attributes;
        if (name) attributes.set("name", std::move(*name));
        return Self(makeXSDElement(xsdName(prefix, localName), std::move(attributes)));
    }

private:
    XMLElementRef element_;
};

// The members element and attribute declarations share, which behave alike in both.
// Values are stored exactly as given; keeping a declaration valid ("name" beside
// "ref", "default" beside "fixed") is the caller's task.
template <class Self>
class XSDDeclarationNode : public XSDComponentNode<Self> {
public:
    using XSDComponentNode<Self>::XSDComponentNode;

    std::optional<std::string> ref() const { return this->attribute("ref"); }
    void setRef(std::optional<std::string> value) { this->setAttribute("ref", std::move(value)); }
    // The type name as written, prefix included.
    std::optional<std::string> type() const { return this->attribute("type"); }
    void setType(std::optional<std::string> value) { this->setAttribute("type", std::move(value)); }
    std::optional<std::string> defaultValue() const { return this->attribute("default"); }
    void setDefaultValue(std::optional<std::string> value) { this->setAttribute("default", std::move(value)); }
    std::optional<std::string> fixedValue() const { return this->attribute("fixed"); }
    void setFixedValue(std::optional<std::string> value) { this->setAttribute("fixed", std::move(value)); }
};

} // namespace XMLApiKit
