/*
 * Tests XMLGenerator, which writes a sample document for a chosen root element from a parsed XSD
 * schema or from a resolved set of schemas. Most tests wrap declarations with vimbo_test::xsd and
 * call generated(), which requires the result to start with the UTF-8 declaration, to parse with
 * the project's DOM parser and to pass libxml2's namespace-aware well-formedness check.
 * generated() then removes the declaration, so expected texts begin at the root. Where validity
 * matters, validityErrors runs libxml2's schema validation over the sample. Other tests drive
 * recursion, nesting depth, repeat counts and output size past the generator's limits and check
 * the comment it leaves where it stops.
 */
#include "TransformEngine/XMLGenerator.h"

#include "Platform/FileIO.h"
#include "Platform/ResourceLocator.h"
#include "Platform/Sandbox.h"
#include "SchemaEngine/ResolverTestSupport.h"
#include "SchemaEngine/SchemaImportResolver.h"
#include "XMLApiKit/SchemaTestSupport.h"
#include "XMLApiKit/XMLDOMParser.h"
#include "XMLApiKit/XSDParser.h"
#include "XMLApiKit/XSDValidator.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <filesystem>
#include <regex>

using namespace TransformEngine;
using XMLApiKit::XSDParser;

namespace {

// Every sample must start with exactly this line; generated() removes declaration.size()
// characters.
const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// What libxml2 finds wrong reading the text with namespaces and without the network:
// nothing for a namespace-well-formed document. Its parser makes these checks itself,
// so it is given no handlers and builds no tree.
std::string libxml2Error(const std::string& text) {
    // A parser context over the text in memory. The empty SAX handler builds no tree, yet the
    // parser still sets wellFormed and nsWellFormed.
    xmlParserCtxtPtr context = xmlCreateMemoryParserCtxt(text.data(), static_cast<int>(text.size()));
    *context->sax = xmlSAXHandler{};
    // With this marker and no element callbacks, libxml2 parses in SAX2 mode, where namespaces are
    // processed and nsWellFormed is kept.
    context->sax->initialized = XML_SAX2_MAGIC;
    // NONET keeps any external fetch off the network; NOERROR and NOWARNING stop printing, while
    // lastError still records the message.
    xmlCtxtUseOptions(context, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // The result is ignored; the flags on the context are what count.
    xmlParseDocument(context);
    std::string error;
    if (!context->wellFormed || !context->nsWellFormed)
        error = context->lastError.message ? context->lastError.message : "not well-formed";
    xmlFreeParserCtxt(context);
    return error;
}

// The messages libxml2's validation against the schema gives; none for a valid sample.
std::vector<std::string> validityErrors(const std::string& text, const std::string& schema,
                                        const std::optional<std::string>& schemaURL = std::nullopt) {
    std::vector<std::string> messages;
    // Collects each error's description in order, so a valid sample compares equal to an empty
    // vector.
    for (const auto& error : XMLApiKit::XSDValidator::validationErrors(text, schema, std::nullopt, schemaURL))
        messages.push_back(error.description());
    return messages;
}

// Positional: include optional particles, repeat count, sample data on or off, and a two-space
// indent, which every expected text uses.
XMLGenerator::Options options(bool includeOptional = false, int repeatCount = 1, bool generateSampleData = true) {
    return {includeOptional, repeatCount, generateSampleData, "  "};
}

// The generated document without its declaration; the document must parse.
std::string generated(std::string_view declarations, std::string_view root, const XMLGenerator::Options& chosen = options()) {
    // An empty optional means no document could be made for that root; a failure is then recorded
    // and an empty string returned.
    auto text = XMLGenerator::generate(XSDParser::parse(vimbo_test::xsd(declarations)), root, chosen);
    if (!text) {
        ADD_FAILURE() << "no document";
        return {};
    }
    EXPECT_TRUE(text->starts_with(declaration));
    // Any libxml2 message is printed together with the sample.
    EXPECT_NO_THROW(XMLApiKit::XMLDOMParser::parse(*text)) << *text;
    EXPECT_EQ(libxml2Error(*text), "") << *text;
    return text->substr(declaration.size());
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // The search restarts one character after each hit, so overlapping matches count: "aaa" holds
    // "aa" twice.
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

// Dates come from the clock, so only their shape is checked; [0-9] accepts ASCII digits only.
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
    // A required element, an optional one, one with at least five copies, and a choice of two.
    const std::string schema = R"(<xs:element name="r"><xs:complexType><xs:sequence>
        <xs:element name="required" type="xs:string"/>
        <xs:element name="optional" type="xs:string" minOccurs="0"/>
        <xs:element name="five" type="xs:int" minOccurs="5" maxOccurs="unbounded"/>
        <xs:choice><xs:element name="first" type="xs:string"/><xs:element name="second" type="xs:string"/></xs:choice>
      </xs:sequence></xs:complexType></xs:element>)";

    std::string one = generated(schema, "r");
    // The first 37 characters fix the layout: root, a child indented by two spaces, then the next
    // child's start.
    EXPECT_EQ(one.substr(0, 37), "<r>\n  <required>sample</required>\n  <");
    EXPECT_EQ(occurrences(one, "<required>"), 1u);
    EXPECT_EQ(occurrences(one, "<optional>"), 0u);
    // Five copies come from minOccurs 5 even at repeat count 1; only the choice's first branch is
    // written.
    EXPECT_EQ(occurrences(one, "<five>"), 5u);
    EXPECT_EQ(occurrences(one, "<first>"), 1u);
    EXPECT_EQ(occurrences(one, "<second>"), 0u);
    EXPECT_TRUE(one.ends_with("  <first>sample</first>\n</r>\n")) << one;

    // With optional particles and repeat count 3, required, optional and first appear three times
    // each, while five stays at five copies.
    std::string three = generated(schema, "r", options(true, 3));
    EXPECT_EQ(occurrences(three, "  <required>sample</required>\n"), 3u);
    EXPECT_EQ(occurrences(three, "<optional>"), 3u);
    EXPECT_EQ(occurrences(three, "<five>"), 5u);
    EXPECT_EQ(occurrences(three, "<first>"), 3u);

    // A repeat count of 0 still writes the required element once.
    EXPECT_EQ(occurrences(generated(schema, "r", options(false, 0)), "<required>"), 1u);
}

TEST(XMLGeneratorTest, WritesAttributesByUseAndValueSource) {
    // A fixed value using all four escapes, an enumeration, an inline restriction, an optional
    // int, a prohibited attribute and a reference to a global xs:language attribute.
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
    // Default options: the fixed value is escaped again, the first enumeration value is used,
    // optional and prohibited attributes are left out, and the language reference gets "en".
    EXPECT_EQ(generated(schema, "e"),
              "<e fixed=\"a&amp;b&lt;c&quot;d&gt;\" choice=\"one\" inline=\"sample\" lang=\"en\"/>\n");
    // Without sample data, only fixed and enumerated values keep text. The optional attribute is
    // now included but empty, and prohibited stays out.
    EXPECT_EQ(generated(schema, "e", options(true, 1, false)),
              "<e fixed=\"a&amp;b&lt;c&quot;d&gt;\" choice=\"one\" inline=\"\" optional=\"\" lang=\"\"/>\n");
}

TEST(XMLGeneratorTest, EscapesElementValuesSoTheSampleParses) {
    struct Case {
        std::string schema;
        std::string expected;
    };
    // Fixed, default, enumerated, and simple content taken from an enumeration each contain <, >
    // or &, which must be escaped in element text.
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
    // Each expected text shows the characters escaped as entity references.
    for (const auto& [schema, expected] : cases) EXPECT_EQ(generated(schema, "e"), expected) << schema;
}

// Anonymous simple types of attributes and of list items give the values a validator
// accepts, where they once gave "TODO" and "item1 item2".
TEST(XMLGeneratorTest, InlineSimpleTypesOfAttributesAndListItemsGiveValidValues) {
    // An enumeration on an inline attribute type and on a referenced global attribute, a list of
    // restricted ints, a list of one enumerated NMTOKEN, and an optional positiveInteger
    // restriction.
    const std::string schema = vimbo_test::xsd(R"(
      <xs:attribute name="mode"><xs:simpleType><xs:restriction base="xs:token">
        <xs:enumeration value="x"/><xs:enumeration value="y"/></xs:restriction></xs:simpleType></xs:attribute>
      <xs:element name="e"><xs:complexType><xs:sequence>
        <xs:element name="sizes"><xs:simpleType><xs:list><xs:simpleType><xs:restriction base="xs:int">
          <xs:minInclusive value="0"/></xs:restriction></xs:simpleType></xs:list></xs:simpleType></xs:element>
        </xs:sequence>
        <xs:attribute name="kind" use="required"><xs:simpleType><xs:restriction base="xs:token">
          <xs:enumeration value="north"/><xs:enumeration value="south"/></xs:restriction></xs:simpleType></xs:attribute>
        <xs:attribute name="codes" use="required"><xs:simpleType><xs:list><xs:simpleType>
          <xs:restriction base="xs:NMTOKEN"><xs:enumeration value="A1"/></xs:restriction>
        </xs:simpleType></xs:list></xs:simpleType></xs:attribute>
        <xs:attribute name="count"><xs:simpleType><xs:restriction base="xs:positiveInteger"/></xs:simpleType>
        </xs:attribute>
        <xs:attribute ref="mode" use="required"/>
      </xs:complexType></xs:element>)");
    // Both option sets must give values the validator accepts; with options(true) the optional
    // count attribute is also written.
    for (const auto& chosen : {options(), options(true)}) {
        auto text = XMLGenerator::generate(XSDParser::parse(schema), "e", chosen);
        ASSERT_TRUE(text);
        EXPECT_EQ(text->find("TODO"), std::string::npos) << *text;
        EXPECT_NE(text->find("kind=\"north\""), std::string::npos) << *text;
        EXPECT_NE(text->find("codes=\"A1\""), std::string::npos) << *text;
        EXPECT_NE(text->find("mode=\"x\""), std::string::npos) << *text;
        EXPECT_EQ(validityErrors(*text, schema), std::vector<std::string>{}) << *text;
    }
}

// A value reads back as the schema wrote it: tabs and line breaks, which a reader
// would turn into blanks or line feeds, are written as references, and so is a
// reference the schema kept as written ("&nbsp;" of an entity no one expanded),
// where an "&" of the text itself is an ampersand.
TEST(XMLGeneratorTest, ValuesReadBackAsTheSchemaWroteThem) {
    // The character references in the schema become real CR, LF and tab characters in the parsed
    // values.
    const std::string schema = vimbo_test::xsd(R"(
      <xs:element name="e"><xs:complexType><xs:sequence>
        <xs:element name="text" type="xs:string" fixed="one&#13;two&#13;&#10;three&#9;end"/>
      </xs:sequence>
        <xs:attribute name="spaced" type="xs:string" use="required" fixed="a&#9;b&#10;c&#13;d"/>
      </xs:complexType></xs:element>)");
    auto text = XMLGenerator::generate(XSDParser::parse(schema), "e", options());
    ASSERT_TRUE(text);
    // In the attribute, tab, LF and CR all stay references, since a reader would turn each into a
    // space.
    EXPECT_NE(text->find("spaced=\"a&#9;b&#10;c&#13;d\""), std::string::npos) << *text;
    // In element text, only the carriage returns stay references; the line feed and the tab are
    // written as they are.
    EXPECT_NE(text->find("<text>one&#13;two&#13;\nthree\tend</text>"), std::string::npos) << *text;
    EXPECT_EQ(libxml2Error(*text), "") << *text;
    EXPECT_EQ(validityErrors(*text, schema), std::vector<std::string>{}) << *text;

    // The texts mix references the schema kept as written with escaped ampersands that spell the
    // same names.
    const std::string kept = vimbo_test::xsd(R"(
      <xs:element name="e"><xs:complexType><xs:sequence>
        <xs:element name="text" default="x&nbsp;y &amp;nbsp;"/>
      </xs:sequence>
        <xs:attribute name="fixed" use="required" fixed="&nbsp;&amp;nbsp;"/>
        <xs:attribute name="choice" use="required"><xs:simpleType><xs:restriction base="xs:string">
          <xs:enumeration value="&copy;&amp;copy;"/></xs:restriction></xs:simpleType></xs:attribute>
      </xs:complexType></xs:element>)");
    auto sample = XMLGenerator::generate(XSDParser::parse(kept), "e", options());
    ASSERT_TRUE(sample);
    EXPECT_NE(sample->find("fixed=\"&nbsp;&amp;nbsp;\""), std::string::npos) << *sample;
    EXPECT_NE(sample->find("choice=\"&copy;&amp;copy;\""), std::string::npos) << *sample;
    EXPECT_NE(sample->find("<text>x&nbsp;y &amp;nbsp;</text>"), std::string::npos) << *sample;
    // Read back, each value is the schema's, its references where the schema had them.
    const auto root = XMLApiKit::XMLDOMParser::parse(*sample).root;
    EXPECT_EQ(*root->attribute("fixed"), "&nbsp;&nbsp;");
    EXPECT_EQ(root->attributeReferences("fixed"), XMLApiKit::ReferenceOffsets{0});
    EXPECT_EQ(root->attributeReferences("choice"), XMLApiKit::ReferenceOffsets{0});
}

// Each ID is written once, also in the copies of a repeated element, and an IDREF
// names one of them.
TEST(XMLGeneratorTest, IdentifiersAreUniqueAndReferencesFindOne) {
    // Links come before items, so an IDREF must name an ID written later. Each item has an xs:ID
    // attribute and two keys of a type restricting xs:ID.
    const std::string schema = vimbo_test::xsd(R"(
      <xs:element name="r"><xs:complexType><xs:sequence>
        <xs:element name="link" maxOccurs="unbounded"><xs:complexType>
          <xs:attribute name="to" type="xs:IDREF" use="required"/>
          <xs:attribute name="all" type="xs:IDREFS"/>
        </xs:complexType></xs:element>
        <xs:element name="item" minOccurs="3" maxOccurs="unbounded"><xs:complexType><xs:sequence>
          <xs:element name="key" type="Key" minOccurs="2" maxOccurs="2"/>
          </xs:sequence><xs:attribute name="id" type="xs:ID" use="required"/>
        </xs:complexType></xs:element>
      </xs:sequence></xs:complexType></xs:element>
      <xs:simpleType name="Key"><xs:restriction base="xs:ID"/></xs:simpleType>)");
    // The second option set includes the optional IDREFS and doubles the repeats, so it has more
    // IDs that must stay distinct.
    for (const auto& chosen : {options(), options(true, 2)}) {
        auto text = XMLGenerator::generate(XSDParser::parse(schema), "r", chosen);
        ASSERT_TRUE(text);
        EXPECT_NE(text->find("<link to=\"id1\""), std::string::npos) << *text;
        EXPECT_NE(text->find("<key>id3</key>"), std::string::npos) << *text;
        // Validation proves that all IDs differ across every copy and that each reference finds
        // one.
        EXPECT_EQ(validityErrors(*text, schema), std::vector<std::string>{}) << *text;
    }
}

TEST(XMLGeneratorTest, StopsAtARecursiveNamedType) {
    // Node contains a child of type Node, so following it would never end.
    std::string text = generated(R"(<xs:element name="node" type="Node"/>
      <xs:complexType name="Node"><xs:sequence>
        <xs:element name="label" type="xs:string"/>
        <xs:element name="child" type="Node"/>
      </xs:sequence></xs:complexType>)",
                                 "node");
    // On the second entry of Node, a comment and an empty child are written in place of its
    // content.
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
    // Four loops that do not pass through a named element type: an element holding a reference to
    // itself, a group containing itself, two complex types extending each other, and two simple
    // types restricting each other. The last one is reported as an unresolved type.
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
        // Staying under 5000 bytes even with repeat count 3 shows each loop is cut at once instead
        // of being followed for a while.
        EXPECT_LT(text.size(), 5000u) << name;
    }
}

TEST(XMLGeneratorTest, NestsNoDeeperThanTheLimit) {
    // A chain e0 of T0 holding e1 of T1, and so on to e300 of a simple type: 300 levels, more than
    // maximumDepth.
    std::string schema = "<xs:element name=\"e0\" type=\"T0\"/>";
    const int levels = 300;
    for (int i = 0; i < levels; ++i)
        schema += "<xs:complexType name=\"T" + std::to_string(i) + "\"><xs:sequence><xs:element name=\"e" +
                  std::to_string(i + 1) + "\" type=\"T" + std::to_string(i + 1) + "\"/></xs:sequence></xs:complexType>";
    schema += "<xs:simpleType name=\"T" + std::to_string(levels) + "\"><xs:restriction base=\"xs:string\"/></xs:simpleType>";

    std::string text = generated(schema, "e0");
    const std::string limit = std::to_string(XMLGenerator::maximumDepth);
    // The deepest element written is e(maximumDepth+1), left empty; e(maximumDepth+2) never
    // appears.
    EXPECT_NE(text.find("<!-- nesting deeper than " + limit + " levels left out -->"), std::string::npos);
    EXPECT_NE(text.find("<e" + std::to_string(XMLGenerator::maximumDepth + 1) + "/>"), std::string::npos);
    EXPECT_EQ(text.find("<e" + std::to_string(XMLGenerator::maximumDepth + 2)), std::string::npos);
}

TEST(XMLGeneratorTest, KeepsCommentsWellFormedWhateverTheNames) {
    // A comment may not contain "--", so the type name T--1 is written as T- -1 in the recursion
    // comment.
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
         "<e>0</e>\n"},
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
    // Base's content and its required ID come first, then two items from minOccurs 2, then the
    // group's pair; xs:any writes nothing.
    std::string text = generated(R"(<xs:element name="item" type="xs:string"/>
      <xs:group name="pair"><xs:sequence><xs:element name="left" type="xs:int"/><xs:element name="right" type="xs:int"/>
      </xs:sequence></xs:group>
      <xs:complexType name="Base"><xs:sequence><xs:element name="base" type="xs:string"/></xs:sequence>
        <xs:attribute name="id" type="xs:ID" use="required"/></xs:complexType>
      <xs:element name="r"><xs:complexType><xs:complexContent><xs:extension base="Base"><xs:sequence>
        <xs:element ref="item" minOccurs="2"/><xs:group ref="pair"/><xs:any/>
      </xs:sequence></xs:extension></xs:complexContent></xs:complexType></xs:element>)",
                                 "r");
    // The ID attribute gets id1.
    EXPECT_EQ(text, "<r id=\"id1\">\n"
                    "  <base>sample</base>\n"
                    "  <item>sample</item>\n"
                    "  <item>sample</item>\n"
                    "  <left>0</left>\n"
                    "  <right>0</right>\n"
                    "</r>\n");
}

// A model group reference may stand for a type's whole content model; libxml2 takes the
// sample written from it as valid.
TEST(XMLGeneratorTest, FollowsAGroupReferenceThatIsTheWholeContentModel) {
    // Pair's whole content is the group pair. r extends it with a repeatable choice group, of
    // which only the first branch, text, is written, and only once.
    const std::string declarations = R"(
      <xs:group name="pair"><xs:sequence><xs:element name="left" type="xs:int"/><xs:element name="right" type="xs:int"/>
      </xs:sequence></xs:group>
      <xs:group name="note"><xs:choice><xs:element name="text" type="xs:string"/><xs:element name="code" type="xs:int"/>
      </xs:choice></xs:group>
      <xs:complexType name="Pair"><xs:group ref="pair"/><xs:attribute name="id" type="xs:string"/></xs:complexType>
      <xs:element name="r"><xs:complexType><xs:complexContent><xs:extension base="Pair">
        <xs:group ref="note" maxOccurs="unbounded"/></xs:extension></xs:complexContent></xs:complexType></xs:element>)";
    const std::string text = generated(declarations, "r");
    EXPECT_EQ(text, "<r>\n"
                    "  <left>0</left>\n"
                    "  <right>0</right>\n"
                    "  <text>sample</text>\n"
                    "</r>\n");
    // The declaration is put back because validityErrors needs the whole document.
    EXPECT_EQ(validityErrors(declaration + text, vimbo_test::xsd(declarations)), std::vector<std::string>{});

    // A group met again inside itself, through an element's type, ends as before.
    const std::string nested = generated(R"(<xs:element name="tree"><xs:complexType><xs:group ref="node"/>
      </xs:complexType></xs:element>
      <xs:group name="node"><xs:sequence><xs:element name="leaf" type="xs:string"/>
        <xs:element name="sub" minOccurs="0"><xs:complexType><xs:group ref="node"/></xs:complexType></xs:element>
      </xs:sequence></xs:group>)",
                                         "tree", options(true));
    // Here the group is met again inside sub, which options(true) includes, so sub holds only the
    // recursion comment.
    EXPECT_EQ(nested, "<tree>\n"
                      "  <leaf>sample</leaf>\n"
                      "  <sub>\n"
                      "    <!-- recursive group 'node' -->\n"
                      "  </sub>\n"
                      "</tree>\n");
}

TEST(XMLGeneratorTest, DeclaresTheSchemaNamespacesOnTheRootOnly) {
    // The default and the prefix a are both bound to the target namespace, other has a query
    // string, and xsi is bound to an unrelated URI.
    std::string schema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:a"
        xmlns="urn:a" xmlns:a="urn:a" xmlns:other="urn:o?x=1&amp;y=2" xmlns:xsi="urn:anything">
      <xs:element name="r"><xs:complexType><xs:sequence><xs:element name="c" type="xs:string"/></xs:sequence>
      </xs:complexType></xs:element></xs:schema>)";
    auto text = XMLGenerator::generate(XSDParser::parse(schema), "r", options());
    ASSERT_TRUE(text);
    // In the expected root only the default and other are declared; a (same URI as the default)
    // and xsi are left out, and the & in other's URI is escaped.
    EXPECT_NO_THROW(XMLApiKit::XMLDOMParser::parse(*text));
        // c is a local element of a schema whose locals are unqualified: in no namespace.
    EXPECT_EQ(*text,
              declaration + "<r xmlns=\"urn:a\" xmlns:other=\"urn:o?x=1&amp;y=2\">\n  <c xmlns=\"\">sample</c>\n</r>\n");
    EXPECT_EQ(libxml2Error(*text), "");
    EXPECT_EQ(validityErrors(*text, schema), std::vector<std::string>{});
}

TEST(XMLGeneratorTest, GeneratesFromASchemaSet) {
    // The primary schema in urn:p imports urn:q without a location; the imported schema is given
    // to the set directly, with no source URL.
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
    // Generating from a set takes global declarations from every schema in it.
    auto text = XMLGenerator::generate(set, "p", options());
    ASSERT_TRUE(text);
    // A reference writes the global declaration, under its own name in its own namespace.
    EXPECT_EQ(*text, declaration + "<p xmlns=\"urn:p\" xmlns:q=\"urn:q\">\n  <q:q>0</q:q>\n</p>\n");
    // A root from another schema of the set is in that schema's namespace.
    EXPECT_EQ(XMLGenerator::generate(set, "q", options()), declaration + "<q xmlns=\"urn:q\" xmlns:q=\"urn:q\">0</q>\n");
}

TEST(XMLGeneratorTest, OffersTheConcreteGlobalElementsAsRoots) {
    // b and a are offered in declaration order; the abstract element, the invalid name "no name"
    // and the type T are not.
    auto schema = XSDParser::parse(vimbo_test::xsd(R"(<xs:element name="b" type="xs:string"/>
      <xs:element name="abstract" abstract="true"/><xs:element name="a" type="xs:string"/>
      <xs:element name="no name"/><xs:complexType name="T"/>)"));
    EXPECT_EQ(XMLGenerator::rootElementNames(schema), (std::vector<std::string>{"b", "a"}));
    // A root that is not offered (an invalid name, an unknown name or a type name) gives no
    // document.
    EXPECT_FALSE(XMLGenerator::generate(schema, "no name", options()));
    EXPECT_FALSE(XMLGenerator::generate(schema, "missing", options()));
    EXPECT_FALSE(XMLGenerator::generate(schema, "T", options()));
}

namespace {

// A real schema with everything it imports and includes, read as a user who granted
// its folder would have it read.
SchemaEngine::ResolvedSchemaSet realSchemaSet(const std::filesystem::path& path) {
    // A new sandbox that grants only the schema's folder. The resolver loads imports and includes
    // through it, and get() waits for the resolved set.
    Platform::Sandbox sandbox;
    sandbox.grantFolder(path.parent_path());
    auto primary = XSDParser::parseData(sandbox.readFile(path));
    return SchemaEngine::SchemaImportResolver()
        .resolveImports(std::move(primary), path.parent_path(),
                        SchemaEngine::SchemaImportResolver::sandboxedFileLoader(sandbox))
        .get();
}

} // namespace


TEST(XMLGeneratorTest, EveryElementIsInItsSchemasNamespaceWithOneDefaultDeclaration) {
    struct Case {
        const char* name;
        std::string schema;
        std::string expected;
    };
    const std::string xs = R"(xmlns:xs="http://www.w3.org/2001/XMLSchema")";
    // The expected texts show: a default namespace that differs from the target is ignored; with
    // no target everything is in no namespace; an unqualified local resets xmlns to empty while a
    // global under it uses a prefix; qualified and global attributes take the target's prefix; a
    // namespace with no prefix is bound to ns1.
    const Case cases[] = {
        {"a default namespace that is not the target namespace",
         "<xs:schema " + xs + R"( xmlns="urn:other" targetNamespace="urn:t" xmlns:t="urn:t"
            elementFormDefault="qualified"><xs:element name="r"><xs:complexType><xs:sequence>
            <xs:element ref="t:item"/><xs:element name="local" type="xs:int"/></xs:sequence></xs:complexType>
            </xs:element><xs:element name="item" type="xs:string"/></xs:schema>)",
         "<r xmlns=\"urn:t\">\n  <item>sample</item>\n  <local>0</local>\n</r>\n"},
        {"a default namespace and no target namespace",
         "<xs:schema " + xs + R"( xmlns="urn:other"><xs:element name="r"><xs:complexType><xs:sequence>
            <xs:element name="item" type="xs:string"/></xs:sequence></xs:complexType></xs:element></xs:schema>)",
         "<r>\n  <item>sample</item>\n</r>\n"},
        {"unqualified locals holding a reference to a global",
         "<xs:schema " + xs + R"( targetNamespace="urn:t" xmlns:t="urn:t"><xs:element name="r"><xs:complexType>
            <xs:sequence><xs:element name="local"><xs:complexType><xs:sequence><xs:element ref="t:item"/>
            </xs:sequence></xs:complexType></xs:element></xs:sequence></xs:complexType></xs:element>
            <xs:element name="item" type="xs:string"/></xs:schema>)",
         "<r xmlns=\"urn:t\" xmlns:t=\"urn:t\">\n  <local xmlns=\"\">\n    <t:item>sample</t:item>\n  </local>\n</r>\n"},
        {"qualified and global attributes, the XML namespace's among them",
         "<xs:schema " + xs + R"( targetNamespace="urn:t" xmlns:t="urn:t" elementFormDefault="qualified">
            <xs:import namespace="http://www.w3.org/XML/1998/namespace"/>
            <xs:attribute name="global" type="xs:string"/>
            <xs:element name="r"><xs:complexType>
              <xs:attribute ref="t:global" use="required"/>
              <xs:attribute name="local" type="xs:int" use="required"/>
              <xs:attribute name="qualified" form="qualified" type="xs:int" use="required"/>
            </xs:complexType></xs:element></xs:schema>)",
         "<r xmlns=\"urn:t\" xmlns:t=\"urn:t\" t:global=\"sample\" local=\"0\" t:qualified=\"0\"/>\n"},
        {"a namespace the schema binds to no prefix",
         "<xs:schema " + xs + R"( targetNamespace="urn:t" attributeFormDefault="qualified">
            <xs:element name="r"><xs:complexType><xs:attribute name="a" type="xs:int" use="required"/>
            </xs:complexType></xs:element></xs:schema>)",
         "<r xmlns=\"urn:t\" xmlns:ns1=\"urn:t\" ns1:a=\"0\"/>\n"},
    };
    for (const auto& c : cases) {
        auto text = XMLGenerator::generate(XSDParser::parse(c.schema), "r", options());
        ASSERT_TRUE(text) << c.name;
        EXPECT_EQ(*text, declaration + c.expected) << c.name;
        EXPECT_EQ(libxml2Error(*text), "") << c.name;
        // Each sample must also validate against its own schema text.
        EXPECT_EQ(validityErrors(*text, c.schema), std::vector<std::string>{}) << c.name << "\n" << *text;
    }
}

TEST(XMLGeneratorTest, LeavesOutNamesThatAreNoXMLNames) {
    // Names with a space, with angle brackets, or with quotes and '=' cannot be written.
    std::string text = generated(R"(<xs:element name="r"><xs:complexType><xs:sequence>
        <xs:element name="a b" type="xs:string"/><xs:element name="ok" type="xs:string"/>
        <xs:element name="&lt;x&gt;" type="xs:string"/></xs:sequence>
        <xs:attribute name="x=&quot;1&quot;" type="xs:string" use="required"/>
      </xs:complexType></xs:element>)",
                                 "r");
    // Each such name becomes a comment in its place. The attribute's comment comes before the
    // root's start tag, since a comment cannot go inside a tag.
    EXPECT_EQ(text, "<!-- attribute 'x=\"1\"' left out: its name is no XML name -->\n"
                    "<r>\n"
                    "  <!-- element 'a b' left out: its name is no XML name -->\n"
                    "  <ok>sample</ok>\n"
                    "  <!-- element '<x>' left out: its name is no XML name -->\n"
                    "</r>\n");
}

namespace {

// A schema whose element "r" holds `content`, with `declarations` beside it.
std::string schemaWithRoot(std::string_view content, std::string_view declarations = "") {
    // Places content inside the complex type of root r and adds declarations at schema level.
    return vimbo_test::xsd("<xs:element name=\"r\"><xs:complexType>" + std::string(content) +
                           "</xs:complexType></xs:element>" + std::string(declarations));
}

} // namespace

TEST(XMLGeneratorTest, RepeatsAndSizeStayWithinBounds) {
    // 22 levels of a type holding two elements of the next type: 2^22 leaves.
    std::string doubling;
    // Each Ti holds an a and a b of T(i+1), and T22 is simple, so the root expands to 2^22 =
    // 4,194,304 leaves, far past the 8388608-byte cap.
    for (int i = 0; i < 22; ++i)
        doubling += "<xs:complexType name=\"T" + std::to_string(i) + "\"><xs:sequence><xs:element name=\"a\" type=\"T" +
                    std::to_string(i + 1) + "\"/><xs:element name=\"b\" type=\"T" + std::to_string(i + 1) +
                    "\"/></xs:sequence></xs:complexType>";
    doubling += "<xs:simpleType name=\"T22\"><xs:restriction base=\"xs:string\"/></xs:simpleType>";
    // 60 levels of groups that each hold the next twice, ending in an element left
    // out by default: a walk that writes nothing, over 2^60 paths.
    std::string silent;
    for (int i = 0; i < 60; ++i)
        silent += "<xs:group name=\"g" + std::to_string(i) + "\"><xs:sequence><xs:group ref=\"g" + std::to_string(i + 1) +
                  "\"/><xs:group ref=\"g" + std::to_string(i + 1) + "\"/></xs:sequence></xs:group>";
    // g60's only element is optional and options() leaves it out, so walking its 2^60 paths would
    // write nothing at all.
    silent += R"(<xs:group name="g60"><xs:sequence><xs:element name="x" minOccurs="0"/></xs:sequence></xs:group>)";

    struct Case {
        const char* name;
        std::string schema;
        std::string comment;
    };
    // 100000000000 copies are asked for, 1000 are written, and the comment counts 100000000000 -
    // 1000 = 99999999000 left out.
    const Case cases[] = {
        {"a huge minOccurs",
         schemaWithRoot(R"(<xs:sequence><xs:element name="e" type="xs:int" minOccurs="100000000000"
             maxOccurs="unbounded"/></xs:sequence>)"),
         "<!-- 99999999000 more of 'e' left out: at most 1000 copies are written -->"},
        {"types that double at every level", schemaWithRoot(R"(<xs:sequence><xs:element name="t" type="T0"/>
             </xs:sequence>)", doubling),
         "<!-- sample cut here: it is larger than 8388608 bytes -->"},
        {"groups that double at every level and write nothing",
         schemaWithRoot(R"(<xs:sequence><xs:group ref="g0"/><xs:element name="after" type="xs:int"/></xs:sequence>)",
                        silent),
         "<!-- sample cut here: the schema expands to more than 4000000 particles -->"},
    };
    for (const auto& c : cases) {
        auto text = XMLGenerator::generate(XSDParser::parse(c.schema), "r", options());
        ASSERT_TRUE(text) << c.name;
        // A sample may exceed maximumOutputBytes only by less than 64 KiB.
        EXPECT_LT(text->size(), XMLGenerator::maximumOutputBytes + 64 * 1024) << c.name;
        // The cut comment appears exactly once; on failure the last 2000 characters are printed.
        EXPECT_EQ(occurrences(*text, c.comment), 1u) << c.name << "\n" << text->substr(text->size() - 2000);
        EXPECT_TRUE(text->ends_with("</r>\n")) << c.name; // the open elements are closed
        EXPECT_EQ(libxml2Error(*text), "") << c.name;
    }
    // The first case writes exactly maximumRepeats copies of <e>0</e>.
    EXPECT_EQ(occurrences(*XMLGenerator::generate(XSDParser::parse(cases[0].schema), "r", options()), "<e>0</e>"),
              XMLGenerator::maximumRepeats);
}

TEST(XMLGeneratorTest, LongChainsOfGroupsBasesAndSimpleTypesDoNotDeepenTheStack) {
    // Three chains of 20,000 links each: groups referring to the next group, complex types
    // extending the next, and simple types restricting the next.
    constexpr int length = 20000;
    std::string groups, bases, simpleTypes;
    for (int i = 0; i < length; ++i) {
        const std::string n = std::to_string(i), next = std::to_string(i + 1);
        groups += "<xs:group name=\"G" + n + "\"><xs:sequence><xs:group ref=\"G" + next + "\"/></xs:sequence></xs:group>";
        bases += "<xs:complexType name=\"B" + n + "\"><xs:complexContent><xs:extension base=\"B" + next +
                 "\"/></xs:complexContent></xs:complexType>";
        simpleTypes += "<xs:simpleType name=\"S" + n + "\"><xs:restriction base=\"S" + next + "\"/></xs:simpleType>";
    }
    groups += "<xs:group name=\"G" + std::to_string(length) + "\"><xs:sequence><xs:element name=\"end\"/></xs:sequence></xs:group>";
    bases += "<xs:complexType name=\"B" + std::to_string(length) + "\"><xs:sequence><xs:element name=\"end\"/>"
             "</xs:sequence></xs:complexType>";
    // Only the last simple type has a value, the enumeration "end", so the whole chain must be
    // followed to write it.
    simpleTypes += "<xs:simpleType name=\"S" + std::to_string(length) + "\"><xs:restriction base=\"xs:string\">"
                   "<xs:enumeration value=\"end\"/></xs:restriction></xs:simpleType>";
    auto schema = XSDParser::parse(vimbo_test::xsd(R"(<xs:element name="r"><xs:complexType><xs:sequence>
        <xs:group ref="G0"/><xs:element name="derived" type="B0"/><xs:element name="simple" type="S0"/>
        </xs:sequence></xs:complexType></xs:element>)" + groups + bases + simpleTypes));
    std::optional<std::string> text;
    // Far less stack than one call per link of the chains would take.
    vimbo_test::runWithStack(1024 * 1024, [&] { text = XMLGenerator::generate(schema, "r", options()); });
    ASSERT_TRUE(text);
    const std::string cut = "content nested deeper than " + std::to_string(XMLGenerator::maximumNesting) + " levels left out";
    // The group chain and the base chain each pass maximumNesting and leave one cut comment, two
    // in all; the simple-type chain is followed to its end.
    EXPECT_EQ(occurrences(*text, cut), 2u) << text->substr(0, 2000);
    EXPECT_NE(text->find("<simple>end</simple>"), std::string::npos);
    EXPECT_EQ(libxml2Error(*text), "");
}

TEST(XMLGeneratorTest, SamplesOfRealSchemasAreNamespaceWellFormed) {
    // The schemas the install script brings: DocBook 5 (with XLink and the XML
    // namespace), FOP's configuration, the XML Schema meta-schema as the application
    // ships it, and those python3-xmlschema ships.
    const std::string shipped = "/usr/lib/python3/dist-packages/xmlschema/schemas/";
    struct Case {
        std::filesystem::path schema;
        bool valid; // whether every sample with the default options is valid too
    };
    const Case cases[] = {
        {"/usr/share/xml/docbook/schema/xsd/5.0/docbook.xsd", false},
        {"/usr/share/fop/fop.xsd", true},
        {Platform::ResourceLocator::resourceFolder() / "Schemas/XMLSchema.xsd", false},
        {Platform::ResourceLocator::resourceFolder() / "Schemas/schema-for-xslt20.xsd", false},
        {Platform::ResourceLocator::resourceFolder() / "Schemas/cmlCore.xsd", false},
        {shipped + "WSDL/wsdl.xsd", true},
        {shipped + "WSDL/soap-envelope.xsd", false},
        {shipped + "WSDL/soap-encoding.xsd", false},
        {shipped + "WSDL/wsdl-soap.xsd", false},
        {shipped + "XHTML/xhtml1-strict.xsd", false},
        {shipped + "HFP/XMLSchema-hasFacetAndProperty_minimal.xsd", false},
    };
    // Each file must exist. For each root, both option sets must give a namespace-well-formed
    // sample; where valid is true, the default sample must also pass validation.
    for (const auto& c : cases) {
        ASSERT_TRUE(std::filesystem::is_regular_file(c.schema)) << c.schema << " (scripts/install-deps.sh brings it)";
        const auto set = realSchemaSet(c.schema);
        // Roots come from the primary schema only, while generation uses the whole set.
        const auto roots = XMLGenerator::rootElementNames(set.primary);
        EXPECT_FALSE(roots.empty()) << c.schema;
        for (const auto& root : roots) {
            for (const auto& chosen : {options(), options(true)}) {
                auto text = XMLGenerator::generate(set, root, chosen);
                ASSERT_TRUE(text) << c.schema << " " << root;
                EXPECT_EQ(libxml2Error(*text), "") << c.schema << " " << root << "\n" << text->substr(0, 2000);
            }
            if (c.valid) {
                auto text = *XMLGenerator::generate(set, root, options());
                // Validation reads the schema text again from the file on disk.
                EXPECT_EQ(validityErrors(text, Platform::readFile(c.schema)), std::vector<std::string>{})
                    << c.schema << " " << root << "\n" << text;
            }
        }
    }
}
