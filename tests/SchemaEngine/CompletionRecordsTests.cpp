/*
 * Tests the plain records that carry completion requests and proposals. For CompletionItem, each
 * item made gets its own id, so two items built from identical fields still differ, while a copy
 * equals its source and hashes like it. Every field also changes both equality and the hash. For
 * CompletionContext, Kind values compare by case and attribute name, and forEditingContext turns
 * what XMLContextDetector finds at the end of a text into the request providers receive, or into
 * nothing for close tags and comments.
 */
#include "SchemaEngine/CompletionContext.h"
#include "SchemaEngine/CompletionItem.h"
#include "SchemaEngine/XMLContextDetector.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace SchemaEngine;
using Kind = CompletionContext::Kind;

namespace {
// Builds an element proposal that inserts its label unchanged. The detail stays absent unless one
// is given, which matters to tests that pass the empty string instead.
CompletionItem element(std::string label, std::optional<std::string> detail = std::nullopt) {
    return {.label = label, .kind = CompletionItem::Kind::element, .insertText = label, .detail = std::move(detail)};
}
} // namespace

TEST(CompletionItem, ItemsMadeSeparatelyDifferAndCopiesAreEqual) {
    auto first = element("item", "xs:string");
    auto second = element("item", "xs:string");
    // Label and detail are identical, so the inequality here can only come from the id.
    EXPECT_NE(first.id, second.id);
    EXPECT_NE(first, second);
    auto copy = first;
    EXPECT_EQ(copy, first);
    EXPECT_EQ(std::hash<CompletionItem>{}(copy), std::hash<CompletionItem>{}(first));

    // Three inserts leave two entries because copy equals first and shares its hash.
    std::unordered_set<CompletionItem> set{first, second, copy};
    EXPECT_EQ(set.size(), 2u);
}

TEST(CompletionItem, EveryFieldTakesPartInEqualityAndHashing) {
    // The empty detail here is a present optional, so resetting it below gives a value that must
    // differ from base.
    const auto base = element("item", "");
    auto withAbsentDetail = base;
    withAbsentDetail.detail.reset(); // an absent detail is not the empty one
    auto withOtherKind = base;
    withOtherKind.kind = CompletionItem::Kind::snippet;
    auto withRequired = base;
    withRequired.requiredAttributes = {"id"};
    auto withDocumentation = base;
    withDocumentation.documentation = "";
    auto withInsertText = base;
    withInsertText.insertText = "item/";
    // Each variant differs from base in exactly one field, and each must change both == and the
    // hash. So every listed field has to be read by the hash as well as by the comparison.
    for (const auto* changed : {&withAbsentDetail, &withOtherKind, &withRequired, &withDocumentation, &withInsertText}) {
        EXPECT_NE(*changed, base);
        EXPECT_NE(std::hash<CompletionItem>{}(*changed), std::hash<CompletionItem>{}(base));
    }
}

TEST(CompletionContext, KindsCompareByCaseAndAttributeName) {
    EXPECT_EQ(Kind::attributeValue("a"), Kind::attributeValue("a"));
    EXPECT_NE(Kind::attributeValue("a"), Kind::attributeValue("b"));
    EXPECT_NE(Kind::attributeValue("a"), Kind::attributeName());
    EXPECT_NE(Kind::elementName(), Kind::text());
    // An attributeValue kind keeps the attribute name it was made with and hands it back here.
    EXPECT_EQ(Kind::attributeValue("lang").valueAttributeName(), "lang");
}

// What the detector finds becomes the request the providers get: the innermost open
// element is the parent of an element name, text content asks for element names, and
// nothing is asked in a close tag or a comment.
TEST(CompletionContext, RequestsFollowTheDetectedContext) {
    const XMLApiKit::StringDictionary namespaces{{"t", "urn:t"}};
    auto request = [&](std::string text) {
        // The cursor is placed at the very end, so each string below ends where the user is
        // typing.
        auto editing = XMLContextDetector::detectContext(text, static_cast<std::int64_t>(text.size()));
        return CompletionContext::forEditingContext(editing, namespaces, text);
    };

    // Because <a/> is self-closed and <b></b> is closed, both count as siblings under list, and
    // the unfinished "it" becomes the prefix. elementPath holds only the ancestors above the
    // parent, here just root.
    auto element = request("<root><list><a/><b></b><it");
    ASSERT_TRUE(element);
    EXPECT_EQ(element->kind, Kind::elementName());
    EXPECT_EQ(element->parentElementName, "list");
    EXPECT_EQ(element->elementPath, (std::vector<std::string>{"root"}));
    EXPECT_EQ(element->existingSiblings, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(element->prefix, "it");
    EXPECT_EQ(element->documentNamespaceDeclarations, namespaces);
    EXPECT_EQ(element->documentText, "<root><list><a/><b></b><it");

    // In text content the word typed so far is taken as an element-name prefix, with the enclosing
    // a as parent.
    auto text = request("<root><a>tex");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->kind, Kind::elementName());
    EXPECT_EQ(text->parentElementName, "a");
    EXPECT_EQ(text->prefix, "tex");

    // A lone "<" has no open element, so the parent is absent and the path is empty.
    auto topLevel = request("<");
    ASSERT_TRUE(topLevel);
    EXPECT_FALSE(topLevel->parentElementName);
    EXPECT_TRUE(topLevel->elementPath.empty());

    // Attributes already written on item are listed, and no siblings are gathered for an attribute
    // request.
    auto attribute = request("<root><item id='1' na");
    ASSERT_TRUE(attribute);
    EXPECT_EQ(attribute->kind, Kind::attributeName());
    EXPECT_EQ(attribute->parentElementName, "item");
    EXPECT_EQ(attribute->elementPath, (std::vector<std::string>{"root"}));
    EXPECT_EQ(attribute->existingAttributes, (std::vector<std::string>{"id"}));
    EXPECT_TRUE(attribute->existingSiblings.empty());

    // Inside an open quoted value, the kind carries the attribute's name and the characters typed
    // after the quote become the prefix.
    auto value = request("<root><item id='1' name='x");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->kind, Kind::attributeValue("name"));
    EXPECT_EQ(value->parentElementName, "item");
    EXPECT_EQ(value->prefix, "x");

    EXPECT_FALSE(request("<root><a>text</"));
    EXPECT_FALSE(request("<root><!-- note "));
}
