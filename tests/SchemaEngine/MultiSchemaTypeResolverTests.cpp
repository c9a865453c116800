#include "ResolverTestSupport.h"

#include "SchemaEngine/MultiSchemaTypeResolver.h"

#include <gtest/gtest.h>

using namespace SchemaEngine;
using namespace XMLApiKit;
using vimbo_test::namesOf;
using ImportedSchema = ResolvedSchemaSet::ImportedSchema;
using vimbo_test::schemaIn;
using Names = std::vector<std::string>;

namespace {

ImportedSchema entry(std::string id, XMLSchema schema, std::optional<std::string> namespaceName = std::nullopt) {
    return ImportedSchema{id, std::move(schema), std::move(namespaceName), std::nullopt, id};
}

// The target namespaces of the resolvers' schemas, to see which entry landed where.
Names namespacesOf(const std::vector<XSDTypeResolver>& resolvers) {
    Names names;
    for (const auto& resolver : resolvers) names.push_back(resolver.schema().targetNamespace.value_or("-"));
    return names;
}

std::string typeOf(const std::optional<XSDElement>& element) {
    return element && element->type && element->type->asNamed() ? *element->type->asNamed() : "absent";
}

} // namespace

TEST(MultiSchemaTypeResolver, FilesEachEntryAsIncludedImportedOrUnqualified) {
    const auto primary = schemaIn("urn:p", "");
    const MultiSchemaTypeResolver resolver(ResolvedSchemaSet{
        primary,
        {
            entry("own", schemaIn("urn:p", "")),                   // the schema's own namespace: included
            entry("other", schemaIn("urn:x", "")),                 // filed under its own namespace
            entry("bare", schemaIn("", "")),                       // no namespace at all
            entry("recorded", schemaIn("", ""), "urn:p"),          // the recorded namespace counts first
            entry("empty", schemaIn("urn:y", ""), ""),             // an empty namespace is a namespace
            entry("again", schemaIn("urn:x2", ""), "urn:x"),
        }});
    EXPECT_EQ(namespacesOf(resolver.includedResolvers()), (Names{"urn:p", "-"}));
    EXPECT_EQ(namespacesOf(resolver.unqualifiedResolvers()), (Names{"-"}));
    ASSERT_EQ(resolver.importedResolvers().size(), 2u);
    EXPECT_EQ(resolver.importedResolvers()[0].namespaceName, "urn:x");
    EXPECT_EQ(namespacesOf(resolver.importedResolvers()[0].resolvers), (Names{"urn:x", "urn:x2"}));
    EXPECT_EQ(resolver.importedResolvers()[1].namespaceName, "");
    EXPECT_EQ(resolver.schemaSet().imported.size(), 6u);

    // Without a target namespace nothing is included.
    const MultiSchemaTypeResolver noNamespace(
        ResolvedSchemaSet{schemaIn("", ""), {entry("a", schemaIn("urn:p", "")), entry("b", schemaIn("", ""))}});
    EXPECT_TRUE(noNamespace.includedResolvers().empty());
    EXPECT_EQ(namespacesOf(noNamespace.allImportedResolvers()), (Names{"urn:p"}));
    EXPECT_EQ(noNamespace.unqualifiedResolvers().size(), 1u);
}

TEST(MultiSchemaTypeResolver, AllImportedResolversFollowTheFirstAppearanceOfEachNamespace) {
    const MultiSchemaTypeResolver resolver(ResolvedSchemaSet{
        schemaIn("urn:p", ""),
        {entry("z1", schemaIn("urn:z", R"(<xs:element name="z1"/>)")),
         entry("a1", schemaIn("urn:a", R"(<xs:element name="a1"/>)")),
         entry("z2", schemaIn("urn:z", R"(<xs:element name="z2"/>)")),
         entry("m", schemaIn("urn:m", R"(<xs:element name="m"/>)"))}});
    EXPECT_EQ(namespacesOf(resolver.allImportedResolvers()), (Names{"urn:z", "urn:z", "urn:a", "urn:m"}));
    EXPECT_EQ(namesOf(resolver.globalElements()), (Names{"z1", "z2", "a1", "m"}));
}

TEST(MultiSchemaTypeResolver, PrefixedNamesGoToTheirImportedNamespaceFirst) {
    const auto primary = schemaIn("urn:p", R"(
  <xs:element name="shared" type="fromPrimary"/>
  <xs:element name="onlyPrimary" type="fromPrimary"/>)",
                                  R"(xmlns:p="urn:p" xmlns:a="urn:a" xmlns:b="urn:b" xmlns:both="urn:a")");
    const MultiSchemaTypeResolver resolver(
        ResolvedSchemaSet{primary,
                          {entry("a", schemaIn("urn:a", R"(<xs:element name="shared" type="fromA"/>
                                                           <xs:element name="twice" type="fromA"/>)")),
                           entry("b", schemaIn("urn:b", R"(<xs:element name="twice" type="fromB"/>
                                                           <xs:element name="xs" type="fromB"/>)")),
                           entry("inc", schemaIn("urn:p", R"(<xs:element name="included" type="fromInc"/>)")),
                           entry("unq", schemaIn("", R"(<xs:element name="loose" type="fromUnq"/>)"))}},
        StringDictionary{{"both", "urn:b"}, {"d", "urn:b"}, {"xsd", "urn:b"}});
    struct Case {
        const char* name;
        const char* type;
    };
    const Case cases[] = {
        {"shared", "fromPrimary"},     // unprefixed: the primary first
        {"a:shared", "fromA"},         // the imported namespace first
        {"p:shared", "fromPrimary"},   // bound to the primary's own namespace
        {"zz:shared", "fromPrimary"},  // unbound
        {"b:twice", "fromB"},          // the second namespace when the prefix says so
        {"twice", "fromA"},            // otherwise the first in allImportedResolvers()
        {"both:twice", "fromA"},       // the primary's binding wins over the document's
        {"d:twice", "fromB"},          // the document's binding when the primary has none
        {"xsd:twice", "fromA"},        // "xsd" never routed, whatever it is bound to
        {"a:onlyPrimary", "fromPrimary"},
        {"included", "fromInc"},
        {"loose", "fromUnq"},
        {"x:y:loose", "absent"},       // the unqualified schemas are not asked for a last piece
        {"a:y:onlyPrimary", "fromPrimary"},
        {"xs:", "fromB"},              // empty local part finds nothing; then "xs" as a name
        {":::", "absent"},             // no name to fall back on
        {"nowhere", "absent"},
    };
    for (const auto& c : cases) EXPECT_EQ(typeOf(resolver.element(c.name)), c.type) << c.name;

    using Imported = MultiSchemaTypeResolver::ImportedName;
    EXPECT_EQ(resolver.importedNamespaceAndLocalName("a:x:y"), (Imported{"urn:a", "x:y"}));
    EXPECT_EQ(resolver.importedNamespaceAndLocalName("d:x"), (Imported{"urn:b", "x"}));
    EXPECT_EQ(resolver.importedNamespaceAndLocalName("xs:x"), std::nullopt);
    EXPECT_EQ(resolver.importedNamespaceAndLocalName("p:x"), std::nullopt);
    EXPECT_EQ(resolver.importedNamespaceAndLocalName("x"), std::nullopt);
}

TEST(MultiSchemaTypeResolver, BuiltInTypesComeBeforeAnySchemaAndOtherKindsUseTheSameOrder) {
    const auto primary = schemaIn("urn:p", R"(
  <xs:element name="root"><xs:complexType><xs:sequence><xs:group ref="a:items"/></xs:sequence>
    <xs:attributeGroup ref="a:common"/></xs:complexType></xs:element>
  <xs:complexType name="Local"><xs:sequence/></xs:complexType>)",
                                  R"(xmlns:a="urn:a")");
    const MultiSchemaTypeResolver resolver(ResolvedSchemaSet{primary, {entry("a", schemaIn("urn:a", R"(
  <xs:simpleType name="string"><xs:restriction base="xs:token"><xs:enumeration value="no"/></xs:restriction>
  </xs:simpleType>
  <xs:simpleType name="boolean"><xs:restriction base="xs:token"><xs:enumeration value="no"/></xs:restriction>
  </xs:simpleType>
  <xs:simpleType name="Size"><xs:restriction base="xs:token"><xs:enumeration value="S"/></xs:restriction>
  </xs:simpleType>
  <xs:group name="items"><xs:sequence><xs:element name="item"/></xs:sequence></xs:group>
  <xs:attributeGroup name="common"><xs:attribute name="size" type="a:Size"/></xs:attributeGroup>
  <xs:attribute name="global"/>)"))}});
    EXPECT_EQ(resolver.type("a:string"), XSDType::simple({.name = "a:string"}));
    EXPECT_EQ(resolver.type("Local")->name(), "Local");
    EXPECT_EQ(resolver.type("a:Size")->name(), "Size");
    EXPECT_EQ(resolver.attribute("a:global")->name, "global");
    EXPECT_EQ(resolver.allowedValues(XSDAttribute{.type = XSDTypeReference::named("q:boolean")}),
              (Names{"true", "false"}));

    // The shared algorithms reach across the set through the same lookups.
    const auto root = *resolver.element("root");
    EXPECT_EQ(namesOf(resolver.childElements(root)), (Names{"item"}));
    const auto attributes = resolver.attributes(root);
    ASSERT_EQ(namesOf(attributes), (Names{"size"}));
    EXPECT_EQ(resolver.allowedValues(attributes[0]), (Names{"S"}));
}

TEST(MultiSchemaTypeResolver, ReplacingThePrimaryKeepsImportsAndBindings) {
    const MultiSchemaTypeResolver resolver(
        ResolvedSchemaSet{schemaIn("urn:p", R"(<xs:element name="old"/>)"),
                          {entry("a", schemaIn("urn:a", R"(<xs:element name="imported"/>)")),
                           entry("a", schemaIn("urn:a", R"(<xs:element name="imported"/>)"))}},
        StringDictionary{{"a", "urn:a"}});
    const auto replaced = resolver.replacingPrimary(schemaIn("urn:p", R"(<xs:element name="new"/>)"));
    EXPECT_EQ(replaced.schemaSet().imported, resolver.schemaSet().imported);
    EXPECT_EQ(replaced.documentNamespaceDeclarations(), resolver.documentNamespaceDeclarations());
    // The same schema reached twice lists its elements twice.
    EXPECT_EQ(namesOf(replaced.globalElements()), (Names{"new", "imported", "imported"}));
    EXPECT_EQ(replaced.element("old"), std::nullopt);
    EXPECT_EQ(resolver.element("new"), std::nullopt);

    // Without imports a set answers as its primary does.
    const MultiSchemaTypeResolver alone(ResolvedSchemaSet{schemaIn("", R"(<xs:element name="x" type="T"/>)")});
    const XSDTypeResolver single(schemaIn("", R"(<xs:element name="x" type="T"/>)"));
    for (const char* name : {"x", "p:x", "y", "xs:string"}) {
        EXPECT_EQ(alone.element(name), single.element(name)) << name;
        EXPECT_EQ(alone.type(name), single.type(name)) << name;
    }
    EXPECT_EQ(typeOf(alone.element("p:q:x")), "T"); // but a last piece is still tried
    EXPECT_EQ(single.element("p:q:x"), std::nullopt);
}
