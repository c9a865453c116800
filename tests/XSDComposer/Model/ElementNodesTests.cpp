/*
 * Checks how the factory builds element nodes and what it loads beneath them. The tests cover
 * declared fields such as type name and occurrence text, references that borrow their
 * declaration's type while keeping their own bounds, and warnings for unresolved types and
 * references. A warning appears when the node is built eagerly, or only when it is loaded if it
 * was built lazily. They also cover cycles cut by the placeholder when a type or name is already
 * being expanded, the last content problem shown on the element, and content of imported types
 * being read-only.
 */
#include "FactoryTestSupport.h"

#include <gtest/gtest.h>

using namespace XSDComposer;
using namespace XMLApiKit;
using namespace vimbo_test;
using Keys = std::vector<std::string>;

TEST(ElementNodes, DeclarationFields) {
    EditedSchema edited(schemaDocument(R"(
<xs:element name="text" type="xs:string"/>
<xs:element name="order"><xs:complexType><xs:sequence>
  <xs:element name="line" type="xs:int" minOccurs="0" maxOccurs="unbounded"/>
  <xs:element name="note"/>
</xs:sequence></xs:complexType></xs:element>)"));
    // Lazy globals come in document order: text first, then order.
    auto nodes = edited.factory.makeLazyGlobalDefinitions();
    const auto& text = nodes[0];
    EXPECT_EQ(text->typeName(), "xs:string");
    EXPECT_EQ(text->occurrenceText(), std::nullopt);
    EXPECT_FALSE(text->isReference());
    ASSERT_TRUE(text->xsdElement() && text->wrapperElement());
    EXPECT_EQ(text->wrapperElement()->name(), "text");
    // A simple-typed element has no content to expand, so loading yields nothing.
    EXPECT_TRUE(loaded(edited.factory, text).empty()) << "a simple type brings no children";
    EXPECT_TRUE(text->areChildrenLoaded());
    EXPECT_FALSE(text->hasWarning());

    const auto& order = nodes[1];
    EXPECT_EQ(order->typeName(), std::nullopt) << "an anonymous type has no name";
    // Loads order, then its anonymous type's sequence, and finds line there.
    auto line = follow(edited.factory, order, {"sequence:sequence", "element:line"});
    ASSERT_TRUE(line);
    // minOccurs 0 with maxOccurs unbounded reads "0..*".
    EXPECT_EQ(line->occurrenceText(), "0..*");
    EXPECT_EQ(line->typeName(), "xs:int");
    // The element is marked loaded as soon as it is built, before any load call.
    EXPECT_TRUE(line->areChildrenLoaded()) << "a simple type is complete at once";
    // note is found among line's siblings through line's parent, the sequence.
    auto note = nodeWithKey(line->parent()->children(), "element:note");
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->areChildrenLoaded()) << "so is an element without type";
    EXPECT_FALSE(note->hasDeferredChildren());
}

TEST(ElementNodes, AnUnresolvedTypeWarnsOnTheElement) {
    EditedSchema edited(schemaDocument(R"(<xs:element name="order" type="tns:Missing"/>
<xs:element name="plain" type="string"/>)"));
    // Eager building resolves each type at once, so warnings appear without any load call.
    auto eager = edited.factory.makeGlobalDefinitions();
    EXPECT_EQ(eager[0]->warning(), "Unresolved type 'tns:Missing' on element 'order'");
    EXPECT_TRUE(eager[0]->areChildrenLoaded());
    EXPECT_FALSE(eager[0]->hasChildren());
    // Only prefixed names are built-in types.
    EXPECT_EQ(eager[1]->warning(), "Unresolved type 'string' on element 'plain'");
    // The factory lists warnings in the order they were met.
    EXPECT_EQ(edited.factory.warnings(), (std::vector<std::string>{"Unresolved type 'tns:Missing' on element 'order'",
                                                                   "Unresolved type 'string' on element 'plain'"}));

    // Built lazily, the warning comes with the load.
    EditedSchema lazy(schemaDocument(R"(<xs:element name="order" type="tns:Missing"/>)"));
    auto order = global(lazy.factory, "element:order");
    // Built lazily, the type is not resolved yet, so no warning is present.
    EXPECT_FALSE(order->hasWarning());
    lazy.factory.loadChildren(order);
    EXPECT_EQ(order->warning(), "Unresolved type 'tns:Missing' on element 'order'");
}

// Content of a named type is tagged with that type's name; content of an anonymous type gets the
// attributes-section tag for attributes and nothing for the sequence.
TEST(ElementNodes, NamedTypeContentStandsInTheTypesEnclosure) {
    EditedSchema edited(schemaDocument(R"(
<xs:element name="person" type="tns:Person"/>
<xs:element name="anon"><xs:complexType>
  <xs:sequence><xs:element name="x"/></xs:sequence><xs:attribute name="id"/>
</xs:complexType></xs:element>
<xs:complexType name="Person">
  <xs:sequence><xs:element name="first"/></xs:sequence>
  <xs:attribute name="id"/>
</xs:complexType>)"));
    auto nodes = edited.factory.makeLazyGlobalDefinitions();
    const auto& person = loaded(edited.factory, nodes[0]);
    // Attributes are listed before the sequence, whatever the written order.
    ASSERT_EQ(keysOf(person), (Keys{"attribute:id", "sequence:sequence"}));
    for (const auto& node : person) EXPECT_EQ(node->scopeOrigin(), ScopeOrigin::typeContent("Person"));
    const auto& anonymous = loaded(edited.factory, nodes[1]);
    ASSERT_EQ(keysOf(anonymous), (Keys{"attribute:id", "sequence:sequence"}));
    EXPECT_EQ(anonymous[0]->scopeOrigin(), ScopeOrigin::attributesSection());
    EXPECT_EQ(anonymous[1]->scopeOrigin(), std::nullopt);
}

// A reference shows its declaration's type, but its own bounds and record, and it loads the
// declaration's content.
TEST(ElementNodes, ReferencesShowTheirDeclarationsType) {
    EditedSchema edited(schemaDocument(R"(
<xs:element name="Item" type="tns:ItemType"/>
<xs:complexType name="ItemType"><xs:sequence><xs:element name="sku"/></xs:sequence></xs:complexType>
<xs:element name="list"><xs:complexType><xs:sequence>
  <xs:element ref="tns:Item" minOccurs="0" maxOccurs="5"/>
  <xs:element ref="tns:gone"/>
</xs:sequence></xs:complexType></xs:element>)"));
    auto sequence = follow(edited.factory, global(edited.factory, "element:list"), {"sequence:sequence"});
    ASSERT_TRUE(sequence);
    const auto& particles = loaded(edited.factory, sequence);
    ASSERT_EQ(keysOf(particles), (Keys{"element:tns:Item", "element:tns:gone"}));
    const auto& item = particles[0];
    EXPECT_TRUE(item->isReference());
    EXPECT_EQ(item->referenceName(), "tns:Item");
    // The type comes from the global declaration Item.
    EXPECT_EQ(item->typeName(), "tns:ItemType");
    EXPECT_EQ(item->occurrenceText(), "0..5") << "the reference's own bounds";
    // Unlike an attribute reference, whose record is the global, an element reference keeps the
    // referring record.
    EXPECT_EQ(item->xsdElement()->ref, "tns:Item") << "the referring record";
    ASSERT_TRUE(item->wrapperElement());
    EXPECT_EQ(item->wrapperElement()->ref(), "tns:Item");
    EXPECT_FALSE(item->isReadOnly());
    // Children come from ItemType, the declaration's type.
    EXPECT_EQ(keysOf(loaded(edited.factory, item)), (Keys{"sequence:sequence"}));

    const auto& gone = particles[1];
    // Unresolved element references warn, unlike unresolved attribute references.
    EXPECT_EQ(gone->warning(), "Unresolved element reference 'tns:gone'");
    EXPECT_TRUE(gone->areChildrenLoaded());
    EXPECT_FALSE(gone->hasChildren());
    EXPECT_EQ(gone->typeName(), std::nullopt);
}

TEST(ElementNodes, CyclesThroughTypesAreCut) {
    EditedSchema edited(schemaDocument(R"(
<xs:element name="node"><xs:complexType><xs:sequence><xs:element ref="tns:node"/></xs:sequence></xs:complexType></xs:element>
<xs:complexType name="T"><xs:sequence><xs:element name="t" type="tns:T"/></xs:sequence></xs:complexType>
<xs:element name="top" type="tns:T"/>
<xs:complexType name="Address"><xs:sequence>
  <xs:element name="Address"><xs:complexType><xs:sequence><xs:element name="street"/></xs:sequence></xs:complexType></xs:element>
</xs:sequence></xs:complexType>)"));
    // A node counts as cut when its only child is the circular-reference placeholder.
    auto isCut = [](const SchemaNodeRef& node) {
        return node && node->children().size() == 1 && node->children()[0]->isCircularReference();
    };
    auto nodes = edited.factory.makeLazyGlobalDefinitions();
    // node refers to itself through its own sequence, so the inner reference's content is cut.
    EXPECT_TRUE(isCut(follow(edited.factory, nodeWithKey(nodes, "element:node"), {"sequence:sequence", "element:tns:node"})));
    // T contains t of type T, so t's content is cut.
    EXPECT_TRUE(isCut(follow(edited.factory, nodeWithKey(nodes, "element:top"), {"sequence:sequence", "element:t"})));
    // An anonymous type named like a type being expanded is cut although the schema has no cycle.
    EXPECT_TRUE(isCut(follow(edited.factory, nodeWithKey(nodes, "complexType:Address"), {"sequence:sequence", "element:Address"})));
    // Cuts add no warnings.
    EXPECT_TRUE(edited.factory.warnings().empty());
}

// When several problems arise in one element's content, the element shows the last one met.
TEST(ElementNodes, AnElementShowsTheLastProblemOfItsContent) {
    EditedSchema edited(schemaDocument(R"(
<xs:element name="e" type="tns:Derived"/>
<xs:complexType name="Derived"><xs:complexContent><xs:extension base="tns:Nope">
  <xs:attributeGroup ref="tns:none"/>
</xs:extension></xs:complexContent></xs:complexType>)"));
    auto e = global(edited.factory, "element:e");
    const auto& children = loaded(edited.factory, e);
    // The unresolved base contributes no children, so only the group reference remains.
    EXPECT_EQ(keysOf(children), (Keys{"attributeGroup:tns:none"}));
    EXPECT_EQ(e->warning(), "Unresolved attribute group reference 'tns:none'");
    // Both problems still reach the factory's list, base type first.
    EXPECT_EQ(edited.factory.warnings(), (std::vector<std::string>{"Unresolved base type 'tns:Nope'",
                                                                   "Unresolved attribute group reference 'tns:none'"}));
}

// An element of the edited schema stays editable even when its type is imported; everything built
// from that type is read-only.
TEST(ElementNodes, ElementsOfImportedTypesHaveReadOnlyContent) {
    const char* primary = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:o="urn:o">
<xs:element name="e" type="o:T"/>
</xs:schema>)";
    const char* imported = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:o">
<xs:complexType name="T"><xs:sequence><xs:element name="inner"/></xs:sequence></xs:complexType>
</xs:schema>)";
    EditedSchema edited(primary, XSDParser::parse(imported), "urn:o");
    auto e = global(edited.factory, "element:e");
    auto inner = follow(edited.factory, e, {"sequence:sequence", "element:inner"});
    ASSERT_TRUE(inner);
    EXPECT_FALSE(e->isReadOnly()) << "the element is the edited schema's own";
    EXPECT_TRUE(e->wrapperElement());
    // The sequence from the imported type is already read-only.
    EXPECT_TRUE(e->children()[0]->isReadOnly());
    EXPECT_TRUE(inner->isReadOnly());
    EXPECT_FALSE(inner->wrapperElement());
    // The origin names the type by its local name T, without the o prefix.
    EXPECT_EQ(e->children()[0]->scopeOrigin(), ScopeOrigin::typeContent("T"));
}
