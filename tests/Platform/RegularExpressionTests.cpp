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

TEST(RegularExpression, PatternsTooLongToCompilePromptlyAreNotTried) {
    // Compiling (a){2} takes time that grows with the square of the pattern's length:
    // a hundred thousand characters of it took seconds before the length limit.
    std::string hostile;
    while (hostile.size() < 100000) hostile += "(a){2}";
    EXPECT_EQ(compile(hostile), Compilation::tooLong);
    EXPECT_FALSE(compiles(hostile));
    EXPECT_EQ(matchWhole(hostile, "aa"), WholeMatch::patternTooLong);

    // The limit counts UTF-16 code units, not bytes: Thai letters take three bytes each.
    const std::string koKai = "\xE0\xB8\x81"; // U+0E01
    std::string letters;
    for (int i = 0; i < checkedLengthLimit; ++i) letters += koKai;
    EXPECT_EQ(compile(letters), Compilation::valid);
    EXPECT_EQ(matchWhole(letters, letters), WholeMatch::match);
    EXPECT_EQ(compile(letters + koKai), Compilation::tooLong);
}
