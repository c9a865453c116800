/*
 * Checks the value semantics of the parsed schema model, which XSDParser::parse produces and the
 * tests compare with == and !=. The tests pin that a component's source position and its
 * documentation both take part in equality. Names compare under canonical equivalence, while
 * prefixes and the order of list-like members stay significant. Namespace declarations compare as
 * a map, and keyword enums round-trip through keywordText and keywordValue with exact spelling
 * only. Each test builds its own inputs, so the tests share no state.
 */
#include "SchemaTestSupport.h"

#include "XMLApiKit/XMLSchema.h"

#include <gtest/gtest.h>

#include <initializer_list>

using namespace XMLApiKit;
using vimbo_test::xsd;

namespace {
// One documented element comes first, then two named types, so elements[0], types[0] (the simple
// type Code) and types[1] (the complex type Address) can be indexed to see which components a
// textual edit shifts.
const char* const orderSchema = R"(
  <xs:element name="order">
    <xs:annotation><xs:documentation>An order.</xs:documentation></xs:annotation>
    <xs:complexType><xs:sequence><xs:element name="line" maxOccurs="unbounded"/></xs:sequence></xs:complexType>
  </xs:element>
  <xs:simpleType name="Code"><xs:union memberTypes="xs:int xs:token"/></xs:simpleType>
  <xs:complexType name="Address"><xs:attribute name="city"/></xs:complexType>)";
} // namespace

TEST(XMLSchema, TwoParsesAreEqualAndPositionsCount) {
    auto schema = XSDParser::parse(xsd(orderSchema));
    // Parsing the same text twice gives equal schemas.
    EXPECT_EQ(schema, XSDParser::parse(xsd(orderSchema)));

    // A blank line above the simple type moves it and everything after it.
    std::string moved = orderSchema;
    // The newline goes just before the simple type, so the element before it keeps its range while
    // both types after it move; the schemas must therefore differ through their source positions
    // alone.
    moved.insert(moved.find("<xs:simpleType"), "\n");
    auto shifted = XSDParser::parse(xsd(moved));
    EXPECT_NE(schema, shifted);
    EXPECT_EQ(schema.elements, shifted.elements);
    EXPECT_NE(schema.types[0], shifted.types[0]);
    EXPECT_NE(schema.types[1], shifted.types[1]);

    // Documentation alone makes a component unequal.
    std::string redocumented = orderSchema;
    // Nine is the length of the replaced text, and the new text has the same length, so the
    // element's range stays the same and only its documentation differs.
    redocumented.replace(redocumented.find("An order."), 9, "An Order.");
    EXPECT_NE(schema.elements, XSDParser::parse(xsd(redocumented)).elements);
}

TEST(XMLSchema, TextsCompareByCanonicalEquivalence) {
    auto composed = XSDParser::parse(xsd("<xs:element name='caf\u00E9'/>"));
    auto decomposed = XSDParser::parse(xsd("<xs:element name='cafe\u0301'/>"));
    // One scalar fewer moves the end of the element, so compare without positions.
    auto withoutRange = [](XSDElement element) {
        // Clearing the optional range leaves the name and the remaining fields to compare.
        element.sourceRange.reset();
        return element;
    };
    EXPECT_EQ(withoutRange(composed.elements[0]), withoutRange(decomposed.elements[0]));
    // Removing the extra scalar gives a name that no longer matches, so the comparison is
    // canonical equivalence and not a looser stripped or folded match.
    EXPECT_NE(withoutRange(composed.elements[0]), withoutRange(XSDParser::parse(xsd("<xs:element name='cafe'/>")).elements[0]));
    // Type references compare their names under the same equivalence.
    EXPECT_EQ(XSDTypeReference::named("\u212A"), XSDTypeReference::named("K"));
}

TEST(XMLSchema, EnumerationValuesCompareByCaseAndPayload) {
    using R = XSDTypeReference;
    EXPECT_NE(R::named("xs:string"), R::named("xsd:string")); // prefixes are not resolved
    EXPECT_NE(XSDOccurrence::bounded(1), XSDOccurrence::unbounded());
    // bound() returns a negative bound as given; the factory neither rejects nor clamps it.
    EXPECT_EQ(XSDOccurrence::bounded(-1).bound(), -1);

    XSDSimpleType absentUnion{.name = "u", .list = R::named("x")};
    XSDSimpleType emptyUnion = absentUnion;
    emptyUnion.unionMembers = std::vector<R>{};
    // unionMembers is optional, so an absent list and a present but empty list are distinct
    // states.
    EXPECT_NE(absentUnion, emptyUnion);
    XSDSimpleType ab{.name = "u", .unionMembers = std::vector<R>{R::named("a"), R::named("b")}};
    XSDSimpleType ba{.name = "u", .unionMembers = std::vector<R>{R::named("b"), R::named("a")}};
    // Union members compare in order, so a,b and b,a differ.
    EXPECT_NE(ab, ba);

    // Inline types compare structurally, so equal structures in separate boxes are equal.
    auto inlineOf = [](std::string base) {
        return R::inlineType(XSDType::simple({.restriction = XSDSimpleRestriction{.base = std::move(base)}}));
    };
    EXPECT_EQ(inlineOf("a"), inlineOf("a"));
    EXPECT_NE(inlineOf("a"), inlineOf("b"));
    // An inline type never equals a named reference, even one with the same name as its base.
    EXPECT_NE(inlineOf("a"), R::named("a"));

    auto element = XSDParticle::element({.name = "e"});
    EXPECT_EQ(XSDParticle::sequence({element}, 1, XSDOccurrence::bounded(1)),
              XSDParticle::sequence({element}, 1, XSDOccurrence::bounded(1)));
    // A sequence and a choice with identical children and bounds differ by kind alone.
    EXPECT_NE(XSDParticle::sequence({element}, 1, XSDOccurrence::bounded(1)),
              XSDParticle::choice({element}, 1, XSDOccurrence::bounded(1)));
    EXPECT_NE(XSDComplexContent::sequence({}), XSDComplexContent::all({}));
}

TEST(XMLSchema, NamespaceDeclarationsCompareAsMaps) {
    auto one = XSDParser::parse("<schema xmlns:a='urn:a' xmlns='urn:d' xmlns:b='urn:b'/>");
    auto other = XSDParser::parse("<schema xmlns:b='urn:b' xmlns:a='urn:a' xmlns='urn:d'/>");
    // The order of attributes on the root does not matter, because the declarations are keyed by
    // prefix, with the default namespace included.
    EXPECT_EQ(one.namespaceDeclarations, other.namespaceDeclarations);
    EXPECT_EQ(one, other);
    // Swapping which URI a and b name keeps the same prefixes and URIs but changes the pairs, so
    // the schemas differ.
    auto rebound = XSDParser::parse("<schema xmlns:a='urn:b' xmlns:b='urn:a' xmlns='urn:d'/>");
    EXPECT_NE(one, rebound);
}

TEST(XMLSchema, KeywordsConvertExactlyBothWays) {
    for (auto use : {XSDAttributeUse::required, XSDAttributeUse::optional, XSDAttributeUse::prohibited})
        EXPECT_EQ(keywordValue<XSDAttributeUse>(keywordText(use)), use);
    for (auto form : {FormQualification::qualified, FormQualification::unqualified})
        EXPECT_EQ(keywordValue<FormQualification>(keywordText(form)), form);
    for (auto space : {XSDWhiteSpace::preserve, XSDWhiteSpace::replace, XSDWhiteSpace::collapse})
        EXPECT_EQ(keywordValue<XSDWhiteSpace>(keywordText(space)), space);
    for (auto contents : {XSDProcessContents::strict, XSDProcessContents::lax, XSDProcessContents::skip})
        EXPECT_EQ(keywordValue<XSDProcessContents>(keywordText(contents)), contents);
    EXPECT_EQ(keywordText(XSDWhiteSpace::collapse), "collapse");
    // Lookup is exact: other capitalisation, a trailing space and the empty string all give
    // nullopt rather than a near match.
    for (const char* text : {"Qualified", "qualified ", "", "QUALIFIED"})
        EXPECT_EQ(keywordValue<FormQualification>(text), std::nullopt) << text;
}
