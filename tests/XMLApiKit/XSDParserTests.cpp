/*
 * Checks XSDParser, which reads schema text, raw bytes or a DOM document into an XMLSchema holding
 * global elements, types, attributes, groups, imports and includes in document order. Tests pass
 * declarations through the support helper xsd and get a parse failure back through schemaError, an
 * optional error. The cases cover recognition of XSD elements by local name, exact error texts,
 * XML errors passed through unchanged, the occurrence table, exact keywords, inline and named
 * types, facets, entity references in values, documentation text, source ranges, and a
 * nesting-depth limit that refuses very deep input rather than recursing without bound.
 */
#include "SchemaTestSupport.h"

#include "XMLApiKit/XMLDOMParser.h"

#include "Platform/FileIO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>

using namespace XMLApiKit;
using vimbo_test::schemaError;
using vimbo_test::xsd;

namespace {
// Records a failure unless exactly one element was parsed, and returns a default element when none
// was so the caller never indexes an empty vector.
XSDElement onlyElement(std::string_view declarations) {
    auto schema = XSDParser::parse(xsd(declarations));
    EXPECT_EQ(schema.elements.size(), 1u);
    return schema.elements.empty() ? XSDElement{} : schema.elements[0];
}

// Records a failure when the type is not complex, then returns the complex view that asComplex
// gives.
const XSDComplexType& complexOf(const XSDType& type) {
    EXPECT_EQ(type.kind(), XSDType::Kind::complex);
    return *type.asComplex();
}

const XSDSimpleType& simpleOf(const XSDType& type) {
    EXPECT_EQ(type.kind(), XSDType::Kind::simple);
    return *type.asSimple();
}

// Lists union member names; value() throws std::bad_optional_access when the type holds no union,
// and each member is read as a named reference.
std::vector<std::string> memberNames(const XSDSimpleType& type) {
    std::vector<std::string> names;
    for (const auto& member : type.unionMembers.value()) names.push_back(*member.asNamed());
    return names;
}
} // namespace

TEST(XSDParser, ReadsEveryKindOfGlobalDeclarationInDocumentOrder) {
    auto schema = XSDParser::parse(R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns="urn:default"
        xmlns:t="urn:t" targetNamespace="urn:t" elementFormDefault="qualified" attributeFormDefault="Qualified">
  <xs:annotation><xs:documentation>the schema itself</xs:documentation></xs:annotation>
  <xs:import namespace="urn:other" schemaLocation="other.xsd"/>
  <xs:import/>
  <xs:include schemaLocation="part.xsd"/>
  <xs:include/>
  <xs:redefine schemaLocation="r.xsd"/>
  <xs:element name="order" type="t:Order"/>
  <xs:simpleType name="Code"><xs:restriction base="xs:string"/></xs:simpleType>
  <xs:complexType name="Order"><xs:sequence/></xs:complexType>
  <xs:attribute name="lang" type="xs:language"/>
  <xs:attributeGroup name="common"><xs:attribute name="id"/><xs:attributeGroup ref="t:more"/><xs:anyAttribute/></xs:attributeGroup>
  <xs:group name="items"><xs:choice><xs:element ref="t:item"/></xs:choice></xs:group>
  <xs:notation name="n" public="p"/>
</xs:schema>)");

    // Keywords are case-sensitive: "qualified" is accepted, while "Qualified" leaves the default
    // unset.
    EXPECT_EQ(schema.targetNamespace, "urn:t");
    EXPECT_EQ(schema.elementFormDefault, FormQualification::qualified);
    EXPECT_EQ(schema.attributeFormDefault, std::nullopt); // not a keyword
    // The default namespace declaration is stored under the empty prefix.
    EXPECT_EQ(schema.namespaceDeclarations,
              (StringDictionary{{"", "urn:default"}, {"t", "urn:t"}, {"xs", "http://www.w3.org/2001/XMLSchema"}}));
    // An import with no attributes is still kept, both fields nullopt, while an include without
    // schemaLocation is dropped and redefine adds no include.
    EXPECT_EQ(schema.imports, (std::vector<XSDImport>{{"urn:other", "other.xsd"}, {std::nullopt, std::nullopt}}));
    EXPECT_EQ(schema.includes, (std::vector<XSDInclude>{{"part.xsd"}}));

    ASSERT_EQ(schema.elements.size(), 1u);
    EXPECT_EQ(schema.elements[0].name, "order");
    EXPECT_EQ(schema.elements[0].type, XSDTypeReference::named("t:Order"));
    ASSERT_EQ(schema.types.size(), 2u); // simple and complex interleaved as written
    EXPECT_EQ(schema.types[0].name(), "Code");
    EXPECT_EQ(simpleOf(schema.types[0]).restriction->base, "xs:string");
    EXPECT_EQ(schema.types[1].name(), "Order");
    // An empty sequence still counts as content, with no particles.
    EXPECT_EQ(complexOf(schema.types[1]).content, XSDComplexContent::sequence({}));
    ASSERT_EQ(schema.attributes.size(), 1u);
    EXPECT_EQ(schema.attributes[0].type, XSDTypeReference::named("xs:language"));

    ASSERT_EQ(schema.attributeGroups.size(), 1u);
    ASSERT_EQ(schema.attributeGroups[0].attributes.size(), 1u); // nested references and wildcards are not kept
    EXPECT_EQ(schema.attributeGroups[0].attributes[0].name, "id");

    ASSERT_EQ(schema.groups.size(), 1u);
    EXPECT_EQ(schema.groups[0].name, "items");
    ASSERT_EQ(schema.groups[0].content.kind(), XSDComplexContent::Kind::choice);
    const auto& particles = *schema.groups[0].content.particles();
    ASSERT_EQ(particles.size(), 1u);
    EXPECT_EQ(particles[0].asElement()->name, "t:item"); // a reference is named by its ref, prefix included
    EXPECT_EQ(particles[0].asElement()->ref, "t:item");
}

// Every text yields the element: XSD names are matched by local name alone, whatever the prefix or
// namespace URI, even none.
TEST(XSDParser, RecognisesXSDElementsByLocalNameWhateverThePrefix) {
    for (const char* text : {
             R"(<schema xmlns="http://www.w3.org/2001/XMLSchema"><element name="a"/></schema>)",
             R"(<xsd:schema xmlns:xsd="http://www.w3.org/2001/XMLSchema"><xsd:element name="a"/></xsd:schema>)",
             R"(<p:schema xmlns:p="urn:not-xsd"><q:element xmlns:q="urn:q" name="a"/></p:schema>)",
             R"(<schema><element name="a"/></schema>)",
         }) {
        auto schema = XSDParser::parse(text);
        ASSERT_EQ(schema.elements.size(), 1u) << text;
        EXPECT_EQ(schema.elements[0].name, "a");
    }
}

TEST(XSDParser, ErrorsCarryTheirExactTexts) {
    // Each case gives the input, the expected error value and the message text both description()
    // and what() must return.
    struct Case { std::string text; XSDParserError error; const char* description; };
    const std::initializer_list<Case> cases{
        {R"(<xs:schemas xmlns:xs="http://www.w3.org/2001/XMLSchema"/>)",
         XSDParserError::invalidSchema("Root element must be 'schema', found 'xs:schemas'."),
         "Invalid XSD schema: Root element must be 'schema', found 'xs:schemas'."},
        {xsd("<xs:group name='g'><xs:annotation/></xs:group>"),
         XSDParserError::invalidSchema("Group 'g' must contain a sequence, choice, or all compositor."),
         "Invalid XSD schema: Group 'g' must contain a sequence, choice, or all compositor."},
        {xsd("<xs:simpleType name='Code'><xs:annotation/></xs:simpleType>"),
         XSDParserError::invalidSchema("simpleType 'Code' must contain a restriction, union, or list."),
         "Invalid XSD schema: simpleType 'Code' must contain a restriction, union, or list."},
        // An empty simple type is refused wherever it stands, as a list's inline item
        // type too; an anonymous type is not named.
        {xsd("<xs:element name='e'><xs:simpleType><xs:list><xs:simpleType/></xs:list></xs:simpleType></xs:element>"),
         XSDParserError::invalidSchema("simpleType must contain a restriction, union, or list."),
         "Invalid XSD schema: simpleType must contain a restriction, union, or list."},
        {xsd("<xs:complexType name='t'><xs:complexContent><xs:annotation/></xs:complexContent></xs:complexType>"),
         XSDParserError::invalidSchema("complexContent must contain extension or restriction."),
         "Invalid XSD schema: complexContent must contain extension or restriction."},
        {xsd("<xs:complexType name='t'><xs:simpleContent/></xs:complexType>"),
         XSDParserError::invalidSchema("simpleContent must contain restriction or extension."),
         "Invalid XSD schema: simpleContent must contain restriction or extension."},
        {xsd("<xs:complexType name='t'><xs:complexContent><xs:extension/></xs:complexContent></xs:complexType>"),
         XSDParserError::missingAttribute("xs:extension", "base"),
         "Missing required attribute 'base' on element 'xs:extension'."},
        {xsd("<xs:complexType name='t'><xs:simpleContent><xsd:restriction/></xs:simpleContent></xs:complexType>"),
         XSDParserError::missingAttribute("xsd:restriction", "base"),
         "Missing required attribute 'base' on element 'xsd:restriction'."},
        {xsd("<xs:group><xs:sequence/></xs:group>"), XSDParserError::missingAttribute("xs:group", "name"),
         "Missing required attribute 'name' on element 'xs:group'."},
        {xsd("<xs:attributeGroup/>"), XSDParserError::missingAttribute("xs:attributeGroup", "name"),
         "Missing required attribute 'name' on element 'xs:attributeGroup'."},
        {xsd("<xs:attribute type='xs:string'/>"), XSDParserError::missingAttribute("xs:attribute", "name"),
         "Missing required attribute 'name' on element 'xs:attribute'."},
        // Five levels down, inside inline types, still fails the whole parse.
        {xsd("<xs:element name='a'><xs:complexType><xs:sequence><xs:element name='b'><xs:complexType><xs:choice>"
             "<xs:element minOccurs='0'/></xs:choice></xs:complexType></xs:element></xs:sequence></xs:complexType>"
             "</xs:element>"),
         XSDParserError::missingAttribute("xs:element", "name"),
         "Missing required attribute 'name' on element 'xs:element'."},
    };
    // invalidSchema messages gain the prefix "Invalid XSD schema: ", and missingAttribute messages
    // name the element as written, prefix included, as with xsd:restriction.
    for (const auto& c : cases) {
        auto error = schemaError(c.text);
        ASSERT_TRUE(error) << c.text;
        EXPECT_EQ(*error, c.error) << c.text;
        EXPECT_EQ(error->description(), c.description);
        EXPECT_STREQ(error->what(), c.description);
    }
}

TEST(XSDParser, XMLErrorsPassThroughUnchanged) {
    // An unclosed element fails in the DOM parser, and its error type reaches the caller instead
    // of being wrapped in XSDParserError.
    EXPECT_THROW(XSDParser::parse("<xs:schema><xs:element></xs:schema>"), XMLDOMParserError);
    try {
        XSDParser::parseData("<schema>\xC3\x28</schema>");
        FAIL() << "bytes that are not UTF-8 were accepted";
    } catch (const XMLDOMParserError& error) {
        EXPECT_EQ(error.kind(), XMLDOMParserError::Kind::malformedXML);
        EXPECT_EQ(error.message(), "Input data is not valid UTF-8.");
        EXPECT_EQ(error.location(), (SourceLocation{1, 1, 0}));
    }
    // Valid UTF-8 bytes decode into the same text as the Unicode escape, so the name compares
    // equal.
    EXPECT_EQ(XSDParser::parseData(xsd("<xs:element name='caf\xC3\xA9'/>")).elements.at(0).name, "caf\u00E9");
}

// The XML declaration, processing instruction and doctype before the root change nothing; the
// result equals parsing the bare root.
TEST(XSDParser, DocumentEntryPointReadsOnlyTheRoot) {
    auto document = XMLDOMParser::parse("<?xml version='1.0'?><?pi x?><!DOCTYPE s><s:schema xmlns:s='urn:s'/>");
    EXPECT_EQ(XSDParser::parse(document), XSDParser::parse("<s:schema xmlns:s='urn:s'/>"));
}

TEST(XSDParser, OccurrencesFollowTheirTable) {
    // Absent text, given as a null pointer, and any text the rules refuse both give nullopt; only
    // maxOccurs knows "unbounded".
    struct Case { std::optional<std::string> text; std::optional<std::int64_t> min; std::optional<XSDOccurrence> max; };
    using O = XSDOccurrence;
    // Accepted forms are an optional single sign followed by ASCII digits only, no spaces, within
    // int64: "+2" gives 2, "007" gives 7, "-1" is kept, and one past INT64_MAX is refused.
    for (const auto& c : std::initializer_list<Case>{
             {std::nullopt, std::nullopt, std::nullopt},
             {"unbounded", std::nullopt, O::unbounded()},
             {"UNBOUNDED", std::nullopt, std::nullopt},
             {"many", std::nullopt, std::nullopt},
             {" 3", std::nullopt, std::nullopt},
             {"3 ", std::nullopt, std::nullopt},
             {"", std::nullopt, std::nullopt},
             {"0", 0, O::bounded(0)},
             {"3", 3, O::bounded(3)},
             {"+2", 2, O::bounded(2)},
             {"-1", -1, O::bounded(-1)},
             {"007", 7, O::bounded(7)},
             {"+", std::nullopt, std::nullopt},
             {"-", std::nullopt, std::nullopt},
             {"+-2", std::nullopt, std::nullopt},
             {"--2", std::nullopt, std::nullopt},
             {"1.5", std::nullopt, std::nullopt},
             {"9223372036854775807", INT64_MAX, O::bounded(INT64_MAX)},
             {"-9223372036854775808", INT64_MIN, O::bounded(INT64_MIN)},
             {"9223372036854775808", std::nullopt, std::nullopt},
             {"\xD9\xA3", std::nullopt, std::nullopt}, // an Arabic-Indic three is no ASCII digit
         }) {
        // The parse functions take a pointer so absence is told apart from an empty string, which
        // is refused as well.
        const std::string* text = c.text ? &*c.text : nullptr;
        EXPECT_EQ(XSDParser::parseMinOccurs(text), c.min) << c.text.value_or("(absent)");
        EXPECT_EQ(XSDParser::parseMaxOccurs(text), c.max) << c.text.value_or("(absent)");
    }

    // In a declaration no value means the defaults 1 and bounded(1).
    auto element = onlyElement("<xs:element name='e' minOccurs='+2' maxOccurs=' 3'/>");
    EXPECT_EQ(element.minOccurs, 2);
    EXPECT_EQ(element.maxOccurs, XSDOccurrence::bounded(1));
    // An empty minOccurs falls back to 1, and "unbounded" sets maxOccurs with no bound.
    element = onlyElement("<xs:element name='e' minOccurs='' maxOccurs='unbounded'/>");
    EXPECT_EQ(element.minOccurs, 1);
    EXPECT_EQ(element.maxOccurs, XSDOccurrence::unbounded());
}

TEST(XSDParser, KeywordsAndFlagsAreExact) {
    // Mis-cased or numeric keywords leave defaults in place: abstract "1" and mixed "TRUE" are
    // false, form "Qualified" is unset, processContents "Lax" stays strict, and use "REQUIRED"
    // stays optional.
    auto schema = XSDParser::parse(xsd(R"(
  <xs:element name="a" abstract="1" form="Qualified"/>
  <xs:element name="b" abstract="true" form="unqualified"/>
  <xs:complexType name="t" mixed="TRUE">
    <xs:sequence><xs:any processContents="Lax" namespace="##other  ##local"/><xs:any processContents="skip"/></xs:sequence>
    <xs:attribute name="u" use="REQUIRED"/>
    <xs:attribute name="v" use="required"/>
    <xs:attribute name="w" use="prohibited" default="d" fixed="f" form="qualified"/>
    <xs:anyAttribute processContents="lax"/>
  </xs:complexType>
  <xs:complexType name="m" mixed="true"/>)"));
    EXPECT_FALSE(schema.elements[0].isAbstract);
    EXPECT_EQ(schema.elements[0].form, std::nullopt);
    EXPECT_TRUE(schema.elements[1].isAbstract);
    EXPECT_EQ(schema.elements[1].form, FormQualification::unqualified);

    const auto& type = complexOf(schema.types[0]);
    EXPECT_FALSE(type.isMixed);
    EXPECT_TRUE(complexOf(schema.types[1]).isMixed);
    const auto& wildcards = *type.content->particles();
    // processContents "Lax" is refused and falls back to strict, while exact "skip" and "lax" are
    // read.
    EXPECT_EQ(wildcards[0].asAny()->processContents, XSDProcessContents::strict);
    EXPECT_EQ(wildcards[0].asAny()->namespaceName, "##other  ##local"); // raw, not split
    EXPECT_EQ(wildcards[1].asAny()->processContents, XSDProcessContents::skip);
    EXPECT_EQ(type.attributes[0].use, XSDAttributeUse::optional);
    EXPECT_EQ(type.attributes[1].use, XSDAttributeUse::required);
    EXPECT_EQ(type.attributes[2].use, XSDAttributeUse::prohibited);
    EXPECT_EQ(type.attributes[2].defaultValue, "d");
    EXPECT_EQ(type.attributes[2].fixedValue, "f");
    EXPECT_EQ(type.attributes[2].form, FormQualification::qualified);
    EXPECT_EQ(type.anyAttribute->processContents, XSDProcessContents::lax);
}

TEST(XSDParser, ElementDeclarations) {
    // A reference without name is named by its ref, prefix included; an empty name is a name.
    auto reference = onlyElement("<xs:element ref='t:item' minOccurs='0' maxOccurs='unbounded'/>");
    EXPECT_EQ(reference.name, "t:item");
    EXPECT_EQ(reference.ref, "t:item");
    EXPECT_EQ(reference.type, std::nullopt);
    // An empty name is kept as the empty string rather than treated as missing.
    EXPECT_EQ(onlyElement("<xs:element name=''/>").name, "");

    // A named type wins over an inline type, which is then not read (its error included).
    auto named = onlyElement("<xs:element name='e' type='T'><xs:complexType><xs:complexContent/></xs:complexType></xs:element>");
    // The inline complexType's empty complexContent would raise an error if read, so this parse
    // succeeding shows it was skipped.
    EXPECT_EQ(named.type, XSDTypeReference::named("T"));

    // The first inline type is the element's; later ones are passed over.
    auto inlined = onlyElement("<xs:element name='e' substitutionGroup='h' default='1' fixed='2'>"
                               "<xs:simpleType><xs:restriction base='xs:int'/></xs:simpleType>"
                               "<xs:complexType><xs:complexContent/></xs:complexType></xs:element>");
    ASSERT_TRUE(inlined.type && inlined.type->asInline());
    EXPECT_EQ(simpleOf(*inlined.type->asInline()).restriction->base, "xs:int");
    EXPECT_EQ(inlined.substitutionGroup, "h");
    EXPECT_EQ(inlined.defaultValue, "1");
    EXPECT_EQ(inlined.fixedValue, "2");

}

TEST(XSDParser, AttributesReadTheirInlineSimpleTypes) {
    // The second attribute pairs a named type with an empty union and an empty simpleType, which
    // parse without error because they are never read.
    auto schema = XSDParser::parse(xsd(R"(
  <xs:attribute name="global"><xs:simpleType><xs:list itemType="x"/></xs:simpleType></xs:attribute>
  <xs:attribute name="named" type="T"><xs:simpleType><xs:union/></xs:simpleType><xs:simpleType/></xs:attribute>
  <xs:attributeGroup name="g">
    <xs:attribute name="inGroup"><xs:simpleType><xs:restriction base="xs:token">
      <xs:enumeration value="x"/><xs:enumeration value="y"/></xs:restriction></xs:simpleType></xs:attribute>
  </xs:attributeGroup>
  <xs:complexType name="c">
    <xs:simpleContent><xs:extension base="xs:string">
      <xs:attribute name="inContent"><xs:simpleType><xs:restriction base="xs:int"/></xs:simpleType></xs:attribute>
    </xs:extension></xs:simpleContent>
  </xs:complexType>)"));
    const auto& global = schema.attributes.at(0);
    ASSERT_TRUE(global.type && global.type->asInline());
    EXPECT_EQ(simpleOf(*global.type->asInline()).list, XSDTypeReference::named("x"));
    // A named type wins; the inline one beside it is not read, nor its error raised.
    EXPECT_EQ(schema.attributes.at(1).type, XSDTypeReference::named("T"));

    const auto& inGroup = schema.attributeGroups.at(0).attributes.at(0);
    ASSERT_TRUE(inGroup.type && inGroup.type->asInline());
    EXPECT_EQ(simpleOf(*inGroup.type->asInline()).restriction->enumerations, (std::vector<std::string>{"x", "y"}));

    const auto& inContent = complexOf(schema.types.at(0)).content->asSimpleContent()->attributes.at(0);
    ASSERT_TRUE(inContent.type && inContent.type->asInline());
    EXPECT_EQ(simpleOf(*inContent.type->asInline()).restriction->base, "xs:int");

    // An empty inline simple type inside a global attribute fails the whole parse, and the
    // anonymous type gets no name in the message.
    EXPECT_EQ(schemaError(xsd("<xs:attribute name='a'><xs:simpleType/></xs:attribute>")),
              XSDParserError::invalidSchema("simpleType must contain a restriction, union, or list."));
}

TEST(XSDParser, ComplexTypeContent) {
    // Each complex type below tests one rule: last compositor, attributes only, group references,
    // complexContent extension and restriction, simpleContent, and nested particles.
    auto schema = XSDParser::parse(xsd(R"(
  <xs:complexType name="last"><xs:sequence><xs:element name="a"/></xs:sequence><xs:choice/></xs:complexType>
  <xs:complexType name="attributesOnly"><xs:attribute name="a"/><xs:attributeGroup ref="g"/><xs:attributeGroup/></xs:complexType>
  <xs:complexType name="loose"><xs:group ref="g" minOccurs="0" maxOccurs="unbounded"/><xs:any/><xs:group/></xs:complexType>
  <xs:complexType name="groupExtension"><xs:complexContent>
    <xs:annotation/><xs:extension base="B"><xs:group ref="g" maxOccurs="3"/><xs:attribute name="x"/></xs:extension>
    <xs:restriction base="ignored"/></xs:complexContent></xs:complexType>
  <xs:complexType name="restated"><xs:complexContent><xs:restriction base="B">
    <xs:sequence><xs:element name="a"/></xs:sequence><xs:attribute name="x"/><xs:anyAttribute namespace="##any"/>
  </xs:restriction></xs:complexContent></xs:complexType>
  <xs:complexType name="text"><xs:simpleContent><xs:extension base="xs:string">
    <xs:minLength value="1"/><xs:attribute name="unit"/><xs:attributeGroup ref="g"/></xs:extension></xs:simpleContent></xs:complexType>
  <xs:complexType name="nested"><xs:sequence minOccurs="0">
    <xs:choice minOccurs="2" maxOccurs="unbounded"><xs:element name="a"/><xs:sequence/></xs:choice>
    <xs:group ref="g" minOccurs="0"/><xs:group/><xs:all/><xs:any namespace="##other" maxOccurs="4"/>
  </xs:sequence></xs:complexType>)"));

    EXPECT_EQ(complexOf(schema.types[0]).content, XSDComplexContent::choice({})); // the last compositor wins

    // With no compositor the content stays nullopt, and an attributeGroup without ref adds no
    // reference.
    const auto& attributesOnly = complexOf(schema.types[1]);
    EXPECT_EQ(attributesOnly.content, std::nullopt);
    EXPECT_EQ(attributesOnly.attributes.size(), 1u);
    ASSERT_EQ(attributesOnly.attributeGroupRefs.size(), 1u);
    EXPECT_EQ(attributesOnly.attributeGroupRefs[0].ref, "g");

    // A model group reference is the type's whole content model, held as a sequence of
    // the one reference (as in an extension); an "any" there, which XSD does not allow,
    // and a group without ref are passed over.
    const auto& loose = complexOf(schema.types[2]);
    ASSERT_TRUE(loose.content);
    ASSERT_EQ(loose.content->kind(), XSDComplexContent::Kind::sequence);
    ASSERT_EQ(loose.content->particles()->size(), 1u);
    const auto* direct = loose.content->particles()->front().asGroup();
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->ref, "g");
    EXPECT_EQ(direct->minOccurs, 0);
    EXPECT_EQ(direct->maxOccurs, XSDOccurrence::unbounded());

    // The first derivation inside complexContent wins after the annotation, so restriction base
    // "ignored" is never read; the group reference becomes a one-particle sequence with minOccurs
    // defaulting to 1.
    const auto* extension = complexOf(schema.types[3]).content->asComplexContent();
    ASSERT_TRUE(extension);
    EXPECT_EQ(extension->base, "B");
    EXPECT_EQ(extension->attributes.size(), 1u);
    ASSERT_TRUE(extension->content);
    ASSERT_EQ(extension->content->kind(), XSDComplexContent::Kind::sequence);
    const auto& groupParticle = extension->content->particles()->at(0);
    ASSERT_EQ(groupParticle.kind(), XSDParticle::Kind::group);
    EXPECT_EQ(groupParticle.asGroup()->ref, "g");
    EXPECT_EQ(groupParticle.asGroup()->minOccurs, 1);
    EXPECT_EQ(groupParticle.asGroup()->maxOccurs, XSDOccurrence::bounded(3));

    // The restriction keeps no content although it holds a sequence, while its attribute and
    // anyAttribute are still read.
    const auto* restriction = complexOf(schema.types[4]).content->asComplexContent();
    ASSERT_TRUE(restriction);
    EXPECT_EQ(restriction->content, std::nullopt);
    EXPECT_EQ(restriction->attributes.size(), 1u);
    EXPECT_EQ(restriction->anyAttribute->namespaceName, "##any");

    // The minLength facet inside the simpleContent extension changes nothing checked here;
    // attributes and group references are read around it.
    const auto* simpleContent = complexOf(schema.types[5]).content->asSimpleContent();
    ASSERT_TRUE(simpleContent);
    EXPECT_EQ(simpleContent->base, "xs:string");
    EXPECT_EQ(simpleContent->attributes.at(0).name, "unit");
    EXPECT_EQ(simpleContent->attributeGroupRefs.size(), 1u);

    // The top sequence keeps choice, group and any in order; the choice keeps its nested empty
    // sequence as its second particle.
    const auto& top = *complexOf(schema.types[6]).content->particles();
    ASSERT_EQ(top.size(), 3u); // the group without ref and the nested all are passed over
    ASSERT_EQ(top[0].kind(), XSDParticle::Kind::choice);
    EXPECT_EQ(top[0].asCompositor()->minOccurs, 2);
    EXPECT_EQ(top[0].asCompositor()->maxOccurs, XSDOccurrence::unbounded());
    ASSERT_EQ(top[0].asCompositor()->particles.size(), 2u);
    EXPECT_EQ(top[0].asCompositor()->particles[1].kind(), XSDParticle::Kind::sequence);
    EXPECT_EQ(top[1].asGroup()->minOccurs, 0);
    EXPECT_EQ(top[2].asAny()->maxOccurs, XSDOccurrence::bounded(4));
}

TEST(XSDParser, SimpleTypesAndFacets) {
    auto schema = XSDParser::parse(xsd(R"(
  <xs:simpleType name="r"><xs:restriction base="xs:string">
    <xs:enumeration value="b"/><xs:enumeration/><xs:enumeration value="a"/><xs:enumeration value="b"/>
    <xs:pattern value="first"/><xs:pattern value="second"/><xs:length value="3"/>
    <xs:minLength value="+1"/><xs:maxLength value="many"/><xs:totalDigits value="5"/><xs:fractionDigits value="2"/>
    <xs:minInclusive value="0"/><xs:maxInclusive value="9.5"/><xs:minExclusive value="a"/><xs:maxExclusive value="z"/>
    <xs:whiteSpace value="collapse"/><xs:whiteSpace value="Collapse"/>
  </xs:restriction></xs:simpleType>
  <xs:simpleType name="u"><xs:union memberTypes="a  b"/></xs:simpleType>
  <xs:simpleType name="tab"><xs:union memberTypes="a&#9;b"/></xs:simpleType>
  <xs:simpleType name="inlineMembers"><xs:union><xs:simpleType><xs:restriction/></xs:simpleType></xs:union></xs:simpleType>
  <xs:simpleType name="l"><xs:list itemType="xs:int"/></xs:simpleType>
  <xs:simpleType name="later"><xs:restriction base="first"/><xs:restriction base="second"/></xs:simpleType>
  <xs:simpleType name="several"><xs:list itemType="x"/><xs:union memberTypes="y"/></xs:simpleType>
  <xs:simpleType name="inlineItems"><xs:list><xs:annotation/>
    <xs:simpleType><xs:restriction base="xs:string"/></xs:simpleType></xs:list></xs:simpleType>
  <xs:simpleType name="itemTypeWins"><xs:list itemType="xs:int"><xs:simpleType/></xs:list></xs:simpleType>)"));

    // Enumerations keep order and duplicates and skip the one with no value; the later pattern
    // replaces the first; minLength "+1" reads as 1.
    XSDSimpleRestriction expected;
    expected.base = "xs:string";
    expected.enumerations = {"b", "a", "b"};
    expected.pattern = "second";
    expected.minLength = 1;
    expected.totalDigits = 5;
    expected.fractionDigits = 2;
    expected.minInclusive = "0";
    expected.maxInclusive = "9.5";
    expected.minExclusive = "a";
    expected.maxExclusive = "z";
    // The second whiteSpace is no keyword and still replaces the first; maxLength is no integer.
    EXPECT_EQ(simpleOf(schema.types[0]).restriction, expected);

    // memberTypes splits on runs of spaces, so "a  b" gives two names, but a tab from a character
    // reference is not a separator and "a\tb" stays one name.
    EXPECT_EQ(memberNames(simpleOf(schema.types[1])), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(memberNames(simpleOf(schema.types[2])), (std::vector<std::string>{"a\tb"}));
    // An inline member type is not added to the names, yet unionMembers is set and empty; its
    // restriction lacks base without raising an error.
    EXPECT_EQ(memberNames(simpleOf(schema.types[3])), std::vector<std::string>{}); // present and empty
    EXPECT_EQ(simpleOf(schema.types[4]).list, XSDTypeReference::named("xs:int"));
    // The later restriction replaces the earlier, so the base is "second".
    EXPECT_EQ(simpleOf(schema.types[5]).restriction->base, "second");
    const auto& several = simpleOf(schema.types[6]);
    // A list and a union side by side are both kept, and neither sets a restriction.
    EXPECT_TRUE(several.list && several.unionMembers && !several.restriction);

    const auto& inlineItems = simpleOf(schema.types[7]);
    ASSERT_TRUE(inlineItems.list && inlineItems.list->asInline());
    EXPECT_EQ(simpleOf(*inlineItems.list->asInline()).restriction->base, "xs:string");
    // itemType wins, so the empty inline simpleType beside it is never read and raises no error.
    EXPECT_EQ(simpleOf(schema.types[8]).list, XSDTypeReference::named("xs:int"));
}

// Values hold the references the schema kept as written, told apart from the same
// letters written with "&amp;".
TEST(XSDParser, ValuesKnowTheirReferences) {
    // Offsets count characters of the stored value up to each kept reference: in "x&copy;&copy;"
    // the first starts at 1 and the second at 1 + 6 = 7.
    auto schema = XSDParser::parse(xsd(R"(
  <xs:element name="e" default="a&nbsp;b" fixed="&amp;nbsp;"/>
  <xs:attribute name="a" default="&amp;x;" fixed="x&copy;&copy;"/>
  <xs:simpleType name="kept"><xs:restriction base="xs:string">
    <xs:enumeration value="plain"/><xs:enumeration value="&amp;c; &c;"/></xs:restriction></xs:simpleType>
  <xs:simpleType name="none"><xs:restriction base="xs:string">
    <xs:enumeration value="&amp;c;"/><xs:enumeration value="&#65;"/></xs:restriction></xs:simpleType>)"));
    const auto& element = schema.elements.at(0);
    EXPECT_EQ(element.defaultValue, "a&nbsp;b");
    // "a&nbsp;b" keeps its reference, which starts after "a", at offset 1.
    EXPECT_EQ(element.defaultValueReferences, ReferenceOffsets{1});
    EXPECT_EQ(element.fixedValue, "&nbsp;");
    // Text that "&amp;" turns into "&nbsp;" reads the same but records no reference.
    EXPECT_EQ(element.fixedValueReferences, ReferenceOffsets{});
    const auto& attribute = schema.attributes.at(0);
    EXPECT_EQ(attribute.defaultValueReferences, ReferenceOffsets{});
    EXPECT_EQ(attribute.fixedValueReferences, (ReferenceOffsets{1, 7}));
    const auto& kept = *simpleOf(schema.types.at(0)).restriction;
    EXPECT_EQ(kept.enumerations, (std::vector<std::string>{"plain", "&c; &c;"}));
    // In "&c; &c;" only the second is a kept reference; the first came from "&amp;", and "&c; " is
    // four characters, so the offset is 4.
    EXPECT_EQ(kept.enumerationReferences, (std::vector<ReferenceOffsets>{{}, {4}}));
    // One entry per value only where some value holds a reference.
    EXPECT_EQ(simpleOf(schema.types.at(1)).restriction->enumerations, (std::vector<std::string>{"&c;", "A"}));
    EXPECT_TRUE(simpleOf(schema.types.at(1)).restriction->enumerationReferences.empty());
}

TEST(XSDParser, ReadsTheXMLSchemaMetaSchemas) {
    // Both write attributes with inline types; the second, lists with inline item types.
    for (const char* version : {"XSD_1.0", "XSD_1.1"}) {
        // The meta-schemas are read from this fixed path on the machine that runs the tests.
        const std::filesystem::path path =
            std::filesystem::path("/usr/lib/python3/dist-packages/xmlschema/schemas") / version / "XMLSchema.xsd";
        XMLSchema schema;
        ASSERT_NO_THROW(schema = XSDParser::parseData(Platform::readFile(path))) << path;
        // Finds a global type by name with a linear search and returns a pointer to it, or nullptr
        // when absent.
        auto namedType = [&](const char* name) {
            auto found = std::find_if(schema.types.begin(), schema.types.end(),
                                      [&](const XSDType& type) { return type.name() == name; });
            return found == schema.types.end() ? nullptr : &*found;
        };
        ASSERT_TRUE(namedType("derivationSet")) << path;
        EXPECT_TRUE(simpleOf(*namedType("derivationSet")).unionMembers) << path;
        // Only the 1.1 meta-schema is checked for a list whose item type is an inline union of
        // xs:anyURI.
        if (std::string_view(version) == "XSD_1.1") {
            ASSERT_TRUE(namedType("basicNamespaceList")) << path;
            const auto& list = simpleOf(*namedType("basicNamespaceList")).list;
            ASSERT_TRUE(list && list->asInline()) << path;
            EXPECT_EQ(memberNames(simpleOf(*list->asInline())), std::vector<std::string>{"xs:anyURI"});
        }
    }
}

TEST(XSDParser, AnnotationsTakeTheFirstDocumentation) {
    struct Case { const char* inside; std::optional<std::string> annotation; };
    // Documentation text is trimmed of leading and trailing whitespace, CDATA gives nothing, child
    // elements and comments drop out leaving "a  c" with both spaces, and an annotation with only
    // appinfo is passed over for the next.
    for (const auto& c : std::initializer_list<Case>{
             {"<xs:annotation><xs:documentation>\n   An order.\t\n</xs:documentation></xs:annotation>", "An order."},
             {"<xs:annotation><xs:documentation><![CDATA[hidden]]></xs:documentation></xs:annotation>", std::nullopt},
             {"<xs:annotation><xs:documentation>a <b>bold</b> c<!-- n --></xs:documentation></xs:annotation>", "a  c"},
             {"<xs:annotation><xs:appinfo>x</xs:appinfo></xs:annotation>"
              "<xs:annotation><xs:documentation>second</xs:documentation></xs:annotation>",
              "second"},
             {"<xs:annotation><xs:documentation> </xs:documentation><xs:documentation>later</xs:documentation>"
              "</xs:annotation>",
              std::nullopt},
             {"<xs:annotation><xs:documentation>\u3000wide\u2028</xs:documentation></xs:annotation>", "wide"},
             {"", std::nullopt},
         })
        EXPECT_EQ(onlyElement("<xs:element name='e'>" + std::string(c.inside) + "</xs:element>").annotation, c.annotation)
            << c.inside;
}

TEST(XSDParser, SourceRangesAreTheDeclaringElements) {
    auto schema = XSDParser::parse(xsd("\n<xs:element name='e'>\n  <xs:complexType/>\n</xs:element>"));
    const auto& element = schema.elements.at(0);
    // Ranges give line, column and offset; the end is the last character: the 17-character
    // complexType tag starts at column 3, offset 80, and ends at column 19, offset 96.
    EXPECT_EQ(element.sourceRange, (SourceRange{{2, 1, 56}, {4, 13, 110}}));
    EXPECT_EQ(complexOf(*element.type->asInline()).sourceRange, (SourceRange{{3, 3, 80}, {3, 19, 96}}));
}

TEST(XSDParser, DeepNestingIsRefusedInsteadOfExhaustingTheStack) {
    // Element, complex type and sequence take one level each; the leaf element sits
    // at three times the number of levels plus one.
    auto nested = [](std::size_t levels) {
        std::string text;
        for (std::size_t i = 0; i < levels; ++i) text += "<xs:element name='e'><xs:complexType><xs:sequence>";
        text += "<xs:element name='leaf'/>";
        for (std::size_t i = 0; i < levels; ++i) text += "</xs:sequence></xs:complexType></xs:element>";
        return xsd(text);
    };
    // 333 levels put the leaf at 3 × 333 + 1 = 1000, exactly the limit, so it is read.
    EXPECT_EQ(XSDParser::parse(nested(333)).elements.size(), 1u); // the leaf at the deepest level read

    // 334 levels put the leaf at 1003, just over the limit; 100000 shows deep input fails with
    // this error instead of overflowing the stack.
    for (std::size_t levels : {334, 100000}) {
        auto error = schemaError(nested(levels));
        ASSERT_TRUE(error) << levels;
        EXPECT_EQ(error->kind(), XSDParserError::Kind::unsupportedFeature);
        EXPECT_EQ(error->description(), "Unsupported XSD feature: declarations nested more than 1000 levels deep.");
    }

    // Lists of lists of inline item types, inside an attribute.
    std::string lists = "<xs:attribute name='a'>";
    // Each simpleType and list pair adds nesting, so 100000 pairs far exceed the limit through
    // inline list item types alone.
    for (int i = 0; i < 100000; ++i) lists += "<xs:simpleType><xs:list>";
    lists += "<xs:simpleType><xs:restriction base='xs:int'/></xs:simpleType>";
    for (int i = 0; i < 100000; ++i) lists += "</xs:list></xs:simpleType>";
    auto error = schemaError(xsd(lists + "</xs:attribute>"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), XSDParserError::Kind::unsupportedFeature);
}
