/*
 * Drives XPathEvaluator over documents parsed with XMLDOMParser and checks the node lists, typed
 * results and number text it produces. A shared Fixture parses one small tree and maps short names
 * to its elements, so expected node lists can be written as names. identities reduces the selected
 * references to raw pointers, so the results compare by identity and order. expectResult compares
 * a typed XPathResult by kind and payload, and treats NaN as matching NaN. Later tests cover the
 * context element, name matching without namespaces, string values, result equality, very deep
 * trees, nesting at the parser's bound, and the helpers xpathNumberText and readXPathNumber.
 */
#include "ParserTestSupport.h"

#include "XMLApiKit/XMLDOMParser.h"
#include "XMLApiKit/XPathEvaluator.h"
#include "XMLApiKit/XPathParser.h"
#include "XMLApiKit/XPathValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

using namespace XMLApiKit;

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// r(a, b, a(c "x")): the first a carries an id; no other text anywhere.
struct Fixture {
    XMLDocument document = XMLDOMParser::parse("<r><a id=\"1\"/><b/><a><c>x</c></a></r>");
    // This member is declared after document, so it is constructed from the already parsed tree;
    // reordering the members would hand it an unparsed document.
    XPathEvaluator evaluator{document};
    // Maps the short names used in the tables (r, a1, b, a2, c) to the fixture's elements.
    std::map<std::string, XMLElement*> named;

    Fixture() {
        auto& r = document.root;
        auto children = r->childElements();
        // The indices follow the document order of r's child elements: 0 is the first a, 1 is b,
        // and 2 is the second a, whose only child element is c.
        named = {{"r", r.get()}, {"a1", children[0].get()}, {"b", children[1].get()}, {"a2", children[2].get()},
                 {"c", children[2]->childElements()[0].get()}};
    }

    std::vector<XMLElement*> elements(const std::vector<std::string>& names) {
        std::vector<XMLElement*> result;
        // at throws for a name that is not in the map, so a typo in a table fails loudly instead
        // of adding a null.
        for (const auto& name : names) result.push_back(named.at(name));
        return result;
    }
};

std::vector<XMLElement*> identities(const std::vector<XMLElementRef>& elements) {
    std::vector<XMLElement*> result;
    // Each reference is reduced to its raw pointer, so comparisons check which elements came back
    // and in what order.
    for (const auto& element : elements) result.push_back(element.get());
    return result;
}

// Same kind and payload, with NaN equal to NaN so that a table can expect it.
void expectResult(const XPathResult& actual, const XPathResult& expected, const std::string& expression) {
    // ASSERT ends the helper when the kinds differ, since reading the payload of the wrong kind
    // would mean nothing.
    ASSERT_EQ(actual.kind(), expected.kind()) << expression;
    switch (expected.kind()) {
    // Node sets are compared by size only here; the selection tests check identities.
    case XPathResult::Kind::nodeSet: EXPECT_EQ(actual.elements().size(), expected.elements().size()) << expression; break;
    case XPathResult::Kind::string: EXPECT_EQ(actual.stringPayload(), expected.stringPayload()) << expression; break;
    case XPathResult::Kind::number:
        // NaN never equals itself, so a NaN expectation is checked with isnan instead.
        if (std::isnan(expected.numberPayload()))
            EXPECT_TRUE(std::isnan(actual.numberPayload())) << expression;
        else
            EXPECT_EQ(actual.numberPayload(), expected.numberPayload()) << expression;
        break;
    case XPathResult::Kind::boolean: EXPECT_EQ(actual.booleanPayload(), expected.booleanPayload()) << expression; break;
    }
}

} // namespace

TEST(XPathEvaluator, SelectsElementsByPathsAndPredicates) {
    Fixture f;
    // Relative paths start at the root element r, so "r" finds nothing (r has no r child) while
    // "a" finds both a children; "/a" finds nothing because the document's top element is r.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"/r", {"r"}},
        {"/a", {}},
        {"r", {}},
        {"a", {"a1", "a2"}},
        {"//*", {"r", "a1", "b", "a2", "c"}},
        {"//.", {"r", "a1", "b", "a2", "c"}},
        {"/.", {"r"}},
        {"//*//*", {"a1", "b", "a2", "c"}}, // c is reached from r and from a, and listed once
        {"//a[2]", {"a2"}},
        {"a[1]", {"a1"}},
        {"a[3]", {}},
        {"/r/*[3]", {"a2"}},
        {"*/c", {"c"}},
        {"//a//c", {"c"}},
        {"a/.", {"a1", "a2"}},
        {"a//.", {"a1", "a2"}},
        {"./a", {"a1", "a2"}},
        {"a[@id]", {"a1"}},
        {"a[@id='1']", {"a1"}},
        {"a[@id='2']", {}},
        {"a[text()='x']", {"a2"}},
        {"a[text()='']", {"a1"}},
        {"/r[text()='x']", {"r"}},
        {"//*[text()='x'][2]", {"a2"}}, // a predicate filters the whole list of its step
    };
    for (const auto& [expression, expected] : cases) {
        EXPECT_EQ(identities(f.evaluator.selectNodes(expression)), f.elements(expected)) << expression;
    }
}

TEST(XPathEvaluator, ListsTheResultsOfOuterElementsBeforeThoseOfNestedOnes) {
    // Two nested a elements make the difference between per-step order and document order visible.
    XMLDocument document = XMLDOMParser::parse("<r><a><x/><a><y/></a><z/></a></r>");
    XPathEvaluator evaluator(document);
    auto names = [&](std::string_view expression) {
        std::vector<std::string> result;
        for (const auto& element : evaluator.selectNodes(expression)) result.push_back(element->name());
        return result;
    };
    // The outer a's children x, a and z come first, then y from the inner a, so this result is not
    // in document order.
    EXPECT_EQ(names("//a/*"), (std::vector<std::string>{"x", "a", "z", "y"}));
    // With //, the outer a already reaches y through its descendants in document order, and the
    // inner a's y is not listed a second time.
    EXPECT_EQ(names("//a//*"), (std::vector<std::string>{"x", "a", "y", "z"}));
}

TEST(XPathEvaluator, EvaluatesFunctionsAndLiterals) {
    Fixture f;
    using R = XPathResult;
    // Each row evaluates one call or literal with r as the context.
    const std::pair<std::string, XPathResult> cases[] = {
        {"count(a)", R::number(2)},
        {"count('a')", R::number(0)},
        {"count(1)", R::number(0)},
        {"count()", R::number(0)},
        {"count(a, b)", R::number(2)},
        {"count(//*)", R::number(5)},
        {"count(count(a))", R::number(0)},
        {"string()", R::string("x")},
        {"string(b)", R::string("")},
        {"string(a)", R::string("")}, // the first a is empty
        {"string(2)", R::string("2")},
        {"string(0.5)", R::string("0.5")},
        {"string(-0)", R::string("0")},
        {"string(0.00001)", R::string("1e-05")},
        {"string(0.30000000000000004)", R::string("0.30000000000000004")},
        {"string(number('x'))", R::string("NaN")},
        {"string(true())", R::string("true")},
        {"number('12')", R::number(12)},
        {"number(' 12')", R::number(notANumber)},
        {"number('12 ')", R::number(notANumber)},
        {"number('1,5')", R::number(notANumber)},
        {"number()", R::number(notANumber)},
        {"number(c)", R::number(notANumber)},
        {"number(zzz)", R::number(notANumber)},
        {"number(false())", R::number(0)},
        {"number('0x1A')", R::number(26)},
        {"number('-inf')", R::number(-infinity)},
        {"boolean(0)", R::boolean(false)},
        {"boolean(-0)", R::boolean(false)},
        {"boolean(number('x'))", R::boolean(false)},
        {"boolean('false')", R::boolean(true)},
        {"boolean('')", R::boolean(false)},
        {"boolean(a)", R::boolean(true)},
        {"boolean(zzz)", R::boolean(false)},
        {"boolean()", R::boolean(false)},
        {"not()", R::boolean(true)},
        {"not(a)", R::boolean(false)},
        {"true(0)", R::boolean(true)},
        {"false()", R::boolean(false)},
        {"name()", R::string("r")},
        {"name(a)", R::string("a")},
        {"name(//c)", R::string("c")},
        {"name(zzz)", R::string("")},
        {"name('a')", R::string("")},
        {"concat('a', 'b')", R::string("")},
        {"Count(a)", R::string("")}, // names are case-sensitive
        {"string-length('abc')", R::number(3)},
        {"string-length()", R::number(1)},
        {"string-length('e\xCC\x81t\xC3\xA9')", R::number(3)}, // a combining accent joins its letter
        {"string-length(count(a))", R::number(1)},
        {"'text'", R::string("text")},
        {"-2.5", R::number(-2.5)},
    };
    // Worked rows: count(a, b) is 2, not 3, so only the first argument is counted, and the count
    // of anything other than a node set is 0. number() with no argument reads r's string value x
    // and gives NaN. number accepts no leading or trailing space, yet accepts hex text such as
    // 0x1A. An unknown name such as concat or Count yields an empty string rather than an error.
    for (const auto& [expression, expected] : cases) expectResult(f.evaluator.evaluate(expression), expected, expression);
}

TEST(XPathEvaluator, StartsRelativePathsAndFunctionsAtTheContextElement) {
    Fixture f;
    // Index 2 is the second a, whose first child element is c.
    XMLElementRef a2 = f.document.root->childElements()[2];
    XMLElementRef c = a2->childElements()[0];
    // The optional second argument is the context element, and relative paths start from it.
    EXPECT_EQ(identities(f.evaluator.selectNodes("c", a2)), f.elements({"c"}));
    EXPECT_EQ(identities(f.evaluator.selectNodes(".", c)), f.elements({"c"}));
    // An absolute path ignores the context and starts at the document.
    EXPECT_EQ(identities(f.evaluator.selectNodes("/r", c)), f.elements({"r"}));
    EXPECT_EQ(f.evaluator.evaluate("name()", c).stringPayload(), "c");
    // string() with no argument takes the context's string value, and a2 contains only c's text x.
    EXPECT_EQ(f.evaluator.evaluate("string()", a2).stringPayload(), "x");
    // selectNodes on an expression that is not a path returns an empty list rather than throwing.
    EXPECT_TRUE(f.evaluator.selectNodes("count(a)").empty());
    // A syntax error reaches the caller of evaluate as an XPathError.
    EXPECT_THROW(f.evaluator.evaluate("a/", c), XPathError);
}

TEST(XPathEvaluator, MatchesNamesAsWrittenWithoutNamespaces) {
    // Both prefixes bind the same URI, and the last e uses that URI as its default namespace, so
    // all three e elements share one namespace.
    XMLDocument document = XMLDOMParser::parse("<r xmlns:p='urn:x' xmlns:q='urn:x'><p:e/><q:e/><e xmlns='urn:x'/></r>");
    XPathEvaluator evaluator(document);
    auto children = document.root->childElements();
    // Only the element written as p:e matches; q:e is not treated as the same name.
    EXPECT_EQ(identities(evaluator.selectNodes("p:e")), (std::vector<XMLElement*>{children[0].get()}));
    // An unprefixed test matches only the unprefixed element, whatever namespace that element is
    // in.
    EXPECT_EQ(identities(evaluator.selectNodes("e")), (std::vector<XMLElement*>{children[2].get()}));
}

TEST(XPathEvaluator, StringValuesJoinTextAndCDataButNotCommentsOrInstructions) {
    XMLDocument document = XMLDOMParser::parse("<r>a<!--no--><![CDATA[<b>]]><?pi no?><s>c<t>d</t></s> e</r>");
    XPathEvaluator evaluator(document);
    // Text and CDATA from all descendants are joined in document order, and the comment and the
    // instruction add nothing.
    EXPECT_EQ(evaluator.evaluate("string()").stringPayload(), "a<b>cd e");
    // text()= compares against that same full string value, so a prefix of it or a string with one
    // extra character fails.
    EXPECT_EQ(evaluator.selectNodes("/r[text()='a<b>cd e']").size(), 1u);
    EXPECT_EQ(evaluator.selectNodes("/r[text()='a<b>cd']").size(), 0u);
    EXPECT_EQ(evaluator.selectNodes("/r[text()='a<b>cd e!']").size(), 0u);
}

TEST(XPathEvaluator, ComparesResultsByTreeEqualityAndNumbersByIEEE) {
    XMLDocument one = XMLDOMParser::parse("<r><a/></r>");
    XMLDocument two = XMLDOMParser::parse("<r><a/></r>");
    // Node-set results from two separate documents are equal when their trees are equal, not only
    // when they hold the same elements.
    EXPECT_EQ(XPathEvaluator(one).evaluate("a"), XPathEvaluator(two).evaluate("a"));
    // Number results follow IEEE comparison: NaN is unequal to itself, and zero equals negative
    // zero.
    EXPECT_FALSE(XPathResult::number(notANumber) == XPathResult::number(notANumber));
    EXPECT_EQ(XPathResult::number(0.0), XPathResult::number(-0.0));
    // Results of different kinds are unequal even when their text would match.
    EXPECT_FALSE(XPathResult::string("1") == XPathResult::number(1));
}

TEST(XPathEvaluator, WalksTreesDeeperThanAnyStack) {
    // This depth is large enough that one stack frame per level would be at risk; the test passes
    // only if parsing and evaluation both cope with it.
    constexpr int depth = 100000;
    XMLDocument document = XMLDOMParser::parse(vimbo_test::nested("d", depth, "x"));
    XPathEvaluator evaluator(document);
    EXPECT_EQ(evaluator.evaluate("count(//d)").numberPayload(), depth);
    // Every d except the outermost has a d ancestor, so //d//d finds depth minus one elements,
    // which is 99999.
    EXPECT_EQ(evaluator.evaluate("count(//d//d)").numberPayload(), depth - 1);
    EXPECT_EQ(evaluator.evaluate("string()").stringPayload(), "x");
    // The 100000th d in document order is the innermost one, whose string value x has length 1.
    EXPECT_EQ(evaluator.evaluate("string-length(//d[100000])").numberPayload(), 1);
}

TEST(XPathEvaluator, EvaluatesCallsNestedToTheParsersBound) {
    Fixture f;
    std::string expression;
    // Builds not(not(...not()...)) with exactly maximumNesting calls.
    for (int i = 0; i < XPathParser::maximumNesting; ++i) expression += "not(";
    expression += std::string(XPathParser::maximumNesting, ')');
    // not() on its own is true and each outer not flips it, so the result is true when the count
    // is odd: one call gives true, and two give false.
    EXPECT_EQ(f.evaluator.evaluate(expression).booleanPayload(), XPathParser::maximumNesting % 2 == 1);
}

TEST(XPathValues, WritesNumbersAsIntegersPlainDecimalsOrExponents) {
    // Integers print without a fraction and zero loses its sign. Plain decimals are used down to
    // 0.0001, and smaller magnitudes switch to exponent form.
    const std::pair<double, std::string> cases[] = {
        {3, "3"},
        {-12, "-12"},
        {-0.0, "0"},
        {0.5, "0.5"},
        {2.25, "2.25"},
        {0.1 + 0.2, "0.30000000000000004"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {2.5e-07, "2.5e-07"},
        {-123456789.125, "-123456789.125"},
        {-9223372036854775808.0, "-9223372036854775808"},
        {9223372036854775808.0, "9.223372036854776e+18"},
        {1e21, "1e+21"},
        {notANumber, "NaN"},
        {infinity, "Infinity"},
        {-infinity, "-Infinity"},
    };
    // Worked pair: -9223372036854775808 prints as an integer while +9223372036854775808 prints in
    // exponent form, which fits integers being printed as such only when they fit a signed 64-bit
    // value.
    for (const auto& [number, text] : cases) EXPECT_EQ(xpathNumberText(number), text) << text;
}

TEST(XPathValues, ReadsNumbersAsTheCLibraryDoesInTheCLocale) {
    // Hex, infinity words and overflow to infinity are accepted, as the C library converts them.
    // The whole text must be consumed, though, so leading whitespace (which strtod skips),
    // trailing characters, an embedded NUL and the empty string all give nullopt.
    const std::pair<std::string, std::optional<double>> cases[] = {
        {"12", 12},     {"-3.5", -3.5}, {"1e3", 1000},       {".5", 0.5},          {"0x1A", 26},
        {"+5", 5},      {"INF", infinity}, {"-Infinity", -infinity}, {"1e999", infinity},
        {"", std::nullopt},     {" 12", std::nullopt},  {"\v12", std::nullopt}, {"12 ", std::nullopt},
        {"1,5", std::nullopt},  {"12abc", std::nullopt}, {std::string("1\0" "2", 3), std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(readXPathNumber(text), expected) << text;
    // NaN can't be checked with == in the table, so the nan text is tested separately with isnan.
    auto readNaN = readXPathNumber("nan");
    ASSERT_TRUE(readNaN.has_value());
    EXPECT_TRUE(std::isnan(*readNaN));
}
