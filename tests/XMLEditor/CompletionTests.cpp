/*
 * Drives XML completion through the editor. FakeCompletionDelegate stands in for the host's
 * provider, and CompletionFixture installs it on the state and calls settle after each typed key.
 * The tests check when the host is asked, what the CompletionWindow lists, and how an accepted
 * proposal changes the text, caret and undo history. Replies can be held in pendingReply and
 * delivered by hand, to test answers that arrive after the text moved on or the view was hidden.
 * The CompletionWindow tests check row layout against CompletionRowView constants and against
 * pixels grabbed from the open popup.
 */
#include "XMLEditor/CompletionWindow.h"
#include "XMLEditor/XMLEditorModule.h"

#include "Support/EditorFixture.h"

#include <QImage>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

using namespace XMLEditor;

namespace {

// The host's completion provider, answering at once with a fixed list (or later, by
// hand) and recording what it was asked.
struct FakeCompletionDelegate : EditorCompletionDelegate {
    QList<EditorCompletionItem> proposals;
    // When true, the reply callback is stored in pendingReply instead of being called, so the test
    // decides when the answer arrives.
    bool answersLater = false;
    // Counts requests; lastCaret and lastText hold the caret and full text of the latest one.
    int calls = 0;
    qsizetype lastCaret = -1;
    QString lastText;
    std::function<void(QList<EditorCompletionItem>)> pendingReply;

    // Records the request, then either answers at once with proposals or keeps the callback. A
    // later request overwrites any reply still held.
    void completionItems(qsizetype caret, const QString& text,
                         std::function<void(QList<EditorCompletionItem>)> reply) override {
        ++calls;
        lastCaret = caret;
        lastText = text;
        if (answersLater) pendingReply = std::move(reply);
        else reply(proposals);
    }
};

// Fills label, insertText and the optional detail and symbol name, and leaves the last two fields
// empty.
EditorCompletionItem proposal(const QString& label, const QString& insertText, std::optional<QString> detail = {},
                              std::optional<QString> symbolName = {}) {
    return EditorCompletionItem{label, insertText, std::move(detail), std::move(symbolName), std::nullopt, {}};
}

struct CompletionFixture : EditorFixture {
    std::shared_ptr<FakeCompletionDelegate> delegate = std::make_shared<FakeCompletionDelegate>();

    // Installs the delegate and settles before any test step, so the first keystroke already finds
    // a provider.
    explicit CompletionFixture(const QString& text, EditorConfiguration configuration = {})
        : EditorFixture(text, configuration) {
        state.setCompletionDelegate(delegate);
        settle();
    }
    // Settling after every key lets replies and window updates finish before the next check.
    void type(char character) {
        QTest::keyClick(&view(), character);
        settle();
    }
    bool isOpen() { return view().isCompletionWindowVisible(); }
    QStringList shownLabels() {
        QStringList labels;
        for (const auto& item : view().completionWindow()->items()) labels << item.item().label;
        return labels;
    }
};

} // namespace

TEST(Completion, LessThanAsksTheHostOnceAndALetterWithTheWindowClosedDoesNot) {
    CompletionFixture f(u"<root>\n</root>"_qs);
    f.delegate->proposals = {proposal(u"note"_qs, u"note></note>"_qs), proposal(u"item"_qs, u"item></item>"_qs)};
    // Caret 6 is right after "<root>". Typing 'a' there with the window closed asks the host
    // nothing.
    f.placeCaret(6);
    f.type('a');
    EXPECT_EQ(f.delegate->calls, 0);
    EXPECT_FALSE(f.isOpen());

    f.type('<');
    EXPECT_EQ(f.delegate->calls, 1);
    // After '<' the caret is at 8, past both typed characters, and the delegate receives the whole
    // text including them.
    EXPECT_EQ(f.delegate->lastCaret, 8);
    EXPECT_EQ(f.delegate->lastText, u"<root>a<\n</root>");
    ASSERT_TRUE(f.isOpen());
    EXPECT_EQ(f.shownLabels(), (QStringList{u"note"_qs, u"item"_qs}));

    // With the window open each further letter asks again, for the longer prefix.
    f.type('n');
    EXPECT_EQ(f.delegate->calls, 2);
    // The request after 'n' carries the caret one further, at 9.
    EXPECT_EQ(f.delegate->lastCaret, 9);
}

TEST(Completion, NothingIsOfferedInsideACommentOrCDATA) {
    const char* texts[] = {"<r><!-- x  --></r>", "<r><![CDATA[ x  ]]></r>", "<r><?pi x  ?></r>"};
    for (const char* text : texts) {
        QString source = QString::fromUtf8(text);
        CompletionFixture f(source);
        f.delegate->proposals = {proposal(u"note"_qs, u"note></note>"_qs)};
        // The caret goes just past " x ", inside the comment, CDATA section or processing
        // instruction. Neither '<' nor a space typed there asks the host or opens the window.
        f.placeCaret(source.indexOf(u" x ") + 3);
        f.type('<');
        f.type(' ');
        EXPECT_EQ(f.delegate->calls, 0) << text;
        EXPECT_FALSE(f.isOpen()) << text;
    }
}

// With autoInsertSingleCompletion on, the only proposal's insert text goes in right after the
// typed '<' and no window opens. With it off, the window opens and the text keeps just the '<'. In
// both cases the state text follows the view.
TEST(Completion, ASingleProposalGoesInAtOnceWhenTheSettingSaysSo) {
    for (bool autoInsert : {true, false}) {
        EditorConfiguration configuration;
        configuration.autoInsertSingleCompletion = autoInsert;
        CompletionFixture f(u"<root></root>"_qs, configuration);
        f.delegate->proposals = {proposal(u"note"_qs, u"note></note>"_qs)};
        f.placeCaret(6);
        f.type('<');
        EXPECT_EQ(f.isOpen(), !autoInsert);
        EXPECT_EQ(f.view().textContent(), autoInsert ? u"<root><note></note></root>" : u"<root><</root>");
        EXPECT_EQ(f.state.text(), f.view().textContent());
    }
}

TEST(Completion, AnAnswerForTextThatHasMovedOnIsNotInsertedByItself) {
    CompletionFixture f(u"<root></root>"_qs);
    f.delegate->proposals = {proposal(u"note"_qs, u"note></note>"_qs)};
    f.delegate->answersLater = true;
    f.placeCaret(6);
    f.type('<');
    f.type('x'); // typed while the host is still working
    ASSERT_TRUE(f.delegate->pendingReply);
    f.delegate->pendingReply(f.delegate->proposals);
    settle();
    // The reply answers a request made before 'x' was typed, so it inserts nothing and the typed x
    // stays.
    EXPECT_EQ(f.view().textContent(), u"<root><x</root>");
}

// The editor was hidden (its tab switched to the composer) before the host answered:
// nothing goes into text nobody sees, and no window opens.
TEST(Completion, AnAnswerForAHiddenEditorInsertsNothing) {
    CompletionFixture f(u"<root></root>"_qs);
    f.delegate->proposals = {proposal(u"note"_qs, u"note></note>"_qs)};
    f.delegate->answersLater = true;
    f.placeCaret(6);
    f.type('<');
    ASSERT_TRUE(f.delegate->pendingReply);
    f.controller.view()->hide();
    settle();
    f.delegate->pendingReply(f.delegate->proposals);
    settle();
    EXPECT_EQ(f.view().textContent(), u"<root><</root>");
    EXPECT_EQ(f.state.text(), u"<root><</root>");
    EXPECT_FALSE(f.isOpen());
}

// Each case replaces the word before the caret. In "<a i" with caret 4, "i" becomes id="" and the
// caret lands at 7, between the quotes. In "<root> " with caret 7, the element takes offsets 7 to
// 20 and the caret stops at 13, before "</note>". In the attribute value, "tr" at 6 to 8 becomes
// "true" and the caret goes to 10.
TEST(Completion, AcceptedProposalsReplaceTheTypedWordAndPlaceTheCaret) {
    struct Case {
        QString text;
        qsizetype caret;
        QString insertText;
        QString expected;
        qsizetype expectedCaret;
    };
    const Case cases[] = {
        // An attribute: the caret goes between its quotes.
        {u"<a i></a>"_qs, 4, u"id=\"\""_qs, u"<a id=\"\"></a>"_qs, 7},
        // An element in text content: the caret goes between its tags.
        {u"<root> </root>"_qs, 7, u"<note></note>"_qs, u"<root> <note></note></root>"_qs, 13},
        // Anything else: the caret goes after it.
        {u"<a x=\"tr\"/>"_qs, 8, u"true"_qs, u"<a x=\"true\"/>"_qs, 10},
    };
    for (const auto& c : cases) {
        CompletionFixture f(c.text);
        f.placeCaret(c.caret);
        f.controller.insertCompletion(XMLCompletionItem(proposal(c.insertText, c.insertText)));
        settle();
        EXPECT_EQ(f.view().textContent(), c.expected) << c.insertText.toStdString();
        EXPECT_EQ(f.view().selectedRange(), (TextRange{c.expectedCaret, 0})) << c.insertText.toStdString();
        EXPECT_EQ(f.state.text(), c.expected);
        // A single undo restores the original text, so replacing the word and placing the caret
        // form one undo step.
        f.view().undo(); // one step
        EXPECT_EQ(f.view().textContent(), c.text);
    }
}

// completionWordStart walks back from the given end over name characters, including ':', '.', '-'
// and '_', and stops at anything else. A space, a '<' or the non-ASCII letter in the third case
// ends the word. Empty text, or text ending in a space, gives an empty word, and text with no stop
// character is taken whole.
TEST(Completion, TheWordBeingCompletedIsMadeOfNameCharacters) {
    struct Case {
        QString text;
        QString prefix;
    };
    const Case cases[] = {
        {u"<a xs:ele"_qs, u"xs:ele"_qs},
        {u"<a b.c-d_e"_qs, u"b.c-d_e"_qs},
        {u"<\u00e9ab"_qs, u"ab"_qs},
        {u"<a "_qs, QString()},
        {QString(), QString()},
        {u"xs:ele"_qs, u"xs:ele"_qs},
    };
    for (const auto& c : cases) {
        qsizetype start = EditorViewController::completionWordStart(c.text, c.text.size());
        EXPECT_EQ(c.text.mid(start), c.prefix) << c.text.toStdString();
    }
}

TEST(Completion, TheWindowStaysOpenWhileANameIsTypedAndClosesOtherwise) {
    CompletionFixture f(u"<root>\n</root>"_qs);
    f.delegate->proposals = {proposal(u"xs:element"_qs, u"xs:element"_qs), proposal(u"xs:attribute"_qs, u"xs:attribute"_qs)};
    f.placeCaret(6);
    f.type('<');
    ASSERT_TRUE(f.isOpen());
    QPoint opened = f.view().completionWindow()->pos();
    // ':' and '-' are name characters, so the window stays open, and it stays where it first
    // opened.
    f.type(':');
    f.type('-');
    EXPECT_TRUE(f.isOpen());
    EXPECT_EQ(f.view().completionWindow()->pos(), opened); // it does not follow the caret
    int calls = f.delegate->calls;
    QTest::keyClick(&f.view(), Qt::Key_Backspace); // refreshed for the shorter prefix
    settle();
    EXPECT_TRUE(f.isOpen());
    // Backspace asks the host exactly once more.
    EXPECT_EQ(f.delegate->calls, calls + 1);

    // Down moves in the list, not the caret; Return takes the proposal.
    QTest::keyClick(&f.view(), Qt::Key_Down);
    EXPECT_EQ(f.view().completionWindow()->selectedItem()->item().label, u"xs:attribute");
    QTest::keyClick(&f.view(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(f.isOpen());
    // After Backspace the word is "xs:", and accepting replaces it with the whole insert text,
    // leaving the line feed after it.
    EXPECT_EQ(f.view().textContent(), u"<root><xs:attribute\n</root>");

    // A space after the name asks again and reopens the window. Moving the caret with Left closes
    // it, and so does an undo.
    f.type(' ');
    ASSERT_TRUE(f.isOpen());
    QTest::keyClick(&f.view(), Qt::Key_Left); // the caret moves: the window closes
    settle();
    EXPECT_FALSE(f.isOpen());

    f.type(' ');
    ASSERT_TRUE(f.isOpen());
    f.view().undo();
    settle();
    EXPECT_FALSE(f.isOpen());
}

// id joins the label and the insert text with '-'. In a 300-wide row the symbol starts at the
// padding, the label one spacing after the symbol, and the detail ends at the right padding, with
// the label ending before the detail.
TEST(CompletionWindow, RowsShowTheLabelAndTheDetailAtTheRightEnd) {
    XMLCompletionItem withDetail(proposal(u"xs:element"_qs, u"xs:element"_qs, u"Element"_qs, u"tag"_qs));
    XMLCompletionItem plain(proposal(u"note"_qs, u"note></note>"_qs, u""_qs));
    EXPECT_EQ(withDetail.id(), u"xs:element-xs:element");
    EXPECT_EQ(plain.id(), u"note-note></note>");

    QRectF row(0, 0, 300, 22);
    auto parts = withDetail.view().layout(row);
    ASSERT_TRUE(parts.symbol && parts.detail);
    EXPECT_EQ(parts.symbol->left(), CompletionRowView::horizontalPadding);
    EXPECT_EQ(parts.symbol->width(), CompletionRowView::symbolWidth);
    EXPECT_EQ(parts.label.left(), parts.symbol->right() + CompletionRowView::spacing);
    EXPECT_EQ(parts.detail->right(), row.right() - CompletionRowView::horizontalPadding);
    EXPECT_LT(parts.label.right(), parts.detail->left());

    auto plainParts = plain.view().layout(row);
    EXPECT_FALSE(plainParts.symbol);
    EXPECT_FALSE(plainParts.detail); // an empty detail shows nothing
    EXPECT_EQ(plainParts.label.left(), CompletionRowView::horizontalPadding);
    // In a list with symbols, a row without one keeps the column: the labels line up.
    auto inColumn = plain.view().layout(row, true);
    EXPECT_FALSE(inColumn.symbol);
    EXPECT_EQ(inColumn.label.left(), parts.label.left());
    // sizeHint(true) reserves the symbol column and its spacing even for a row that has no symbol.
    EXPECT_EQ(plain.view().sizeHint(true).width(), plain.view().sizeHint().width() + CompletionRowView::symbolWidth +
                                                        CompletionRowView::spacing);

    // A label too long for the row is cut short rather than run into the detail.
    XMLCompletionItem longLabel(proposal(QString(200, u'n'), u"n"_qs, u"Element"_qs));
    auto longParts = longLabel.view().layout(row);
    EXPECT_LE(longParts.label.right() + CompletionRowView::spacing, longParts.detail->left());
    EXPECT_STREQ(XMLEditorModule::version, "0.1.0");
}

// The popup opens with the first proposal selected, below the caret in global coordinates, and at
// least as wide as the last row's preferred width. The grabbed image is also saved to the test
// output folder.
TEST(CompletionWindow, OpenPopupIsDrawnWithItsRows) {
    CompletionFixture f(u"<xs:schema>\n</xs:schema>"_qs);
    f.delegate->proposals = {proposal(u"xs:element"_qs, u"xs:element"_qs, u"Element"_qs, u"rectangle.fill"_qs),
                             proposal(u"xs:attribute"_qs, u"xs:attribute"_qs, u"Attribute"_qs, u"tag"_qs),
                             proposal(u"xs:complexType"_qs, u"xs:complexType"_qs, u"Complex type"_qs)};
    f.placeCaret(11);
    f.type('<');
    ASSERT_TRUE(f.isOpen());
    CompletionWindow& window = *f.view().completionWindow();
    EXPECT_EQ(window.selectedItem()->item().label, u"xs:element");
    // Under the caret, wide enough for the widest row.
    QPoint caret = f.view().viewport()->mapToGlobal(f.view().pointAtByte(f.view().byteAt(f.view().selectedRange().location)));
    EXPECT_GE(window.geometry().top(), caret.y());
    EXPECT_GE(window.width(), int(window.items().back().view().sizeHint().width()));

    QImage picture = window.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(QStringLiteral(VIMBO_TEST_OUTPUT "/completion-popup.png")));
    // The selected first row is drawn in the highlight colour; the detail's text
    // reaches the right part of the rows.
    QColor highlight = window.palette().color(QPalette::Highlight);
    int rowHeight = window.listView()->sizeHintForRow(0);
    // y = 2 lies inside the first row, which starts at 1 after the window's one-pixel edge; the
    // same 1-pixel offset places the rows in rowRect.
    EXPECT_EQ(picture.pixelColor(window.width() / 2, 2).rgb(), highlight.rgb());
    QColor paper = window.listView()->palette().color(QPalette::Base);
    bool inkOnTheRight = false;
    // The scan covers the whole second row, across the right quarter of the width less 8 pixels,
    // looking for any pixel that is not the base colour.
    for (int y = 1 + rowHeight; y < 1 + 2 * rowHeight; ++y)
        for (int x = window.width() * 3 / 4; x < window.width() - 8; ++x)
            inkOnTheRight |= picture.pixelColor(x, y) != paper;
    EXPECT_TRUE(inkOnTheRight);

    // The rows with a symbol show it; the row without one has its label where the others have theirs.
    const int width = window.listView()->viewport()->width();
    // Rows are rebuilt at the list viewport's width, offset by one pixel, to find where each row's
    // parts were painted.
    auto rowRect = [&](int row) { return QRectF(1, 1 + row * rowHeight, width, rowHeight); };
    for (int row : {0, 1}) {
        auto parts = window.items()[row].view().layout(rowRect(row), true);
        ASSERT_TRUE(parts.symbol) << row;
        QColor background = row == 0 ? highlight : paper;
        int ink = 0;
        QRect symbol = parts.symbol->toAlignedRect();
        for (int y = symbol.top(); y <= symbol.bottom(); ++y)
            for (int x = symbol.left(); x <= symbol.right(); ++x) ink += picture.pixelColor(x, y) != background;
        // More than 12 pixels differing from the background inside the symbol rectangle count as a
        // drawn symbol. Row 0 is compared with the highlight colour because it is selected.
        EXPECT_GT(ink, 12) << row;
    }
    auto plain = window.items()[2].view().layout(rowRect(2), true);
    EXPECT_FALSE(plain.symbol);
    // The third proposal has no symbol name, yet in column mode its label starts where row 0's
    // label does.
    EXPECT_EQ(plain.label.left(), window.items()[0].view().layout(rowRect(0), true).label.left());
}
