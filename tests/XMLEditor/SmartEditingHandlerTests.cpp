/*
 * Tests the handler that takes a typed string, the whole text and the caret offset, and returns
 * either a text to insert with a caret offset inside it, or nullopt to let the character through.
 * The cases cover closing tags after ">", end tags after "</", paired quotes, and indentation
 * after line feeds; the second test switches rules off.
 */
#include "XMLEditor/SmartEditingHandler.h"

#include <gtest/gtest.h>

using namespace XMLEditor;

TEST(SmartEditingHandler, TypedCharactersBeforeTheCaret) {
    struct Case {
        const char16_t* typed;
        const char16_t* before; // the text before the caret; the caret is at its end
        const char16_t* after;  // text after the caret
        std::optional<SmartEditResult> expected;
    };
    // The caret counts from the start of the returned text. For example, ">" after "<item" gives
    // "></item>" with caret 1, just after the ">".
    auto result = [](const char16_t* text, qsizetype caret) { return SmartEditResult{QString::fromUtf16(text), caret}; };
    // A line feed between "    <a>" and "</a>" gives "\n      \n    " with caret 7: one line feed
    // plus six spaces puts the caret at the end of the new middle line, one two-space unit deeper
    // than the tag's line.
    const Case cases[] = {
        {u">", u"<item", u"", result(u"></item>", 1)},
        {u">", u"<xs:element name='a'", u"", result(u"></xs:element>", 1)},
        {u">", u"<br/", u"", std::nullopt},
        {u">", u"<!-- note --", u"", std::nullopt},
        {u">", u"<?xml version='1.0'?", u"", std::nullopt},
        {u">", u"</item", u"", std::nullopt},
        {u">", u"<", u"", std::nullopt},
        {u">", u"<item title='a>b'", u"", std::nullopt},
        {u">", u"no tag", u"", std::nullopt},
        {u"/", u"<a>\n<b>\n<", u"", result(u"/b>", 3)},
        {u"/", u"<a>\n<b>\n</b>\n<", u"", result(u"/a>", 3)},
        {u"/", u"<a><b/><", u"", result(u"/a>", 3)},
        {u"/", u"<item path='a/b'><", u"", std::nullopt},
        {u"/", u"<", u"", std::nullopt},
        {u"/", u"<a><!-- <b> --><", u"", result(u"/a>", 3)},
        {u"\"", u"<a href=", u"", result(u"\"\"", 1)},
        {u"\"", u"<a href= ", u"", result(u"\"\"", 1)},
        {u"\"", u"<a href=\"", u"", result(u"\"\"", 1)},
        {u"\"", u"<a href=", u"\"", std::nullopt},
        {u"\"", u"<a href", u"", std::nullopt},
        {u"\"", u"", u"", std::nullopt},
        {u"\n", u"    <a>", u"</a>", result(u"\n      \n    ", 7)},
        {u"\n", u"    <a>", u"", result(u"\n    ", 5)},
        {u"\n", u"  <a>\n", u"", result(u"\n  ", 3)},
        {u"\n", u"<a>", u"", std::nullopt},
        {u"\n", u"", u"", std::nullopt},
        {u"\n", u"<a>", u"</a>", result(u"\n  \n", 3)},
        {u"\n", u"  <a\n    b=\">\">", u"</a>", result(u"\n    \n  ", 5)},
        {u"x", u"<a", u"", std::nullopt},
        {u"\r\n", u"  <a>", u"", std::nullopt},
    };
    SmartEditingHandler handler;
    for (const auto& c : cases) {
        QString before = QString::fromUtf16(c.before);
        // The caret sits at before.size(), so the after text is what lies to its right.
        QString text = before + QString::fromUtf16(c.after);
        EXPECT_EQ(handler.handleTypedText(QString::fromUtf16(c.typed), text, before.size()), c.expected)
            << QString::fromUtf16(c.typed).toStdString() << " after " << before.toStdString();
    }
}

TEST(SmartEditingHandler, SwitchedOffRulesLetTheCharacterThrough) {
    SmartEditingHandler handler;
    handler.isAutoCloseEnabled = false;
    handler.isSmartQuotesEnabled = false;
    // With a tab as the indent unit, a line feed between "<a>" and "</a>" gives "\n\t\n" with
    // caret 2.
    handler.indentUnit = u"\t"_qs;
    EXPECT_EQ(handler.handleTypedText(u">", u"<item", 5), std::nullopt);
    EXPECT_EQ(handler.handleTypedText(u"/", u"<a><", 4), std::nullopt);
    EXPECT_EQ(handler.handleTypedText(u"\"", u"<a b=", 5), std::nullopt);
    // Line feeds keep their indentation in every mode.
    EXPECT_EQ(handler.handleTypedText(u"\n", u"<a></a>", 3), (SmartEditResult{u"\n\t\n"_qs, 2}));
}
