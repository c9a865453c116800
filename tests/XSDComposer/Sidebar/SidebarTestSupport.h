#pragma once

#include "../State/StateTestSupport.h"

#include "XSDComposer/State/ComposerState.h"

#include "SchemaEngine/ResolvedSchemaSet.h"

#include <string>
#include <vector>

namespace vimbo_test {

// The sidebar's usual schema: definitions of every category, one name that differs
// from another only in case, and a type name that a filter must not find.
inline const std::string sidebarSchema = schemaDocument(R"(<xs:element name="shippingAddress" type="tns:AddressType"/>
  <xs:element name="order"/>
  <xs:complexType name="AddressType"><xs:sequence><xs:element name="street" type="xs:string"/></xs:sequence></xs:complexType>
  <xs:simpleType name="ADDRESS"><xs:restriction base="xs:string"/></xs:simpleType>
  <xs:group name="Lines"><xs:sequence><xs:element name="line" type="xs:string"/></xs:sequence></xs:group>
  <xs:attributeGroup name="Common"><xs:attribute name="id" type="xs:ID"/></xs:attributeGroup>
  <xs:attribute name="lang" type="xs:language"/>)");

// Loads the text again together with two imported schemas: one with two elements,
// one without any definition.
inline void loadWithImports(LoadedComposer& composer, const std::string& text) {
    const std::string imported = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:i">
  <xs:element name="importedAddress" type="xs:string"/>
  <xs:element name="note" type="xs:string"/>
</xs:schema>)";
    const std::string empty = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:e"/>)";
    auto document = XMLApiKit::XMLDOMParser::parse(text);
    SchemaEngine::ResolvedSchemaSet set{XMLApiKit::XSDParser::parse(document),
                                        {{"imported", XMLApiKit::XSDParser::parse(imported), "urn:i", std::nullopt,
                                          "imported.xsd"},
                                         {"empty", XMLApiKit::XSDParser::parse(empty), "urn:e", std::nullopt,
                                          "empty.xsd"}}};
    XMLApiKit::XSDSchemaNode node(document.root);
    composer.state.load(set, std::move(document), node);
}

inline std::vector<std::string> namesOf(const std::vector<XSDComposer::SchemaNodeRef>& nodes) {
    std::vector<std::string> names;
    for (const auto& node : nodes) names.push_back(node->name());
    return names;
}

} // namespace vimbo_test
