/*
 * Tests how XSDTypeResolver, and the TypeResolving walks it uses, turn parsed schemas into child
 * element lists, content model kinds, wildcard checks, path lookups and element searches. Most
 * tests build a resolver from schema fragments through the vimbo_test helpers and compare names,
 * occurrence bounds or ModelShape values. Several cases feed in cyclic derivations, self-referring
 * groups and groups reachable along exponentially many paths, showing that each walk ends and
 * lists a group once. The last test runs long chains inside a small stack through MapResolver, a
 * map-backed TypeResolving, so that only the walks' depth is measured.
 */
#include "ResolverTestSupport.h"

#include "SchemaEngine/XSDTypeResolver.h"

#include "Platform/FileIO.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace SchemaEngine;
using namespace XMLApiKit;
using vimbo_test::elementOfType;
using vimbo_test::ModelShape;
using vimbo_test::namesOf;
using vimbo_test::schemaOf;
using vimbo_test::shapeOf;
using Kind = ContentModelKind::Kind;

namespace {

// schemaOf wraps the declarations into a schema. Fragments refer to their own globals with
// prefixes such as t: or p:, which lookups of types and groups ignore.
XSDTypeResolver resolverOf(std::string_view declarations) { return XSDTypeResolver(schemaOf(declarations)); }

// Expects a complex global type of that name. If there is none, it records a failure and returns
// an empty complex type, so the caller's checks fail instead of dereferencing nothing.
XSDComplexType namedComplexType(const TypeResolving& resolver, std::string_view name) {
    auto type = resolver.type(name);
    EXPECT_TRUE(type && type->asComplex()) << name;
    return type && type->asComplex() ? *type->asComplex() : XSDComplexType{};
}

// Schema text for a chain C extends B extends A, each adding one sequence.
constexpr std::string_view derivationChain = R"(
  <xs:complexType name="A"><xs:sequence><xs:element name="a1"/><xs:element name="a2"/></xs:sequence></xs:complexType>
  <xs:complexType name="B"><xs:complexContent><xs:extension base="A">
    <xs:sequence><xs:element name="b"/></xs:sequence></xs:extension></xs:complexContent></xs:complexType>
  <xs:complexType name="C"><xs:complexContent><xs:extension base="t:B">
    <xs:sequence><xs:element name="c"/></xs:sequence></xs:extension></xs:complexContent></xs:complexType>
  <xs:complexType name="R"><xs:complexContent><xs:restriction base="Alt"/></xs:complexContent></xs:complexType>
  <xs:complexType name="Alt"><xs:choice><xs:element name="x"/><xs:element name="y"/></xs:choice></xs:complexType>)";

} // namespace

TEST(TypeResolvingElements, ResolveTypeFollowsNamedReferencesAndKeepsInlineTypes) {
    auto resolver = resolverOf(R"(<xs:complexType name="T"><xs:sequence/></xs:complexType>)");
    // An absent reference and an undeclared name both resolve to nothing. The p: prefix is ignored
    // when finding T, and an inline type comes back as given.
    EXPECT_EQ(resolver.resolveType(std::nullopt), std::nullopt);
    EXPECT_EQ(resolver.resolveType(XSDTypeReference::named("Missing")), std::nullopt);
    EXPECT_EQ(resolver.resolveType(XSDTypeReference::named("p:T"))->name(), "T");
    auto inlineType = XSDType::complex(XSDComplexType{.isMixed = true});
    EXPECT_EQ(resolver.resolveType(XSDTypeReference::inlineType(inlineType)), inlineType);
}

TEST(TypeResolvingElements, ChildElementsFlattenGroupsAndKeepReferencesAsWritten) {
    auto resolver = resolverOf(R"(
  <xs:element name="root"><xs:complexType><xs:sequence>
    <xs:element name="first"/>
    <xs:group ref="g:items"/>
    <xs:element ref="t:note"/>
    <xs:any/>
    <xs:group ref="missing"/>
    <xs:element name="first"/>
  </xs:sequence></xs:complexType></xs:element>
  <xs:element name="note" type="xs:string"/>
  <xs:group name="items"><xs:choice><xs:element name="item"/><xs:element name="other"/></xs:choice></xs:group>)");
    // root's sequence is flattened in order: first, then the items group's choice (item, other),
    // then the t:note reference as written. The wildcard and the undeclared group add nothing, and
    // the repeated first is kept.
    auto root = *resolver.element("root");
    auto children = resolver.childElements(root);
    EXPECT_EQ(namesOf(children), (std::vector<std::string>{"first", "item", "other", "t:note", "first"}));
    EXPECT_EQ(children[3].ref, "t:note"); // not replaced by the global declaration
    // The reference carries no type of its own, so it stays untyped in the list.
    EXPECT_EQ(children[3].type, std::nullopt);
}

// A model group reference written directly in a complex type, or in a complex-content
// extension, is the content model: XLink's types are written so.
TEST(TypeResolvingElements, AGroupReferenceAsTheWholeContentModelGivesTheGroupsElements) {
    auto resolver = resolverOf(R"(
  <xs:group name="items"><xs:choice><xs:element name="item"/><xs:element name="other"/></xs:choice></xs:group>
  <xs:complexType name="Direct" mixed="true"><xs:group ref="t:items"/><xs:attribute name="a"/></xs:complexType>
  <xs:complexType name="Extended"><xs:complexContent><xs:extension base="Direct">
    <xs:group ref="items" minOccurs="0"/></xs:extension></xs:complexContent></xs:complexType>
  <xs:element name="direct" type="Direct"/>)");
    // Direct's whole content is a group reference with an attribute beside it, and being mixed
    // does not stop its elements being listed.
    EXPECT_EQ(namesOf(resolver.childElements(namedComplexType(resolver, "Direct"))),
              (std::vector<std::string>{"item", "other"}));
    // The same group reached again through the base adds nothing more.
    EXPECT_EQ(namesOf(resolver.childElements(namedComplexType(resolver, "Extended"))),
              (std::vector<std::string>{"item", "other"}));
    // elementOfType builds an element of type Direct. elementAtPath steps from the global direct
    // into the group's other.
    EXPECT_EQ(namesOf(resolver.childElements(elementOfType("Direct"))), (std::vector<std::string>{"item", "other"}));
    EXPECT_EQ(resolver.elementAtPath({"direct", "other"})->name, "other");

    // This reads a real schema installed with the Python xmlschema package. The ASSERT stops the
    // test with that message when the file is absent.
    const std::filesystem::path xlink = "/usr/lib/python3/dist-packages/xmlschema/schemas/XLINK/xlink.xsd";
    ASSERT_TRUE(std::filesystem::is_regular_file(xlink)) << "scripts/install-deps.sh brings python3-xmlschema";
    XSDTypeResolver real(XSDParser::parseData(Platform::readFile(xlink)));
    // The types are looked up by their prefixed names, and the child names come back with the
    // xlink: prefix.
    EXPECT_EQ(namesOf(real.childElements(namedComplexType(real, "xlink:extended"))),
              (std::vector<std::string>{"xlink:title", "xlink:resource", "xlink:locator", "xlink:arc"}));
    EXPECT_EQ(namesOf(real.childElements(namedComplexType(real, "xlink:locatorType"))),
              (std::vector<std::string>{"xlink:title"}));
}

TEST(TypeResolvingElements, NestedCompositorsLendTheirMaxOccursToTheirElements) {
    struct Case {
        const char* content;
        std::vector<XSDOccurrence> expected;
    };
    // bounded is kept as a function so that cases can write bounded(3).
    const auto unbounded = XSDOccurrence::unbounded();
    const auto bounded = XSDOccurrence::bounded;
    // Each content is placed inside T's sequence. A compositor whose maxOccurs exceeds one
    // replaces each inner element's bound: unbounded over a plain element gives unbounded, and 2
    // over an unbounded element gives 2. Compositors with maxOccurs of 1 or 0 leave an element's
    // own 5 unchanged. In group g, g1 has the default bound and g2 allows 7.
    const Case cases[] = {
        {R"(<xs:sequence maxOccurs="unbounded"><xs:element name="a"/></xs:sequence>)", {unbounded}},
        {R"(<xs:sequence maxOccurs="3"><xs:element name="a"/></xs:sequence>)", {bounded(3)}},
        {R"(<xs:choice maxOccurs="2"><xs:element name="a" maxOccurs="unbounded"/></xs:choice>)", {bounded(2)}},
        {R"(<xs:sequence maxOccurs="1"><xs:element name="a" maxOccurs="5"/></xs:sequence>)", {bounded(5)}},
        {R"(<xs:sequence minOccurs="0" maxOccurs="0"><xs:element name="a" maxOccurs="5"/></xs:sequence>)",
         {bounded(5)}},
        // A group reference's own bounds are not applied ...
        {R"(<xs:group ref="g" maxOccurs="unbounded"/>)", {bounded(1), bounded(7)}},
        // ... but an enclosing compositor's are, to the group's elements as to any other.
        {R"(<xs:choice maxOccurs="4"><xs:group ref="g"/></xs:choice>)", {bounded(4), bounded(4)}},
        // The outer compositor overrides what an inner one lent.
        {R"(<xs:sequence maxOccurs="2"><xs:sequence maxOccurs="unbounded"><xs:element name="a"/></xs:sequence>
            <xs:element name="b"/></xs:sequence>)", {bounded(2), bounded(2)}},
        {R"(<xs:sequence maxOccurs="unbounded"><xs:choice maxOccurs="9"><xs:element name="a"/></xs:choice>
            </xs:sequence><xs:element name="b" maxOccurs="6"/>)", {unbounded, bounded(6)}},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh resolver holding group g and a type T built around its content.
        auto resolver = resolverOf(R"(<xs:group name="g"><xs:sequence><xs:element name="g1" minOccurs="0"/>
            <xs:element name="g2" maxOccurs="7"/></xs:sequence></xs:group>
            <xs:complexType name="T"><xs:sequence>)" + std::string(c.content) + "</xs:sequence></xs:complexType>");
        auto children = resolver.childElements(namedComplexType(resolver, "T"));
        std::vector<XSDOccurrence> bounds;
        for (const auto& child : children) bounds.push_back(child.maxOccurs);
        EXPECT_EQ(bounds, c.expected) << c.content;
        // minOccurs is never lent: the only 0 is g1, which declares minOccurs="0", and every other
        // child must be 1.
        for (const auto& child : children) EXPECT_EQ(child.minOccurs, child.name == "g1" ? 0 : 1) << c.content;
    }
}

TEST(TypeResolvingElements, ContentModelKindFollowsTheTopCompositorAndItsDirectMembers) {
    struct Case {
        const char* type;
        std::optional<ModelShape> expected;
    };
    // The kind follows the top compositor only while all its direct members are elements. A
    // sequence holding a group or a nested choice becomes all, while a choice stays choice even
    // with a nested sequence. Simple content has no model.
    const Case cases[] = {
        {R"(<xs:sequence><xs:element name="a"/><xs:element name="b"/></xs:sequence>)",
         ModelShape{Kind::sequence, {"a", "b"}}},
        {R"(<xs:sequence><xs:element name="a"/><xs:group ref="g"/></xs:sequence>)",
         ModelShape{Kind::all, {"a", "g1"}}},
        {R"(<xs:sequence><xs:element name="a"/><xs:choice><xs:element name="b"/></xs:choice></xs:sequence>)",
         ModelShape{Kind::all, {"a", "b"}}},
        {R"(<xs:choice><xs:element name="a"/><xs:sequence><xs:element name="b"/></xs:sequence></xs:choice>)",
         ModelShape{Kind::choice, {"a", "b"}}},
        {R"(<xs:all><xs:element name="a"/><xs:element name="b"/></xs:all>)", ModelShape{Kind::all, {"a", "b"}}},
        {R"(<xs:simpleContent><xs:extension base="xs:string"/></xs:simpleContent>)", std::nullopt},
        // A group reference as the type's whole content model gives no fixed order either.
        {R"(<xs:group ref="g"/><xs:attribute name="x"/>)", ModelShape{Kind::all, {"g1"}}},
    };
    for (const auto& c : cases) {
        auto resolver = resolverOf(R"(<xs:group name="g"><xs:sequence><xs:element name="g1"/></xs:sequence></xs:group>
            <xs:complexType name="T">)" + std::string(c.type) + "</xs:complexType>");
        // shapeOf reduces a model to its kind and element names for comparison.
        EXPECT_EQ(shapeOf(resolver.contentModel(elementOfType("T"))), c.expected) << c.type;
    }
    // An empty complex type and a built-in simple type both give no model.
    auto resolver = resolverOf(R"(<xs:complexType name="T"/>)");
    EXPECT_EQ(resolver.contentModel(elementOfType("T")), std::nullopt); // no content at all
    EXPECT_EQ(resolver.contentModel(elementOfType("xs:string")), std::nullopt);
}

TEST(TypeResolvingElements, DerivedContentModelsListTheMostDistantBaseFirst) {
    // In the chain, B extends A and C extends B, each adding one element, while R restricts Alt,
    // which is declared after it.
    auto resolver = resolverOf(derivationChain);
    // Child lists put the type's own elements first, nearest base next ...
    EXPECT_EQ(namesOf(resolver.childElements(namedComplexType(resolver, "B"))),
              (std::vector<std::string>{"b", "a1", "a2"}));
    EXPECT_EQ(namesOf(resolver.childElements(namedComplexType(resolver, "C"))),
              (std::vector<std::string>{"c", "b", "a1", "a2"}));
    // ... while content models follow the derivation, as an instance writes the content.
    EXPECT_EQ(shapeOf(resolver.contentModel(elementOfType("B"))), (ModelShape{Kind::sequence, {"a1", "a2", "b"}}));
    // C's model lists A's a1 and a2, then B's b, then its own c.
    EXPECT_EQ(shapeOf(resolver.contentModel(elementOfType("C"))),
              (ModelShape{Kind::sequence, {"a1", "a2", "b", "c"}}));
    // A restriction has exactly its base's elements and model, case included.
    EXPECT_EQ(namesOf(resolver.childElements(namedComplexType(resolver, "R"))), (std::vector<std::string>{"x", "y"}));
    // R declares no content of its own, so both results come from Alt unchanged, choice kind
    // included.
    EXPECT_EQ(shapeOf(resolver.contentModel(elementOfType("R"))), (ModelShape{Kind::choice, {"x", "y"}}));
}

TEST(TypeResolvingElements, DerivationCyclesEnd) {
    auto resolver = resolverOf(R"(
  <xs:complexType name="A"><xs:complexContent><xs:extension base="B">
    <xs:sequence><xs:element name="a"/></xs:sequence></xs:extension></xs:complexContent></xs:complexType>
  <xs:complexType name="B"><xs:complexContent><xs:extension base="p:A">
    <xs:choice><xs:element name="b"/></xs:choice></xs:extension></xs:complexContent></xs:complexType>
  <xs:complexType name="Self"><xs:complexContent><xs:extension base="Self">
    <xs:sequence><xs:element name="s"/><xs:any/></xs:sequence></xs:extension></xs:complexContent></xs:complexType>
  <xs:complexType name="R1"><xs:complexContent><xs:restriction base="R2"/></xs:complexContent></xs:complexType>
  <xs:complexType name="R2"><xs:complexContent><xs:restriction base="R1"/></xs:complexContent></xs:complexType>)");
    // A extends B, which extends p:A. The walk lists A's own a, then B's b, then A's a once more,
    // and stops when it meets the cycle. Self likewise lists s twice.
    EXPECT_EQ(namesOf(resolver.childElements(namedComplexType(resolver, "A"))),
              (std::vector<std::string>{"a", "b", "a"}));
    EXPECT_EQ(namesOf(resolver.childElements(namedComplexType(resolver, "Self"))),
              (std::vector<std::string>{"s", "s"}));
    // The model keeps the same order and stays a sequence, even though B contributes a choice.
    EXPECT_EQ(shapeOf(resolver.contentModel(elementOfType("A"))), (ModelShape{Kind::sequence, {"a", "b", "a"}}));
    EXPECT_EQ(shapeOf(resolver.contentModel(elementOfType("Self"))), (ModelShape{Kind::sequence, {"s", "s"}}));
    // R1 and R2 restrict each other and neither has content, so the cycle gives neither a model
    // nor children.
    EXPECT_EQ(resolver.contentModel(elementOfType("R1")), std::nullopt);
    EXPECT_TRUE(resolver.childElements(namedComplexType(resolver, "R1")).empty());
    // No type on A's chain has a wildcard, while Self's own sequence does.
    EXPECT_FALSE(resolver.allowsAnyElement(elementOfType("A")));
    EXPECT_FALSE(resolver.allowsAnyElement(elementOfType("R1")));
    EXPECT_TRUE(resolver.allowsAnyElement(elementOfType("Self")));
}

TEST(TypeResolvingElements, GroupsThatReferToThemselvesEnd) {
    auto resolver = resolverOf(R"(
  <xs:group name="self"><xs:sequence><xs:element name="s"/><xs:group ref="self"/></xs:sequence></xs:group>
  <xs:group name="ping"><xs:choice><xs:element name="ping"/><xs:group ref="p:pong"/></xs:choice></xs:group>
  <xs:group name="pong"><xs:sequence><xs:element name="pong"/><xs:group ref="ping"/></xs:sequence></xs:group>
  <xs:group name="twice"><xs:sequence><xs:group ref="leaf"/><xs:group ref="leaf"/></xs:sequence></xs:group>
  <xs:group name="leaf"><xs:sequence><xs:element name="leaf"/></xs:sequence></xs:group>
  <xs:complexType name="T1"><xs:sequence><xs:group ref="self"/></xs:sequence></xs:complexType>
  <xs:complexType name="T2"><xs:sequence><xs:group ref="ping"/><xs:group ref="twice"/></xs:sequence>
  </xs:complexType>
  <xs:complexType name="T3"><xs:group ref="self" maxOccurs="unbounded"/></xs:complexType>)");
    // self refers to itself inside its own sequence, so s is listed once. T3's unbounded reference
    // to it changes nothing in the names.
    EXPECT_EQ(namesOf(resolver.childElements(namedComplexType(resolver, "T1"))), (std::vector<std::string>{"s"}));
    EXPECT_EQ(namesOf(resolver.childElements(namedComplexType(resolver, "T3"))), (std::vector<std::string>{"s"}));
    // A group on the current path is not entered again, nor is one beside itself.
    EXPECT_EQ(namesOf(resolver.childElements(namedComplexType(resolver, "T2"))),
              (std::vector<std::string>{"ping", "pong", "leaf"}));
    // T2's sequence holds group references, not elements, so the kind is all.
    EXPECT_EQ(shapeOf(resolver.contentModel(elementOfType("T2"))), (ModelShape{Kind::all, {"ping", "pong", "leaf"}}));
}

namespace {

// Groups g0 … g(levels-1), each referencing the next twice; the last references
// "leaf". Every element under g0 is reached along 2^levels paths.
std::string doublingGroups(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) {
        // The last level refers to leaf instead of a further g group.
        const std::string next = i + 1 == levels ? "leaf" : "g" + std::to_string(i + 1);
        // Each group's sequence refers to the next level twice, once directly and once inside a
        // choice. doublingGroups(1), for example, gives g0 referring to leaf twice.
        text += "<xs:group name=\"g" + std::to_string(i) + "\"><xs:sequence><xs:group ref=\"" + next +
                "\"/><xs:choice><xs:group ref=\"" + next + "\"/></xs:choice></xs:sequence></xs:group>";
    }
    // leaf ends every path with the two elements x and y.
    return text + R"(<xs:group name="leaf"><xs:sequence><xs:element name="x"/><xs:element name="y"/></xs:sequence>
        </xs:group>)";
}

} // namespace

TEST(TypeResolvingElements, AGroupReachedAlongManyPathsIsListedOnce) {
    // 2^16 paths: before each group was expanded once per path, 131,072 elements.
    auto resolver = resolverOf(doublingGroups(16) + R"(<xs:complexType name="T"><xs:sequence><xs:group ref="g0"/>
        <xs:element name="z"/></xs:sequence></xs:complexType>
        <xs:element name="root" type="T"/>)");
    // With each group expanded once, T lists leaf's x and y, then its own z.
    EXPECT_EQ(namesOf(resolver.childElements(namedComplexType(resolver, "T"))),
              (std::vector<std::string>{"x", "y", "z"}));
    // The kind is all because T's sequence holds a group reference.
    EXPECT_EQ(shapeOf(resolver.contentModel(elementOfType("T"))), (ModelShape{Kind::all, {"x", "y", "z"}}));
    // Path lookup and search also reach y through the same groups.
    EXPECT_EQ(resolver.elementAtPath({"root", "y"})->name, "y");
    EXPECT_EQ(resolver.findElement("y")->name, "y");

    // 2^200 paths: answered at once when each group is expanded once.
    auto deep = resolverOf(doublingGroups(200) + R"(<xs:element name="root"><xs:complexType><xs:choice>
        <xs:group ref="g0"/></xs:choice></xs:complexType></xs:element>)");
    // At 200 levels the path count is far beyond any machine integer, so finishing at all shows
    // that no walk follows the paths one by one.
    EXPECT_EQ(namesOf(deep.childElements(*deep.element("root"))), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(deep.findElement("y")->name, "y");
}

TEST(TypeResolvingElements, AGroupReachedAgainInARepeatingCompositorLetsItsElementsRepeat) {
    struct Case {
        const char* content;
        std::vector<XSDOccurrence> expected; // of g1, g2 and h (when listed)
    };
    const auto unbounded = XSDOccurrence::unbounded();
    const auto bounded = XSDOccurrence::bounded;
    // Expected bounds are for g1, g2 and, in the h case, h. Later reaches only loosen: a choice
    // with maxOccurs 3 raises g1 from 1 to 3 but leaves g2 at its looser 7.
    const Case cases[] = {
        // Listed once, where first reached; the later reach lends its compositor's bound.
        {R"(<xs:group ref="g"/><xs:sequence maxOccurs="unbounded"><xs:group ref="g"/></xs:sequence>)",
         {unbounded, unbounded}},
        {R"(<xs:group ref="g"/><xs:choice maxOccurs="3"><xs:group ref="g"/></xs:choice>)", {bounded(3), bounded(7)}},
        // A reach in a compositor that does not repeat changes nothing.
        {R"(<xs:group ref="g"/><xs:sequence><xs:group ref="g"/></xs:sequence>)", {bounded(1), bounded(7)}},
        // The looser bound of the two reaches wins.
        {R"(<xs:choice maxOccurs="unbounded"><xs:group ref="g"/></xs:choice>
            <xs:choice maxOccurs="2"><xs:group ref="g"/></xs:choice>)", {unbounded, unbounded}},
        // Through another group that holds the repeated reach: h lists only its own
        // element the first time, and its reach of g is loosened with it.
        {R"(<xs:group ref="h"/><xs:sequence maxOccurs="5"><xs:group ref="h"/></xs:sequence>)",
         {bounded(5), bounded(7), bounded(5)}},
        // A group inside itself, in a repeating compositor.
        {R"(<xs:group ref="self"/>)", {unbounded, unbounded}},
    };
    for (const auto& c : cases) {
        // self repeats its reference to itself inside an unbounded sequence, so g1 and g2 both end
        // unbounded in the self case.
        auto resolver = resolverOf(R"(<xs:group name="g"><xs:sequence><xs:element name="g1"/>
            <xs:element name="g2" maxOccurs="7"/></xs:sequence></xs:group>
            <xs:group name="h"><xs:sequence><xs:group ref="g"/><xs:element name="h"/></xs:sequence></xs:group>
            <xs:group name="self"><xs:sequence><xs:element name="g1"/><xs:element name="g2"/>
              <xs:sequence maxOccurs="unbounded"><xs:group ref="self"/></xs:sequence></xs:sequence></xs:group>
            <xs:complexType name="T"><xs:sequence>)" + std::string(c.content) + "</xs:sequence></xs:complexType>");
        std::vector<XSDOccurrence> bounds;
        for (const auto& child : resolver.childElements(namedComplexType(resolver, "T"))) bounds.push_back(child.maxOccurs);
        EXPECT_EQ(bounds, c.expected) << c.content;
    }
}

TEST(TypeResolvingElements, ReferencesUseTheGlobalDeclarationUnlessTheyHaveATypeOfTheirOwn) {
    auto resolver = resolverOf(R"(
  <xs:element name="book" type="Book"/>
  <xs:complexType name="Book"><xs:sequence><xs:element name="title"/><xs:any/></xs:sequence>
    <xs:attribute name="id"/></xs:complexType>
  <xs:complexType name="Other"><xs:sequence><xs:element name="other"/></xs:sequence></xs:complexType>)");
    // A reference with no type takes the global book's type Book, with the b: prefix ignored. That
    // yields title, and Book's wildcard makes allowsAnyElement true.
    const XSDElement byRef{.name = "b:book", .ref = "b:book"};
    EXPECT_EQ(namesOf(resolver.childElements(byRef)), (std::vector<std::string>{"title"}));
    EXPECT_TRUE(resolver.allowsAnyElement(byRef));

    // A type written on the referring element wins over the referenced global's type.
    const XSDElement typed{.name = "book", .ref = "book", .type = XSDTypeReference::named("Other")};
    EXPECT_EQ(namesOf(resolver.childElements(typed)), (std::vector<std::string>{"other"}));

    // A reference to no global gives empty or absent results from every query.
    const XSDElement dangling{.name = "nowhere", .ref = "nowhere"};
    EXPECT_TRUE(resolver.childElements(dangling).empty());
    EXPECT_EQ(resolver.contentModel(dangling), std::nullopt);
    EXPECT_TRUE(resolver.attributes(dangling).empty());
    EXPECT_FALSE(resolver.allowsAnyElement(dangling));
}

TEST(TypeResolvingElements, WildcardsAreSeenInNestedCompositorsAndBasesButNotInGroups) {
    struct Case {
        const char* type;
        bool allowsAny;
    };
    // Wildcards count inside nested compositors and through extension or restriction of a base
    // that has one. A wildcard inside a referenced group does not count.
    const Case cases[] = {
        {R"(<xs:sequence><xs:element name="a"/><xs:choice><xs:any/></xs:choice></xs:sequence>)", true},
        {R"(<xs:all><xs:any/></xs:all>)", true},
        {R"(<xs:sequence><xs:group ref="open"/></xs:sequence>)", false},
        {R"(<xs:sequence><xs:element name="a"/></xs:sequence>)", false},
        {R"(<xs:complexContent><xs:extension base="Open"><xs:sequence><xs:element name="a"/></xs:sequence>
            </xs:extension></xs:complexContent>)", true},
        {R"(<xs:complexContent><xs:restriction base="Open"/></xs:complexContent>)", true},
        {R"(<xs:simpleContent><xs:extension base="xs:string"/></xs:simpleContent>)", false},
    };
    for (const auto& c : cases) {
        auto resolver = resolverOf(R"(<xs:group name="open"><xs:sequence><xs:any/></xs:sequence></xs:group>
            <xs:complexType name="Open"><xs:sequence><xs:any/></xs:sequence></xs:complexType>
            <xs:complexType name="T">)" + std::string(c.type) + "</xs:complexType>");
        EXPECT_EQ(resolver.allowsAnyElement(elementOfType("T")), c.allowsAny) << c.type;
    }
}

TEST(TypeResolvingElements, PathsStepThroughChildrenByTheirNamesAsWritten) {
    auto resolver = resolverOf(R"(
  <xs:element name="library"><xs:complexType><xs:sequence>
    <xs:element name="shelf"><xs:complexType><xs:sequence><xs:element ref="lib:book"/></xs:sequence></xs:complexType>
    </xs:element></xs:sequence></xs:complexType></xs:element>
  <xs:element name="book"><xs:complexType><xs:sequence><xs:element name="title"/></xs:sequence></xs:complexType>
  </xs:element>)");
    using Path = std::vector<std::string>;
    // An empty path gives nothing, and a one-name path gives the global element itself.
    EXPECT_EQ(resolver.elementAtPath({}), std::nullopt);
    EXPECT_EQ(resolver.elementAtPath({"book"}), resolver.element("book"));
    EXPECT_EQ(resolver.elementAtPath(Path{"library", "shelf"})->name, "shelf");
    // A reference step is named as written, lib:book, and the next step continues into the global
    // book's children.
    EXPECT_EQ(resolver.elementAtPath(Path{"library", "shelf", "lib:book"})->ref, "lib:book");
    EXPECT_EQ(resolver.elementAtPath(Path{"library", "shelf", "lib:book", "title"})->name, "title");
    EXPECT_EQ(resolver.elementAtPath(Path{"library", "shelf", "book"}), std::nullopt); // prefix not removed
    // An unknown first step makes the whole path fail.
    EXPECT_EQ(resolver.elementAtPath(Path{"nowhere", "shelf"}), std::nullopt);
}

TEST(TypeResolvingElements, FindElementSearchesLocalDeclarationsDepthFirstAndStopsOnRecursion) {
    auto resolver = resolverOf(R"(
  <xs:element name="first" type="Node"/>
  <xs:element name="second"><xs:complexType><xs:sequence>
    <xs:element name="wrapper"><xs:complexType><xs:sequence>
      <xs:element name="deep" type="xs:int"/></xs:sequence></xs:complexType></xs:element>
    <xs:element name="target" type="xs:string"/>
  </xs:sequence></xs:complexType></xs:element>
  <xs:element name="third"><xs:complexType><xs:sequence><xs:element name="target" type="xs:date"/>
  </xs:sequence></xs:complexType></xs:element>
  <xs:complexType name="Node"><xs:sequence><xs:element name="node" type="Node"/><xs:element ref="first"/>
  </xs:sequence></xs:complexType>)");
    // A global element is found as it is declared.
    EXPECT_EQ(resolver.findElement("third"), resolver.element("third"));
    // deep is found inside second's wrapper, a local declaration two levels down.
    EXPECT_EQ(resolver.findElement("deep")->type, XSDTypeReference::named("xs:int"));
    // Under the earlier global of the two.
    EXPECT_EQ(resolver.findElement("target")->type, XSDTypeReference::named("xs:string"));
    // "first" and "node" recurse into themselves; the search still ends.
    EXPECT_EQ(resolver.findElement("absent"), std::nullopt);
}

namespace {

// A conformer over hash maps, so that very long chains cost linear time and only the
// depth of the shared algorithms is put to the test.
class MapResolver final : public TypeResolving {
public:
    // std::less<> is transparent, so these maps can be searched with a string_view without
    // building a std::string.
    std::map<std::string, XSDType, std::less<>> types;
    std::map<std::string, XSDGroup, std::less<>> groups;

    // Only types and groups can be found; element, attribute-group and attribute lookups always
    // give nothing.
    std::optional<XSDElement> element(std::string_view) const override { return std::nullopt; }
    std::optional<XSDType> type(std::string_view name) const override { return find(types, name); }
    std::optional<XSDGroup> group(std::string_view name) const override { return find(groups, name); }
    std::optional<XSDAttributeGroup> attributeGroup(std::string_view) const override { return std::nullopt; }
    std::optional<XSDAttribute> attribute(std::string_view) const override { return std::nullopt; }
    std::vector<XSDElement> globalElements() const override { return {}; }

private:
    // Returns a copy of the mapped value, or nothing when the name is not a key.
    template <class Map>
    static std::optional<typename Map::mapped_type> find(const Map& map, std::string_view name) {
        auto found = map.find(name);
        return found == map.end() ? std::nullopt : std::optional(found->second);
    }
};

} // namespace

TEST(TypeResolvingElements, LongChainsOfBasesAndGroupsDoNotDeepenTheCallStack) {
    constexpr int length = 10000;
    MapResolver resolver;
    // Builds three chains of length links. T i extends T i+1, adding element e i and attribute a
    // i. G i holds e i and then a reference to G i+1. S i restricts S i+1. T10000 and G10000 are
    // never declared, so those chains end there, while S10000 is added after the loop.
    for (int i = 0; i < length; ++i) {
        const std::string n = std::to_string(i), next = std::to_string(i + 1);
        const XSDElement member{.name = "e" + n};
        resolver.types.emplace("T" + n, XSDType::complex(XSDComplexType{
            .content = XSDComplexContent::complexContent(XSDComplexContentExtension{
                .base = "T" + next,
                .attributes = {XSDAttribute{.name = "a" + n}},
                .content = XSDComplexContent::sequence({XSDParticle::element(member)})})}));
        const auto nextGroup = XSDParticle::group({.ref = "G" + next});
        resolver.groups.emplace("G" + n, XSDGroup{.name = "G" + n,
                                                  .content = XSDComplexContent::sequence(
                                                      {XSDParticle::element(member), nextGroup})});
        resolver.types.emplace("S" + n, XSDType::simple(XSDSimpleType{
            .name = "S" + n, .restriction = XSDSimpleRestriction{.base = "S" + next}}));
    }
    // The simple chain ends in a type whose only restriction is the enumeration "end".
    resolver.types.emplace("S" + std::to_string(length),
                           XSDType::simple({.restriction = XSDSimpleRestriction{.enumerations = {"end"}}}));

    // Far less stack than one call per link of the chains would take.
    vimbo_test::runWithStack(128 * 1024, [&] {
        // An element of type T0 starts the walk down the whole derivation chain.
        const auto chain = elementOfType("T0");
        // Each link adds one element and one attribute, so both counts equal length.
        EXPECT_EQ(resolver.childElements(chain).size(), static_cast<std::size_t>(length));
        auto model = resolver.contentModel(chain);
        ASSERT_TRUE(model);
        // The model lists the most distant base first, so it opens with the last link's e9999.
        EXPECT_EQ(model->elements.front().name, "e" + std::to_string(length - 1));
        EXPECT_EQ(resolver.attributes(chain).size(), static_cast<std::size_t>(length));
        // No link of the chain has a wildcard.
        EXPECT_FALSE(resolver.allowsAnyElement(chain));

        // A type whose whole content is G0 reaches every G group, each adding its e i once.
        const XSDComplexType grouped{.content = XSDComplexContent::sequence({XSDParticle::group({.ref = "G0"})})};
        EXPECT_EQ(resolver.childElements(grouped).size(), static_cast<std::size_t>(length));
        // allowedValues follows S0 through every restriction to the enumeration at the end.
        EXPECT_EQ(resolver.allowedValues(XSDAttribute{.type = XSDTypeReference::named("S0")}),
                  (std::vector<std::string>{"end"}));
    });
}
