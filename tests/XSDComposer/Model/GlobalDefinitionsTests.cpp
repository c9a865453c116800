/*
 * Checks how the factory turns a schema's top-level declarations into tree nodes: the order it
 * lists them in, which kinds start complete when built lazily, and how loading children behaves
 * for leaf kinds, references, cycles, imported definitions and a depth limit. Each test wraps a
 * schema text in schemaDocument, builds an EditedSchema, and asks its factory for nodes. Nodes are
 * identified by state keys of the form kind:name. A lazily built node has no children until the
 * factory loads them, so tests read children through loaded, follow or loadChildren and then
 * inspect keys, wrappers, scope origins and read-only marks.
 */
#include "FactoryTestSupport.h"

#include <gtest/gtest.h>

using namespace XSDComposer;
using namespace XMLApiKit;
using namespace vimbo_test;
using Keys = std::vector<std::string>;

// The schema text mixes every kind on purpose, so the expected keys show the grouping: elements
// first, then simple and complex types together in document order (S1, C1, S2, C2 as written, not
// split by kind), then groups, attribute groups, and attributes last. Within each group the
// document order holds, so order stays before item.
TEST(GlobalDefinitions, ElementsTypesGroupsAttributeGroupsThenAttributes) {
    EditedSchema edited(schemaDocument(R"(
<xs:attribute name="lang" type="xs:language"/>
<xs:group name="G"><xs:sequence/></xs:group>
<xs:simpleType name="S1"><xs:restriction base="xs:token"/></xs:simpleType>
<xs:element name="order" type="tns:C1"/>
<xs:attributeGroup name="AG"/>
<xs:complexType name="C1"/>
<xs:simpleType name="S2"><xs:list itemType="xs:int"/></xs:simpleType>
<xs:element name="item"/>
<xs:complexType name="C2"/>)"));
    auto nodes = edited.factory.makeLazyGlobalDefinitions();
    EXPECT_EQ(keysOf(nodes), (Keys{"element:order", "element:item", "simpleType:S1", "complexType:C1", "simpleType:S2",
                                   "complexType:C2", "group:G", "attributeGroup:AG", "attribute:lang"}));
    // Lazy definitions wait for their children; simple types and attributes have none to wait for.
    for (const auto& node : nodes) {
        SCOPED_TRACE(node->stateKey());
        // Only simple types and attributes start with their children marked loaded. Every other
        // kind waits for an explicit load, yet no node of either sort has children yet.
        const bool complete = node->kind() == SchemaNodeKind::simpleType || node->kind() == SchemaNodeKind::attribute;
        EXPECT_EQ(node->areChildrenLoaded(), complete);
        EXPECT_FALSE(node->hasChildren());
        EXPECT_FALSE(node->isReadOnly());
        // Global definitions are roots, so each node has a null parent.
        EXPECT_EQ(node->parent(), nullptr);
    }
    EXPECT_TRUE(nodeWithKey(nodes, "element:order")->wrapperElement());
    EXPECT_TRUE(nodeWithKey(nodes, "complexType:C1")->wrapperComplexType());
    EXPECT_TRUE(nodeWithKey(nodes, "simpleType:S1")->wrapperSimpleType());
    EXPECT_TRUE(nodeWithKey(nodes, "group:G")->wrapperGroup());
    EXPECT_TRUE(nodeWithKey(nodes, "attributeGroup:AG")->wrapperAttributeGroup());
    // The type name comes from different places: a restriction's base gives xs:token, a list gives
    // none, and an element's type attribute gives tns:C1.
    EXPECT_EQ(nodeWithKey(nodes, "simpleType:S1")->typeName(), "xs:token");
    EXPECT_EQ(nodeWithKey(nodes, "simpleType:S2")->typeName(), std::nullopt);
    EXPECT_EQ(nodeWithKey(nodes, "element:order")->typeName(), "tns:C1");

    // Built eagerly, every definition comes with its first level of children.
    EditedSchema eager(schemaDocument(R"(<xs:complexType name="T"><xs:sequence><xs:element name="a"/></xs:sequence></xs:complexType>)"));
    // The schema declares only T, so index 0 is T. The unnamed sequence is keyed by its kind,
    // which gives sequence:sequence.
    auto type = eager.factory.makeGlobalDefinitions().at(0);
    EXPECT_TRUE(type->areChildrenLoaded());
    EXPECT_EQ(keysOf(type->children()), (Keys{"sequence:sequence"}));
}

TEST(GlobalDefinitions, EmptyAndAttributeOnlySchemas) {
    EditedSchema empty(schemaDocument(""));
    // An empty schema yields an empty list rather than failing.
    EXPECT_TRUE(empty.factory.makeLazyGlobalDefinitions().empty());

    // Two declarations of one name: the first node gets the wrapper, of the last element.
    EditedSchema attributes(schemaDocument(R"(
<xs:attribute name="a" type="xs:int"/>
<xs:attribute name="b"><xs:simpleType><xs:restriction base="xs:int"/></xs:simpleType></xs:attribute>
<xs:attribute name="a" fixed="2"/>)"));
    auto nodes = attributes.factory.makeLazyGlobalDefinitions();
    // Duplicate names are not merged, so a comes back twice, with b between the two nodes in
    // document order.
    ASSERT_EQ(keysOf(nodes), (Keys{"attribute:a", "attribute:b", "attribute:a"}));
    for (const auto& node : nodes) {
        EXPECT_TRUE(node->areChildrenLoaded());
        // Global attribute nodes carry no per-use attribute record and no occurrence text, since
        // minOccurs and maxOccurs do not apply at global level.
        EXPECT_EQ(node->xsdAttribute(), nullptr) << "global attributes hold no record";
        EXPECT_EQ(node->occurrenceText(), std::nullopt);
    }
    // The type name still comes from the first declaration (xs:int), while the wrapper's fixed
    // value of 2 comes from the third.
    EXPECT_EQ(nodes[0]->typeName(), "xs:int");
    // b has an anonymous simple type and no type attribute, so it has no type name.
    EXPECT_EQ(nodes[1]->typeName(), std::nullopt);
    ASSERT_TRUE(nodes[0]->wrapperAttribute());
    EXPECT_EQ(nodes[0]->wrapperAttribute()->fixedValue(), "2");
    EXPECT_FALSE(nodes[2]->wrapperAttribute());
}

// Loading a simple type, an attribute or an any wildcard builds no children but still marks the
// node loaded, so it is not loaded again.
TEST(GlobalDefinitions, LoadingLeafKindsBuildsNothing) {
    EditedSchema edited(schemaDocument(R"(
<xs:simpleType name="S"><xs:restriction base="xs:string"/></xs:simpleType>
<xs:complexType name="T"><xs:sequence><xs:any/></xs:sequence><xs:attribute name="a"/></xs:complexType>)"));
    auto nodes = edited.factory.makeLazyGlobalDefinitions();
    auto type = nodes[1];
    const auto& content = loaded(edited.factory, type);
    // The attribute is listed before the sequence even though the schema writes the sequence
    // first.
    ASSERT_EQ(keysOf(content), (Keys{"attribute:a", "sequence:sequence"}));
    auto any = loaded(edited.factory, content[1]).at(0);
    for (const auto& node : {nodes[0], content[0], any}) {
        SCOPED_TRACE(node->stateKey());
        EXPECT_TRUE(loaded(edited.factory, node).empty());
        EXPECT_TRUE(node->areChildrenLoaded());
    }
    // A second load leaves the children as they are.
    const auto before = type->children();
    // loadChildren on an already loaded node keeps the same child references rather than
    // rebuilding them.
    edited.factory.loadChildren(type);
    EXPECT_EQ(type->children(), before);
}

TEST(GlobalDefinitions, ElementReferencesLoadTheirDeclaration) {
    EditedSchema edited(schemaDocument(R"(
<xs:element name="item" type="tns:ItemType"/>
<xs:complexType name="ItemType"><xs:sequence><xs:element name="sku"/></xs:sequence></xs:complexType>)"));
    // Global references are not valid XSD, but a model may hold one.
    auto references = edited.factory.makeElementNodes(
        {XSDElement{.name = "tns:gone", .ref = "tns:gone"}, XSDElement{.name = "tns:item", .ref = "tns:item"}}, true);
    const auto& gone = references[0];
    // The missing target is only noticed when the node's children are loaded.
    EXPECT_EQ(gone->warning(), std::nullopt) << "a lazy reference reports nothing yet";
    EXPECT_TRUE(loaded(edited.factory, gone).empty());
    EXPECT_TRUE(gone->areChildrenLoaded());
    // After the load the node carries the warning text, and the factory appends the same text to
    // its own warning list.
    EXPECT_EQ(gone->warning(), "Unresolved element reference 'tns:gone'");
    EXPECT_EQ(edited.factory.warnings().back(), "Unresolved element reference 'tns:gone'");

    const auto& item = references[1];
    // The reference is resolved far enough to report its declaration's type even before any load.
    EXPECT_EQ(item->typeName(), "tns:ItemType") << "resolved for its type even when lazy";
    const auto& content = loaded(edited.factory, item);
    ASSERT_EQ(keysOf(content), (Keys{"sequence:sequence"}));
    // The content reached through the type keeps ItemType as its origin, written without the tns
    // prefix.
    EXPECT_EQ(content[0]->scopeOrigin(), ScopeOrigin::typeContent("ItemType"));

    // makeElementNode looks the declaration up by its prefixed name and returns it already loaded.
    // An unknown name yields a null node instead of a warning node.
    auto named = edited.factory.makeElementNode("tns:item");
    ASSERT_TRUE(named);
    EXPECT_TRUE(named->areChildrenLoaded());
    EXPECT_EQ(keysOf(named->children()), (Keys{"sequence:sequence"}));
    EXPECT_EQ(edited.factory.makeElementNode("nothing"), nullptr);
}

// Both recursion shapes are covered: element a refers to itself through its own content, and type
// T holds an element of type T.
TEST(GlobalDefinitions, RecursiveDefinitionsEndInThePlaceholder) {
    EditedSchema edited(schemaDocument(R"(
<xs:element name="a"><xs:complexType><xs:sequence><xs:element ref="tns:a"/></xs:sequence></xs:complexType></xs:element>
<xs:complexType name="T"><xs:sequence><xs:element name="self" type="tns:T"/></xs:sequence></xs:complexType>)"));
    auto nodes = edited.factory.makeLazyGlobalDefinitions();
    auto reference = follow(edited.factory, nodes[0], {"sequence:sequence", "element:tns:a"});
    ASSERT_TRUE(reference);
    ASSERT_EQ(reference->children().size(), 1u);
    // The recursion stops one level down, at a placeholder marked circular that loads no children.
    EXPECT_TRUE(reference->children()[0]->isCircularReference());
    EXPECT_TRUE(loaded(edited.factory, reference->children()[0]).empty());

    auto self = follow(edited.factory, nodes[1], {"sequence:sequence", "element:self"});
    ASSERT_TRUE(self);
    ASSERT_EQ(self->children().size(), 1u);
    EXPECT_TRUE(self->children()[0]->isCircularReference());
    // Cycles end in placeholders without adding anything to the factory's warnings.
    EXPECT_TRUE(edited.factory.warnings().empty());
}

TEST(GlobalDefinitions, ReferencesIntoImportsAreReadOnly) {
    const char* primary = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:o="urn:o">
<xs:element name="own"><xs:complexType><xs:sequence><xs:element name="leaf"/></xs:sequence></xs:complexType></xs:element>
<xs:element name="root"><xs:complexType><xs:sequence>
  <xs:element ref="o:far"/><xs:element ref="own"/><xs:group ref="o:G"/>
</xs:sequence></xs:complexType></xs:element>
</xs:schema>)";
    const char* imported = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:o">
<xs:element name="far"><xs:complexType><xs:sequence><xs:element name="deep"/></xs:sequence></xs:complexType></xs:element>
<xs:group name="G"><xs:choice><xs:element name="g1"/></xs:choice></xs:group>
</xs:schema>)";
    // The imported schema is parsed separately and passed in with its namespace urn:o, so o:
    // references resolve into it.
    EditedSchema edited(primary, XSDParser::parse(imported), "urn:o");
    auto sequence = follow(edited.factory, global(edited.factory, "element:root"), {"sequence:sequence"});
    ASSERT_TRUE(sequence);
    // loadAll opens the whole sequence, so the read-only checks below reach every descendant.
    loadAll(edited.factory, sequence);
    const auto& particles = sequence->children();
    ASSERT_EQ(keysOf(particles), (Keys{"element:o:far", "element:own", "group:o:G"}));
    for (const auto& node : {particles[0], particles[2]}) {
        SCOPED_TRACE(node->stateKey());
        EXPECT_TRUE(node->isReadOnly());
        for (const auto& below : node->allDescendants()) EXPECT_TRUE(below->isReadOnly()) << below->stateKey();
        // The non-empty check keeps the loop above from passing vacuously on a node with no
        // descendants.
        EXPECT_FALSE(node->allDescendants().empty());
    }
    // The group reference keeps its enclosure when its children are loaded.
    EXPECT_EQ(particles[2]->children().at(0)->scopeOrigin(), ScopeOrigin::groupReference("o:G"));
    // A reference into the primary schema (own) stays editable at every level below it.
    EXPECT_FALSE(particles[1]->isReadOnly());
    for (const auto& below : particles[1]->allDescendants()) EXPECT_FALSE(below->isReadOnly());

    // Built lazily, a reference into an import is read-only before it has children.
    auto lazy = edited.factory.makeElementNodes({XSDElement{.name = "o:far", .ref = "o:far"}}, true).at(0);
    // Read-only is known from the reference name alone, before any child exists, and the loaded
    // children inherit it.
    EXPECT_TRUE(lazy->isReadOnly());
    EXPECT_FALSE(lazy->hasChildren());
    EXPECT_TRUE(loaded(edited.factory, lazy).at(0)->isReadOnly());
}

TEST(GlobalDefinitions, AGroupReferenceLoadedByKindKeepsItsMarks) {
    // A reference node that reaches loadChildren without what its builder left (made
    // by hand, as an edit operation may) still gets the enclosure and read-only mark.
    const char* primary = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:o="urn:o"/>)";
    const char* imported = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:o">
<xs:group name="G"><xs:sequence><xs:element name="g1"/></xs:sequence></xs:group>
<xs:attributeGroup name="A"><xs:attribute name="a1"/></xs:attributeGroup>
</xs:schema>)";
    const auto importedSchemaModel = XSDParser::parse(imported);
    EditedSchema edited(primary, importedSchemaModel, "urn:o");
    // The node is built by hand with only the reference flag, the name and the group record. The
    // factory must work out the rest from these.
    auto group = SchemaNodeViewModel::make(Platform::UUID::random(), SchemaNodeKind::group, "o:G");
    group->setReference(true);
    group->setReferenceName("o:G");
    group->setXSDGroup(importedSchemaModel.groups[0]);
    const auto& content = loaded(edited.factory, group);
    ASSERT_EQ(keysOf(content), (Keys{"sequence:sequence"}));
    EXPECT_EQ(content[0]->scopeOrigin(), ScopeOrigin::groupReference("o:G"));
    // Loading marks the hand-built group itself read-only, not just its content, because its
    // target lives in the import.
    EXPECT_TRUE(group->isReadOnly());
    EXPECT_TRUE(content[0]->isReadOnly());

    auto attributes = SchemaNodeViewModel::make(Platform::UUID::random(), SchemaNodeKind::attributeGroup, "o:A");
    attributes->setReference(true);
    attributes->setReferenceName("o:A");
    attributes->setXSDAttributeGroup(importedSchemaModel.attributeGroups[0]);
    const auto& members = loaded(edited.factory, attributes);
    ASSERT_EQ(keysOf(members), (Keys{"attribute:a1"}));
    // The attribute group takes the same path, giving its members an attributeGroupReference
    // origin and the read-only mark.
    EXPECT_EQ(members[0]->scopeOrigin(), ScopeOrigin::attributeGroupReference("o:A"));
    EXPECT_TRUE(members[0]->isReadOnly());
}

TEST(GlobalDefinitions, LoadingToADepthOpensEveryLevelAboveIt) {
    EditedSchema edited(schemaDocument(R"(
<xs:element name="root"><xs:complexType><xs:sequence>
  <xs:element name="a"><xs:complexType><xs:sequence><xs:element name="b" type="tns:B"/></xs:sequence></xs:complexType></xs:element>
</xs:sequence></xs:complexType></xs:element>
<xs:complexType name="B"><xs:sequence><xs:element name="c"/></xs:sequence></xs:complexType>)"));
    auto root = global(edited.factory, "element:root");
    // Depth 2 opens root and its sequence. Element a sits at the depth limit, so it keeps its
    // children deferred rather than loaded.
    EXPECT_TRUE(edited.factory.loadChildren(root, 2));
    auto sequence = root->children().at(0);
    EXPECT_TRUE(sequence->areChildrenLoaded());
    auto a = sequence->children().at(0);
    EXPECT_FALSE(a->areChildrenLoaded()) << "the level at the depth waits";
    EXPECT_TRUE(a->hasDeferredChildren());
    // expand(2) opens the same two levels that were loaded.
    root->expand(2);
    EXPECT_TRUE(root->isExpanded() && sequence->isExpanded());

    // With a large depth the load finishes and returns true, reaching through type B into its
    // content.
    EXPECT_TRUE(edited.factory.loadChildren(root, 100));
    auto c = follow(edited.factory, a, {"sequence:sequence", "element:b", "sequence:sequence", "element:c"});
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->areChildrenLoaded());
    // Counting root as 0, the path is sequence 1, a 2, sequence 3, b 4, B's sequence 5, c 6.
    EXPECT_EQ(c->depth(), 6u);
}
