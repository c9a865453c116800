// Edits through the wrappers as the composer makes them: parse a schema, change its
// tree through a wrapper, write the tree out, read the text again. The model read back
// must be the model of the schema with exactly that edit made by hand, and every
// element must still be in the XSD namespace (no undeclared prefix was written).

#include "SchemaTestSupport.h"

#include "XMLApiKit/XSDSchemaNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

using namespace XMLApiKit;
using vimbo_test::modelWithoutPositions;
using vimbo_test::xsd;

namespace {

// Every element read back from written text must carry this namespace URI; checkRoundTrip checks
// each one against it.
const std::string xsdURI = "http://www.w3.org/2001/XMLSchema";

// Wraps declarations in a schema whose XSD namespace is the unprefixed default, with t bound to
// urn:t as the target namespace. Edits on such schemas must write unprefixed XSD names.
std::string defaultNamespaceSchema(std::string_view declarations) {
    return R"(<schema xmlns="http://www.w3.org/2001/XMLSchema" xmlns:t="urn:t" targetNamespace="urn:t">)" +
           std::string(declarations) + "</schema>";
}

// One case: a label for failure messages, the schema text, an edit made through the wrappers, and
// the text whose model the edited schema must match.
struct RoundTrip {
    const char* what;
    std::string original;
    // Receives the wrapper over the freshly parsed root and changes that tree in place.
    std::function<void(XSDSchemaNode&)> edit;
    std::string expected;
};

// Parses, edits and writes with a four-space indent. Models are compared without source positions
// because the written layout differs from the hand-written expectation.
void checkRoundTrip(const RoundTrip& c) {
    XSDSchemaNode schema(XMLDOMParser::parse(c.original).root);
    c.edit(schema);
    std::string written = schema.serialize("    ");

    EXPECT_EQ(modelWithoutPositions(written), modelWithoutPositions(c.expected)) << c.what << "\n" << written;
    // Compares two booleans. Identical texts must give equal models, and differing texts must give
    // differing models. So a case whose expected text differs from the original must describe a
    // change the model sees. A refused edit repeats the original text instead, as the choice case
    // does.
    EXPECT_NE(modelWithoutPositions(c.original) == modelWithoutPositions(c.expected), c.original != c.expected)
        << c.what << ": the expected schema must differ from the original exactly when an edit is expected";

    // Walks every element of the reparsed output with an explicit stack; each element is checked
    // on its own, so visiting order does not matter.
    std::vector<XMLElementRef> pending{XMLDOMParser::parse(written).root};
    while (!pending.empty()) {
        auto element = pending.back();
        pending.pop_back();
        EXPECT_EQ(element->namespaceURI(), xsdURI) << c.what << ": " << element->name();
        for (auto& child : element->childElements()) pending.push_back(child);
    }
}

// Each helper returns the schema's first global definition of that kind, for cases whose original
// has exactly one.
XSDComplexTypeNode firstComplexType(XSDSchemaNode& schema) { return schema.complexTypes().at(0); }
XSDSimpleTypeNode firstSimpleType(XSDSchemaNode& schema) { return schema.simpleTypes().at(0); }

} // namespace

TEST(XSDRoundTrip, DeclarationEdits) {
    for (const auto& c : std::initializer_list<RoundTrip>{
             {"occurrence and type of a local element",
              xsd("<xs:element name='order'><xs:complexType><xs:sequence><xs:element name='line'/>"
                  "</xs:sequence></xs:complexType></xs:element>"),
              [](XSDSchemaNode& s) {
                  // Reaches the local element through the first global element, its inline complex
                  // type and that type's first sequence child. The original text must hold each of
                  // them.
                  XSDElementNode line(s.elements()[0].inlineComplexType()->sequenceChildren()->at(0));
                  line.setMaxOccurs("unbounded");
                  line.setType("xs:string");
              },
              xsd("<xs:element name='order'><xs:complexType><xs:sequence>"
                  "<xs:element name='line' type='xs:string' maxOccurs='unbounded'/></xs:sequence></xs:complexType>"
                  "</xs:element>")},
             {"documentation beside appinfo",
              xsd("<xs:element name='e'><xs:annotation><xs:appinfo>tool</xs:appinfo>"
                  "<xs:documentation>old</xs:documentation></xs:annotation></xs:element>"),
              [](XSDSchemaNode& s) { s.elements()[0].setDocumentation("new text"); },
              xsd("<xs:element name='e'><xs:annotation><xs:appinfo>tool</xs:appinfo>"
                  "<xs:documentation>new text</xs:documentation></xs:annotation></xs:element>")},
             {"documentation cleared",
              xsd("<xs:attribute name='a'><xs:annotation><xs:documentation>gone</xs:documentation></xs:annotation>"
                  "</xs:attribute><xs:element name='e'/>"),
              [](XSDSchemaNode& s) {
                  // The schema wrapper has no listing of global attributes, so the attribute is
                  // wrapped from the first child element directly.
                  XSDAttributeNode attribute(s.element()->childElements()[0]);
                  // As the expected text shows, the annotation goes too once the documentation was
                  // its only content.
                  attribute.setDocumentation(std::nullopt);
              },
              xsd("<xs:attribute name='a'/><xs:element name='e'/>")},
             {"new global declarations in a schema whose XSD namespace is the default",
              defaultNamespaceSchema("<element name='a'/>"),
              [](XSDSchemaNode& s) {
                  // In a default-namespace schema the prefix is "". Passing it to every make call
                  // keeps new elements unprefixed; a written "xs:" that nothing binds would fail
                  // the namespace walk.
                  auto prefix = schemaXSDPrefix(*s.element());
                  auto type = XSDComplexTypeNode::make("T", prefix);
                  // t:Code refers to the simple type added below, through the t prefix that
                  // defaultNamespaceSchema declares.
                  type.appendToSequence(XSDElementNode::make("item", "t:Code", prefix));
                  type.setDocumentation("A type.");
                  // addChild appends, so T comes after the existing element and before Code, as in
                  // the expected text.
                  s.addChild(type);
                  auto code = XSDSimpleTypeNode::make("Code", prefix);
                  code.setRestrictionBase("token");
                  code.setEnumerations({"x", "y"});
                  s.addChild(code);
              },
              defaultNamespaceSchema("<element name='a'/><complexType name='T'><annotation><documentation>A type."
                                     "</documentation></annotation><sequence><element name='item' type='t:Code'/>"
                                     "</sequence></complexType><simpleType name='Code'><restriction base='token'>"
                                     "<enumeration value='x'/><enumeration value='y'/></restriction></simpleType>")},
         })
        checkRoundTrip(c);
}

TEST(XSDRoundTrip, ContentModelEdits) {
    for (const auto& c : std::initializer_list<RoundTrip>{
             {"first child element of a type with attributes",
              defaultNamespaceSchema("<complexType name='T'><attribute name='a'/><anyAttribute/></complexType>"),
              [](XSDSchemaNode& s) {
                  // The prefix is "" because the XSD namespace is the default here. The expected
                  // text shows the new sequence placed ahead of attribute and anyAttribute.
                  firstComplexType(s).appendToSequence(XSDElementNode::make("item", std::nullopt, ""));
              },
              defaultNamespaceSchema("<complexType name='T'><sequence><element name='item'/></sequence>"
                                     "<attribute name='a'/><anyAttribute/></complexType>")},
             {"a choice refused beside a sequence",
              xsd("<xs:complexType name='T'><xs:sequence><xs:element name='a'/></xs:sequence></xs:complexType>"),
              [](XSDSchemaNode& s) { firstComplexType(s).appendToChoice(XSDElementNode::make("b", std::nullopt, "xs")); },
              xsd("<xs:complexType name='T'><xs:sequence><xs:element name='a'/></xs:sequence></xs:complexType>")},
             {"reordered sequence of a group",
              xsd("<xs:group name='g'><xs:sequence><xs:element name='a'/><!--x--><xs:element name='b'/>"
                  "<xs:element name='c'/></xs:sequence></xs:group>"),
              [](XSDSchemaNode& s) {
                  // The group wrapper is held in a local so the reordering acts on the same group
                  // element.
                  auto group = s.groups()[0];
                  // The children list is taken before the reorder; its wrappers still name the
                  // tree's own elements.
                  auto children = *group.sequenceChildren();
                  // The list is the whole new content in order: b is dropped and c moves ahead of
                  // a.
                  group.setSequenceElements({children[2], children[0]});
              },
              xsd("<xs:group name='g'><xs:sequence><xs:element name='c'/><xs:element name='a'/></xs:sequence>"
                  "</xs:group>")},
             {"extension turned into a restriction",
              xsd("<xs:complexType name='T'><xs:complexContent><xs:extension base='B' id='x'><xs:sequence>"
                  "<xs:element name='a'/></xs:sequence><xs:attribute name='at'/></xs:extension></xs:complexContent>"
                  "</xs:complexType>"),
              [](XSDSchemaNode& s) { firstComplexType(s).setDerivation(XSDComplexTypeNode::DerivationKind::restriction, "R"); },
              xsd("<xs:complexType name='T'><xs:complexContent><xs:restriction base='R'><xs:sequence>"
                  "<xs:element name='a'/></xs:sequence><xs:attribute name='at'/></xs:restriction></xs:complexContent>"
                  "</xs:complexType>")},
         })
        checkRoundTrip(c);
}

TEST(XSDRoundTrip, SimpleTypeEdits) {
    for (const auto& c : std::initializer_list<RoundTrip>{
             {"restriction base written on a union",
              xsd("<xs:simpleType name='S'><xs:annotation><xs:documentation>d</xs:documentation></xs:annotation>"
                  "<xs:union memberTypes='xs:int xs:date'/></xs:simpleType>"),
              [](XSDSchemaNode& s) { firstSimpleType(s).setRestrictionBase("xs:string"); },
              xsd("<xs:simpleType name='S'><xs:annotation><xs:documentation>d</xs:documentation></xs:annotation>"
                  "<xs:restriction base='xs:string'/></xs:simpleType>")},
             {"enumerations reordered, one added and one removed",
              xsd("<xs:simpleType name='S'><xs:restriction base='xs:string'><xs:enumeration value='a'>"
                  "<xs:annotation><xs:documentation>A</xs:documentation></xs:annotation></xs:enumeration>"
                  "<xs:enumeration value='b'/><xs:enumeration value='c'/><xs:maxLength value='4'/></xs:restriction>"
                  "</xs:simpleType>"),
              [](XSDSchemaNode& s) { firstSimpleType(s).setEnumerations({"c", "a", "new"}); },
              xsd("<xs:simpleType name='S'><xs:restriction base='xs:string'><xs:enumeration value='c'/>"
                  "<xs:enumeration value='a'/><xs:enumeration value='new'/><xs:maxLength value='4'/></xs:restriction>"
                  "</xs:simpleType>")},
             {"variant switched to a list, facets changed on an inline type",
              xsd("<xs:simpleType name='S'><xs:restriction base='xs:string'/></xs:simpleType>"
                  "<xs:element name='e'><xs:simpleType><xs:restriction base='xs:int'><xs:maxInclusive value='9'/>"
                  "</xs:restriction></xs:simpleType></xs:element>"),
              [](XSDSchemaNode& s) {
                  // The restriction is replaced by a list element carrying itemType.
                  firstSimpleType(s).setVariant(XSDSimpleTypeNode::SimpleTypeVariant::list("xs:int"));
                  // The copy taken from the optional still edits the schema's tree, as the
                  // expected text requires.
                  auto inlineType = *s.elements()[0].inlineSimpleType();
                  // The existing maxInclusive is updated in place, and the absent minInclusive is
                  // appended after it.
                  inlineType.setMaxInclusive("10");
                  inlineType.setMinInclusive("1");
              },
              xsd("<xs:simpleType name='S'><xs:list itemType='xs:int'/></xs:simpleType>"
                  "<xs:element name='e'><xs:simpleType><xs:restriction base='xs:int'><xs:maxInclusive value='10'/>"
                  "<xs:minInclusive value='1'/></xs:restriction></xs:simpleType></xs:element>")},
         })
        checkRoundTrip(c);
}
