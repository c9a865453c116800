// Schema patterns tried through ICU must say what the schema validator says: each
// case is put to libxml2's own XML Schema regular expressions as well.
#include "XMLApiKit/XSDPatternSyntax.h"

#include "Platform/RegularExpression.h"

#include <libxml/xmlregexp.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

namespace Regex = Platform::RegularExpression;
using XMLApiKit::XSDPatternSyntax::toICU;

// Whether libxml2 takes the pattern, and whether it matches the whole value.
std::optional<bool> libxml2Matches(const std::string& pattern, const std::string& value) {
    xmlRegexpPtr expression = xmlRegexpCompile(reinterpret_cast<const xmlChar*>(pattern.c_str()));
    if (!expression) return std::nullopt;
    const int result = xmlRegexpExec(expression, reinterpret_cast<const xmlChar*>(value.c_str()));
    xmlRegFreeRegexp(expression);
    return result == 1;
}

std::optional<bool> ourMatches(const std::string& pattern, const std::string& value) {
    const auto expression = toICU(pattern);
    if (!expression) return std::nullopt;
    switch (Regex::matchWhole(*expression, value)) {
    case Regex::WholeMatch::match: return true;
    case Regex::WholeMatch::noMatch: return false;
    default: return std::nullopt;
    }
}

} // namespace

TEST(XSDPatternSyntax, AgreesWithTheSchemaValidatorsRegularExpressions) {
    struct Case {
        const char* pattern;
        const char* value;
        std::optional<bool> matches; // nothing: no schema pattern
    };
    const Case cases[] = {
        // Characters ICU would read as anchors.
        {"^\\d+$", "^12$", true},
        {"^\\d+$", "12", false},
        {"$[0-9]+", "$12", true},
        {"\\$", "$", std::nullopt}, // $ is no escapable character
        // Subtraction, not union.
        {"[a-z-[aeiou]]", "b", true},
        {"[a-z-[aeiou]]", "e", false},
        {"[a-z-[aeiou]]", "-", false},
        {"[^a-z-[xyz]]", "x", false},
        // The XML name classes.
        {"\\i\\c*", "abc", true},
        {"\\i\\c*", "a-b.c", true},
        {"\\i\\c*", "1abc", false},
        {"\\I", "1", true},
        {"\\C", "-", false},
        {"[\\i-[:]]\\c*", "x:y", true},
        {"[\\i-[:]]\\c*", ":y", false},
        // Blocks and categories.
        {"\\p{IsBasicLatin}+", "abc", true},
        {"\\p{IsBasicLatin}+", "ab\xc3\xa9", false},
        {"\\p{IsGreek}", "\xce\xb1", true},
        {"\\p{Lu}\\P{Lu}", "Ab", true},
        {"\\p{L}+", "\xe0\xb8\xaa\xe0\xb8\xa7\xe0\xb8\xb1\xe0\xb8\xaa\xe0\xb8\x94\xe0\xb8\xb5", false}, // Thai vowel marks are Mn
        {"[\\p{L}\\p{M}]+", "\xe0\xb8\xaa\xe0\xb8\xa7\xe0\xb8\xb1\xe0\xb8\xaa\xe0\xb8\x94\xe0\xb8\xb5", true},
        // The schema's own \s, \w and dot.
        {"\\s", "\xc2\xa0", false},
        {"a\\sb", "a\tb", true},
        {"\\w+", "a_b", false},
        {"\\w+", "a+b", true},
        {".", "\n", false},
        {".", "\xe2\x80\xa8", true},
        // Characters ICU's sets give a meaning of their own.
        {"[a&&b]+", "a&b", true},
        {"[:a]+", "a:a", true},
        {"[{}]+", "{}", true},
        {"[$^]+", "^$", true},
        {"[a-]+", "a-", true},
        {"[-a]+", "-a", true},
        // Quantifiers.
        {"a{2,3}", "aaa", true},
        {"a{2,}", "aaaa", true},
        {"(ab)?c", "c", true},
        // ICU's own constructs are no schema syntax.
        {"(?:a)", "a", std::nullopt},
        {"a*?", "a", std::nullopt},
        {"a++", "a", std::nullopt},
        {"\\bword", "word", std::nullopt},
        {"(a)\\1", "aa", std::nullopt},
        {"\\x41", "A", std::nullopt},
        {"\\Qa.b", "a.b", std::nullopt},
        {"a{,2}", "a", std::nullopt},
        {"[a", "a", std::nullopt},
        {"a]", "a]", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.value);
        EXPECT_EQ(libxml2Matches(c.pattern, c.value), c.matches) << "the case itself";
        EXPECT_EQ(ourMatches(c.pattern, c.value), c.matches);
    }
}

TEST(XSDPatternSyntax, TextThatIsNotUTF8OrNestedBeyondReasonIsNoPattern) {
    EXPECT_FALSE(toICU("a\xff"));
    auto nested = [](int depth) {
        std::string pattern;
        for (int i = 0; i < depth; ++i) pattern += i == 0 ? "[a-z" : "-[a-z";
        return pattern + std::string(static_cast<std::size_t>(depth), ']');
    };
    EXPECT_TRUE(toICU(nested(100)));
    EXPECT_FALSE(toICU(nested(1000000))) << "refused, not a stack overflow";
    EXPECT_EQ(toICU("\xe0\xb8\x81+"), std::optional<std::string>("\xe0\xb8\x81+"));
}
