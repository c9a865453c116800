/*
 * Tests for the completion provider that reads a real schema, built from inline schema text or
 * from a primary schema plus imported ones. Each test builds a CompletionContext, asks the
 * provider for items and compares the labels, details, documentation or required attributes. The
 * cases cover several areas: which children a content model allows after the siblings already
 * written, how the parent declaration is found, and how element and attribute names are prefixed
 * from the document's namespace declarations. They also cover how attributes are ordered and
 * filtered, and which enumerated values are offered.
 */
#include "SchemaEngine/XSDCompletionProvider.h"

#include "SchemaEngine/XMLContextDetector.h"

#include "CompletionTestSupport.h"
#include "ResolverTestSupport.h"

#include <gtest/gtest.h>

using namespace SchemaEngine;
using namespace CompletionTest;
using XMLApiKit::StringDictionary;
using XMLApiKit::XMLSchema;
using XMLApiKit::XSDParser;
using Kind = CompletionContext::Kind;
using Names = std::vector<std::string>;
using vimbo_test::schemaIn;

namespace {

// Wraps a schema as an imported entry keyed by its target namespace, or by "none" when it has
// none. The namespace is copied first so it is read before the schema is moved into the entry.
ResolvedSchemaSet::ImportedSchema imported(XMLSchema schema) {
    auto namespaceName = schema.targetNamespace;
    return {namespaceName.value_or("none"), std::move(schema), namespaceName, std::nullopt, "imported.xsd"};
}

// An element-name request under `parent` (inside `path`) after the given siblings.
CompletionContext elementsUnder(std::string parent, Names siblings = {}, std::string prefix = {}, Names path = {}) {
    // The request starts from the shared context helper; siblings and path are then set so the
    // provider can match the parent by path and step through its content model.
    auto request = context(Kind::elementName(), std::move(parent), std::move(prefix));
    request.existingSiblings = std::move(siblings);
    request.elementPath = std::move(path);
    return request;
}

// One parent per kind of content model, each checked with the same children. "seq" is a strict
// sequence and "optional" has skippable leading members. "repeated" has an unbounded first member
// and "twice" declares "a" twice. "pair" needs two to three "a". "pick" is a choice, "free" is an
// all group and "text" has simple content. "grouped" takes its whole content from a named group.
const XMLSchema contentModels = vimbo_test::schemaOf(R"(
  <xs:element name="seq"><xs:complexType><xs:sequence>
    <xs:element name="a"/><xs:element name="b"/><xs:element name="c"/>
  </xs:sequence></xs:complexType></xs:element>
  <xs:element name="optional"><xs:complexType><xs:sequence>
    <xs:element name="a" minOccurs="0"/><xs:element name="b" minOccurs="0"/><xs:element name="c"/>
  </xs:sequence></xs:complexType></xs:element>
  <xs:element name="repeated"><xs:complexType><xs:sequence>
    <xs:element name="a" maxOccurs="unbounded"/><xs:element name="b"/>
  </xs:sequence></xs:complexType></xs:element>
  <xs:element name="twice"><xs:complexType><xs:sequence>
    <xs:element name="a" minOccurs="0"/><xs:element name="b" minOccurs="0"/><xs:element name="a"/>
  </xs:sequence></xs:complexType></xs:element>
  <xs:element name="pair"><xs:complexType><xs:sequence>
    <xs:element name="a" minOccurs="2" maxOccurs="3"/><xs:element name="b"/>
  </xs:sequence></xs:complexType></xs:element>
  <xs:element name="pick"><xs:complexType><xs:choice>
    <xs:element name="x"/><xs:element name="y"/>
  </xs:choice></xs:complexType></xs:element>
  <xs:element name="free"><xs:complexType><xs:all>
    <xs:element name="x"/><xs:element name="y"/>
  </xs:all></xs:complexType></xs:element>
  <xs:element name="text" type="xs:string"/>
  <xs:element name="grouped"><xs:complexType mixed="true"><xs:group ref="inline"/></xs:complexType></xs:element>
  <xs:group name="inline"><xs:choice><xs:element name="b"/><xs:element name="i"/></xs:choice></xs:group>
)");

} // namespace

// Each row gives a parent, the siblings already written and the names expected next. For example,
// in "pair" one "a" still falls short of minOccurs 2, so only "a" is offered. Two satisfy it, so
// "a" or "b" may follow. Three reach maxOccurs 3, leaving only "b".
TEST(XSDCompletionProvider, ContentModelsProposeWhatMayComeNext) {
    const XSDCompletionProvider provider(contentModels);
    struct Case {
        const char* parent;
        Names siblings;
        Labels expected;
    };
    for (const auto& c : std::initializer_list<Case>{
             {"seq", {}, {"a"}},
             {"seq", {"a"}, {"b"}},
             {"seq", {"a", "b", "c"}, {}},
             {"optional", {}, {"a", "b", "c"}},
             {"optional", {"x"}, {"a", "b", "c"}}, // an undeclared sibling is ignored
             {"optional", {"b"}, {"c"}},
             // After one "a" of an unbounded "a", a further "a" and "b" may both follow.
             {"repeated", {"a"}, {"a", "b"}},
             {"repeated", {}, {"a"}},
             {"repeated", {"a", "b"}, {}},
             {"twice", {}, {"a", "b"}}, // a name declared twice is proposed once
             // "a" needs two occurrences before "b" may follow.
             {"pair", {"a"}, {"a"}},
             {"pair", {"a", "a"}, {"a", "b"}},
             {"pair", {"a", "a", "a"}, {"b"}},
             {"pick", {"x"}, {"x", "y"}},
             {"free", {"x"}, {"y"}},
             {"free", {}, {"x", "y"}},
             {"text", {}, {}},
             // A group reference that is the whole content model brings its elements.
             {"grouped", {}, {"b", "i"}},
             {"nowhere", {}, {}}, // no lookup finds the parent
         }) {
        // The siblings are joined with trailing spaces only so that a failing row can be
        // identified in the trace.
        std::string siblings;
        for (const auto& s : c.siblings) siblings += s + " ";
        SCOPED_TRACE(std::string(c.parent) + " after " + siblings);
        // The element-name request carries no prefix, so every allowed child is expected
        // unfiltered.
        EXPECT_EQ(labels(ask(provider, elementsUnder(c.parent, c.siblings))), c.expected);
    }
}

// The parent is found by its path, else as a global, else anywhere; siblings and
// parents are compared by local name, whatever prefix the document gives them.
TEST(XSDCompletionProvider, TheParentIsFoundByPathGlobalOrAnywhere) {
    // Two different local "item" declarations, one under "root" and one under "other". The path in
    // the request decides which content model is used.
    const XSDCompletionProvider provider(vimbo_test::schemaOf(R"(
      <xs:element name="root"><xs:complexType><xs:sequence>
        <xs:element name="item"><xs:complexType><xs:sequence>
          <xs:element name="first"/><xs:element name="second"/>
        </xs:sequence></xs:complexType></xs:element>
      </xs:sequence></xs:complexType></xs:element>
      <xs:element name="other"><xs:complexType><xs:sequence>
        <xs:element name="item"><xs:complexType><xs:sequence><xs:element name="elsewhere"/></xs:sequence></xs:complexType></xs:element>
      </xs:sequence></xs:complexType></xs:element>)"));
    // Every name carries the prefix "p", yet the path leads to root's "item" by local name. Having
    // seen "first", only "second" remains.
    EXPECT_EQ(labels(ask(provider, elementsUnder("p:item", {"p:first"}, "", {"p:root"}))), Labels{"second"});
    // The path through "other" selects the second "item", whose only child is "elsewhere".
    EXPECT_EQ(labels(ask(provider, elementsUnder("item", {}, "", {"other"}))), Labels{"elsewhere"});
    // Without a path that leads to it, the first declaration met depth first.
    EXPECT_EQ(labels(ask(provider, elementsUnder("item"))), Labels{"first"});
}

// The primary schema is qualified and the document binds "p" to its namespace. Even so, the root
// proposals are bare, and they list the primary's globals before the imported ones.
TEST(XSDCompletionProvider, RootCandidatesAreTheGlobalElementsWithBareNames) {
    const XSDCompletionProvider provider(
        ResolvedSchemaSet{schemaIn("urn:p", R"(<xs:element name="root"/><xs:element name="note"/>)",
                                   R"(elementFormDefault="qualified" xmlns:p="urn:p")"),
                          {imported(schemaIn("urn:i", R"(<xs:element name="extra"/>)"))}},
        StringDictionary{{"p", "urn:p"}});
    // A request with no parent asks for root elements.
    auto request = context(Kind::elementName());
    request.documentNamespaceDeclarations = {{"p", "urn:p"}};
    EXPECT_EQ(labels(ask(provider, request)), (Labels{"root", "note", "extra"}));
    // "n" keeps only "note", the one global whose name begins with it.
    request.prefix = "n";
    EXPECT_EQ(labels(ask(provider, request)), Labels{"note"});
}

// The local elements are qualified, so their spelling depends on which prefix, if any, the
// document binds to "urn:u".
TEST(XSDCompletionProvider, QualifiedNamesTakeThePrefixTheDocumentBindsToTheNamespace) {
    const auto schema = schemaIn("urn:u", R"(
      <xs:element name="root"><xs:complexType><xs:sequence>
        <xs:element name="item"/><xs:element name="Item" minOccurs="0"/>
      </xs:sequence></xs:complexType></xs:element>)",
                                 R"(elementFormDefault="qualified" xmlns:s="urn:u")");
    const XSDCompletionProvider provider(schema);
    struct Case {
        StringDictionary declarations;
        std::string prefix;
        Labels expected;
    };
    // Each row sets the document's declarations and the typed prefix. The schema's own
    // declarations are used only when the document declares nothing. The prefix is matched against
    // the whole spelled label, prefix included.
    for (const auto& c : std::initializer_list<Case>{
             {{{"t", "urn:u"}}, "", {"t:item"}},
             {{{"", "urn:u"}, {"t", "urn:u"}}, "", {"item"}}, // the default namespace wins
             {{}, "", {"s:item"}},                          // the schema's own declarations
             {{{"t", "urn:other"}}, "", {"item"}},           // nothing binds the namespace
             {{{"t", "urn:u"}}, "it", {}},                   // "t:item" does not begin with "it"
             {{{"t", "urn:u"}}, "t:i", {"t:item"}},
         }) {
        auto request = elementsUnder("root");
        request.documentNamespaceDeclarations = c.declarations;
        request.prefix = c.prefix;
        EXPECT_EQ(labels(ask(provider, request)), c.expected) << c.prefix;
    }
    // The prefix test is case-sensitive.
    auto after = elementsUnder("root", {"item"}, "Ite");
    // With "urn:u" as the default namespace the labels are bare, so "Ite" is compared with "Item"
    // directly.
    after.documentNamespaceDeclarations = {{"", "urn:u"}};
    EXPECT_EQ(labels(ask(provider, after)), Labels{"Item"});
    // Unqualified local elements stay bare.
    const XSDCompletionProvider unqualified(
        schemaIn("urn:u", R"(<xs:element name="root"><xs:complexType><xs:sequence><xs:element name="item"/></xs:sequence></xs:complexType></xs:element>)"));
    // Without elementFormDefault the local "item" is unqualified, so a bound "t" does not apply to
    // it.
    auto request = elementsUnder("root");
    request.documentNamespaceDeclarations = {{"t", "urn:u"}};
    EXPECT_EQ(labels(ask(unqualified, request)), Labels{"item"});
}

// A reference names a global element, which is spelled with the prefix the document
// binds to that element's namespace, and is followed through the sequence by its
// local name.
TEST(XSDCompletionProvider, ReferencesAreSpelledAsTheDocumentBindsTheirNamespace) {
    // "book" refers to global elements in its own namespace and in an imported one. The document
    // below spells these with different prefixes from the schema's.
    const auto primary = schemaIn("urn:p", R"(
      <xs:import namespace="urn:i"/>
      <xs:element name="book"><xs:complexType><xs:sequence>
        <xs:element ref="p:title"/><xs:element ref="i:note" minOccurs="0"/><xs:element ref="p:para" maxOccurs="unbounded"/>
      </xs:sequence></xs:complexType></xs:element>
      <xs:element name="title" type="xs:string"><xs:annotation><xs:documentation>The title</xs:documentation></xs:annotation></xs:element>
      <xs:element name="para" type="xs:string"/>)",
                                  R"(elementFormDefault="qualified" xmlns:p="urn:p" xmlns:i="urn:i")");
    // The imported schema supplies "note", which the reference "i:note" resolves to.
    const XSDCompletionProvider provider(ResolvedSchemaSet{primary, {imported(schemaIn("urn:i", R"(<xs:element name="note"/>)"))}});
    auto request = elementsUnder("book", {"title"});
    // The default namespace makes the "urn:p" references bare, and "n" is the document's prefix
    // for "urn:i".
    request.documentNamespaceDeclarations = {{"", "urn:p"}, {"n", "urn:i"}};
    auto items = ask(provider, request);
    // The sibling "title" matches the reference "p:title" by local name. After it, the optional
    // "note" and the required "para" may follow.
    EXPECT_EQ(labels(items), (Labels{"n:note", "para"}));

    // Copies the request and clears its siblings so the sequence is asked from its start.
    auto first = ask(provider, [&] {
        auto start = request;
        start.existingSiblings.clear();
        return start;
    }());
    ASSERT_EQ(labels(first), Labels{"title"});
    EXPECT_EQ(first[0].documentation, "The title"); // taken from the global declaration
}

// "entry" uses the named type "Entry", which has two required attributes around an optional one.
// "plain" has an empty inline type.
TEST(XSDCompletionProvider, ElementProposalsCarryTypeRequiredAttributesAndDocumentation) {
    const XSDCompletionProvider provider(vimbo_test::schemaOf(R"(
      <xs:element name="root"><xs:complexType><xs:sequence>
        <xs:element name="entry" type="Entry"><xs:annotation><xs:documentation> An entry </xs:documentation></xs:annotation></xs:element>
        <xs:element name="plain"><xs:complexType/></xs:element>
      </xs:sequence></xs:complexType></xs:element>
      <xs:complexType name="Entry">
        <xs:attribute name="key" use="required"/><xs:attribute name="note"/><xs:attribute name="id" use="required"/>
      </xs:complexType>)"));
    // After "entry" only "plain" remains, which checks the fields of an item with an inline type.
    auto items = ask(provider, elementsUnder("root", {"entry"}, ""));
    ASSERT_EQ(labels(items), Labels{"plain"});
    EXPECT_FALSE(items[0].detail); // an inline type
    EXPECT_TRUE(items[0].requiredAttributes.empty());

    auto entry = ask(provider, elementsUnder("root"));
    ASSERT_EQ(entry.size(), 1u);
    EXPECT_EQ(entry[0].kind, CompletionItem::Kind::element);
    EXPECT_EQ(entry[0].insertText, "entry");
    EXPECT_EQ(entry[0].detail, "Entry");
    // Required attributes are listed in declaration order, and the optional "note" is left out.
    EXPECT_EQ(entry[0].requiredAttributes, (Names{"key", "id"}));
    // The documentation's surrounding spaces are trimmed.
    EXPECT_EQ(entry[0].documentation, "An entry");
}

// A wildcard admits the global elements of every imported schema after the declared
// children, leaving out names already declared.
TEST(XSDCompletionProvider, AWildcardAddsTheImportedGlobalElements) {
    // After the declared "a", a "##other" wildcard is optional.
    const auto primary = schemaIn("urn:p", R"(
      <xs:element name="root"><xs:complexType><xs:sequence>
        <xs:element name="a"/><xs:any namespace="##other" minOccurs="0"/>
      </xs:sequence></xs:complexType></xs:element>)");
    // The imported schema also declares an "a", in a different namespace.
    const auto other = schemaIn("urn:i", R"(<xs:element name="a"/><xs:element name="extra"/>)");
    const XSDCompletionProvider set(ResolvedSchemaSet{primary, {imported(other)}});
    // After the sibling "a", the labels are "a" and "extra", which come from the imported schema.
    EXPECT_EQ(labels(ask(set, elementsUnder("root", {"a"}))), (Labels{"a", "extra"}));
    // One schema alone has nothing to add.
    const XSDCompletionProvider single(primary);
    // With no imports the wildcard adds nothing, so only the first declared child is offered.
    EXPECT_EQ(labels(ask(single, elementsUnder("root"))), Labels{"a"});
}

// The attributes mix required and optional uses, a prohibited one, a default value, a built-in
// type and a named enumerated type.
TEST(XSDCompletionProvider, AttributesComeRequiredFirstThenByName) {
    const XSDCompletionProvider provider(vimbo_test::schemaOf(R"(
      <xs:element name="item"><xs:complexType>
        <xs:attribute name="b"/>
        <xs:attribute name="c" use="required"/>
        <xs:attribute name="a" use="required" type="xs:string" default="x"/>
        <xs:attribute name="id" type="xs:ID"/>
        <xs:attribute name="gone" use="prohibited"/>
        <xs:attribute name="lang" type="Language"/>
      </xs:complexType></xs:element>
      <xs:simpleType name="Language"><xs:restriction base="xs:string">
        <xs:enumeration value="en"/><xs:enumeration value="de"/><xs:enumeration value="el"/>
      </xs:restriction></xs:simpleType>)"));
    auto items = ask(provider, context(Kind::attributeName(), "item"));
    // The required "a" and "c" come first in name order, then the rest in name order; the
    // prohibited "gone" is absent.
    EXPECT_EQ(labels(items), (Labels{"a", "c", "b", "id", "lang"}));
    // A detail joins the required flag, the type and the default where present; an attribute with
    // none of these has no detail.
    EXPECT_EQ(details(items), (std::vector<std::optional<std::string>>{joined({"required", "xs:string", "default: x"}),
                                                                       "required", std::nullopt, "xs:ID", "Language"}));
    // The inserted text includes an empty quoted value.
    EXPECT_EQ(items[0].insertText, "a=\"\"");
    EXPECT_EQ(items[0].kind, CompletionItem::Kind::attribute);

    auto withExisting = context(Kind::attributeName(), "item");
    // "x:id" removes "id" even though it carries a prefix; "c" is removed as written.
    withExisting.existingAttributes = {"x:id", "c"};
    EXPECT_EQ(labels(ask(provider, withExisting)), (Labels{"a", "b", "lang"}));
    // The typed prefix "p:l" still selects "lang".
    EXPECT_EQ(labels(ask(provider, context(Kind::attributeName(), "item", "p:l"))), Labels{"lang"});

    // Values come from the enumeration in declaration order, and the typed prefix "e" keeps "en"
    // and "el".
    EXPECT_EQ(labels(ask(provider, context(Kind::attributeValue("lang"), "item"))), (Labels{"en", "de", "el"}));
    EXPECT_EQ(labels(ask(provider, context(Kind::attributeValue("lang"), "item", "e"))), (Labels{"en", "el"}));
    // No values are offered for "xml:lang", nor for "b", which has no enumeration.
    EXPECT_TRUE(ask(provider, context(Kind::attributeValue("xml:lang"), "item")).empty());
    EXPECT_TRUE(ask(provider, context(Kind::attributeValue("b"), "item")).empty());

    // An unknown parent gives nothing for names or values, and a text request gives nothing.
    EXPECT_TRUE(ask(provider, context(Kind::attributeName(), "nowhere")).empty());
    EXPECT_TRUE(ask(provider, context(Kind::attributeValue("lang"), "nowhere")).empty());
    EXPECT_TRUE(ask(provider, context(Kind::text(), "item")).empty());
}

// From the text as typed: names in any script, and the values of an attribute's
// inline type.
TEST(XSDCompletionProvider, ProposesForNamesInAnyScriptAndInlineAttributeTypes) {
    // The names and one enumerated value are in a non-Latin script. The enumeration is declared
    // inline on the attribute, and "size" has an inline list type.
    const XSDCompletionProvider provider(vimbo_test::schemaOf(R"(
      <xs:element name="เจมส์"><xs:complexType>
        <xs:attribute name="สี" use="required"><xs:simpleType><xs:restriction base="xs:token">
          <xs:enumeration value="แดง"/><xs:enumeration value="blue"/>
        </xs:restriction></xs:simpleType></xs:attribute>
        <xs:attribute name="size"><xs:simpleType><xs:list><xs:simpleType><xs:restriction base="xs:int"/>
        </xs:simpleType></xs:list></xs:simpleType></xs:attribute>
      </xs:complexType></xs:element>)"));
    // Builds the request from raw typed text rather than by hand, as an editor would. "no request"
    // marks a text from which no context could be built.
    auto askAt = [&](const std::string& text) {
        auto editing = XMLContextDetector::detectContext(text, static_cast<std::int64_t>(text.size()) * 4);
        auto request = CompletionContext::forEditingContext(editing, {}, text);
        return request ? labels(ask(provider, *request)) : Labels{"no request"};
    };
    // After the element name and a space, both attributes are proposed, with the required one
    // first.
    EXPECT_EQ(askAt("<\u0E40\u0E08\u0E21\u0E2A\u0E4C "), (Labels{"\u0E2A\u0E35", "size"}));
    // Inside the opened quote, the inline enumeration supplies both values, and one typed
    // character narrows them to one.
    EXPECT_EQ(askAt("<\u0E40\u0E08\u0E21\u0E2A\u0E4C \u0E2A\u0E35=\""),
              (Labels{"\u0E41\u0E14\u0E07", "blue"}));
    EXPECT_EQ(askAt("<\u0E40\u0E08\u0E21\u0E2A\u0E4C \u0E2A\u0E35=\"\u0E41"), Labels{"\u0E41\u0E14\u0E07"});
}

// Qualified attributes take a prefix bound to their namespace (never the default
// namespace, which does not apply to attributes); a reference to a global attribute
// is always qualified, "xml" needing no declaration.
TEST(XSDCompletionProvider, QualifiedAndReferencedAttributesCarryAPrefix) {
    // "code" is qualified and required, "plain" is unqualified, and "xml:lang" refers to a global
    // attribute in an imported schema.
    const auto primary = schemaIn("urn:p", R"(
      <xs:import namespace="http://www.w3.org/XML/1998/namespace"/>
      <xs:element name="item"><xs:complexType>
        <xs:attribute name="code" form="qualified" use="required"/>
        <xs:attribute name="plain"/>
        <xs:attribute ref="xml:lang"/>
      </xs:complexType></xs:element>)",
                                  R"(xmlns:xml="http://www.w3.org/XML/1998/namespace")");
    // The imported schema for the "xml" namespace carries the documentation that the referenced
    // attribute shows.
    const auto xml = schemaIn("http://www.w3.org/XML/1998/namespace",
                              R"(<xs:attribute name="lang" type="xs:language">
                                   <xs:annotation><xs:documentation>Language</xs:documentation></xs:annotation>
                                 </xs:attribute>)");
    const XSDCompletionProvider provider(ResolvedSchemaSet{primary, {imported(xml)}});
    auto request = context(Kind::attributeName(), "item");
    // "urn:p" is both the default namespace and "q", so the qualified "code" must take "q", and
    // "xml:lang" keeps its reserved prefix.
    request.documentNamespaceDeclarations = {{"", "urn:p"}, {"q", "urn:p"}};
    auto items = ask(provider, request);
    EXPECT_EQ(labels(items), (Labels{"q:code", "plain", "xml:lang"}));
    // The documentation of the referenced attribute comes from its global declaration.
    EXPECT_EQ(items[2].documentation, "Language");

    // The element that must carry the qualified attribute names it the same way.
    auto root = context(Kind::elementName());
    // The same declarations are reused so the root proposal spells the required attribute the same
    // way.
    root.documentNamespaceDeclarations = request.documentNamespaceDeclarations;
    auto elements = ask(provider, root);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].requiredAttributes, Names{"q:code"});

    // Written as "xml:lang" or with another prefix, the attribute is already there.
    request.existingAttributes = {"xml:lang", "q:code"};
    // Both existing spellings match their declarations, leaving only "plain".
    EXPECT_EQ(labels(ask(provider, request)), Labels{"plain"});
}
