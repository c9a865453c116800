/*
 * Tests for how XSDTypeResolver gathers an element type's attributes and an attribute type's
 * enumerated values, plus deduplicatedAttributes. Each test builds a resolver from a schema that
 * schemaOf makes from declaration text. It then asks about an element or attribute built by the
 * helpers and compares names or values, with namesOf reducing attribute lists to their names.
 */
#include "ResolverTestSupport.h"

#include "SchemaEngine/XSDTypeResolver.h"

#include <gtest/gtest.h>

using namespace SchemaEngine;
using namespace XMLApiKit;
using vimbo_test::elementOfType;
using vimbo_test::namesOf;
using vimbo_test::schemaOf;

namespace {

using Names = std::vector<std::string>;

XSDTypeResolver resolverOf(std::string_view declarations) { return XSDTypeResolver(schemaOf(declarations)); }

// The attribute's name is always "a"; only its type reference varies, named here or inline below.
XSDAttribute attributeOfType(std::string typeName) {
    return XSDAttribute{.name = "a", .type = XSDTypeReference::named(std::move(typeName))};
}

XSDAttribute attributeWithInlineType(XSDSimpleType type) {
    return XSDAttribute{.name = "a", .type = XSDTypeReference::inlineType(XSDType::simple(std::move(type)))};
}

} // namespace

TEST(TypeResolvingAttributes, GathersOwnAttributesGroupsDerivationsAndBasesInOrder) {
    auto resolver = resolverOf(R"(
  <xs:attributeGroup name="common"><xs:attribute name="z"/><xs:attribute name="id"/></xs:attributeGroup>
  <xs:attributeGroup name="extra"><xs:attribute name="e"/></xs:attributeGroup>
  <xs:complexType name="Plain"><xs:sequence/><xs:attribute name="x"/><xs:attribute name="y"/>
    <xs:attributeGroup ref="p:common"/><xs:attributeGroup ref="missing"/><xs:anyAttribute/></xs:complexType>
  <xs:complexType name="A"><xs:attribute name="a"/><xs:attributeGroup ref="extra"/></xs:complexType>
  <xs:complexType name="B"><xs:complexContent><xs:extension base="A"><xs:sequence/>
    <xs:attribute name="b"/><xs:attribute ref="xml:lang"/></xs:extension></xs:complexContent></xs:complexType>
  <xs:complexType name="Price"><xs:simpleContent><xs:extension base="Money">
    <xs:attribute name="currency"/><xs:attributeGroup ref="extra"/></xs:extension></xs:simpleContent></xs:complexType>
  <xs:complexType name="Money"><xs:simpleContent><xs:extension base="xs:decimal">
    <xs:attribute name="precision"/></xs:extension></xs:simpleContent></xs:complexType>)");
    struct Case {
        const char* type;
        Names expected;
    };
    // The order is a type's own attributes, then its attribute groups in turn, then its base's.
    // For example, B gives b and xml:lang, then A's a, then e from A's group "extra". The ref
    // "p:common" still finds "common", while the unresolved group "missing" and anyAttribute add
    // nothing.
    const Case cases[] = {
        {"Plain", {"x", "y", "z", "id"}},
        {"B", {"b", "xml:lang", "a", "e"}},
        {"Price", {"currency", "e"}}, // a simple-content base is not followed
        {"xs:string", {}},
        {"Missing", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(namesOf(resolver.attributes(elementOfType(c.type))), c.expected) << c.type;
    // An element with no type has no attributes.
    EXPECT_TRUE(resolver.attributes(XSDElement{.name = "untyped"}).empty());
}

TEST(TypeResolvingAttributes, BaseDeclarationsWinAtTheDerivedDeclarationsPlace) {
    auto resolver = resolverOf(R"(
  <xs:complexType name="A"><xs:attribute name="first"/><xs:attribute name="a" type="xs:string"/></xs:complexType>
  <xs:complexType name="B"><xs:complexContent><xs:restriction base="A">
    <xs:attribute name="a" use="prohibited"/><xs:attribute name="own"/></xs:restriction></xs:complexContent>
  </xs:complexType>)");
    auto attributes = resolver.attributes(elementOfType("B"));
    // B's restriction lists a, then own, and A's first follows. The a entry carries A's
    // declaration at B's place, so its use is optional and its type xs:string, although B marks it
    // prohibited.
    ASSERT_EQ(namesOf(attributes), (Names{"a", "own", "first"}));
    EXPECT_EQ(attributes[0].use, XSDAttributeUse::optional);
    EXPECT_EQ(attributes[0].type, XSDTypeReference::named("xs:string"));
}

TEST(TypeResolvingAttributes, DerivationCyclesEndWithEachNameOnce) {
    auto resolver = resolverOf(R"(
  <xs:complexType name="A"><xs:complexContent><xs:extension base="B"><xs:attribute name="a"/></xs:extension>
    </xs:complexContent></xs:complexType>
  <xs:complexType name="B"><xs:complexContent><xs:extension base="A"><xs:attribute name="b"/></xs:extension>
    </xs:complexContent></xs:complexType>)");
    // A and B extend each other; the walk stops at the repeat, so each name appears once.
    EXPECT_EQ(namesOf(resolver.attributes(elementOfType("A"))), (Names{"a", "b"}));
}

TEST(TypeResolvingAttributes, DeduplicationKeepsFirstPlacesAndLastDeclarations) {
    const XSDAttribute x1{.name = "x", .use = XSDAttributeUse::required};
    const XSDAttribute y{.name = "y"};
    const XSDAttribute x3{.name = "x", .defaultValue = "3"};
    // x3 replaces x1 in x1's place ahead of y: the first position is kept with the last
    // declaration.
    EXPECT_EQ(deduplicatedAttributes({x1, y, x3}), (std::vector<XSDAttribute>{x3, y}));
    EXPECT_EQ(deduplicatedAttributes({x1, y}), (std::vector<XSDAttribute>{x1, y}));
    EXPECT_TRUE(deduplicatedAttributes({}).empty());
    // Exact names: a different prefix is a different attribute.
    EXPECT_EQ(namesOf(deduplicatedAttributes({XSDAttribute{.name = "p:x"}, x1})), (Names{"p:x", "x"}));
}

TEST(TypeResolvingAttributes, AllowedValuesFollowTheRestrictionChain) {
    auto resolver = resolverOf(R"(
  <xs:simpleType name="boolean"><xs:restriction base="xs:string"><xs:enumeration value="yes"/>
    </xs:restriction></xs:simpleType>
  <xs:simpleType name="Color"><xs:restriction base="xs:string"><xs:enumeration value="red"/>
    <xs:enumeration value="green"/><xs:enumeration value="red"/></xs:restriction></xs:simpleType>
  <xs:simpleType name="Shade"><xs:restriction base="t:Color"><xs:pattern value="r.*"/></xs:restriction>
  </xs:simpleType>
  <xs:simpleType name="Warm"><xs:restriction base="Color"><xs:enumeration value="red"/></xs:restriction>
  </xs:simpleType>
  <xs:simpleType name="Flag"><xs:restriction base="q:boolean"/></xs:simpleType>
  <xs:simpleType name="Colors"><xs:list itemType="Color"/></xs:simpleType>
  <xs:simpleType name="Either"><xs:union memberTypes="Color xs:int"/></xs:simpleType>
  <xs:simpleType name="Loop1"><xs:restriction base="Loop2"/></xs:simpleType>
  <xs:simpleType name="Loop2"><xs:restriction base="p:Loop1"/></xs:simpleType>
  <xs:complexType name="Complex"/>)");
    struct Case {
        const char* type;
        Names expected;
    };
    const Case cases[] = {
        {"q:boolean", {"true", "false"}},
        {"boolean", {"true", "false"}}, // before the schema's own type of that name
        {"xs:boolean", {"true", "false"}},
        {"Color", {"red", "green", "red"}},
        {"Shade", {"red", "green", "red"}},
        {"Warm", {"red"}}, // a derived type's enumerations hide its base's
        {"Flag", {"true", "false"}},
        {"Colors", {}},
        {"Either", {}},
        {"Loop1", {}},
        {"xs:string", {}},
        {"Complex", {}},
        {"Missing", {}},
    };
    // Prefixes are dropped when names are looked up, so q:boolean, t:Color and p:Loop1 resolve by
    // their local names. Duplicate enumerations are kept. A restriction without enumerations takes
    // its base's, as Shade does. Lists, unions, cycles, complex types and unknown names give no
    // values.
    for (const auto& c : cases) EXPECT_EQ(resolver.allowedValues(attributeOfType(c.type)), c.expected) << c.type;

    // An attribute given only by ref, with no type, has no values.
    EXPECT_TRUE(resolver.allowedValues(XSDAttribute{.name = "a", .ref = "a"}).empty());
    EXPECT_EQ(resolver.allowedValues(
                  attributeWithInlineType({.restriction = XSDSimpleRestriction{.base = "p:boolean"}})),
              (Names{"true", "false"}));
    // Inline enumerations replace those of the base rather than adding to them.
    EXPECT_EQ(resolver.allowedValues(attributeWithInlineType(
                  {.restriction = XSDSimpleRestriction{.base = "Color", .enumerations = {"only"}}})),
              (Names{"only"}));
    EXPECT_EQ(resolver.allowedValues(attributeWithInlineType({.restriction = XSDSimpleRestriction{.base = "Shade"}})),
              (Names{"red", "green", "red"}));
    // An inline restriction with no base and no enumerations gives nothing.
    EXPECT_TRUE(resolver.allowedValues(attributeWithInlineType({.restriction = XSDSimpleRestriction{}})).empty());
    EXPECT_TRUE(resolver.allowedValues(attributeWithInlineType({.list = XSDTypeReference::named("Color")})).empty());
    EXPECT_TRUE(resolver
                    .allowedValues(XSDAttribute{.name = "a",
                                                .type = XSDTypeReference::inlineType(XSDType::complex({}))})
                    .empty());
}
