/*
 * Tests the value semantics of the tree types. Equality compares whole trees field by field:
 * source ranges, node kinds, namespaces, reference marks and text outside the root count, while
 * attribute order does not. It also checks which operations share elements and which copy them.
 * childElements results and copies of XMLDocument share elements with the original, while deepCopy
 * shares nothing. Positions are built with at(line, column, offset), as the description test
 * shows.
 */
#include "ParserTestSupport.h"

#include "XMLApiKit/XMLDocument.h"
#include "XMLApiKit/XMLElement.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace XMLApiKit;
using vimbo_test::at;

namespace {
// Every field is given explicitly, including prefix, local name, namespace and namespace map, so a
// test can change one field and watch equality fail.
XMLElementRef sample() {
    return XMLElement::make("xs:element", StringDictionary{{"name", "a"}, {"type", "t"}},
                            std::vector<XMLNode>{XMLNode::text("x")}, SourceRange{at(1, 1, 0), at(1, 9, 8)},
                            std::string("xs"), std::string("element"), std::string("urn:x"),
                            StringDictionary{{"xs", "urn:x"}});
}
} // namespace

TEST(SourceLocation, DescriptionAndHashing) {
    EXPECT_EQ(at(3, 7, 42).description(), "line 3, column 7, offset 42");
    // Duplicates collapse: three locations with one repeated give two entries, and two equal
    // ranges give one.
    std::unordered_set<SourceLocation> locations{at(1, 1, 0), at(1, 1, 0), at(1, 2, 1)};
    EXPECT_EQ(locations.size(), 2u);
    std::unordered_set<SourceRange> ranges{{at(1, 1, 0), at(1, 4, 3)}, {at(1, 1, 0), at(1, 4, 3)}};
    EXPECT_EQ(ranges.size(), 1u);
}

TEST(XMLElement, EqualityComparesWholeTreesFieldByField) {
    EXPECT_TRUE(*sample() == *sample());

    auto movedEnd = sample();
    // Moving only the closing tag's column by one already breaks equality.
    movedEnd->range().closingTagEnd.column += 1;
    EXPECT_FALSE(*movedEnd == *sample());

    auto otherChild = sample();
    // The node keeps the same string but becomes a comment instead of text, and node kind takes
    // part in equality.
    otherChild->children()[0] = XMLNode::comment("x"); // same string, other kind
    EXPECT_FALSE(*otherChild == *sample());

    auto otherNamespace = XMLElement::make("xs:element", StringDictionary{{"name", "a"}, {"type", "t"}},
                                           std::vector<XMLNode>{XMLNode::text("x")}, sample()->range(),
                                           std::string("xs"), std::string("element"), std::string("urn:y"),
                                           StringDictionary{{"xs", "urn:x"}});
    EXPECT_FALSE(*otherNamespace == *sample());

    // Attribute order in the text does not matter; positions do.
    EXPECT_TRUE(*XMLDOMParser::parse("<a x='1' y='2'/>").root == *XMLDOMParser::parse("<a y='2' x='1'/>").root);
    // The leading line feed moves the root's range, so the two trees differ although their content
    // is the same.
    EXPECT_FALSE(*XMLDOMParser::parse("<a/>").root == *XMLDOMParser::parse("\n<a/>").root);
}

TEST(XMLElement, InitializerStoresValuesWithoutDerivingAnything) {
    // The constructor stores the whole name as local name and splits nothing at the colon.
    XMLElement element("xs:element");
    EXPECT_EQ(element.localName(), "xs:element");
    EXPECT_EQ(element.prefix(), std::nullopt);

    auto renamed = sample();
    // setName changes only the name, so prefix and local name keep the values sample gave them.
    renamed->setName("xs:attribute");
    EXPECT_EQ(renamed->prefix(), "xs");
    EXPECT_EQ(renamed->localName(), "element");
}

TEST(XMLElement, ShiftOffsetsMovesOnlyOffsetsOfTheWholeSubtree) {
    auto child = XMLElement::make("c", StringDictionary{}, std::vector<XMLNode>{}, SourceRange{at(1, 9, 8), at(1, 13, 12)});
    auto parent = XMLElement::make("p", StringDictionary{}, std::vector<XMLNode>{XMLNode::text("t"), XMLNode::element(child)},
                                   SourceRange{at(1, 6, 5), at(2, 3, 20)});
    // Offsets 5 and 20 become 15 and 30, and the child's 8 and 12 become 18 and 22, while lines
    // and columns stay. Shifting by -10 restores them. The text child is left unchanged.
    parent->shiftOffsets(10);
    EXPECT_EQ(parent->range(), (SourceRange{at(1, 6, 15), at(2, 3, 30)}));
    EXPECT_EQ(child->range(), (SourceRange{at(1, 9, 18), at(1, 13, 22)}));
    EXPECT_EQ(parent->children()[0], XMLNode::text("t"));
    parent->shiftOffsets(-10);
    EXPECT_EQ(child->range(), (SourceRange{at(1, 9, 8), at(1, 13, 12)}));
}

TEST(XMLElement, ChildElementsAreTheSameObjectsInOrder) {
    // Children are the text at 0, the comment at 1, a at 2 and b at 3. childElements skips the
    // first two.
    auto root = XMLDOMParser::parse("<r>t<!--c--><a/><b/></r>").root;
    auto elements = root->childElements();
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[0].get(), root->children()[2].asElement());
    EXPECT_EQ(elements[1].get(), root->children()[3].asElement());
    // Setting an attribute through the returned pointer shows up in the tree, so these are the
    // tree's own elements, not copies.
    elements[1]->attributes().set("k", "v");
    EXPECT_EQ(*root->children()[3].asElement()->attribute("k"), "v");
}

TEST(XMLElement, DeepCopySharesNothing) {
    auto root = XMLDOMParser::parse("<r xmlns='urn:r'><a x='1'><?p d?></a></r>").root;
    auto copy = root->deepCopy();
    EXPECT_TRUE(*copy == *root);
    // Changing the copy's attribute leaves the original at 1.
    copy->childElements()[0]->attributes().set("x", "2");
    EXPECT_EQ(*root->childElements()[0]->attribute("x"), "1");
}

// A reference kept as written is part of the value: it tells "&x;" the reference from
// the same letters, as long as the value is the one it was marked on.
TEST(XMLElement, MarkedReferencesBelongToTheValueTheyWereMarkedOn) {
    // Marks take part in node equality, and an empty mark list equals no marks.
    EXPECT_NE(XMLNode::text("&x;", {0}), XMLNode::text("&x;"));
    EXPECT_EQ(XMLNode::text("&x;", {0}), XMLNode::text("&x;", {0}));
    EXPECT_EQ(XMLNode::text("a", {}), XMLNode::text("a"));

    auto marked = XMLElement::make("e", StringDictionary{{"a", "&x;"}, {"b", "&x;"}});
    auto plain = XMLElement::make("e", StringDictionary{{"a", "&x;"}, {"b", "&x;"}});
    marked->markAttributeReferences("a", {0});
    // Marking a missing attribute has no effect. b holds the same letters as a but was never
    // marked, so it stays plain.
    marked->markAttributeReferences("missing", {0});
    EXPECT_EQ(marked->attributeReferences("a"), ReferenceOffsets{0});
    EXPECT_TRUE(marked->attributeReferences("b").empty());
    EXPECT_FALSE(*marked == *plain);

    auto copy = marked->deepCopy();
    EXPECT_TRUE(*copy == *marked);
    // Marks hold only while the value equals the one they were marked on. Setting &y; hides them,
    // setting &x; back shows them again, and an empty mark list makes the copy equal to plain.
    copy->attributes().set("a", "&y;");
    EXPECT_TRUE(copy->attributeReferences("a").empty());
    EXPECT_EQ(marked->attributeReferences("a"), ReferenceOffsets{0}); // the original keeps its marks
    copy->attributes().set("a", "&x;");
    EXPECT_EQ(copy->attributeReferences("a"), ReferenceOffsets{0});
    copy->markAttributeReferences("a", {});
    EXPECT_TRUE(*copy == *plain);
}

TEST(XMLDocument, EqualityAndSharedRoots) {
    auto root = XMLDOMParser::parse("<r/>").root;
    XMLDocument plain(root);
    // standalone false and an absent standalone make different documents.
    XMLDocument standaloneFalse(root, std::nullopt, std::nullopt, false, {}, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_FALSE(plain == standaloneFalse);
    EXPECT_TRUE(plain == XMLDocument(XMLDOMParser::parse("<r/>").root));

    XMLDocument copy = plain;
    // Copying an XMLDocument shares the root, so an attribute set through plain appears in copy.
    plain.root->attributes().set("a", "1");
    EXPECT_EQ(*copy.root->attribute("a"), "1");
}

TEST(XMLDocument, TextOutsideTheRootTakesPartInEquality) {
    // Same length, so the root stands at the same place in both texts: only the
    // comment tells them apart, and a holder that kept the first would write it back.
    XMLDocument first = XMLDOMParser::parse("<!-- a --><r/>");
    XMLDocument second = XMLDOMParser::parse("<!-- b --><r/>");
    EXPECT_EQ(*first.root, *second.root);
    EXPECT_FALSE(first == second);
    EXPECT_FALSE(XMLDOMParser::parse("<r/><!-- a -->") == XMLDOMParser::parse("<r/><!-- b -->"));
    EXPECT_TRUE(first == XMLDOMParser::parse("<!-- a --><r/>"));
}
