/*
 * Checks XPathParser on its own: parseExpression either returns an XPathExpressionNode tree or
 * throws an XPathError, and the tests compare each outcome against an expected value. parseError
 * turns a throw into an optional so that tables can list errors, and small builders make the
 * expected errors and trees. Error positions are counted in Unicode scalars, not bytes. The tables
 * pin the exact message, the index, and the rule that text after a complete expression is refused.
 * A final test checks the bound on nested function calls.
 */
#include "XMLApiKit/XPathParser.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

using namespace XMLApiKit;

namespace XMLApiKit {
// Lets GoogleTest print a failing XPathError through its description.
inline void PrintTo(const XPathError& error, std::ostream* os) { *os << error.description(); }
} // namespace XMLApiKit

namespace {

std::optional<XPathError> parseError(std::string_view expression) {
    try {
        // Only the throw matters here; a successfully parsed tree is discarded.
        XPathParser(expression).parseExpression();
    } catch (const XPathError& error) {
        return error;
    }
    // nullopt means the expression parsed, which the error tables treat as a failure.
    return std::nullopt;
}

XPathError syntax(std::string message, std::size_t position) {
    return XPathError::invalidSyntax(std::move(message), position);
}

XPathError trailing(std::size_t position) {
    // Any expression that continues after a complete path, literal or call gets this one message,
    // at the index where the extra text starts.
    return XPathError::unsupportedFeature(
        "Only a path, a literal or a function call is supported; operators and text after the expression are not.",
        position);
}

const std::string supportedPredicates = "Supported predicates are [n], [@attr], [@attr='value'], [text()='value'].";

// Builders for expected expression trees.
XPathStep step(XPathAxis axis, std::string name, std::vector<XPathPredicate> predicates = {}) {
    // Builds a named node test; wildcard and self tests are built inline where a row needs them.
    return {axis, {XPathNodeTest::Kind::name, std::move(name)}, std::move(predicates)};
}
XPathStep child(std::string name, std::vector<XPathPredicate> predicates = {}) {
    return step(XPathAxis::child, std::move(name), std::move(predicates));
}
XPathExpressionNode path(bool isAbsolute, std::vector<XPathStep> steps) {
    return {XPathExpression{isAbsolute, std::move(steps)}};
}
XPathExpressionNode call(std::string name, std::vector<XPathExpressionNode> arguments = {}) {
    return {XPathFunctionCall{std::move(name), std::move(arguments)}};
}
XPathExpressionNode string(std::string value) { return {XPathStringLiteral{std::move(value)}}; }
XPathExpressionNode number(double value) { return {XPathNumberLiteral{value}}; }
// Only the position is filled; the attribute name and value fields stay empty.
XPathPredicate position(std::int64_t n) { return {XPathPredicate::Kind::position, n, {}, {}}; }

} // namespace

TEST(XPathParser, RejectsWhatItCannotReadWithTheMessageAndScalarIndex) {
    // Each row pins where its error points, usually at the first scalar that could not be read,
    // after skipped whitespace, as "a/ " at index 3 shows. ".." and "a/.." fail as a missing
    // separator because only a single . is read as a step.
    const std::pair<std::string, XPathError> cases[] = {
        {"", XPathError::emptyExpression()},
        {" \t\n\u00A0", XPathError::emptyExpression()},
        {"/", syntax("Expected a node or attribute name.", 1)},
        {"//", syntax("Expected a node or attribute name.", 2)},
        {"a/", syntax("XPath expression cannot end with '/' or '//'.", 2)},
        {"a/ ", syntax("XPath expression cannot end with '/' or '//'.", 3)},
        {"a//", syntax("XPath expression cannot end with '/' or '//'.", 3)},
        {"\xE6\x97\xA5/", syntax("XPath expression cannot end with '/' or '//'.", 2)}, // 4 bytes, 2 scalars
        {"a b", syntax("Expected '/' or '//' between XPath steps.", 2)},
        {"a | b", syntax("Expected '/' or '//' between XPath steps.", 2)},
        {"a = 'x'", syntax("Expected '/' or '//' between XPath steps.", 2)},
        {"..", syntax("Expected '/' or '//' between XPath steps.", 1)},
        {"a/..", syntax("Expected '/' or '//' between XPath steps.", 3)},
        {".5", syntax("Expected '/' or '//' between XPath steps.", 1)},
        {"a/text()", syntax("Expected '/' or '//' between XPath steps.", 6)},
        {"@id", syntax("Invalid name start character '@'.", 0)},
        {"a/@id", syntax("Invalid name start character '@'.", 2)},
        {"- 5", syntax("Invalid name start character '-'.", 0)},
        {"  \xE6\x97\xA5/\xF3\xB0\x80\x80", syntax("Invalid name start character '\xF3\xB0\x80\x80'.", 4)},
        {"'abc", syntax("Unterminated string literal.", 4)},
        {"count(", syntax("Expected ')' to close function call.", 6)},
        {"count(a b)", syntax("Expected '/' or '//' between XPath steps.", 8)},
        {"count(a,", syntax("Expected a node or attribute name.", 8)},
        {"f(,)", syntax("Invalid name start character ','.", 2)},
        {"a[last()]", XPathError::unsupportedFeature(supportedPredicates, 2)},
        {"a[position()=1]", XPathError::unsupportedFeature(supportedPredicates, 2)},
        {"a[-1]", XPathError::unsupportedFeature(supportedPredicates, 2)},
        {"a[ text ()='x']", XPathError::unsupportedFeature(supportedPredicates, 3)},
        {"a[", XPathError::unsupportedFeature(supportedPredicates, 2)},
        {"a[0]", syntax("Position predicate must be >= 1.", 2)},
        {"a[00]", syntax("Position predicate must be >= 1.", 2)},
        {"a[\u00BD]", syntax("Position predicate must be >= 1.", 2)},
        {"a[99999999999999999999]", syntax("Position predicate is too large.", 2)},
        {"a[1.5]", syntax("Expected ']' to close predicate.", 3)},
        {"a[1\u00BD]", syntax("Expected ']' to close predicate.", 3)},
        {"a[@id!='x']", syntax("Expected ']' to close predicate.", 5)},
        {"a[@n=5]", syntax("Expected a quoted string literal.", 5)},
        {"a[@n='5'", syntax("Expected ']' to close predicate.", 8)},
        {"a[text()'x']", syntax("Expected '=' after text().", 8)},
        {"\xEF\xBC\x91", syntax("Invalid number literal '\xEF\xBC\x91'.", 1)}, // fullwidth digit one
        {"-\u00BD", syntax("Invalid number literal '-\u00BD'.", 2)},
        {"a\xFF", syntax("XPath expression is not valid UTF-8.", 1)},
        // Whatever follows a complete expression is refused, never dropped.
        {"a)b", trailing(1)},
        {"1 + 2", trailing(2)},
        {"1e5", trailing(1)},
        {"'it''s'", trailing(4)},
        {"'a' = 'b'", trailing(4)},
        {"count(x) > 2", trailing(9)},
        {"count(//book) div 2", trailing(14)},
    };
    // Worked rows: "'it''s'" ends at the second quote, so a doubled quote is not an escape and the
    // error points at index 4. "1e5" reads 1 and refuses e5, so exponents are not part of a
    // literal. ".5" is read as the step . followed by 5.
    for (const auto& [expression, expected] : cases) {
        auto error = parseError(expression);
        ASSERT_TRUE(error.has_value()) << expression;
        // XPathError equality covers the kind, the message and the index together.
        EXPECT_EQ(*error, expected) << expression;
    }
}

TEST(XPathParser, DescribesErrorsWithTheirIndex) {
    // description puts the kind and the index before the message; an empty expression carries no
    // index.
    EXPECT_EQ(parseError("a/")->description(),
              "Invalid XPath syntax at index 2: XPath expression cannot end with '/' or '//'.");
    EXPECT_EQ(parseError("a[last()]")->description(), "Unsupported XPath feature at index 2: " + supportedPredicates);
    EXPECT_EQ(parseError("   ")->description(), "XPath expression cannot be empty.");
}

TEST(XPathParser, ReadsPathsCallsAndLiterals) {
    using Axis = XPathAxis;
    // Each row fixes the tree for one accepted form.
    const std::pair<std::string, XPathExpressionNode> cases[] = {
        {"  a", path(false, {child("a")})},
        {"/r", path(true, {child("r")})},
        {"//a/b//c", path(true, {step(Axis::descendantOrSelf, "a"), child("b"), step(Axis::descendant, "c")})},
        {"a / b", path(false, {child("a"), child("b")})},
        {"./*", path(false, {{Axis::child, {XPathNodeTest::Kind::selfNode, {}}, {}},
                             {Axis::child, {XPathNodeTest::Kind::wildcard, {}}, {}}})},
        {"child::a", path(false, {child("child::a")})},
        {"xs:element", path(false, {child("xs:element")})},
        {"a:", path(false, {child("a:")})},
        {"a[ 2 ]", path(false, {child("a", {position(2)})})},
        {"a [2]", path(false, {child("a", {position(2)})})},
        {"a[@id='x'][@n][text() = \"t\"]",
         path(false, {child("a", {{XPathPredicate::Kind::attributeEquals, 0, "id", "x"},
                                  {XPathPredicate::Kind::attributeExists, 0, "n", {}},
                                  {XPathPredicate::Kind::textEquals, 0, {}, "t"}})})},
        {"-5", number(-5)},
        {"-5.25", number(-5.25)},
        {"3.", number(3)},
        {"\"it's\"", string("it's")},
        {"'say \"hi\"'", string("say \"hi\"")},
        {"text()", call("text")},
        {"node ( )", call("node")},
        {"f()", call("f")},
        {"count(a, b)", call("count", {path(false, {child("a")}), path(false, {child("b")})})},
        {"f( 'a' , 1 , g( ) )", call("f", {string("a"), number(1), call("g")})},
    };
    // Notable rows: a leading // gives descendantOrSelf, but a later // gives descendant. child::a
    // and a: stay single names, so axis syntax is not read. "3." is the number 3, text() and
    // node() are plain calls, and whitespace is allowed around steps, predicates and call
    // parentheses.
    for (const auto& [expression, expected] : cases) {
        XPathExpressionNode parsed = XPathParser(expression).parseExpression();
        EXPECT_EQ(parsed, expected) << expression;
    }
}

TEST(XPathParser, BoundsTheNestingOfFunctionCalls) {
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += "f(";
        // nested(3) gives f(f(f())), three calls with the innermost one empty.
        return text + std::string(static_cast<std::size_t>(depth), ')');
    };
    // Exactly maximumNesting levels still parse.
    EXPECT_NO_THROW(XPathParser(nested(XPathParser::maximumNesting)).parseExpression());
    auto error = parseError(nested(XPathParser::maximumNesting + 1));
    ASSERT_TRUE(error.has_value());
    // Each level adds two characters, so the call one past the bound starts at index 2 *
    // maximumNesting: with a bound of 3, the fourth f is at index 6.
    EXPECT_EQ(*error, syntax("Function calls are nested too deeply.", 2 * XPathParser::maximumNesting));
}
