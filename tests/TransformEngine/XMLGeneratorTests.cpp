#include "TransformEngine/XMLGenerator.h"

#include "XMLApiKit/SchemaTestSupport.h"
#include "XMLApiKit/XMLDOMParser.h"
#include "XMLApiKit/XSDParser.h"

#include <gtest/gtest.h>

#include <regex>

using namespace TransformEngine;
using XMLApiKit::XSDParser;

namespace {

const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

XMLGenerator::Options options(bool includeOptional = false, int repeatCount = 1, bool generateSampleData = true) {
    return {includeOptional, repeatCount, generateSampleData, "  "};
}

// The generated document without its declaration; the document must parse.
std::string generated(std::string_view declarations, std::string_view root, const XMLGenerator::Options& chosen = options()) {
    auto text = XMLGenerator::generate(XSDParser::parse(vimbo_test::xsd(declarations)), root, chosen);
    if (!text) {
        ADD_FAILURE() << "no document";
        return {};
    }
    EXPECT_TRUE(text->starts_with(declaration));
    EXPECT_NO_THROW(XMLApiKit::XMLDOMParser::parse(*text)) << *text;
    return text->substr(declaration.size());
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

} // namespace

TEST(XMLGeneratorTest, WritesSampleValuesOfSimpleTypes) {
    struct Case {
        std::string type;
        std::string withData;
    };
    const std::vector<Case> cases = {
        {"xs:string", "<e>sample</e>\n"},
        {"xs:int", "<e>0</e>\n"},
        {"xs:positiveInteger", "<e>1</e>\n"},
        {"xs:boolean", "<e>false</e>\n"},
        {"xs:anyURI", "<e>https://example.com/</e>\n"},
        {"xs:unsignedShort", "<e>TODO<!-- unresolved type 'unsignedShort' --></e>\n"},
    };
    for (const auto& [type, withData] : cases) {
        std::string schema = "<xs:element name=\"e\" type=\"" + type + "\"/>";
        EXPECT_EQ(generated(schema, "e"), withData) << type;
        EXPECT_EQ(generated(schema, "e", options(false, 1, false)), "<e></e>\n") << type;
    }
}

TEST(XMLGeneratorTest, WritesDatesWithASCIIDigits) {
    std::string text = generated(R"(<xs:element name="r"><xs:complexType><xs:sequence>
        <xs:element name="d" type="xs:date"/><xs:element name="t" type="xs:dateTime"/>
      </xs:sequence></xs:complexType></xs:element>)",
                                 "r");
    EXPECT_TRUE(std::regex_search(text, std::regex("<d>[0-9]{4}-[0-9]{2}-[0-9]{2}</d>"))) << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("<t>[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}</t>")))
        << text;
}

TEST(XMLGeneratorTest, NestsContentAndRepeatsElements) {
    const std::string schema = R"(<xs:element name="r"><xs:complexType><xs:sequence>
        <xs:element name="required" type="xs:string"/>
        <xs:element name="optional" type="xs:string" minOccurs="0"/>
        <xs:element name="five" type="xs:int" minOccurs="5" maxOccurs="unbounded"/>
        <xs:choice><xs:element name="first" type="xs:string"/><xs:element name="second" type="xs:string"/></xs:choice>
      </xs:sequence></xs:complexType></xs:element>)";

    std::string one = generated(schema, "r");
    EXPECT_EQ(one.substr(0, 37), "<r>\n  <required>sample</required>\n  <");
    EXPECT_EQ(occurrences(one, "<required>"), 1u);
    EXPECT_EQ(occurrences(one, "<optional>"), 0u);
    EXPECT_EQ(occurrences(one, "<five>"), 5u);
    EXPECT_EQ(occurrences(one, "<first>"), 1u);
    EXPECT_EQ(occurrences(one, "<second>"), 0u);
    EXPECT_TRUE(one.ends_with("  <first>sample</first>\n</r>\n")) << one;

    std::string three = generated(schema, "r", options(true, 3));
    EXPECT_EQ(occurrences(three, "  <required>sample</required>\n"), 3u);
    EXPECT_EQ(occurrences(three, "<optional>"), 3u);
    EXPECT_EQ(occurrences(three, "<five>"), 5u);
    EXPECT_EQ(occurrences(three, "<first>"), 3u);

    EXPECT_EQ(occurrences(generated(schema, "r", options(false, 0)), "<required>"), 1u);
}

TEST(XMLGeneratorTest, WritesAttributesByUseAndValueSource) {
    const std::string schema = R"(<xs:attribute name="lang" type="xs:language"/>
      <xs:simpleType name="Choice"><xs:restriction base="xs:string">
        <xs:enumeration value="one"/><xs:enumeration value="two"/></xs:restriction></xs:simpleType>
      <xs:element name="e"><xs:complexType>
        <xs:attribute name="fixed" type="xs:string" fixed="a&amp;b&lt;c&quot;d&gt;" use="required"/>
        <xs:attribute name="choice" type="Choice" use="required"/>
        <xs:attribute name="inline" use="required"><xs:simpleType><xs:restriction base="xs:string">
          <xs:minLength value="1"/></xs:restriction></xs:simpleType></xs:attribute>
        <xs:attribute name="optional" type="xs:int"/>
        <xs:attribute name="gone" type="xs:int" use="prohibited"/>
        <xs:attribute ref="lang" use="required"/>
      </xs:complexType></xs:element>)";
    EXPECT_EQ(generated(schema, "e"),
              "<e fixed=\"a&amp;b&lt;c&quot;d>\" choice=\"one\" inline=\"TODO\" lang=\"en\"/>\n");
    EXPECT_EQ(generated(schema, "e", options(true, 1, false)),
              "<e fixed=\"a&amp;b&lt;c&quot;d>\" choice=\"one\" inline=\"\" optional=\"\" lang=\"\"/>\n");
}

TEST(XMLGeneratorTest, EscapesElementValuesSoTheSampleParses) {
    struct Case {
        std::string schema;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {R"(<xs:element name="e" fixed="a&lt;b"/>)", "<e>a&lt;b</e>\n"},
        {R"(<xs:element name="e" default="x &amp; y &gt; z"/>)", "<e>x &amp; y &gt; z</e>\n"},
        {R"(<xs:element name="e"><xs:simpleType><xs:restriction base="xs:string">
            <xs:enumeration value="&lt;tag&gt;"/></xs:restriction></xs:simpleType></xs:element>)",
         "<e>&lt;tag&gt;</e>\n"},
        {R"(<xs:element name="e"><xs:complexType><xs:simpleContent><xs:extension base="t"/></xs:simpleContent>
            </xs:complexType></xs:element>
            <xs:simpleType name="t"><xs:restriction base="xs:string"><xs:enumeration value="R&amp;D"/>
            </xs:restriction></xs:simpleType>)",
         "<e>R&amp;D</e>\n"},
    };
    for (const auto& [schema, expected] : cases) EXPECT_EQ(generated(schema, "e"), expected) << schema;
}

TEST(XMLGeneratorTest, StopsAtARecursiveNamedType) {
    std::string text = generated(R"(<xs:element name="node" type="Node"/>
      <xs:complexType name="Node"><xs:sequence>
        <xs:element name="label" type="xs:string"/>
        <xs:element name="child" type="Node"/>
      </xs:sequence></xs:complexType>)",
                                 "node");
    EXPECT_EQ(text, "<node>\n"
                    "  <label>sample</label>\n"
                    "  <!-- recursive type 'Node' -->\n"
                    "  <child/>\n"
                    "</node>\n");
}

TEST(XMLGeneratorTest, StopsAtRecursionTheNamedTypeGuardDoesNotSee) {
    struct Case {
        std::string name;
        std::string schema;
        std::string comment;
    };
    const std::vector<Case> cases = {
        {"element through an anonymous type",
         R"(<xs:element name="a"><xs:complexType><xs:sequence><xs:element ref="a" maxOccurs="unbounded"/>
            </xs:sequence></xs:complexType></xs:element>)",
         "<!-- recursive element 'a' -->"},
        {"group inside itself",
         R"(<xs:element name="a"><xs:complexType><xs:sequence><xs:group ref="g"/></xs:sequence></xs:complexType>
            </xs:element>
            <xs:group name="g"><xs:sequence><xs:element name="x" type="xs:string"/><xs:group ref="g"/></xs:sequence>
            </xs:group>)",
         "<!-- recursive group 'g' -->"},
        {"derivation chain back to its start",
         R"(<xs:element name="a" type="A"/>
            <xs:complexType name="A"><xs:complexContent><xs:extension base="B"><xs:sequence>
              <xs:element name="fromA" type="xs:string"/></xs:sequence></xs:extension></xs:complexContent></xs:complexType>
            <xs:complexType name="B"><xs:complexContent><xs:extension base="A"><xs:sequence>
              <xs:element name="fromB" type="xs:string"/></xs:sequence></xs:extension></xs:complexContent></xs:complexType>)",
         "<!-- recursive type "},
        {"simple types restricting each other",
         R"(<xs:element name="a" type="T"/>
            <xs:simpleType name="T"><xs:restriction base="U"/></xs:simpleType>
            <xs:simpleType name="U"><xs:restriction base="T"/></xs:simpleType>)",
         "<!-- unresolved type "},
    };
    for (const auto& [name, schema, comment] : cases) {
        std::string text = generated(schema, "a", options(true, 3));
        EXPECT_NE(text.find(comment), std::string::npos) << name << "\n" << text;
        EXPECT_LT(text.size(), 5000u) << name;
    }
}

TEST(XMLGeneratorTest, NestsNoDeeperThanTheLimit) {
    std::string schema = "<xs:element name=\"e0\" type=\"T0\"/>";
    const int levels = 300;
    for (int i = 0; i < levels; ++i)
        schema += "<xs:complexType name=\"T" + std::to_string(i) + "\"><xs:sequence><xs:element name=\"e" +
                  std::to_string(i + 1) + "\" type=\"T" + std::to_string(i + 1) + "\"/></xs:sequence></xs:complexType>";
    schema += "<xs:simpleType name=\"T" + std::to_string(levels) + "\"><xs:restriction base=\"xs:string\"/></xs:simpleType>";

    std::string text = generated(schema, "e0");
    const std::string limit = std::to_string(XMLGenerator::maximumDepth);
    EXPECT_NE(text.find("<!-- nesting deeper than " + limit + " levels left out -->"), std::string::npos);
    EXPECT_NE(text.find("<e" + std::to_string(XMLGenerator::maximumDepth + 1) + "/>"), std::string::npos);
    EXPECT_EQ(text.find("<e" + std::to_string(XMLGenerator::maximumDepth + 2)), std::string::npos);
}

TEST(XMLGeneratorTest, KeepsCommentsWellFormedWhateverTheNames) {
    std::string text = generated(R"(<xs:element name="a--b" type="T--1"/>
      <xs:complexType name="T--1"><xs:sequence><xs:element name="x--y" type="T--1"/></xs:sequence></xs:complexType>)",
                                 "a--b");
    EXPECT_NE(text.find("<!-- recursive type 'T- -1' -->"), std::string::npos) << text;
}

TEST(XMLGeneratorTest, CommentsOnWhatTheSchemaDoesNotAnswer) {
    struct Case {
        std::string schema;
        bool generateSampleData;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {R"(<xs:element name="e"/>)", true, "<!-- unresolved type 'unknown' for 'e' -->\n<e/>\n"},
        {R"(<xs:element name="e" type="Missing"/>)", false,
         "<!-- unresolved type 'named(\"Missing\")' for 'e' -->\n<e/>\n"},
        {R"(<xs:element name="e" type="Missing"/>)", true, "<e>TODO<!-- unresolved type 'Missing' --></e>\n"},
        {R"(<xs:element name="e" type="Missing" default="d"/>)", false, "<e>d</e>\n"},
        {R"(<xs:element name="e"><xs:simpleType><xs:list itemType="xs:int"/></xs:simpleType></xs:element>)", true,
         "<e>item1 item2</e>\n"},
        {R"(<xs:element name="e"><xs:simpleType><xs:union memberTypes="xs:int"/></xs:simpleType></xs:element>)", true,
         "<e>TODO<!-- unresolved simple type --></e>\n"},
        {R"(<xs:element name="e"><xs:complexType><xs:simpleContent><xs:extension base="Nowhere"/></xs:simpleContent>
           </xs:complexType></xs:element>)",
         true, "<e>\nTODO<!-- unresolved type 'Nowhere' --></e>\n"},
    };
    for (const auto& [schema, generateSampleData, expected] : cases)
        EXPECT_EQ(generated(schema, "e", options(false, 1, generateSampleData)), expected) << schema;
}

TEST(XMLGeneratorTest, FollowsReferencesGroupsAndDerivations) {
    std::string text = generated(R"(<xs:element name="item" type="xs:string"/>
      <xs:group name="pair"><xs:sequence><xs:element name="left" type="xs:int"/><xs:element name="right" type="xs:int"/>
      </xs:sequence></xs:group>
      <xs:complexType name="Base"><xs:sequence><xs:element name="base" type="xs:string"/></xs:sequence>
        <xs:attribute name="id" type="xs:ID" use="required"/></xs:complexType>
      <xs:element name="r"><xs:complexType><xs:complexContent><xs:extension base="Base"><xs:sequence>
        <xs:element ref="item" minOccurs="2"/><xs:group ref="pair"/><xs:any/>
      </xs:sequence></xs:extension></xs:complexContent></xs:complexType></xs:element>)",
                                 "r");
    EXPECT_EQ(text, "<r id=\"id1\">\n"
                    "  <base>sample</base>\n"
                    "  <item>sample</item>\n"
                    "  <item>sample</item>\n"
                    "  <left>0</left>\n"
                    "  <right>0</right>\n"
                    "</r>\n");
}

TEST(XMLGeneratorTest, DeclaresTheSchemaNamespacesOnTheRootOnly) {
    std::string schema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:a"
        xmlns="urn:a" xmlns:a="urn:a" xmlns:other="urn:o?x=1&amp;y=2" xmlns:xsi="urn:anything">
      <xs:element name="r"><xs:complexType><xs:sequence><xs:element name="c" type="xs:string"/></xs:sequence>
      </xs:complexType></xs:element></xs:schema>)";
    auto text = XMLGenerator::generate(XSDParser::parse(schema), "r", options());
    ASSERT_TRUE(text);
    EXPECT_NO_THROW(XMLApiKit::XMLDOMParser::parse(*text));
    EXPECT_EQ(*text, declaration + "<r xmlns=\"urn:a\" xmlns:other=\"urn:o?x=1&amp;y=2\">\n  <c>sample</c>\n</r>\n");
}

TEST(XMLGeneratorTest, GeneratesFromASchemaSet) {
    SchemaEngine::ResolvedSchemaSet set{
        .primary = XSDParser::parse(R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:p"
            xmlns:q="urn:q"><xs:import namespace="urn:q"/>
            <xs:element name="p"><xs:complexType><xs:sequence><xs:element ref="q:q"/></xs:sequence></xs:complexType>
            </xs:element></xs:schema>)"),
        .imported = {{.id = "q",
                      .schema = XSDParser::parse(R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"
                          targetNamespace="urn:q"><xs:element name="q" type="xs:int"/></xs:schema>)"),
                      .namespaceName = "urn:q",
                      .sourceURL = std::nullopt,
                      .displayName = "q.xsd"}}};
    auto text = XMLGenerator::generate(set, "p", options());
    ASSERT_TRUE(text);
    // A reference writes the global declaration, under its own name.
    EXPECT_EQ(*text, declaration + "<p xmlns=\"urn:p\" xmlns:q=\"urn:q\">\n  <q>0</q>\n</p>\n");
    EXPECT_EQ(XMLGenerator::generate(set, "q", options()), declaration + "<q xmlns=\"urn:p\" xmlns:q=\"urn:q\">0</q>\n");
}

TEST(XMLGeneratorTest, OffersTheConcreteGlobalElementsAsRoots) {
    auto schema = XSDParser::parse(vimbo_test::xsd(R"(<xs:element name="b" type="xs:string"/>
      <xs:element name="abstract" abstract="true"/><xs:element name="a" type="xs:string"/>
      <xs:complexType name="T"/>)"));
    EXPECT_EQ(XMLGenerator::rootElementNames(schema), (std::vector<std::string>{"b", "a"}));
    EXPECT_FALSE(XMLGenerator::generate(schema, "missing", options()));
    EXPECT_FALSE(XMLGenerator::generate(schema, "T", options()));
}
