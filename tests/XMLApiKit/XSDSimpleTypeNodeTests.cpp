/*
 * Tests how XSDSimpleTypeNode reads and edits an xs:simpleType element: whether it holds a
 * restriction, list or union, the base, item and member types, and the enumerations and facets
 * inside its restriction. Each test builds a node from inline markup through typeOf, edits it,
 * then checks both the accessor results and the exact sequence of child names. Those sequences pin
 * down which elements survive an edit, where new ones go, and that text and comment siblings stay.
 * Facet, enumeration, list item and union member edits on a type without the matching child leave
 * the tree as it was.
 */
#include "SchemaTestSupport.h"

#include "XMLApiKit/XSDSimpleTypeNode.h"

#include <gtest/gtest.h>

#include <initializer_list>

using namespace XMLApiKit;
using vimbo_test::childNames;
using vimbo_test::rootOf;

namespace {
using Names = std::vector<std::string>;
using Variant = XSDSimpleTypeNode::SimpleTypeVariant;

// Wraps the given markup in an xs:simpleType element and parses it with rootOf. The markup may be
// empty or hold text and comments, so a test can surround the variant children with other kinds of
// node.
XSDSimpleTypeNode typeOf(std::string_view children) {
    return XSDSimpleTypeNode(rootOf("<xs:simpleType>" + std::string(children) + "</xs:simpleType>"));
}

// Returns the first xs:restriction child. Several tests keep the result across edits to show that
// the same restriction element is changed in place.
XMLElementRef restrictionOf(const XSDSimpleTypeNode& type) { return firstChildNamed(*type.element(), "xs:restriction"); }
} // namespace

namespace XMLApiKit {
// Lets gtest print a Variant when an expectation fails: the kind as an integer, base and itemType
// run together, then each member type followed by ';' in brackets. It sits in XMLApiKit so that
// argument-dependent lookup finds it for the nested type.
inline void PrintTo(const Variant& variant, std::ostream* os) {
    *os << static_cast<int>(variant.kind) << " " << variant.base << variant.itemType << " [";
    for (const auto& member : variant.memberTypes) *os << member << ";";
    *os << "]";
}
} // namespace XMLApiKit

// The cases show the precedence of the variant children. A restriction with a base wins over a
// list, even one that comes first. A union, even a bare one, wins over a following list. A
// restriction or list without its type attribute gives no variant at all, while a bare union reads
// as an empty union.
TEST(XSDSimpleTypeNode, ReadingTheVariant) {
    struct Case { const char* children; std::optional<Variant> variant; };
    // Member types split on spaces, and a run of two counts as one gap. The tab from the character
    // reference stays inside a single member. The xs: prefix is matched literally, so
    // xsd:restriction is not recognised.
    for (const auto& c : std::initializer_list<Case>{
             {"", std::nullopt},
             {"<xs:restriction base='xs:string'/>", Variant::restriction("xs:string")},
             {"<xs:restriction><xs:simpleType/></xs:restriction>", std::nullopt}, // a base given inline does not count
             {"<xs:restriction><xs:simpleType/></xs:restriction><xs:list itemType='i'/>", Variant::list("i")},
             {"<xs:union memberTypes='a  b'/>", Variant::unionTypes({"a", "b"})},
             {"<xs:union memberTypes='a&#9;b'/>", Variant::unionTypes({"a\tb"})},
             {"<xs:union/>", Variant::unionTypes({})},
             {"<xs:list/>", std::nullopt},
             {"<xs:list itemType='x'/><xs:restriction base='r'/>", Variant::restriction("r")},
             {"<xs:union/><xs:list itemType='x'/>", Variant::unionTypes({})},
             {"<xsd:restriction base='other-prefix'/>", std::nullopt},
         }) {
        EXPECT_EQ(typeOf(c.children).variant(), c.variant) << c.children;
    }
    // Equality of unions depends on the order of their member types.
    EXPECT_NE(Variant::unionTypes({"a", "b"}), Variant::unionTypes({"b", "a"}));
}

// The setup puts text around the annotation and holds all three variant kinds at once, one of them
// with an enumeration facet.
TEST(XSDSimpleTypeNode, WritingTheVariantReplacesItRightAfterTheAnnotation) {
    auto type = typeOf("text<xs:annotation/>more<xs:restriction base='a'><xs:enumeration value='x'/></xs:restriction>"
                       "<xs:union/><xs:list/>");
    type.setVariant(Variant::list("xs:int"));
    // Every old variant child goes, and the list is inserted directly after the annotation. The
    // "more" text that followed the annotation ends up after the new list. The leading text keeps
    // its place.
    EXPECT_EQ(childNames(*type.element()), (Names{"#text", "xs:annotation", "xs:list", "#text"}));
    // Element index 1 is the new list, since the annotation is element 0; it carries only its
    // itemType.
    EXPECT_EQ(type.element()->childElements()[1]->attributes(), (StringDictionary{{"itemType", "xs:int"}}));

    // The same variant again still replaces it, facets and all.
    auto restricted = typeOf("<xs:restriction base='a'><xs:maxLength value='3'/></xs:restriction>");
    restricted.setVariant(Variant::restriction("a"));
    EXPECT_EQ(childNames(*restrictionOf(restricted)), Names{});
    EXPECT_EQ(restricted.variant(), Variant::restriction("a"));

    // This type has no annotation, only a comment, which shows where a variant goes when there is
    // nothing to follow.
    auto unioned = typeOf("<!--c-->");
    unioned.setVariant(Variant::unionTypes({}));
    // Without an annotation, the new union goes in front of every other child.
    EXPECT_EQ(childNames(*unioned.element()), (Names{"xs:union", "#comment"}));
    // An empty member list is written as no memberTypes attribute, and it still reads back as an
    // empty union.
    EXPECT_TRUE(unioned.element()->childElements()[0]->attributes().empty());
    EXPECT_EQ(unioned.unionMemberTypes(), Names{});
    EXPECT_EQ(unioned.variant(), Variant::unionTypes({}));
    unioned.setVariant(Variant::unionTypes({"a", "b"}));
    // Member types are joined with a single space.
    EXPECT_EQ(unioned.element()->childElements()[0]->attributes(), (StringDictionary{{"memberTypes", "a b"}}));
}

// Setting a base on a type that holds a union or a list swaps that child for a restriction, placed
// after the annotation.
TEST(XSDSimpleTypeNode, RestrictionBaseNeverLeavesTwoVariants) {
    for (const char* other : {"<xs:union memberTypes='a b'/>", "<xs:list itemType='i'/>"}) {
        auto type = typeOf("<xs:annotation/>" + std::string(other));
        type.setRestrictionBase("xs:token");
        EXPECT_EQ(childNames(*type.element()), (Names{"xs:annotation", "xs:restriction"})) << other;
        EXPECT_EQ(type.variant(), Variant::restriction("xs:token"));
    }

    auto fresh = XSDSimpleTypeNode::make("T", "xs");
    fresh.setRestrictionBase(std::nullopt); // nothing to remove, nothing made
    EXPECT_TRUE(fresh.element()->children().empty());
    // A type with no variant gets a new restriction as soon as a base is given.
    fresh.setRestrictionBase("xs:string");
    EXPECT_EQ(childNames(*fresh.element()), Names{"xs:restriction"});

    auto existing = typeOf("<xs:restriction base='a' id='r'><xs:pattern value='p'/></xs:restriction>");
    // A new base on an existing restriction keeps its other attributes and its facets.
    existing.setRestrictionBase("b");
    EXPECT_EQ(restrictionOf(existing)->attributes(), (StringDictionary{{"base", "b"}, {"id", "r"}}));
    existing.setRestrictionBase(std::nullopt);
    EXPECT_EQ(restrictionOf(existing)->attributes(), (StringDictionary{{"id", "r"}}));
    EXPECT_EQ(existing.pattern(), "p"); // the restriction and its facets stay
}

// Enumeration values fill the existing xs:enumeration places in document order. An element whose
// value is kept moves to the place of its value. A new value gets a fresh element, and places left
// over are removed.
TEST(XSDSimpleTypeNode, SettingEnumerationsKeepsTheElementsOfValuesThatStay) {
    auto type = typeOf(
        "<xs:restriction base='xs:string'>\n"
        "  <xs:enumeration value='a' id='ea'><xs:annotation><xs:documentation>Alpha</xs:documentation></xs:annotation>"
        "</xs:enumeration>\n"
        "  <xs:enumeration value='b'/>\n"
        "  <xs:enumeration/>\n"
        "  <xs:enumeration value='c'><xs:annotation/></xs:enumeration>\n"
        "  <xs:maxLength value='5'/>\n"
        "</xs:restriction>");
    auto restriction = restrictionOf(type);
    auto old = childrenNamed(*restriction, "xs:enumeration");
    // The enumeration without a value attribute is skipped when reading.
    EXPECT_EQ(type.enumerations(), (Names{"a", "b", "c"}));

    type.setEnumerations({"c", "d", "a"});
    EXPECT_EQ(type.enumerations(), (Names{"c", "d", "a"}));
    auto now = childrenNamed(*restriction, "xs:enumeration");
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(now[0], old[3]); // c, with its annotation
    EXPECT_EQ(now[2], old[0]); // a, with its id and documentation
    // "d" gets a new element holding only its value, in the place that "b" had.
    EXPECT_EQ(now[1]->attributes(), (StringDictionary{{"value", "d"}}));
    // The enumerations keep their places among the other children.
    EXPECT_EQ(childNames(*restriction), (Names{"#text", "xs:enumeration", "#text", "xs:enumeration", "#text",
                                               "xs:enumeration", "#text", "#text", "xs:maxLength", "#text"}));

    // More values than places: the new ones follow the last enumeration.
    type.setEnumerations({"c", "d", "a", "e", "f"});
    // The three extra elements sit right after the third enumeration, before the text that used to
    // follow it.
    EXPECT_EQ(childNames(*restriction),
              (Names{"#text", "xs:enumeration", "#text", "xs:enumeration", "#text", "xs:enumeration", "xs:enumeration",
                     "xs:enumeration", "#text", "#text", "xs:maxLength", "#text"}));
    EXPECT_EQ(type.enumerations(), (Names{"c", "d", "a", "e", "f"}));

    // Duplicates are values like any other; the empty list only removes.
    type.setEnumerations({"a", "a", ""});
    EXPECT_EQ(type.enumerations(), (Names{"a", "a", ""}));
    // The first "a" takes the original element of "a"; the second "a" and the empty value get
    // fresh ones.
    EXPECT_EQ(childrenNamed(*restriction, "xs:enumeration")[0], old[0]);
    type.setEnumerations({});
    EXPECT_TRUE(childrenNamed(*restriction, "xs:enumeration").empty());
    // Removing every enumeration leaves the other facets alone.
    EXPECT_EQ(type.maxLength(), "5");
}

// An entry pairs a value with an optional index into the list that enumerations() returns, which
// skips elements without a value. Here "a", "b", "a" have indexes 0, 1 and 2, so index 2 refers to
// old[3], the element with id 'second'.
TEST(XSDSimpleTypeNode, EnumerationEntriesKeepTheElementsTheyContinue) {
    auto type = typeOf("<xs:restriction base='xs:string'>"
                       "<xs:enumeration value='a' id='first'/><xs:enumeration value='b'/><xs:enumeration/>"
                       "<xs:enumeration value='a' id='second'/></xs:restriction>");
    auto restriction = restrictionOf(type);
    auto old = childrenNamed(*restriction, "xs:enumeration");
    using Entry = XSDSimpleTypeNode::EnumerationEntry;

    // Of two equal values, removing the first keeps the second's element, which a
    // match by value would have given to the first.
    type.setEnumerationEntries(std::vector<Entry>{{"b", 1}, {"a", 2}});
    auto now = childrenNamed(*restriction, "xs:enumeration");
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[0], old[1]);
    EXPECT_EQ(now[1], old[3]);
    EXPECT_EQ(*now[1]->attribute("id"), "second");

    // An edited value keeps its element and attributes; a second claim on one element,
    // and a position out of range, make new elements.
    type.setEnumerationEntries(std::vector<Entry>{{"z", 1}, {"z2", 1}, {"q", 7}, {"n", std::nullopt}});
    now = childrenNamed(*restriction, "xs:enumeration");
    ASSERT_EQ(now.size(), 4u);
    EXPECT_EQ(now[0], old[3]);
    EXPECT_EQ(now[0]->attributes(), (StringDictionary{{"value", "z"}, {"id", "second"}}));
    // Only the reused element keeps an id; every other entry made a fresh element.
    for (std::size_t i = 1; i < now.size(); ++i) EXPECT_FALSE(now[i]->attribute("id"));
    EXPECT_EQ(type.enumerations(), (Names{"z", "z2", "q", "n"}));
}

TEST(XSDSimpleTypeNode, EnumerationsWithoutEarlierOnesGoAtTheEnd) {
    auto type = typeOf("<xs:restriction base='xs:string'><xs:pattern value='p'/></xs:restriction>");
    type.setEnumerations({"x", "y"});
    // With no enumeration to follow, the new ones are appended after the last child of the
    // restriction.
    EXPECT_EQ(childNames(*restrictionOf(type)), (Names{"xs:pattern", "xs:enumeration", "xs:enumeration"}));

    auto noRestriction = typeOf("<xs:union/>");
    noRestriction.setEnumerations({"x"});
    EXPECT_EQ(childNames(*noRestriction.element()), Names{"xs:union"});
    EXPECT_EQ(noRestriction.enumerations(), Names{});
}

TEST(XSDSimpleTypeNode, Facets) {
    auto fresh = XSDSimpleTypeNode::make(std::nullopt, "xs");
    EXPECT_TRUE(fresh.element()->attributes().empty());
    // Writing a facet needs a restriction; without one, nothing is created.
    fresh.setMaxLength("3"); // no restriction yet: nothing
    EXPECT_TRUE(fresh.element()->children().empty());
    fresh.setVariant(Variant::restriction("xs:string"));
    fresh.setMaxLength("3");
    EXPECT_EQ(fresh.maxLength(), "3");

    auto type = typeOf("<xs:restriction base='xs:string'><xs:pattern value='1'/><xs:minLength value='2'/>"
                       "<xs:enumeration value='e'/><xs:pattern value='2'/><xs:maxLength/></xs:restriction>");
    auto restriction = restrictionOf(type);
    // With two patterns, the first one is read.
    EXPECT_EQ(type.pattern(), "1");
    EXPECT_EQ(type.maxLength(), std::nullopt); // no "value"
    type.setMinLength("2"); // the same value still moves the facet to the end
    EXPECT_EQ(childNames(*restriction),
              (Names{"xs:pattern", "xs:enumeration", "xs:pattern", "xs:maxLength", "xs:minLength"}));
    // Every existing pattern element is removed, and a single new one is appended at the end.
    type.setPattern("[a-z]+");
    EXPECT_EQ(childNames(*restriction), (Names{"xs:enumeration", "xs:maxLength", "xs:minLength", "xs:pattern"}));
    // Setting a facet to nullopt removes its element.
    type.setMaxLength(std::nullopt);
    // An empty string is written as a value and read back; it does not remove the facet.
    type.setWhiteSpace("");
    EXPECT_EQ(type.whiteSpace(), "");

    // This table pairs each facet name with its getter and setter as member-function pointers, so
    // one loop can check all ten.
    struct Facet {
        const char* name;
        std::optional<std::string> (XSDSimpleTypeNode::*read)() const;
        void (XSDSimpleTypeNode::*write)(std::optional<std::string>);
    };
    for (const auto& facet : std::initializer_list<Facet>{
             {"pattern", &XSDSimpleTypeNode::pattern, &XSDSimpleTypeNode::setPattern},
             {"minLength", &XSDSimpleTypeNode::minLength, &XSDSimpleTypeNode::setMinLength},
             {"maxLength", &XSDSimpleTypeNode::maxLength, &XSDSimpleTypeNode::setMaxLength},
             {"minInclusive", &XSDSimpleTypeNode::minInclusive, &XSDSimpleTypeNode::setMinInclusive},
             {"maxInclusive", &XSDSimpleTypeNode::maxInclusive, &XSDSimpleTypeNode::setMaxInclusive},
             {"minExclusive", &XSDSimpleTypeNode::minExclusive, &XSDSimpleTypeNode::setMinExclusive},
             {"maxExclusive", &XSDSimpleTypeNode::maxExclusive, &XSDSimpleTypeNode::setMaxExclusive},
             {"totalDigits", &XSDSimpleTypeNode::totalDigits, &XSDSimpleTypeNode::setTotalDigits},
             {"fractionDigits", &XSDSimpleTypeNode::fractionDigits, &XSDSimpleTypeNode::setFractionDigits},
             {"whiteSpace", &XSDSimpleTypeNode::whiteSpace, &XSDSimpleTypeNode::setWhiteSpace},
         }) {
        // Each facet is written on a fresh, empty restriction. That way the single child it
        // produces shows the element name, built as xs: plus the facet name.
        auto each = typeOf("<xs:restriction base='b'/>");
        (each.*facet.write)("v");
        EXPECT_EQ(childNames(*restrictionOf(each)), Names{std::string("xs:") + facet.name});
        EXPECT_EQ((each.*facet.read)(), "v") << facet.name;
        // facetValue reads a facet by its bare name and agrees with the named getter.
        EXPECT_EQ(each.facetValue(facet.name), "v");
    }
}

TEST(XSDSimpleTypeNode, UnionMembersAndListItemType) {
    auto unioned = typeOf("<xs:union memberTypes='a b'/>");
    unioned.setUnionMemberTypes({"x", "y", "z"});
    EXPECT_EQ(unioned.unionMemberTypes(), (Names{"x", "y", "z"}));
    // An empty member list removes the memberTypes attribute.
    unioned.setUnionMemberTypes({});
    EXPECT_TRUE(unioned.element()->childElements()[0]->attributes().empty());
    unioned.setListItemType("i"); // no list: nothing
    EXPECT_EQ(unioned.listItemType(), std::nullopt);

    auto listed = typeOf("<xs:list itemType='a'/>");
    listed.setUnionMemberTypes({"x"}); // no union: nothing
    EXPECT_EQ(childNames(*listed.element()), Names{"xs:list"});
    listed.setListItemType("b");
    EXPECT_EQ(listed.listItemType(), "b");
    // Setting the item type to nullopt removes the itemType attribute.
    listed.setListItemType(std::nullopt);
    EXPECT_TRUE(listed.element()->childElements()[0]->attributes().empty());

    auto restricted = typeOf("<xs:restriction base='r'/>");
    restricted.setListItemType("i");
    // Comparing the whole element with freshly parsed equal markup shows that nothing at all
    // changed.
    EXPECT_EQ(*restricted.element(), *typeOf("<xs:restriction base='r'/>").element());
}
