/*
 * Tests base64 encoding with = padding and strict decoding: round trips from zero to four bytes
 * and a longer path, and rejection of missing or extra padding, whitespace, URL-safe letters and
 * padding in the middle.
 */
#include "Platform/Base64.h"

#include <gtest/gtest.h>

using namespace Platform;

TEST(Base64, EncodesWithPaddingAndDecodesBack) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {std::string("\0\xFF\xFE/", 4), "AP/+Lw=="},
        {"/Users/me/schemas", "L1VzZXJzL21lL3NjaGVtYXM="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base64Encode(c.bytes), c.text);
        EXPECT_EQ(base64Decode(c.text), c.bytes) << c.text;
    }
}

// Any departure from the strict form gives nullopt rather than a partial result.
TEST(Base64, RefusesAnythingButTheStrictForm) {
    for (const char* text : {"Zg=", "Zg", "Z===", "Zg==Zg==", "Zm9v\n", " Zm9v", "Zm-v", "Zm_v", "Z=g="})
        EXPECT_EQ(base64Decode(text), std::nullopt) << text;
}
