#include "Platform/UTF8.h"

#include <gtest/gtest.h>

using namespace Platform;

struct UTF8Case {
    const char* name;
    std::string bytes;
    std::size_t firstInvalid; // UTF8::npos when valid
};

class UTF8Validation : public testing::TestWithParam<UTF8Case> {};

TEST_P(UTF8Validation, FindsTheFirstInvalidByte) {
    const auto& c = GetParam();
    EXPECT_EQ(UTF8::firstInvalidByte(c.bytes), c.firstInvalid) << c.name;
    EXPECT_EQ(UTF8::isValid(c.bytes), c.firstInvalid == UTF8::npos) << c.name;
    EXPECT_EQ(UTF8::decode(c.bytes).has_value(), c.firstInvalid == UTF8::npos) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UTF8Validation,
    testing::Values(
        UTF8Case{"empty", "", UTF8::npos},
        UTF8Case{"ascii longer than one word", "abcdefghijklmnopqrstuvwxyz", UTF8::npos},
        UTF8Case{"two, three and four bytes", "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80", UTF8::npos},
        UTF8Case{"largest scalar", "\xF4\x8F\xBF\xBF", UTF8::npos},
        UTF8Case{"last BMP scalar before surrogates", "\xED\x9F\xBF", UTF8::npos},
        UTF8Case{"overlong slash in two bytes", "ab\xC0\xAF", 2},
        UTF8Case{"overlong C1 lead", "\xC1\xBF", 0},
        UTF8Case{"overlong three bytes", "\xE0\x80\xAF", 0},
        UTF8Case{"overlong four bytes", "\xF0\x80\x80\xAF", 0},
        UTF8Case{"high surrogate", "x\xED\xA0\x80", 1},
        UTF8Case{"low surrogate", "\xED\xBF\xBF", 0},
        UTF8Case{"above U+10FFFF", "\xF4\x90\x80\x80", 0},
        UTF8Case{"F5 lead", "\xF5\x80\x80\x80", 0},
        UTF8Case{"stray continuation after a long ascii run", "0123456789\x80", 10},
        UTF8Case{"cut off at the end", "abc\xE6\x97", 3},
        UTF8Case{"continuation replaced by ascii", "\xE6x\xA5", 0}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(UTF8, EncodeAndDecodeRoundTripEveryLength) {
    std::u32string scalars = {U'a', U'\u00E9', U'\u65E5', U'\U0001F600', U'\U0010FFFF'};
    std::string bytes = UTF8::encode(scalars);
    EXPECT_EQ(bytes, "a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF");
    EXPECT_EQ(UTF8::decode(bytes), scalars);
}

TEST(UTF8, RepairedTextReplacesEachBadByteAndKeepsTheRest) {
    const std::pair<std::string, std::string> cases[] = {
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"caf\xE9", "caf\xEF\xBF\xBD"},
        {"\xE6\x97", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // cut off: each byte replaced
        {"a\xED\xA0\x80z", "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz"}, // a surrogate is not text
        {"", ""},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(UTF8::repaired(bytes), text);
        EXPECT_TRUE(UTF8::isValid(UTF8::repaired(bytes)));
    }
}
