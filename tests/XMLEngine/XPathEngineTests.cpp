/*
 * Checks the XPath engine's public entry point against small parsed documents. A helper runs one
 * evaluation and turns a thrown XPathEngineError into an optional value. Tests cover four things:
 * error mapping, each kind of result (node list, string, number, boolean), the document root as
 * the default context, and evaluation from a given context element.
 */
#include "XMLEngine/XPathEngine.h"

#include "XMLApiKit/XMLDOMParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace XMLEngine;
using XMLApiKit::XMLDOMParser;

namespace {

// Returns the error the evaluation threw, or nullopt if it returned normally. The result value is
// discarded, so this only tells whether and how evaluation failed.
std::optional<XPathEngineError> engineError(std::string_view expression, const XMLApiKit::XMLDocument& document) {
    try {
        XPathEngine::evaluate(expression, document);
    } catch (const XPathEngineError& error) {
        return error;
    }
    return std::nullopt;
}

} // namespace

TEST(XPathEngine, MapsTheEvaluatorsErrorsWithoutTheirPosition) {
    auto document = XMLDOMParser::parse("<r/>");
    using Kind = XPathEngineError::Kind;
    // Each row holds the input, the expected error and its expected description. Blank input
    // counts as empty, with an empty message and a bare kind name. The other kinds render as
    // kind("message").
    const std::tuple<std::string, XPathEngineError, std::string> cases[] = {
        {"", XPathEngineError(Kind::emptyExpression, ""), "emptyExpression"},
        {"  ", XPathEngineError(Kind::emptyExpression, ""), "emptyExpression"},
        {"a/", XPathEngineError(Kind::invalidSyntax, "XPath expression cannot end with '/' or '//'."),
         "invalidSyntax(\"XPath expression cannot end with '/' or '//'.\")"},
        {"a[last()]",
         XPathEngineError(Kind::unsupportedFeature,
                          "Supported predicates are [n], [@attr], [@attr='value'], [text()='value']."),
         "unsupportedFeature(\"Supported predicates are [n], [@attr], [@attr='value'], [text()='value'].\")"},
    };
    for (const auto& [expression, expected, description] : cases) {
        auto error = engineError(expression, document);
        ASSERT_TRUE(error.has_value()) << expression;
        // The expected errors are built from a kind and a message alone, so equality here also
        // shows that no evaluator position survives the mapping.
        EXPECT_EQ(*error, expected) << expression;
        EXPECT_EQ(error->description(), description);
    }
}

TEST(XPathEngine, MapsEachKindOfResult) {
    auto document = XMLDOMParser::parse("<r><a/><b/><a/></r>");
    // The two "a" children come back in document order, skipping the "b" between them, so the
    // expected list is children 0 and 2.
    auto nodes = XPathEngine::evaluate("a", document);
    ASSERT_EQ(nodes.kind(), XPathResult::Kind::nodes);
    auto children = document.root->childElements();
    EXPECT_EQ(nodes.elements(), (std::vector<XMLApiKit::XMLElementRef>{children[0], children[2]}));

    // A path that matches nothing still yields a node-kind result with an empty list, not an
    // error.
    auto nothing = XPathEngine::evaluate("/zzz", document);
    ASSERT_EQ(nothing.kind(), XPathResult::Kind::nodes);
    EXPECT_TRUE(nothing.elements().empty());

    // With no context given, name() reports "r", the document root. number('x') is NaN and
    // boolean() of an empty node set is false.
    EXPECT_EQ(XPathEngine::evaluate("name()", document).stringPayload(), "r");
    EXPECT_EQ(XPathEngine::evaluate("count(a)", document).numberPayload(), 2);
    EXPECT_TRUE(std::isnan(XPathEngine::evaluate("number('x')", document).numberPayload()));
    EXPECT_FALSE(XPathEngine::evaluate("boolean(zzz)", document).booleanPayload());
}

TEST(XPathEngine, EvaluatesFromAGivenContextElement) {
    auto document = XMLDOMParser::parse("<r><a><c/></a><c/></r>");
    auto a = document.root->childElements()[0];
    // A relative step from element a finds only a's own c, not the c that is a sibling of a.
    auto result = XPathEngine::evaluate("c", document, a);
    ASSERT_EQ(result.elements().size(), 1u);
    EXPECT_EQ(result.elements()[0], a->childElements()[0]);
    // The leading "//" restarts from the document, so both c elements count even with a as
    // context, giving 2.
    EXPECT_EQ(XPathEngine::evaluate("count(//c)", document, a).numberPayload(), 2);
}
