/*
 * Checks how the schema node factory builds nodes for attributes, attribute references, attribute
 * groups and wildcards. Each test parses a schema text into an EditedSchema, looks up a global by
 * its state key, loads children through the support helpers, and compares keys, shown type, use
 * text, wrappers and scope origin. Wrappers tie a node to an element of the edited XML tree, so
 * nodes from an imported schema get none and are marked read-only. The tests also cover cycles of
 * group references ending in the placeholder, and unresolved references, which warn only for
 * attribute groups.
 */
#include "FactoryTestSupport.h"

#include <gtest/gtest.h>

using namespace XSDComposer;
using namespace XMLApiKit;
using namespace vimbo_test;
using Keys = std::vector<std::string>;

// Only a required use shows as occurrence text; optional and prohibited both give nothing, and an
// inline simple type gives no type name.
TEST(AttributeNodes, LocalAttributesShowTypeAndRequiredUse) {
    EditedSchema edited(schemaDocument(R"(
<xs:complexType name="T">
  <xs:attribute name="a" type="xs:string" use="required"/>
  <xs:attribute name="b" use="optional"/>
  <xs:attribute name="c" use="prohibited"><xs:simpleType><xs:restriction base="xs:int"/></xs:simpleType></xs:attribute>
</xs:complexType>)"));
    // The type's children are built by loading it: here three attributes, kept in the order they
    // are written.
    const auto& children = loaded(edited.factory, global(edited.factory, "complexType:T"));
    ASSERT_EQ(keysOf(children), (Keys{"attribute:a", "attribute:b", "attribute:c"}));
    EXPECT_EQ(children[0]->typeName(), "xs:string");
    EXPECT_EQ(children[0]->occurrenceText(), "required");
    EXPECT_EQ(children[1]->occurrenceText(), std::nullopt);
    EXPECT_EQ(children[2]->occurrenceText(), std::nullopt);
    EXPECT_EQ(children[2]->typeName(), std::nullopt) << "an inline type has no name to show";
    for (const auto& node : children) {
        EXPECT_FALSE(node->areChildrenLoaded());
        EXPECT_FALSE(node->hasDeferredChildren());
        // Both the schema record and a wrapper onto the XML element exist, because the attribute
        // sits in the edited document itself.
        ASSERT_TRUE(node->xsdAttribute() && node->wrapperAttribute());
        EXPECT_EQ(node->wrapperAttribute()->name(), node->name());
        // Attributes written directly in a complex type are tagged as coming from its attributes
        // section.
        EXPECT_EQ(node->scopeOrigin(), ScopeOrigin::attributesSection());
    }
    // Loading an attribute builds nothing and marks it loaded.
    EXPECT_TRUE(loaded(edited.factory, children[0]).empty());
    EXPECT_TRUE(children[0]->areChildrenLoaded());
}

// A reference takes its type and use from the global declaration, but its wrapper is the
// referencing element so that edits land there.
TEST(AttributeNodes, AReferenceShowsTheGlobalAndWrapsItself) {
    EditedSchema edited(schemaDocument(R"(
<xs:attribute name="lang" type="xs:language" use="required"/>
<xs:complexType name="T">
  <xs:attribute ref="tns:lang"/>
  <xs:attribute ref="tns:gone" use="required"/>
  <xs:attribute ref="tns:missing"/>
</xs:complexType>)"));
    const auto& children = loaded(edited.factory, global(edited.factory, "complexType:T"));
    ASSERT_EQ(children.size(), 3u);
    const auto& lang = children[0];
    EXPECT_EQ(lang->name(), "tns:lang");
    EXPECT_TRUE(lang->isReference());
    EXPECT_EQ(lang->referenceName(), "tns:lang");
    EXPECT_EQ(lang->typeName(), "xs:language");
    // The reference writes no use of its own, so the global's "required" is what shows.
    EXPECT_EQ(lang->occurrenceText(), "required") << "the global declaration's use counts";
    ASSERT_TRUE(lang->xsdAttribute());
    EXPECT_EQ(lang->xsdAttribute()->name, "lang") << "the global declaration whole";
    ASSERT_TRUE(lang->wrapperAttribute());
    EXPECT_EQ(lang->wrapperAttribute()->ref(), "tns:lang") << "edits go to the referencing element";

    // Unresolved references warn nobody and keep their own record.
    EXPECT_EQ(children[1]->occurrenceText(), "required");
    EXPECT_EQ(children[1]->typeName(), std::nullopt);
    // With nothing resolved, the record kept is the referencing one, whose ref is the name
    // written.
    EXPECT_EQ(children[1]->xsdAttribute()->ref, "tns:gone");
    EXPECT_EQ(children[2]->occurrenceText(), std::nullopt);
    // Unresolved attribute references add no factory warning, unlike unresolved attribute group
    // references.
    EXPECT_TRUE(edited.factory.warnings().empty());
}

// Children of a group come in a fixed order whatever the written order: attributes, then group
// references, then one wildcard.
TEST(AttributeNodes, GroupChildrenAreAttributesThenReferencesThenTheWildcard) {
    EditedSchema edited(schemaDocument(R"(
<xs:attributeGroup name="b"><xs:attribute name="y"/></xs:attributeGroup>
<xs:attributeGroup name="a">
  <xs:attributeGroup ref="tns:b"/>
  <xs:attribute name="x"/>
  <xs:attributeGroup name="named" ref="tns:b"/>
  <xs:anyAttribute/>
  <xs:anyAttribute processContents="lax"/>
</xs:attributeGroup>)"));
    auto a = global(edited.factory, "attributeGroup:a");
    ASSERT_FALSE(a->areChildrenLoaded());
    const auto& children = loaded(edited.factory, a);
    // The named nested attributeGroup is not listed as a reference, and the second anyAttribute is
    // dropped.
    EXPECT_EQ(keysOf(children), (Keys{"attribute:x", "attributeGroup:tns:b", "anyAttribute:anyAttribute"}))
        << "a nested attributeGroup with a name is no reference; only the first wildcard counts";
    // Children of a global group carry no scope origin, unlike the direct children of a complex
    // type.
    for (const auto& node : children) EXPECT_EQ(node->scopeOrigin(), std::nullopt);
    // The wildcard's type name is its processContents, and "strict" is shown although the
    // attribute is absent from the XML.
    EXPECT_EQ(children[2]->typeName(), "strict");
    ASSERT_TRUE(children[2]->wildcardElement());
    EXPECT_EQ(children[2]->wildcardElement()->attribute("processContents"), nullptr);
    // A wildcard has no children, so it is complete as soon as it is built.
    EXPECT_TRUE(children[2]->areChildrenLoaded());

    const auto& b = children[1];
    EXPECT_TRUE(b->isReference());
    ASSERT_TRUE(b->wrapperAttributeGroup());
    // A group reference wraps the definition's element "b", whereas an attribute reference wraps
    // the referencing element.
    EXPECT_EQ(b->wrapperAttributeGroup()->name(), "b") << "the definition's element";
    const auto& bChildren = loaded(edited.factory, b);
    EXPECT_EQ(keysOf(bChildren), (Keys{"attribute:y"}));
    // Attributes reached through a group reference record that reference, by its written name, as
    // their origin.
    EXPECT_EQ(bChildren[0]->scopeOrigin(), ScopeOrigin::attributeGroupReference("tns:b"));
}

TEST(AttributeNodes, WildcardsShowHowTheyProcessContent) {
    EditedSchema edited(schemaDocument(R"(
<xs:complexType name="T">
  <xs:sequence><xs:any minOccurs="0" maxOccurs="unbounded"/><xs:any/></xs:sequence>
  <xs:anyAttribute processContents="lax"/>
</xs:complexType>)"));
    auto type = global(edited.factory, "complexType:T");
    const auto& children = loaded(edited.factory, type);
    // The attribute wildcard comes before the sequence although the sequence is written first.
    ASSERT_EQ(keysOf(children), (Keys{"anyAttribute:anyAttribute", "sequence:sequence"}));
    EXPECT_EQ(children[0]->typeName(), "lax");
    ASSERT_TRUE(children[0]->wildcardElement());
    EXPECT_EQ(children[0]->wildcardElement()->name(), "xs:anyAttribute");
    EXPECT_EQ(children[0]->scopeOrigin(), ScopeOrigin::attributesSection());

    const auto& anys = loaded(edited.factory, children[1]);
    ASSERT_EQ(keysOf(anys), (Keys{"any:any", "any:any"}));
    // minOccurs 0 and maxOccurs unbounded read "0..*"; the default 1..1 shows nothing.
    EXPECT_EQ(anys[0]->occurrenceText(), "0..*");
    EXPECT_EQ(anys[1]->occurrenceText(), std::nullopt);
    ASSERT_TRUE(anys[0]->xsdAnyElement() && anys[0]->wildcardElement());
    EXPECT_EQ(anys[0]->wildcardElement()->name(), "xs:any");
    // Unlike an anyAttribute, an element wildcard is not marked loaded when it is built.
    EXPECT_FALSE(anys[0]->areChildrenLoaded());
}

TEST(AttributeNodes, AttributeGroupCyclesEndInThePlaceholder) {
    // The keys go by local name: p:grp and grp meet as attributeGroup:grp.
    EditedSchema edited(schemaDocument(R"(
<xs:attributeGroup name="a"><xs:attributeGroup ref="tns:b"/></xs:attributeGroup>
<xs:attributeGroup name="b"><xs:attributeGroup ref="a"/></xs:attributeGroup>)"));
    auto a = global(edited.factory, "attributeGroup:a");
    // Path a, then tns:b, then the unprefixed ref "a", which lands on the same key
    // attributeGroup:a as the global.
    auto innerA = follow(edited.factory, a, {"attributeGroup:tns:b", "attributeGroup:a"});
    ASSERT_TRUE(innerA);
    ASSERT_EQ(innerA->children().size(), 1u);
    // The repeated group gets exactly one child, the circular-reference placeholder, in place of
    // its expansion.
    EXPECT_TRUE(innerA->children()[0]->isCircularReference());
    EXPECT_TRUE(innerA->areChildrenLoaded());
    EXPECT_EQ(innerA->xsdAttributeGroup(), nullptr) << "the repeated reference is not resolved";
    // Cutting a cycle is not a problem, so nothing is warned.
    EXPECT_TRUE(edited.factory.warnings().empty());
}

// An unresolved attribute group reference warns on its node and in the factory's list.
TEST(AttributeNodes, UnresolvedGroupReferenceWarns) {
    EditedSchema edited(schemaDocument(R"(<xs:complexType name="T"><xs:attributeGroup ref="tns:nope"/></xs:complexType>)"));
    const auto& children = loaded(edited.factory, global(edited.factory, "complexType:T"));
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0]->warning(), "Unresolved attribute group reference 'tns:nope'");
    // The node is marked loaded with no children, so nothing further is tried below it.
    EXPECT_TRUE(children[0]->areChildrenLoaded());
    EXPECT_FALSE(children[0]->hasChildren());
    EXPECT_EQ(edited.factory.warnings(), (std::vector<std::string>{"Unresolved attribute group reference 'tns:nope'"}));
}

// A group defined in the imported schema is shown read-only, and so is all its content; a local
// group stays editable.
TEST(AttributeNodes, AnImportedAttributeGroupIsReadOnly) {
    const char* primary = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:o="urn:o">
<xs:complexType name="T"><xs:attributeGroup ref="o:common"/><xs:attributeGroup ref="own"/></xs:complexType>
<xs:attributeGroup name="own"><xs:attribute name="z"/></xs:attributeGroup>
</xs:schema>)";
    const char* imported = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:o">
<xs:attributeGroup name="common"><xs:attribute name="id"/></xs:attributeGroup>
</xs:schema>)";
    // This constructor resolves through a multi-schema resolver that holds the imported schema
    // under the namespace urn:o.
    EditedSchema edited(primary, XSDParser::parse(imported), "urn:o");
    const auto& children = loaded(edited.factory, global(edited.factory, "complexType:T"));
    ASSERT_EQ(keysOf(children), (Keys{"attributeGroup:o:common", "attributeGroup:own"}));
    EXPECT_TRUE(children[0]->isReadOnly());
    // The definition's element is in the imported text, not the edited tree, so no wrapper is
    // made.
    EXPECT_FALSE(children[0]->wrapperAttributeGroup());
    const auto& id = loaded(edited.factory, children[0]);
    ASSERT_EQ(keysOf(id), (Keys{"attribute:id"}));
    EXPECT_TRUE(id[0]->isReadOnly());
    EXPECT_FALSE(id[0]->wrapperAttribute());

    EXPECT_FALSE(children[1]->isReadOnly());
    ASSERT_TRUE(children[1]->wrapperAttributeGroup());
    // The own group's attribute z is editable.
    EXPECT_FALSE(loaded(edited.factory, children[1])[0]->isReadOnly());
}
