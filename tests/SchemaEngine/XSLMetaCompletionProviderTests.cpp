/*
 * Tests the completion provider for XSLT stylesheets, built with the prefix it puts before every
 * element label. Element proposals depend on the parent's local name, and a context with no parent
 * gets the root element. Attribute proposals put required ones first, order the rest by code point
 * and leave out attributes already present. Value proposals are looked up by attribute name alone.
 */
#include "SchemaEngine/XSLMetaCompletionProvider.h"

#include "CompletionTestSupport.h"

#include <gtest/gtest.h>

using namespace SchemaEngine;
using namespace CompletionTest;
using Kind = CompletionContext::Kind;

namespace {
// One provider is shared by all the tests, and every element label it proposes carries this
// prefix.
const XSLMetaCompletionProvider xsl("xsl");
}

TEST(XSLMetaCompletionProvider, TheRootProposalIsThePrefixedStylesheet) {
    // A context with no parent asks for the document's root element, so only the stylesheet
    // element is offered.
    auto items = ask(xsl, context(Kind::elementName()));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].label, "xsl:stylesheet");
    EXPECT_EQ(items[0].detail, "Root element");
    EXPECT_EQ(items[0].documentation, "Root element");
}

TEST(XSLMetaCompletionProvider, ChildElementsByTheParentsLocalName) {
    // stylesheet and transform share the same twelve top-level declarations, running from template
    // to attribute-set.
    for (const char* parent : {"xsl:stylesheet", "xsl:transform"}) {
        auto items = ask(xsl, context(Kind::elementName(), parent));
        ASSERT_EQ(items.size(), 12u) << parent;
        EXPECT_EQ(items.front().label, "xsl:template");
        EXPECT_EQ(items.back().label, "xsl:attribute-set");
        EXPECT_EQ(items.back().documentation, "Named attribute set");
    }
    // Templates, other instructions and literal result elements hold instructions.
    for (const char* parent : {"xsl:template", "xsl:apply-templates", "div"}) {
        auto items = labels(ask(xsl, context(Kind::elementName(), parent)));
        // Any parent not listed elsewhere, even a non-XSLT element such as div, falls to the
        // nineteen-instruction list, which never includes with-param.
        ASSERT_EQ(items.size(), 19u) << parent;
        EXPECT_EQ(items.front(), "xsl:apply-templates");
        EXPECT_EQ(items.back(), "xsl:fallback");
        EXPECT_EQ(std::count(items.begin(), items.end(), "xsl:with-param"), 0);
    }
    EXPECT_EQ(labels(ask(xsl, context(Kind::elementName(), "xsl:choose"))), (Labels{"xsl:when", "xsl:otherwise"}));
    EXPECT_EQ(labels(ask(xsl, context(Kind::elementName(), "xsl:attribute-set"))), Labels{"xsl:attribute"});
    // sort takes no child elements, so nothing is proposed.
    EXPECT_TRUE(ask(xsl, context(Kind::elementName(), "xsl:sort")).empty());
}

TEST(XSLMetaCompletionProvider, AttributeNamesRequiredFirstThenByCodePoint) {
    auto stylesheet = ask(xsl, context(Kind::attributeName(), "xsl:stylesheet"));
    // version is required and so leads; the rest follow by code point, which puts "xmlns:xsl" last
    // because 'x' sorts after 'e'. Its detail is the XSLT namespace name, and its insert text
    // leaves an empty value between the quotes.
    EXPECT_EQ(labels(stylesheet),
              (Labels{"version", "exclude-result-prefixes", "extension-element-prefixes", "xmlns:xsl"}));
    EXPECT_EQ(stylesheet[0].detail, "required");
    EXPECT_EQ(stylesheet[3].detail, "http://www.w3.org/1999/XSL/Transform");
    EXPECT_EQ(stylesheet[3].insertText, "xmlns:xsl=\"\"");

    auto withVersion = context(Kind::attributeName(), "xsl:transform");
    // An attribute already on the element is not proposed again.
    withVersion.existingAttributes = {"version"};
    EXPECT_EQ(labels(ask(xsl, withVersion)),
              (Labels{"exclude-result-prefixes", "extension-element-prefixes", "xmlns:xsl"}));

    auto decimalFormat = labels(ask(xsl, context(Kind::attributeName(), "xsl:decimal-format")));
    // Code-point order puts uppercase before lowercase and '-' (0x2D) before letters, so "NaN"
    // comes first and "per-mille" precedes "percent" because '-' sorts below 'c'.
    ASSERT_EQ(decimalFormat.size(), 11u);
    EXPECT_EQ(decimalFormat.front(), "NaN");
    EXPECT_LT(std::find(decimalFormat.begin(), decimalFormat.end(), "per-mille"),
              std::find(decimalFormat.begin(), decimalFormat.end(), "percent"));

    auto key = ask(xsl, context(Kind::attributeName(), "xsl:key"));
    EXPECT_EQ(labels(key), (Labels{"match", "name", "use"}));
    // For key every attribute is required, so the order is purely by code point, and each detail
    // joins "required" with the kind of value expected.
    EXPECT_EQ(details(key),
              (std::vector<std::optional<std::string>>{joined({"required", "pattern"}), joined({"required", "QName"}),
                                                       joined({"required", "XPath"})}));

    for (const char* parent : {"xsl:copy", "xsl:choose"})
        EXPECT_TRUE(ask(xsl, context(Kind::attributeName(), parent)).empty()) << parent;
    // With no parent element there is nothing to attach attributes to, so the list is empty.
    EXPECT_TRUE(ask(xsl, context(Kind::attributeName(), std::nullopt)).empty());
}

TEST(XSLMetaCompletionProvider, EnumeratedValuesWhateverTheElement) {
    struct Case {
        const char* parent;
        const char* attribute;
        Labels expected;
    };
    // Value lists are chosen by the attribute's name, so version gives the same two versions on
    // output as on stylesheet, while select, which takes an expression, has none.
    for (const auto& c : std::initializer_list<Case>{
             {"xsl:output", "method", {"xml", "html", "text"}},
             {"xsl:stylesheet", "version", {"1.0", "2.0"}},
             {"xsl:output", "version", {"1.0", "2.0"}},
             {"xsl:sort", "case-order", {"upper-first", "lower-first"}},
             {"xsl:message", "terminate", {"yes", "no"}},
             {"xsl:value-of", "select", {}},
         })
        EXPECT_EQ(labels(ask(xsl, context(Kind::attributeValue(c.attribute), c.parent))), c.expected) << c.attribute;
    // Text content gets no proposals.
    EXPECT_TRUE(ask(xsl, context(Kind::text(), "xsl:template")).empty());
}
