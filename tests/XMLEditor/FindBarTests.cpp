// The find bar over the text view: literal search with its options, wrapping at the
// ends, replacing one match and all of them, and the commands the view hands it.
#include "XMLEditor/FindBar.h"

#include "Support/EditorFixture.h"

#include <Qsci/qscicommandset.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace XMLEditor;

namespace {

FindBar& bar(EditorFixture& f) { return *f.view().findBar(); }

// Every selection that Find Next walks through from the start, until it comes back to
// the first one.
std::vector<TextRange> walk(EditorFixture& f, bool backwards = false) {
    std::vector<TextRange> seen;
    f.placeCaret(0);
    for (int step = 0; step < 10 && bar(f).findNext(backwards); ++step) {
        TextRange selected = f.view().selectedRange();
        if (!seen.empty() && selected == seen.front()) break;
        seen.push_back(selected);
    }
    return seen;
}

} // namespace

TEST(FindBar, OptionsDecideWhatMatchesAndTheSearchWrapsAround) {
    struct Case {
        const char* name;
        QString text;
        QString search;
        FindBar::Options options;
        std::vector<TextRange> expected;
    };
    const QString words = u"Item item ITEM items"_qs;
    const Case cases[] = {
        {"any case", words, u"item"_qs, {}, {{0, 4}, {5, 4}, {10, 4}, {15, 4}}},
        {"match case", words, u"item"_qs, {true, false}, {{5, 4}, {15, 4}}},
        {"whole words", words, u"item"_qs, {false, true}, {{0, 4}, {5, 4}, {10, 4}}},
        {"both", words, u"item"_qs, {true, true}, {{5, 4}}},
        // An underscore and a combining accent belong to the word they touch.
        {"word characters", u"my_item ite\u0301m item"_qs, u"item"_qs, {false, true}, {{14, 4}}},
        {"accent after", u"item\u0301 item"_qs, u"item"_qs, {false, true}, {{6, 4}}},
        // Offsets are UTF-16 units: the emoji before the match counts two.
        {"beyond the BMP", u"\U0001F600 <a>\U0001F600</a>"_qs, u"<a>"_qs, {}, {{3, 3}}},
        {"letters outside ASCII, any case", u"Ärger und ärger"_qs, u"ärger"_qs, {}, {{0, 5}, {10, 5}}},
        {"letters outside ASCII, match case", u"Ärger und ärger"_qs, u"ärger"_qs, {true, false}, {{10, 5}}},
    };
    for (const Case& c : cases) {
        EditorFixture f(c.text);
        bar(f).setSearchString(c.search);
        bar(f).setOptions(c.options);
        EXPECT_EQ(walk(f), c.expected) << c.name;
    }
}

TEST(FindBar, PreviousGoesBackAndWrapsToTheLastMatch) {
    EditorFixture f(u"<a/><a/><a/>"_qs);
    bar(f).setSearchString(u"<a/>"_qs);
    f.placeCaret(5); // inside the second
    ASSERT_TRUE(bar(f).findNext(true));
    EXPECT_EQ(f.view().selectedRange(), (TextRange{0, 4}));
    ASSERT_TRUE(bar(f).findNext(true));
    EXPECT_EQ(f.view().selectedRange(), (TextRange{8, 4}));
    ASSERT_TRUE(bar(f).findNext(true));
    EXPECT_EQ(f.view().selectedRange(), (TextRange{4, 4}));
}

TEST(FindBar, NothingFoundLeavesTheSelectionAndSaysSo) {
    EditorFixture f(u"<a>text</a>"_qs);
    f.view().selectAndShow(TextRange{3, 2});
    bar(f).setSearchString(u"missing"_qs);
    EXPECT_FALSE(bar(f).findNext());
    EXPECT_EQ(f.view().selectedRange(), (TextRange{3, 2}));
    EXPECT_EQ(bar(f).status(), u"Not found");
    EXPECT_EQ(bar(f).replaceAll(), 0);
    // An empty search string finds nothing rather than everything.
    bar(f).setSearchString({});
    EXPECT_FALSE(bar(f).findNext());
    EXPECT_EQ(bar(f).replaceAll(), 0);
    EXPECT_EQ(f.view().textContent(), u"<a>text</a>");
}

TEST(FindBar, ReplaceChangesOnlyASelectedMatchThenMovesToTheNext) {
    EditorFixture f(u"cat dog cat dog"_qs);
    bar(f).setSearchString(u"dog"_qs);
    bar(f).setReplacementString(u"bird"_qs);
    f.view().selectAndShow(TextRange{0, 3}); // "cat": no match, so nothing is replaced
    EXPECT_FALSE(bar(f).replace());
    EXPECT_EQ(f.view().textContent(), u"cat dog cat dog");
    EXPECT_EQ(f.view().selectedRange(), (TextRange{4, 3}));
    EXPECT_TRUE(bar(f).replace());
    EXPECT_EQ(f.view().textContent(), u"cat bird cat dog");
    EXPECT_EQ(f.view().selectedRange(), (TextRange{13, 3}));
    settle();
    // An edit of the user's, as typing is.
    EXPECT_EQ(f.state.text(), u"cat bird cat dog");
    EXPECT_TRUE(f.state.isDirty());
}

TEST(FindBar, ReplaceAllIsOneUndoStepAndNeverRunsAway) {
    EditorFixture f(u"<a>\n  <b>a</b>\n  <c>A</c>\n</a>\n"_qs);
    bar(f).setSearchString(u"a"_qs);
    // The replacement holds the search string: each match is replaced once.
    bar(f).setReplacementString(u"aa"_qs);
    bar(f).setOptions({true, false});
    EXPECT_EQ(bar(f).replaceAll(), 3);
    EXPECT_EQ(f.view().textContent(), u"<aa>\n  <b>aa</b>\n  <c>A</c>\n</aa>\n");
    EXPECT_EQ(bar(f).status(), u"3 replaced");
    settle();
    EXPECT_EQ(f.state.text(), u"<aa>\n  <b>aa</b>\n  <c>A</c>\n</aa>\n");

    f.view().undo();
    EXPECT_EQ(f.view().textContent(), u"<a>\n  <b>a</b>\n  <c>A</c>\n</a>\n");
    EXPECT_FALSE(f.canUndo());
    settle();
    EXPECT_EQ(f.state.text(), u"<a>\n  <b>a</b>\n  <c>A</c>\n</a>\n");
}

TEST(FindBar, TheViewHandsItsFindCommandsToTheBar) {
    EditorFixture f(u"<a>one two one</a>"_qs);
    FindBar& findBar = bar(f);
    EXPECT_FALSE(findBar.isVisible());

    // Find Next with nothing to look for asks for it.
    f.view().performFindPanelAction(FindBar::nextMatch);
    EXPECT_TRUE(findBar.isVisible());
    EXPECT_FALSE(findBar.isReplaceShown());
    findBar.dismiss();

    // Use Selection for Find takes the selection without showing the bar.
    f.view().selectAndShow(TextRange{3, 3});
    f.view().performFindPanelAction(FindBar::searchStringFromSelection);
    EXPECT_EQ(findBar.searchString(), u"one");
    EXPECT_FALSE(findBar.isVisible());
    f.view().performFindPanelAction(FindBar::nextMatch);
    EXPECT_EQ(f.view().selectedRange(), (TextRange{11, 3}));
    f.view().performFindPanelAction(FindBar::previousMatch);
    EXPECT_EQ(f.view().selectedRange(), (TextRange{3, 3}));

    f.view().performFindPanelAction(FindBar::showReplaceInterface);
    EXPECT_TRUE(findBar.isVisible());
    EXPECT_TRUE(findBar.isReplaceShown());
    auto* field = findBar.findChild<QLineEdit*>(QStringLiteral("findField"));
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->selectedText(), u"one"); // ready to be typed over

    // Escape closes the bar and gives the text back the keyboard.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(findBar.isVisible());
    EXPECT_TRUE(f.view().hasFocus());
    // A number that names no command does nothing.
    f.view().performFindPanelAction(99);
    EXPECT_FALSE(findBar.isVisible());
}

TEST(FindBar, ReturnInTheFieldsFindsAndReplaces) {
    EditorFixture f(u"x1 x2 x3"_qs);
    FindBar& findBar = bar(f);
    f.view().performFindPanelAction(FindBar::showReplaceInterface);
    auto* field = findBar.findChild<QLineEdit*>(QStringLiteral("findField"));
    auto* replacement = findBar.findChild<QLineEdit*>(QStringLiteral("replaceField"));
    QTest::keyClicks(field, QStringLiteral("x"));
    // Typing finds as it goes.
    EXPECT_EQ(f.view().selectedRange(), (TextRange{0, 1}));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(f.view().selectedRange(), (TextRange{3, 1}));
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(f.view().selectedRange(), (TextRange{0, 1}));
    QTest::keyClicks(replacement, QStringLiteral("y"));
    QTest::keyClick(replacement, Qt::Key_Return);
    EXPECT_EQ(f.view().textContent(), u"y1 x2 x3");
    EXPECT_EQ(f.view().selectedRange(), (TextRange{3, 1}));
}

TEST(XMLTextView, ReleasedKeysLeaveTheViewAndEveryOtherBindingStays) {
    EditorFixture f(u"<a/>"_qs);
    QsciCommandSet* commands = f.view().standardCommands();
    const int transpose = (Qt::CTRL | Qt::Key_T).toCombined();
    const int duplicate = (Qt::CTRL | Qt::Key_D).toCombined();
    const int deleteLine = (Qt::CTRL | Qt::SHIFT | Qt::Key_L).toCombined();
    ASSERT_TRUE(commands->boundTo(transpose));
    ASSERT_TRUE(commands->boundTo(deleteLine));
    ASSERT_TRUE(commands->boundTo(duplicate));
    f.view().releaseKeys({QKeySequence(u"Ctrl+T"_qs), QKeySequence(u"Ctrl+Shift+L"_qs), QKeySequence(u"Ctrl+K, Ctrl+D"_qs)});
    EXPECT_FALSE(commands->boundTo(transpose));
    EXPECT_FALSE(commands->boundTo(deleteLine));
    // A sequence of two keys is no single binding to give up.
    EXPECT_TRUE(commands->boundTo(duplicate));
}
