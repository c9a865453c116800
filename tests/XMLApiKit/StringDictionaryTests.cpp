/*
 * Checks StringDictionary ordering, replacement of repeated keys, lookup, removal and equality.
 */
#include "XMLApiKit/StringDictionary.h"

#include <gtest/gtest.h>

using namespace XMLApiKit;

TEST(StringDictionary, KeepsKeysInCodePointOrderAndTheLastValueOfARepeatedKey) {
    // Keys sort by code point, so upper case comes before lower case and the multi-byte key comes
    // last. Of the two "b" entries, the later one, "4", stays.
    auto dictionary = StringDictionary::fromEntries({{"b", "1"}, {"\xC3\xA9", "2"}, {"B", "3"}, {"b", "4"}, {"a", "5"}});
    std::vector<std::string> keys;
    for (const auto& [key, value] : dictionary) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"B", "a", "b", "\xC3\xA9"}));
    EXPECT_EQ(*dictionary.find("b"), "4");
}

TEST(StringDictionary, SetFindEraseAndEquality) {
    StringDictionary dictionary;
    dictionary.set("x", "1");
    dictionary.set("a", "2");
    // Setting an existing key replaces its value without adding an entry, so the size stays 2.
    dictionary.set("x", "3");
    EXPECT_EQ(dictionary.size(), 2u);
    EXPECT_EQ(*dictionary.find("x"), "3");
    // find gives a pointer to the value, or nullptr when the key is absent.
    EXPECT_EQ(dictionary.find("y"), nullptr);
    EXPECT_EQ(dictionary, (StringDictionary{{"a", "2"}, {"x", "3"}}));
    // erase reports whether a key was removed, so a second erase of the same key returns false.
    EXPECT_TRUE(dictionary.erase("a"));
    EXPECT_FALSE(dictionary.erase("a"));
    EXPECT_EQ(dictionary, (StringDictionary{{"x", "3"}}));
}
