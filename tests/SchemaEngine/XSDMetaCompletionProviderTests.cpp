/*
 * Tests for the provider that completes the schema language itself, built with the prefix it
 * writes before element names. Child elements depend only on the parent's local name, while
 * attribute names and fixed value lists come from built-in tables. Type names and references are
 * taken by scanning the raw document text for declarations. Each test asks through the shared
 * support helpers and compares labels, details and counts.
 */
#include "SchemaEngine/XSDMetaCompletionProvider.h"

#include "CompletionTestSupport.h"

#include <gtest/gtest.h>

using namespace SchemaEngine;
using namespace CompletionTest;
using Kind = CompletionContext::Kind;
using Details = std::vector<std::optional<std::string>>;

namespace {

// Attaches document text to a request, since type and reference values are scanned from that text.
CompletionContext withText(CompletionContext request, std::string text) {
    request.documentText = std::move(text);
    return request;
}

// One shared provider that spells elements with "xs".
const XSDMetaCompletionProvider xs("xs");

} // namespace

// With no parent, the only proposal is the schema element, and its detail is also used as
// documentation.
TEST(XSDMetaCompletionProvider, TheRootProposalIsThePrefixedSchemaElement) {
    auto items = ask(xs, context(Kind::elementName()));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].label, "xs:schema");
    EXPECT_EQ(items[0].insertText, "xs:schema");
    EXPECT_EQ(items[0].detail, "Root element");
    EXPECT_EQ(items[0].documentation, "Root element");
}

TEST(XSDMetaCompletionProvider, ChildElementsByTheParentsLocalName) {
    const XSDMetaCompletionProvider xsd("xsd");
    // The expected children of a sequence, spelled with this provider's prefix "xsd".
    const Labels underSequence{"xsd:element", "xsd:group", "xsd:choice", "xsd:sequence", "xsd:any", "xsd:annotation"};
    // Only the local name of the parent counts, whatever its prefix.
    for (const char* parent : {"xsd:sequence", "sequence", "other:sequence"})
        EXPECT_EQ(labels(ask(xsd, context(Kind::elementName(), parent))), underSequence) << parent;

    // The restriction table has 22 rows, including two "annotation" rows. The row at index 7 has
    // no detail, and the row at index 8 is "enumeration".
    auto restriction = ask(xs, context(Kind::elementName(), "xs:restriction"));
    ASSERT_EQ(restriction.size(), 22u);
    EXPECT_EQ(restriction.front().label, "xs:sequence");
    EXPECT_EQ(restriction[8].label, "xs:enumeration");
    EXPECT_EQ(std::count_if(restriction.begin(), restriction.end(),
                            [](const auto& item) { return item.label == "xs:annotation"; }),
              2);
    // A row without a detail has neither detail nor documentation; the others show the
    // detail as documentation.
    EXPECT_FALSE(restriction[7].detail);
    EXPECT_FALSE(restriction[7].documentation);
    EXPECT_EQ(restriction[8].documentation, "Enumeration facet");

    // The schema element has 11 children, and an attribute or a facet has none.
    EXPECT_EQ(ask(xs, context(Kind::elementName(), "xs:schema")).size(), 11u);
    EXPECT_TRUE(ask(xs, context(Kind::elementName(), "xs:attribute")).empty());
    EXPECT_TRUE(ask(xs, context(Kind::elementName(), "xs:enumeration")).empty());
}

TEST(XSDMetaCompletionProvider, AttributeNamesRequiredFirstThenByName) {
    // Existing attributes are removed, and this leaves only optional ones in name order; "version"
    // is the only one with a type detail.
    auto schema = context(Kind::attributeName(), "xs:schema");
    schema.existingAttributes = {"targetNamespace", "xmlns:xs"};
    auto items = ask(xs, schema);
    EXPECT_EQ(labels(items),
              (Labels{"attributeFormDefault", "blockDefault", "elementFormDefault", "finalDefault", "version"}));
    EXPECT_EQ(details(items), (Details{std::nullopt, std::nullopt, std::nullopt, std::nullopt, "token"}));

    // Without existing attributes there are 7, and the namespace declaration comes last with the
    // schema namespace as its detail.
    auto all = ask(xs, context(Kind::attributeName(), "xs:schema"));
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(all.back().label, "xmlns:xs");
    EXPECT_EQ(all.back().detail, "http://www.w3.org/2001/XMLSchema");
    EXPECT_EQ(all.back().insertText, "xmlns:xs=\"\"");

    // None of the element's attributes is required, so all of them are in name order.
    EXPECT_EQ(labels(ask(xs, context(Kind::attributeName(), "xs:element"))),
              (Labels{"abstract", "block", "default", "final", "fixed", "form", "maxOccurs", "minOccurs", "name",
                      "nillable", "ref", "substitutionGroup", "type"}));

    // Both keyref attributes are required, so each detail joins "required" with the type.
    auto keyref = ask(xs, context(Kind::attributeName(), "xs:keyref"));
    EXPECT_EQ(labels(keyref), (Labels{"name", "refer"}));
    EXPECT_EQ(details(keyref), (Details{joined({"required", "NCName"}), joined({"required", "QName"})}));
    auto whiteSpace = ask(xs, context(Kind::attributeName(), "xs:whiteSpace"));
    // A required attribute with no type has just "required" as its detail.
    EXPECT_EQ(details(whiteSpace), Details{"required"});
    EXPECT_EQ(labels(ask(xs, context(Kind::attributeName(), "xs:notation"))), (Labels{"name", "public", "system"}));

    // No parent, or an unknown one, gives no attribute names.
    EXPECT_TRUE(ask(xs, context(Kind::attributeName(), std::nullopt)).empty());
    EXPECT_TRUE(ask(xs, context(Kind::attributeName(), "xs:unknown")).empty());
}

TEST(XSDMetaCompletionProvider, TypeNamesAreTheBuiltInTypesThenTheDeclaredOnes) {
    // The document repeats "Person", declares "Code" with single quotes, and includes a longer tag
    // name and a type with no name.
    const std::string document = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:complexType name="Person"/>
  <xs:simpleType name='Code'><xs:restriction base="xs:string"/></xs:simpleType>
  <xs:complexType name="Person"><xs:sequence/></xs:complexType>
  <xs:complexTypeX name="Longer"/>
  <xs:complexType/>
</xs:schema>)";
    for (const char* attribute : {"type", "base", "itemType", "memberTypes"}) {
        auto items = ask(xs, withText(context(Kind::attributeValue(attribute), "xs:element"), document));
        // 46 built-in types come first, then "Code" and "Person" sorted; the duplicate, the longer
        // tag and the nameless type add nothing.
        ASSERT_EQ(items.size(), 48u) << attribute;
        EXPECT_EQ(items[0].label, "xs:string");
        EXPECT_EQ(items[0].detail, "Built-in type");
        EXPECT_EQ(items[45].label, "xs:anySimpleType");
        EXPECT_EQ(labels({items.begin() + 46, items.end()}), (Labels{"Code", "Person"}));
        EXPECT_EQ(items[46].detail, "User-defined type");
        EXPECT_EQ(items[46].kind, CompletionItem::Kind::attributeValue);
    }
}

TEST(XSDMetaCompletionProvider, ReferencesAreTheNamesDeclaredForTheOwnersKind) {
    // The declarations vary in line breaks, spacing around "=", prefix and use inside a comment.
    const std::string document = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:attribute name="lang"/>
  <xs:attribute
      name="onNextLine"/>
  <xs:attribute name = "spaced"/>
  <attribute name="unprefixed"/>
  <xs:element name="item"/>
  <xs:group name="g"><xs:sequence/></xs:group>
  <xs:attributeGroup name="ag"/>
  <!-- <xs:element name="commented"/> -->
</xs:schema>)";
    struct Case {
        std::optional<std::string> owner;
        Labels expected;
    };
    // Each owner kind selects its own declarations. "spaced" and "unprefixed" never appear, while
    // "commented" does, because the scan ignores comments. An owner of another kind, or none at
    // all, gets every declared name sorted.
    for (const auto& c : std::initializer_list<Case>{
             {"xs:attribute", {"lang", "onNextLine"}},
             {"xs:element", {"commented", "item"}},
             {"xs:group", {"g"}},
             {"xs:attributeGroup", {"ag"}},
             {"xs:restriction", {"ag", "commented", "g", "item", "lang", "onNextLine"}},
             {std::nullopt, {"ag", "commented", "g", "item", "lang", "onNextLine"}},
         }) {
        auto items = ask(xs, withText(context(Kind::attributeValue("ref"), c.owner), document));
        EXPECT_EQ(labels(items), c.expected) << c.owner.value_or("(none)");
        for (const auto& item : items) EXPECT_EQ(item.detail, "Reference");
    }
}

TEST(XSDMetaCompletionProvider, TheDeclarationScanReadsRawText) {
    struct Case {
        const char* text;
        Labels expected;
    };
    for (const auto& c : std::initializer_list<Case>{
             // A tag without ">" ends the scan; what came before still counts.
             {R"(<xs:element name="a"/><xs:element name="b")", {"a"}},
             // A ">" in a value before the name attribute cuts the tag there.
             {R"(<xs:element fixed="x>y" name="a"/>)", {}},
             {R"(<xs:element name=""/>)", {}},
             // Only a tag of exactly this name: not a longer one, not one closed after its name.
             {R"(<xs:elementX name="a"/><xs:element/><xs:element>)", {}},
             // Any Unicode white space ends the tag name; an attribute ending in "name" counts.
             {"<xs:element\u00A0typename=\"t\"/>", {"t"}},
             // An unclosed double quote falls back to the single-quoted form.
             {R"(<xs:element name="a name='b'>)", {"b"}},
             {"", {}},
         })
        EXPECT_EQ(xs.declaredNames({"element"}, c.text), c.expected) << c.text;
}

TEST(XSDMetaCompletionProvider, EnumeratedValuesAndNothingElse) {
    struct Case {
        const char* attribute;
        Labels expected;
    };
    for (const auto& c : std::initializer_list<Case>{
             {"processContents", {"strict", "lax", "skip"}},
             {"final", {"#all", "extension", "restriction", "substitution"}},
             {"finalDefault", {"#all", "extension", "restriction", "substitution", "list", "union"}},
             {"namespace", {"##any", "##other", "##targetNamespace", "##local"}},
             {"name", {}},
             {"id", {}},
         }) {
        // The owner "xs:anything" is unknown, so these values depend only on the attribute name.
        // Free-form attributes such as "name" and "id" get nothing.
        auto items = ask(xs, context(Kind::attributeValue(c.attribute), "xs:anything"));
        EXPECT_EQ(labels(items), c.expected) << c.attribute;
        for (const auto& item : items) EXPECT_FALSE(item.detail);
    }
    // A text request gives nothing.
    EXPECT_TRUE(ask(xs, context(Kind::text(), "xs:schema")).empty());
}
