/*
 * Checks how the schema resolver finds declarations by name. The part after the first colon is
 * compared exactly with declared names, and the first declaration in schema order wins. A prefixed
 * name whose local part is one of the built-in XML Schema type names yields a bare built-in simple
 * type before the schema is searched at all. The shared sample holds duplicate elements, an
 * element with an empty name, and a complex and a simple type sharing one name. Further cases
 * cover an empty schema and types with no name.
 */
#include "ResolverTestSupport.h"

#include "SchemaEngine/XSDTypeResolver.h"

#include <gtest/gtest.h>

using namespace SchemaEngine;
using namespace XMLApiKit;
using vimbo_test::namesOf;
using vimbo_test::schemaOf;

namespace {

// Built once and shared by the tests that read it; the two "item" elements and the two "Item"
// types exist to show that the earlier declaration is the one returned.
const XSDTypeResolver& sample() {
    static const XSDTypeResolver resolver(schemaOf(R"(
  <xs:element name="item" type="xs:string"/>
  <xs:element name="item" type="xs:int"/>
  <xs:element name="other"/>
  <xs:element name="">
    <xs:complexType><xs:sequence/></xs:complexType></xs:element>
  <xs:simpleType name="date"><xs:restriction base="xs:string"/></xs:simpleType>
  <xs:complexType name="Item"><xs:sequence/></xs:complexType>
  <xs:simpleType name="Item"><xs:restriction base="xs:string"/></xs:simpleType>
  <xs:group name="g"><xs:sequence/></xs:group>
  <xs:attributeGroup name="ag"/>
  <xs:attribute name="lang"/>)"));
    return resolver;
}

} // namespace

TEST(XSDTypeResolver, LookupsCompareThePartAfterTheFirstColonFirstMatchWins) {
    const auto& resolver = sample();
    EXPECT_EQ(resolver.element("item")->type, XSDTypeReference::named("xs:string"));
    // The prefix is dropped whatever it says, so "any:item" resolves like "item" to the first,
    // string-typed declaration.
    EXPECT_EQ(resolver.element("any:item")->type, XSDTypeReference::named("xs:string"));
    EXPECT_EQ(resolver.element("Item"), std::nullopt); // case-sensitive
    EXPECT_EQ(resolver.element("a:b:other"), std::nullopt); // "b:other" keeps its colon
    EXPECT_EQ(resolver.element("p:")->name, "");            // an empty local part
    EXPECT_EQ(resolver.group("t:g")->name, "g");
    EXPECT_EQ(resolver.attributeGroup("ag")->name, "ag");
    EXPECT_EQ(resolver.attribute("xml:lang")->name, "lang");
    EXPECT_EQ(resolver.attribute("missing"), std::nullopt);
    EXPECT_EQ(resolver.type("Item")->kind(), XSDType::Kind::complex); // complex and simple alike, first wins
    // Global elements come back in declaration order, with the duplicate and the empty-named
    // element kept.
    EXPECT_EQ(namesOf(resolver.globalElements()), (std::vector<std::string>{"item", "item", "other", ""}));
}

TEST(XSDTypeResolver, PrefixedBuiltInNamesGiveTheBuiltInTypeBeforeTheSchemaIsSearched) {
    const auto& resolver = sample();
    struct Case {
        const char* name;
        std::optional<XSDType> expected;
    };
    const auto builtIn = [](const char* name) { return XSDType::simple(XSDSimpleType{.name = name}); };
    const Case cases[] = {
        {"xs:string", builtIn("xs:string")},
        {"undeclared:string", builtIn("undeclared:string")},
        {"p:date", builtIn("p:date")}, // even though the schema declares "date"
        {"date", resolver.schema().types[0]},
        {"string", std::nullopt}, // an unprefixed built-in name is only a schema name
        {"xs:String", std::nullopt},
        {"xs:", std::nullopt},
    };
    // Each case pairs a lookup name with the whole expected result; for "date" that is the
    // schema's first declared type, the simple restriction of xs:string.
    for (const auto& c : cases) EXPECT_EQ(resolver.type(c.name), c.expected) << c.name;
    // With no prefix a schema may declare its own "string", and the lookup returns that
    // declaration rather than a built-in.
    EXPECT_EQ(XSDTypeResolver(schemaOf(R"(<xs:simpleType name="string"><xs:restriction base="xs:token"/>
        </xs:simpleType>)")).type("string")->name(), "string");
}

TEST(XSDTypeResolver, BuiltInTypesAreTheFortySixXMLSchemaTypesExactly) {
    const auto& names = XSDTypeResolver::builtInTypeNames();
    // Forty-six names make up the XML Schema 1.0 built-ins, so the 1.1 additions anyAtomicType and
    // dateTimeStamp are absent, and membership is case-sensitive.
    EXPECT_EQ(names.size(), 46u);
    for (const char* name : {"string", "boolean", "gMonthDay", "NOTATION", "IDREFS", "anyType", "anySimpleType"})
        EXPECT_TRUE(names.contains(name)) << name;
    for (const char* name : {"String", "anyAtomicType", "dateTimeStamp", ""})
        EXPECT_FALSE(names.contains(name)) << name;

    // builtInType needs a prefix: a bare "string" gives nothing, and "p:Date" fails on the case of
    // its local part.
    EXPECT_EQ(XSDTypeResolver::builtInType("string"), std::nullopt);
    EXPECT_EQ(XSDTypeResolver::builtInType("p:Date"), std::nullopt);
    // The returned type keeps the full name as written, prefix included, here "xsd" rather than
    // "xs".
    auto value = XSDTypeResolver::builtInType("xsd:anyURI");
    ASSERT_TRUE(value && value->asSimple());
    EXPECT_EQ(*value->asSimple(), XSDSimpleType{.name = "xsd:anyURI"}); // no restriction, union, list or range
}

TEST(XSDTypeResolver, AnEmptySchemaFindsNothing) {
    const XSDTypeResolver resolver(XMLSchema{});
    EXPECT_EQ(resolver.element("a"), std::nullopt);
    EXPECT_EQ(resolver.type("a"), std::nullopt);
    EXPECT_EQ(resolver.group("a"), std::nullopt);
    EXPECT_TRUE(resolver.globalElements().empty());
    EXPECT_EQ(resolver.findElement("a"), std::nullopt);

    // For types with no name, neither an empty name nor a prefix with an empty local part finds
    // anything, unlike the element named "" that "p:" finds in the sample.
    const XSDTypeResolver anonymous(XMLSchema{.types = {XSDType::complex({}), XSDType::simple({})}});
    EXPECT_EQ(anonymous.type(""), std::nullopt);
    EXPECT_EQ(anonymous.type("p:"), std::nullopt);
}
