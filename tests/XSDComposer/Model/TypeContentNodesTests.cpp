/*
 * Checks how the node factory turns complex types, simple types and group references into child
 * nodes that load on demand. Each test parses a small schema through EditedSchema, which keeps the
 * XML tree beside the parsed model, and reaches nodes with global, follow and loaded; loaded fills
 * in deferred children before they are read. The assertions fix the order in which attributes and
 * content models appear, how a derived type pulls in its base's content and tags it with a scope
 * origin, and which nodes keep links to XML elements. They also fix when warnings are raised,
 * which nodes are read-only, and where recursive group references are cut.
 */
#include "FactoryTestSupport.h"

#include <gtest/gtest.h>

using namespace XSDComposer;
using namespace XMLApiKit;
using namespace vimbo_test;
using Keys = std::vector<std::string>;

namespace {

// Person is the base for one extension and one restriction. The restriction redeclares id, so
// Restricted lists the base's id, the base's sequence and then its own id.
const char* personTypes = R"(
<xs:complexType name="Person">
  <xs:sequence><xs:element name="first"/><xs:element name="last"/></xs:sequence>
  <xs:attribute name="id"/>
</xs:complexType>
<xs:complexType name="Employee"><xs:complexContent><xs:extension base="tns:Person">
  <xs:sequence><xs:element name="salary"/></xs:sequence>
  <xs:attribute name="dept"/>
</xs:extension></xs:complexContent></xs:complexType>
<xs:complexType name="Restricted"><xs:complexContent><xs:restriction base="tns:Person">
  <xs:attribute name="id" use="required"/>
</xs:restriction></xs:complexContent></xs:complexType>)";

} // namespace

TEST(TypeContentNodes, AttributesThenTheContentModel) {
    EditedSchema edited(schemaDocument(personTypes));
    const auto& children = loaded(edited.factory, global(edited.factory, "complexType:Person"));
    // Attributes come before the content model even though Person writes its sequence first.
    ASSERT_EQ(keysOf(children), (Keys{"attribute:id", "sequence:sequence"}));
    EXPECT_EQ(children[0]->scopeOrigin(), ScopeOrigin::attributesSection());
    const auto& sequence = children[1];
    // Only the attributes get the attributes-section origin. The content model is left without a
    // scope origin.
    EXPECT_EQ(sequence->scopeOrigin(), std::nullopt);
    ASSERT_TRUE(sequence->compositorElement());
    EXPECT_EQ(sequence->compositorElement()->name(), "xs:sequence");
    EXPECT_EQ(sequence->occurrenceText(), std::nullopt);
    EXPECT_EQ(sequence->sourceLine(), 4);
    // The sequence's own particles are not built until loaded is called on it.
    EXPECT_TRUE(sequence->hasDeferredChildren());
    EXPECT_EQ(keysOf(loaded(edited.factory, sequence)), (Keys{"element:first", "element:last"}));
    // With no occurrence text, the tooltip is the bare compositor name.
    EXPECT_EQ(sequence->tooltipText(), "sequence");
}

TEST(TypeContentNodes, CompositorOccurrenceComesFromItsElement) {
    struct Case {
        const char* attributes;
        std::optional<std::string> text;
    };
    // The text reads "min..max", with 1 for a missing bound and "*" for unbounded, e.g. maxOccurs
    // 3 alone gives "1..3". A leading plus sign is accepted ("+2" gives 2), while a letter, a
    // leading space or a value too large to parse leaves no text at all.
    const Case cases[] = {{R"(minOccurs="0" maxOccurs="unbounded")", "0..*"}, {R"(maxOccurs="3")", "1..3"},
                          {R"(minOccurs="x")", std::nullopt},                {R"(minOccurs="+2" maxOccurs="2")", "2..2"},
                          {R"(minOccurs=" 0")", std::nullopt},               {R"(maxOccurs="99999999999999999999")", std::nullopt}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.attributes);
        // The sequence sits inside a choice inside the group, so its element is found one level
        // below the group's compositor.
        EditedSchema edited(schemaDocument(std::string(R"(<xs:group name="G"><xs:choice><xs:sequence )") +
                                           row.attributes + R"(><xs:element name="a"/></xs:sequence></xs:choice></xs:group>)"));
        auto sequence = follow(edited.factory, global(edited.factory, "group:G"), {"choice:choice", "sequence:sequence"});
        ASSERT_TRUE(sequence && sequence->compositorElement());
        EXPECT_EQ(sequence->occurrenceText(), row.text);
    }
    // A group reference or a wildcard leads to the compositor as well as an element does.
    for (const char* particles : {R"(<xs:group ref="tns:H"/>)", "<xs:any/>"}) {
        SCOPED_TRACE(particles);
        // H is declared so that the group reference has a target. The expected "0..1" comes from
        // minOccurs 0 with the default maximum.
        EditedSchema edited(schemaDocument(std::string(R"(
<xs:group name="H"><xs:sequence/></xs:group>
<xs:group name="G"><xs:sequence minOccurs="0">)") + particles + "</xs:sequence></xs:group>"));
        auto sequence = follow(edited.factory, global(edited.factory, "group:G"), {"sequence:sequence"});
        ASSERT_TRUE(sequence);
        EXPECT_TRUE(sequence->compositorElement());
        EXPECT_EQ(sequence->occurrenceText(), "0..1");
    }
}

TEST(TypeContentNodes, AnExtensionBringsItsBaseFirst) {
    EditedSchema edited(schemaDocument(personTypes));
    const auto& children = loaded(edited.factory, global(edited.factory, "complexType:Employee"));
    // Base content comes first and in the base's own order (attributes, then the sequence),
    // followed by Employee's attribute and sequence.
    ASSERT_EQ(keysOf(children), (Keys{"attribute:id", "sequence:sequence", "attribute:dept", "sequence:sequence"}));
    for (int i : {0, 1}) {
        // The origin names the base as written in the document, prefix included.
        EXPECT_EQ(children[i]->nestedScopeOrigin(), ScopeOrigin::typeExtension("tns:Person"));
        EXPECT_EQ(children[i]->scopeOrigin(), std::nullopt) << "the base's attributes leave the attribute section";
    }
    EXPECT_EQ(children[2]->scopeOrigin(), ScopeOrigin::attributesSection());
    EXPECT_EQ(children[2]->nestedScopeOrigin(), std::nullopt);
    // Each sequence loads only its own particles, so the two nodes with the same key are told
    // apart by their position.
    EXPECT_EQ(keysOf(loaded(edited.factory, children[3])), (Keys{"element:salary"}));
    EXPECT_EQ(keysOf(loaded(edited.factory, children[1])), (Keys{"element:first", "element:last"}));

    const auto& restricted = loaded(edited.factory, global(edited.factory, "complexType:Restricted"));
    // A restriction also brings in the base's content, and the redeclared id appears after it as
    // Restricted's own attribute.
    ASSERT_EQ(keysOf(restricted), (Keys{"attribute:id", "sequence:sequence", "attribute:id"}));
    // With the XML tree present, a restriction is tagged as such.
    EXPECT_EQ(restricted[0]->nestedScopeOrigin(), ScopeOrigin::typeRestriction("tns:Person"));
}

TEST(TypeContentNodes, WithoutAnXMLTreeEveryDerivationIsAnExtension) {
    const auto schema = XSDParser::parse(schemaDocument(personTypes));
    // No document is given here, only the parsed schema and a resolver over it.
    SchemaNodeViewModelFactory factory(schema, std::make_shared<SchemaEngine::XSDTypeResolver>(schema));
    const auto& restricted = loaded(factory, global(factory, "complexType:Restricted"));
    ASSERT_FALSE(restricted.empty());
    EXPECT_EQ(restricted[0]->nestedScopeOrigin(), ScopeOrigin::typeExtension("tns:Person"));
    // Neither kind of link to an XML element can be made without the tree.
    for (const auto& node : restricted) EXPECT_FALSE(node->wrapperAttribute() || node->compositorElement());
}

TEST(TypeContentNodes, ABaseOfABaseStandsInTheDirectBasesEnclosure) {
    EditedSchema edited(schemaDocument(R"(
<xs:complexType name="A"><xs:attribute name="a"/></xs:complexType>
<xs:complexType name="B"><xs:complexContent><xs:extension base="tns:A"><xs:attribute name="b"/></xs:extension></xs:complexContent></xs:complexType>
<xs:complexType name="C"><xs:complexContent><xs:extension base="tns:B"><xs:attribute name="c"/></xs:extension></xs:complexContent></xs:complexType>)"));
    const auto& children = loaded(edited.factory, global(edited.factory, "complexType:C"));
    // Bases are expanded all the way down, so C shows A's a, then B's b, then its own c.
    ASSERT_EQ(keysOf(children), (Keys{"attribute:a", "attribute:b", "attribute:c"}));
    // A's attribute carries B's origin, not A's: only the direct base is named, which keeps a
    // single enclosure per derived type.
    EXPECT_EQ(children[0]->nestedScopeOrigin(), ScopeOrigin::typeExtension("tns:B"));
    EXPECT_EQ(children[1]->nestedScopeOrigin(), ScopeOrigin::typeExtension("tns:B"));
    EXPECT_EQ(children[2]->nestedScopeOrigin(), std::nullopt);
    EXPECT_EQ(children[2]->scopeOrigin(), ScopeOrigin::attributesSection());
}

TEST(TypeContentNodes, BasesThatAddNothing) {
    EditedSchema edited(schemaDocument(R"(
<xs:complexType name="Any"><xs:complexContent><xs:extension base="xs:anyType"><xs:attribute name="x"/></xs:extension></xs:complexContent></xs:complexType>
<xs:complexType name="Missing"><xs:complexContent><xs:extension base="tns:Nope"/></xs:complexContent></xs:complexType>
<xs:complexType name="Self"><xs:complexContent><xs:extension base="tns:Other"><xs:attribute name="s"/></xs:extension></xs:complexContent></xs:complexType>
<xs:complexType name="Other"><xs:complexContent><xs:extension base="tns:Self"><xs:attribute name="o"/></xs:extension></xs:complexContent></xs:complexType>)"));
    auto nodes = edited.factory.makeLazyGlobalDefinitions();
    // The built-in xs:anyType contributes nothing and raises no warning, so only Any's own x is
    // shown.
    EXPECT_EQ(keysOf(loaded(edited.factory, nodes[0])), (Keys{"attribute:x"}));
    EXPECT_TRUE(edited.factory.warnings().empty());
    // An unresolved base gives no children and exactly one warning naming the base as written.
    EXPECT_TRUE(loaded(edited.factory, nodes[1]).empty());
    EXPECT_EQ(edited.factory.warnings(), (std::vector<std::string>{"Unresolved base type 'tns:Nope'"}));
    // Self's base Other derives from Self again: the repeat adds nothing and no warning.
    EXPECT_EQ(keysOf(loaded(edited.factory, nodes[2])), (Keys{"attribute:o", "attribute:s"}));
    // The warning count stays at one, so a cycle between bases is not reported.
    EXPECT_EQ(edited.factory.warnings().size(), 1u);
}

TEST(TypeContentNodes, SimpleContentShowsOnlyAttributes) {
    EditedSchema edited(schemaDocument(R"(
<xs:complexType name="Price">
  <xs:simpleContent><xs:extension base="xs:decimal"><xs:attribute name="currency"/></xs:extension></xs:simpleContent>
</xs:complexType>
<xs:simpleType name="Code"><xs:restriction base="xs:token"/></xs:simpleType>
<xs:simpleType name="Codes"><xs:list itemType="tns:Code"/></xs:simpleType>
<xs:simpleType name="Either"><xs:union memberTypes="xs:int tns:Code"/></xs:simpleType>)"));
    auto nodes = edited.factory.makeLazyGlobalDefinitions();
    const auto& price = loaded(edited.factory, nodes[0]);
    // A simple-content type shows only its attributes, tagged with the attributes-section origin.
    ASSERT_EQ(keysOf(price), (Keys{"attribute:currency"}));
    EXPECT_EQ(price[0]->scopeOrigin(), ScopeOrigin::attributesSection());
    // A restriction names its base as the type, while a list or a union has no single base and so
    // no type name.
    EXPECT_EQ(nodes[1]->typeName(), "xs:token");
    for (int i : {2, 3}) EXPECT_EQ(nodes[i]->typeName(), std::nullopt);
    for (int i : {1, 2, 3}) {
        // Simple types are loaded as soon as they are made and have no children, but each keeps
        // its simpleType link.
        EXPECT_TRUE(nodes[i]->areChildrenLoaded());
        EXPECT_FALSE(nodes[i]->hasChildren());
        EXPECT_TRUE(nodes[i]->wrapperSimpleType());
    }
}

TEST(TypeContentNodes, GroupReferencesBringTheGroupsCompositor) {
    EditedSchema edited(schemaDocument(R"(
<xs:group name="Common"><xs:choice><xs:element name="a"/></xs:choice></xs:group>
<xs:complexType name="T"><xs:sequence>
  <xs:group ref="tns:Common" minOccurs="0"/>
  <xs:group ref="tns:Unknown"/>
</xs:sequence></xs:complexType>)"));
    auto sequence = follow(edited.factory, global(edited.factory, "complexType:T"), {"sequence:sequence"});
    ASSERT_TRUE(sequence);
    const auto& references = loaded(edited.factory, sequence);
    // Reference keys use the ref value as written, prefix included, and the unresolved reference
    // still gets a node.
    ASSERT_EQ(keysOf(references), (Keys{"group:tns:Common", "group:tns:Unknown"}));
    const auto& common = references[0];
    EXPECT_TRUE(common->isReference());
    EXPECT_EQ(common->referenceName(), "tns:Common");
    EXPECT_EQ(common->occurrenceText(), "0..1");
    ASSERT_TRUE(common->xsdGroup());
    // The resolved group is kept, but the reference has no group wrapper of its own.
    EXPECT_FALSE(common->wrapperGroup());
    const auto& content = loaded(edited.factory, common);
    ASSERT_EQ(keysOf(content), (Keys{"choice:choice"}));
    // The group's compositor is tagged with the reference it came through and stays editable.
    EXPECT_EQ(content[0]->scopeOrigin(), ScopeOrigin::groupReference("tns:Common"));
    EXPECT_FALSE(content[0]->isReadOnly());

    const auto& unknown = references[1];
    // An unresolved reference carries a warning and counts as loaded with no children, so it shows
    // no expander.
    EXPECT_EQ(unknown->warning(), "Unresolved group reference 'tns:Unknown'");
    EXPECT_FALSE(unknown->hasChildren());
    EXPECT_TRUE(unknown->areChildrenLoaded());
}

TEST(TypeContentNodes, AGroupThatReferencesItselfIsCut) {
    // The keys go by the reference as written: G and tns:G differ, so the written
    // prefix lets the cut come one level later.
    EditedSchema edited(schemaDocument(R"(
<xs:group name="G"><xs:sequence><xs:element name="x"/><xs:group ref="G"/></xs:sequence></xs:group>
<xs:group name="P"><xs:sequence><xs:group ref="tns:P"/></xs:sequence></xs:group>)"));
    auto nodes = edited.factory.makeLazyGlobalDefinitions();
    // Inside G, ref="G" matches G's own key, so the reference's single child is a cut marker and
    // the sequence is not built a second time.
    auto reference = follow(edited.factory, nodes[0], {"sequence:sequence", "group:G"});
    ASSERT_TRUE(reference);
    ASSERT_EQ(reference->children().size(), 1u);
    EXPECT_TRUE(reference->children()[0]->isCircularReference());

    auto prefixed = follow(edited.factory, nodes[1], {"sequence:sequence", "group:tns:P"});
    ASSERT_TRUE(prefixed);
    // tns:P differs from the definition key "group:P", so the first reference still loads. Its own
    // inner tns:P then matches it and is cut.
    EXPECT_TRUE(prefixed->hasDeferredChildren()) << "not cut yet";
    auto again = follow(edited.factory, prefixed, {"sequence:sequence", "group:tns:P"});
    ASSERT_TRUE(again);
    ASSERT_EQ(again->children().size(), 1u);
    EXPECT_TRUE(again->children()[0]->isCircularReference());
    // Cut cycles produce no warnings.
    EXPECT_TRUE(edited.factory.warnings().empty());
}

TEST(TypeContentNodes, AnImportedBaseIsReadOnlyAndUnmatched) {
    const char* primary = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:o="urn:o">
<xs:complexType name="Local"><xs:complexContent><xs:extension base="o:Base">
  <xs:attribute name="own"/>
</xs:extension></xs:complexContent></xs:complexType>
</xs:schema>)";
    const char* imported = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:o">
<xs:complexType name="Base"><xs:sequence><xs:element name="b"/></xs:sequence><xs:attribute name="ba"/></xs:complexType>
</xs:schema>)";
    // The imported schema is passed already parsed, together with its namespace, so its types
    // resolve without being part of the edited text.
    EditedSchema edited(primary, XSDParser::parse(imported), "urn:o");
    const auto& children = loaded(edited.factory, global(edited.factory, "complexType:Local"));
    // The imported base contributes its attribute and its sequence ahead of Local's own attribute.
    ASSERT_EQ(keysOf(children), (Keys{"attribute:ba", "sequence:sequence", "attribute:own"}));
    for (int i : {0, 1}) {
        EXPECT_TRUE(children[i]->isReadOnly());
        EXPECT_EQ(children[i]->nestedScopeOrigin(), ScopeOrigin::typeExtension("o:Base"));
    }
    // The imported items have no element in the edited XML, so no wrapper or compositor link is
    // made for them.
    EXPECT_FALSE(children[0]->wrapperAttribute());
    EXPECT_FALSE(children[1]->compositorElement());
    // Read-only status carries down into the children loaded from an imported compositor.
    EXPECT_TRUE(loaded(edited.factory, children[1]).at(0)->isReadOnly());
    EXPECT_FALSE(children[2]->isReadOnly());
    EXPECT_TRUE(children[2]->wrapperAttribute());
}
