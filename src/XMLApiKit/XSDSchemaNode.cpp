/*
 * Builds a new schema root element with its namespace declarations, and renders the wrapped
 * element either as text or as the prefix-to-URI map of its own declarations.
 */
#include "XMLApiKit/XSDSchemaNode.h"

#include "XMLApiKit/XMLDocumentSerializer.h"
#include "XMLApiKit/XSDSyntax.h"

namespace XMLApiKit {

XSDSchemaNode XSDSchemaNode::makeSchemaDocument(std::optional<std::string> targetNamespace, std::string_view prefix,
                                                const StringDictionary& namespaces) {
    // The empty prefix gives the bare "xmlns" attribute and any other prefix p gives "xmlns:p", so
    // one lambda serves the XSD binding and every extra namespace.
    auto declaration = [](std::string_view declaredPrefix) {
        return declaredPrefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(declaredPrefix);
    };
    StringDictionary attributes;
    attributes.set(declaration(prefix), std::string(xsdNamespace));
    if (targetNamespace) attributes.set("targetNamespace", std::move(*targetNamespace));
    // These are set after the XSD binding, so an entry for the same prefix overwrites it.
    for (const auto& [declaredPrefix, uri] : namespaces) attributes.set(declaration(declaredPrefix), uri);
    // The element name uses the same prefix the first declaration binds: prefix "xs" gives
    // xs:schema with xmlns:xs, and an empty prefix gives a plain "schema".
    return XSDSchemaNode(makeXSDElement(xsdName(prefix, "schema"), std::move(attributes)));
}

std::string XSDSchemaNode::serialize(std::string indent) const {
    return XMLDocumentSerializer::serialize(XMLDocument(element_),
                                            {.indent = std::move(indent), .lineEnding = "\n", .sortAttributes = false,
                                             .includeXMLDeclaration = false});
}

StringDictionary XSDSchemaNode::namespaceDeclarations() const { return declaredNamespaces(*element_); }

} // namespace XMLApiKit
