/*
 * Checks that random identifiers match the version 4 text form in uppercase hex and that 64 draws
 * never repeat. It also checks that fixed bytes print in grouped form and rebuild an equal value.
 */
#include "Platform/UUID.h"

#include <gtest/gtest.h>

#include <regex>
#include <unordered_set>

using Platform::UUID;

TEST(UUID, RandomIdentifiersAreVersion4AndDistinct) {
    const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::unordered_set<UUID> seen;
    for (int i = 0; i < 64; ++i) {
        UUID id = UUID::random();
        EXPECT_TRUE(std::regex_match(id.string(), form)) << id.string();
        EXPECT_TRUE(seen.insert(id).second);
    }
}

TEST(UUID, TextFormOfKnownBytes) {
    UUID id({0x12, 0x3e, 0x45, 0x67, 0xe8, 0x9b, 0x12, 0xd3, 0xa4, 0x56, 0x42, 0x66, 0x14, 0x17, 0x40, 0x00});
    EXPECT_EQ(id.string(), "123E4567-E89B-12D3-A456-426614174000");
    EXPECT_EQ(id, UUID(id.bytes()));
}
