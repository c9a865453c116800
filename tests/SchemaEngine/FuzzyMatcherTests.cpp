#include "SchemaEngine/FuzzyMatcher.h"

#include "CompletionTestSupport.h"

#include <gtest/gtest.h>

using namespace SchemaEngine;
using namespace CompletionTest;

TEST(FuzzyMatcher, ScoresFollowTheMatchBonusesStreaksGapsAndLength) {
    struct Case {
        const char* query;
        const char* candidate;
        std::optional<int> score;
    };
    for (const auto& c : std::initializer_list<Case>{
             {"el", "element", 20},
             {"ct", "complexType", 11},
             {"st", "simpleType", 13},
             {"seq", "sequence", 30},
             {"xsl", "xsl:template", 28},
             {"t", "xsl:template", 3},
             {"ab", "ab", 21},
             {"tns", "targetNamespace", 9},
             {"mo", "minOccurs", 16},
             {"con", "simpleContent", 14},
             {"ss", "substitutionGroup", 8},
             {"el", "attribute", std::nullopt},
             {"abc", "ab", std::nullopt}, // the candidate is shorter than the query
             {"ss", "simpleContent", std::nullopt},
             {"a", "", std::nullopt},
             {"", "x", 1},
             {"", "", 1},
             {"az", "abbbbbbbbbbbbbbbbbbbbz", 1}, // the gap pushes it below 1; it is raised to 1
         })
        EXPECT_EQ(FuzzyMatcher::score(c.query, c.candidate), c.score) << c.query << " / " << c.candidate;
}

TEST(FuzzyMatcher, CaseIsIgnoredInBothDirectionsButCamelCaseIsTheCandidates) {
    EXPECT_EQ(FuzzyMatcher::score("CT", "complexType"), 11);
    EXPECT_EQ(FuzzyMatcher::score("ct", "COMPLEXTYPE"), FuzzyMatcher::score("ct", "complextype"));
    // Only the candidate's own lower-to-upper step earns the camel-case bonus.
    EXPECT_LT(*FuzzyMatcher::score("cT", "complextype"), *FuzzyMatcher::score("ct", "complexType"));
}

TEST(FuzzyMatcher, CharactersAreGraphemeClustersComparedByCanonicalEquivalenceAfterLowerCasing) {
    const std::string composed = "caf\u00E9";     // é as one scalar
    const std::string decomposed = "cafe\u0301"; // e followed by a combining acute
    EXPECT_EQ(FuzzyMatcher::score(composed, decomposed), FuzzyMatcher::score("cafe", "cafe"));
    EXPECT_EQ(FuzzyMatcher::score(decomposed, composed), FuzzyMatcher::score("cafe", "cafe"));
    EXPECT_EQ(FuzzyMatcher::score("CAF\u00C9", decomposed), FuzzyMatcher::score("cafe", "cafe"));
    // The accented letter is one character: a plain e does not match it.
    EXPECT_FALSE(FuzzyMatcher::score("cafe", decomposed));
    // Four characters in both, however many scalars: no length penalty, full streak.
    EXPECT_EQ(FuzzyMatcher::score("\u00E9t\u00E9s", "E\u0301te\u0301s"), FuzzyMatcher::score("etes", "etes"));
    // Full lower-casing: the capital I with a dot above lower-cases to i and a combining dot.
    EXPECT_EQ(FuzzyMatcher::score("i\u0307", "\u0130x"), FuzzyMatcher::score("i", "ix"));
    // An accented capital after a lower-case letter is a camel-case step.
    EXPECT_EQ(FuzzyMatcher::score("\u00E9", "x\u00C9"), FuzzyMatcher::score("e", "xE"));
}

TEST(FuzzyMatcher, RankingOrdersByScoreAndKeepsTheOrderOfEqualScores) {
    auto item = [](std::string label) {
        return CompletionItem{.label = label, .kind = CompletionItem::Kind::element, .insertText = label};
    };
    std::vector<CompletionItem> items{item("sequence"), item("simpleType"), item("schema"), item("attribute")};
    EXPECT_EQ(labels(FuzzyMatcher::rank(items, "s")), (Labels{"schema", "sequence", "simpleType"}));

    auto twin = item("schema");
    std::vector<CompletionItem> twins{items[2], twin};
    auto ranked = FuzzyMatcher::rank(twins, "sch");
    ASSERT_EQ(ranked.size(), 2u);
    EXPECT_EQ(ranked[0].id, items[2].id);
    EXPECT_EQ(ranked[1].id, twin.id);

    // An empty query keeps everything as it was, also what would match nothing.
    EXPECT_EQ(FuzzyMatcher::rank(items, ""), items);
}
