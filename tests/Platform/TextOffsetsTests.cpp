#include "Platform/TextOffsets.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Platform;

namespace {
// "a", "é" (2 bytes), "日" (3 bytes), an emoji (4 bytes, a surrogate pair), "b"
const std::string mixed = "a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80" "b";
} // namespace

struct OffsetCase {
    std::size_t byte, scalar, utf16;
};

TEST(TextOffsets, ConvertsEveryCharacterBoundaryInAllDirections) {
    const OffsetCase boundaries[] = {{0, 0, 0}, {1, 1, 1}, {3, 2, 2}, {6, 3, 3}, {10, 4, 5}, {11, 5, 6}};
    TextOffsets index(mixed);
    for (const auto& c : boundaries) {
        TextPosition expected{c.byte, c.scalar, c.utf16};
        EXPECT_EQ(TextOffsets::position(mixed, c.byte, TextUnit::byte), expected);
        EXPECT_EQ(TextOffsets::position(mixed, c.scalar, TextUnit::scalar), expected);
        EXPECT_EQ(TextOffsets::position(mixed, c.utf16, TextUnit::utf16), expected);
        EXPECT_EQ(index.position(c.byte, TextUnit::byte), expected);
        EXPECT_EQ(index.position(c.scalar, TextUnit::scalar), expected);
        EXPECT_EQ(index.position(c.utf16, TextUnit::utf16), expected);
    }
}

TEST(TextOffsets, OffsetsInsideACharacterMeanItsStartAndOffsetsPastTheEndClamp) {
    EXPECT_EQ(TextOffsets::convert(mixed, 2, TextUnit::byte, TextUnit::scalar), 1u);  // inside é
    EXPECT_EQ(TextOffsets::convert(mixed, 8, TextUnit::byte, TextUnit::utf16), 3u);   // inside the emoji
    EXPECT_EQ(TextOffsets::convert(mixed, 4, TextUnit::utf16, TextUnit::byte), 6u);   // between the surrogates
    EXPECT_EQ(TextOffsets::convert(mixed, 99, TextUnit::scalar, TextUnit::byte), mixed.size());
    TextOffsets index(mixed);
    EXPECT_EQ(index.convert(4, TextUnit::utf16, TextUnit::scalar), 3u);
    EXPECT_EQ(index.convert(99, TextUnit::utf16, TextUnit::scalar), 5u);
}

TEST(TextOffsets, CountsScalarsAndUTF16Units) {
    EXPECT_EQ(TextOffsets::scalarCount(mixed), 5u);
    EXPECT_EQ(TextOffsets::utf16Count(mixed), 6u);
    EXPECT_EQ(TextOffsets::scalarCount(""), 0u);
}

TEST(TextOffsets, IndexOverALongTextAgreesWithAWalkFromTheStart) {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += (i % 7 == 0) ? mixed : std::string("xyz\n");
    TextOffsets index(text);
    EXPECT_EQ(index.end().byte, text.size());
    for (std::size_t utf16 = 0; utf16 < index.end().utf16 + 3; utf16 += 97)
        EXPECT_EQ(index.position(utf16, TextUnit::utf16), TextOffsets::position(text, utf16, TextUnit::utf16)) << utf16;
    for (std::size_t byte = 0; byte < text.size(); byte += 89)
        EXPECT_EQ(index.position(byte, TextUnit::byte), TextOffsets::position(text, byte, TextUnit::byte)) << byte;
}

TEST(TextOffsets, WalksOverLongTextsAgreeWithACharacterByCharacterCount) {
    // Characters of every length at every alignment, so that characters straddle the
    // blocks a walk may skip at once.
    std::string text;
    for (int i = 0; i < 200; ++i) text += std::string(static_cast<std::size_t>(i % 5), 'x') + mixed;
    std::vector<TextPosition> boundaries;
    TextPosition at;
    for (std::size_t i = 0; i < text.size();) {
        boundaries.push_back(at);
        auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        i += length;
        at = {at.byte + length, at.scalar + 1, at.utf16 + (length == 4 ? 2 : 1)};
    }
    boundaries.push_back(at);
    for (const auto& expected : boundaries) {
        EXPECT_EQ(TextOffsets::position(text, expected.scalar, TextUnit::scalar), expected);
        EXPECT_EQ(TextOffsets::position(text, expected.utf16, TextUnit::utf16), expected);
        EXPECT_EQ(TextOffsets::position(text, expected.byte, TextUnit::byte), expected);
    }
    // Offsets inside a character still mean its start, wherever the walk skipped from.
    for (std::size_t i = 0; i + 1 < boundaries.size(); ++i) {
        for (std::size_t byte = boundaries[i].byte + 1; byte < boundaries[i + 1].byte; ++byte)
            EXPECT_EQ(TextOffsets::position(text, byte, TextUnit::byte), boundaries[i]) << byte;
        if (boundaries[i + 1].utf16 - boundaries[i].utf16 == 2) {
            EXPECT_EQ(TextOffsets::position(text, boundaries[i].utf16 + 1, TextUnit::utf16), boundaries[i]);
        }
    }
}
