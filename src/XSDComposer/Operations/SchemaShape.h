#pragma once

#include "XMLApiKit/XMLElement.h"

#include <string>
#include <string_view>

namespace XSDComposer::SchemaShape {

// Where the parts of a schema's XML elements go, for the edit operations and the
// action rules alike, so that what the rules offer is what the operations can write.
// Names are matched with the prefix given, exactly, as the schema wrappers match them.

// The part of a qualified name after its last colon.
std::string_view localName(std::string_view qualifiedName);
// Whether the element is the schema's own element of that local name ("sequence",
// "attribute"), by its local name.
bool hasLocalName(const XMLApiKit::XMLElement& element, std::string_view localName);

// The element of a complex type that holds its model group and attribute uses: the
// extension or restriction of its complexContent, else of its simpleContent, else
// the type element itself. Null for a type whose complexContent or simpleContent has
// neither, which has no place for anything.
XMLApiKit::XMLElementRef contentHolder(const XMLApiKit::XMLElementRef& type, std::string_view prefix);
// Whether the type's content is simple: its elements hold text, never elements.
bool hasSimpleContent(const XMLApiKit::XMLElement& type, std::string_view prefix);
// The model group a holder already has: its sequence, choice, all or group reference.
XMLApiKit::XMLElementRef modelGroup(const XMLApiKit::XMLElement& holder, std::string_view prefix);
// Whether a type can take a new model group: its holder exists, its content is not
// simple and it has no model group yet.
bool canTakeModelGroup(const XMLApiKit::XMLElementRef& type, std::string_view prefix);
// The first attribute wildcard among the container's children; null without one.
XMLApiKit::XMLElementRef anyAttribute(const XMLApiKit::XMLElement& container, std::string_view prefix);

// The element's first child element named p:complexType; null without one.
XMLApiKit::XMLElementRef inlineComplexType(const XMLApiKit::XMLElement& declaration, std::string_view prefix);
// The element's first child element named p:simpleType; null without one.
XMLApiKit::XMLElementRef inlineSimpleType(const XMLApiKit::XMLElement& declaration, std::string_view prefix);
// Puts the child right after the element's annotation (or first, without one), where
// XML Schema wants an inline type.
void insertAfterAnnotation(XMLApiKit::XMLElement& parent, XMLApiKit::XMLElementRef child, std::string_view prefix);

// Inserts the child before the container's first attribute wildcard, or last: the
// place of an attribute use.
void insertAttributeUse(XMLApiKit::XMLElement& container, XMLApiKit::XMLElementRef child, std::string_view prefix);
// Inserts a model group before the holder's first attribute use or wildcard
// (assertions included), or last: its place in a type.
void insertModelGroup(XMLApiKit::XMLElement& holder, XMLApiKit::XMLElementRef child, std::string_view prefix);

// The text between typographic quotes, as messages name a node or a value.
std::string quotedText(std::string_view text);

// ---- Values as the inspectors give them ----

// Without the blanks around it (spaces, tabs and the other space separators); line
// breaks stay.
std::string trimmedBlanks(std::string_view text);
// Without white space and line breaks around it.
std::string trimmedWhiteSpace(std::string_view text);
// Whether the text, as XML Schema reads a name (white space around it collapsed), is
// a name without a colon.
bool isComponentName(std::string_view text);

} // namespace XSDComposer::SchemaShape
