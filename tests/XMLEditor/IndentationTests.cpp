#include "XMLEditor/IndentDetector.h"
#include "XMLEditor/LineNavigation.h"

#include <gtest/gtest.h>

using namespace XMLEditor;

TEST(IndentDetector, GuessesTheDocumentsIndentation) {
    struct Case {
        const char16_t* text;
        std::optional<IndentStyle> expected;
    };
    const Case cases[] = {
        {u"<a>\n  <b>\n    <c>\n      <d/>", IndentStyle::spaces(2)},
        {u"<a>\n    <b>\n<c>\n        <d/>", IndentStyle::spaces(4)},
        {u"<a>\n   <b>", IndentStyle::spaces(3)},
        {u"<a>\n\t<b>\n\t<c>\n\t<d>\n  <e>\n    <f>", IndentStyle::tabs()},
        {u"<a>\n\t<b>\n  <e>\n    <f>", IndentStyle::spaces(2)},
        {u"<a>\n<b>\n\n<c>", std::nullopt},
        {u"", std::nullopt},
        {u"<a>\n  <b>\n    <c>\n  <d>\n    <e>", IndentStyle::spaces(2)},
        {u"<a>\r\n    <b>\r\n        <c>\r\n", IndentStyle::spaces(4)},
        {u"<a>\n  <b>\n     <c>\n  <d>\n     <e>\n", IndentStyle::spaces(3)}, // 2 once, 3 twice: gcd 1, most often 3
        // Jumps deeper than any indent step are no step.
        {u"<a>\n                                        <b/>\n<c>\n                                                  <d/>", std::nullopt},
        {u"<a>\n  <b>\n                                    <c/>\n    <d>", IndentStyle::spaces(2)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IndentDetector::detectIndentStyle(QString::fromUtf16(c.text)), c.expected)
            << QString::fromUtf16(c.text).toStdString();
}

TEST(IndentStyle, DerivedValues) {
    EXPECT_EQ(IndentStyle::tabs().indentString(), u"\t");
    EXPECT_EQ(IndentStyle::tabs().indentWidth(), 4);
    EXPECT_EQ(IndentStyle::spaces(3).indentString(), u"   ");
    EXPECT_EQ(IndentStyle::spaces(3).indentWidth(), 3);
}

TEST(LineNavigation, LineAndColumnOfAnOffset) {
    struct Case {
        const char16_t* text;
        qsizetype offset;
        CursorPosition expected;
    };
    const Case cases[] = {
        {u"ab\ncd", 5, {2, 3}}, {u"", 3, {1, 1}},      {u"ab\ncd", -2, {1, 1}}, {u"ab\ncd", 3, {2, 1}},
        {u"ab\ncd", 99, {2, 3}}, {u"a\r\nb", 3, {2, 1}}, {u"\U0001F600x", 3, {1, 4}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LineNavigation::lineAndColumn(c.offset, QString::fromUtf16(c.text)), c.expected) << c.offset;
}

TEST(LineNavigation, GoToLineTargets) {
    const QString text = u"first\nab\nthird line\nlast"_qs;
    struct Case {
        qint64 line;
        std::optional<qint64> column;
        qsizetype expected;
    };
    const Case cases[] = {
        {1, std::nullopt, 0}, {2, 1, 6}, {2, 2, 7}, {2, 5, 8}, // column past the end stops at the line's end
        {3, 5, 13},           {0, std::nullopt, 20},           {9, std::nullopt, 20}, {9, 3, 22}, {4, 99, 24},
    };
    for (const auto& c : cases) EXPECT_EQ(LineNavigation::offsetForLine(text, c.line, c.column), c.expected) << c.line;
}

TEST(LineNavigation, BlockShiftTouchesTheSelectedLines) {
    const QString text = u"<a>\n  <b/>\n\t<c/>\n</a>"_qs;
    // A selection over parts of lines 1 to 3 indents all three, selected from the first line's start.
    auto shifted = LineNavigation::shiftLines(text, TextRange{2, 10}, u"    ", true);
    ASSERT_TRUE(shifted);
    EXPECT_EQ(shifted->text, u"    <a>\n      <b/>\n    \t<c/>\n</a>");
    EXPECT_EQ(shifted->selection, (TextRange{0, 12 + 12}));

    // Outdenting: a full unit goes, a tab goes, a shorter run of spaces stays.
    shifted = LineNavigation::shiftLines(text, TextRange{5, 8}, u"    ", false);
    ASSERT_TRUE(shifted);
    EXPECT_EQ(shifted->text, u"<a>\n  <b/>\n<c/>\n</a>");
    shifted = LineNavigation::shiftLines(text, TextRange{5, 0}, u"  ", false);
    EXPECT_EQ(shifted->text, u"<a>\n<b/>\n\t<c/>\n</a>");

    // A selection that ends at a line's start leaves that line alone, and so does a
    // caret at the very start of a line; a caret inside a line shifts it.
    shifted = LineNavigation::shiftLines(text, TextRange{0, 4}, u"  ", true);
    EXPECT_EQ(shifted->text, u"  <a>\n  <b/>\n\t<c/>\n</a>");
    EXPECT_FALSE(LineNavigation::shiftLines(text, TextRange{4, 0}, u"  ", true));
    EXPECT_EQ(LineNavigation::shiftLines(text, TextRange{5, 0}, u"  ", true)->text, u"<a>\n    <b/>\n\t<c/>\n</a>");
    EXPECT_FALSE(LineNavigation::shiftLines(u"", TextRange{0, 0}, u"  ", true));
}
