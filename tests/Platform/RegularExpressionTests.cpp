#include "Platform/RegularExpression.h"

#include <gtest/gtest.h>

#include <string>

using namespace Platform::RegularExpression;

TEST(RegularExpression, CompilesTellsValidFromInvalid) {
    EXPECT_TRUE(compiles("[A-Z]{2}[0-9]+"));
    EXPECT_TRUE(compiles(""));
    EXPECT_TRUE(compiles("\\p{L}+"));
    EXPECT_FALSE(compiles("(abc"));
    EXPECT_FALSE(compiles("[a-"));
    EXPECT_FALSE(compiles("a{2,1}"));
    EXPECT_FALSE(compiles(std::string("a\xFF", 2))); // not UTF-8
}

TEST(RegularExpression, MatchWholeWantsTheWholeValue) {
    struct Case {
        const char* pattern;
        const char* text;
        WholeMatch expected;
    };
    const Case cases[] = {
        {"a|b", "a", WholeMatch::match},
        {"a|b", "ab", WholeMatch::noMatch},        // each alternative must cover the value
        {"[0-9]+", "12", WholeMatch::match},
        {"[0-9]+", "12a", WholeMatch::noMatch},
        {"[0-9]+", "12\n", WholeMatch::noMatch},   // a final line break is part of the value
        {"\\Qa.b", "a.b", WholeMatch::match},       // quoting to the end stays inside the pattern
        {"\\Qa.b", "axb", WholeMatch::noMatch},
        {"x*", "", WholeMatch::match},
        {"caf\u00E9", "caf\u00E9", WholeMatch::match},
        {"(", "(", WholeMatch::invalidPattern},
        {"[0-9]+", "\xFF", WholeMatch::noMatch},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matchWhole(c.pattern, c.text), c.expected) << c.pattern << " on " << c.text;
}

TEST(RegularExpression, CatastrophicBacktrackingStopsAtTheTimeLimit) {
    const std::string sample(60, 'a');
    EXPECT_EQ(matchWhole("(a+)+b", sample), WholeMatch::timeLimitHit);
    EXPECT_EQ(matchWhole("(a|aa)*c", sample), WholeMatch::timeLimitHit);
    // The same patterns on values they settle quickly are answered.
    EXPECT_EQ(matchWhole("(a+)+b", "aab"), WholeMatch::match);
    EXPECT_EQ(matchWhole("(a+)+b", "aaa"), WholeMatch::noMatch);
    // A long value that needs no backtracking stays within the limit.
    EXPECT_EQ(matchWhole("[a-z]+( [a-z]+)*", std::string(32000, 'a')), WholeMatch::match);
}
