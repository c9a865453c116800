/*
 * Checks the highlighter that colours an XML view in two passes. The line tokenizer styles the
 * text at once; then a tree-sitter parse, started after a delay and finished on the event loop,
 * refines those colours through a highlight query. The fixture shows a sized view holding the
 * text, and styleAt reads back the style Scintilla holds at a UTF-16 offset through the view's
 * byte mapping. Tests pump events until currentTree appears and compare against style numbers
 * taken from styleFor.
 */
#include "XMLEditor/XMLSyntaxHighlighter.h"

#include "Platform/FileIO.h"
#include "Platform/ResourceLocator.h"

#include "Support/ScratchFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>


using namespace XMLEditor;
using SharedUI::SyntaxColorRole;

namespace {

struct HighlighterFixture {
    SharedUI::AppTheme theme{SharedUI::SyntaxColorScheme::xcode()};
    XMLTextView view;

    explicit HighlighterFixture(const QString& text) {
        view.resize(600, 400);
        view.show();
        view.setTextWithoutUndo(text);
    }
    // Scintilla keeps styles by byte position, so the UTF-16 offset goes through byteAt before
    // SCI_GETSTYLEAT; in the surrogate-pair test, UTF-16 offset 8 is byte 10.
    int styleAt(qsizetype utf16) const {
        return int(view.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, long(view.byteAt(utf16))));
    }
};

// Runs the event loop until `done` holds or two seconds pass.
bool runUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Checked once more after the loop, so a condition met during the last slice still counts as
    // success.
    return done();
}

// Runs the event loop for the whole span with no exit condition, so any timer that should not fire
// has had its chance to.
void runFor(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Style numbers for three roles, fetched once from the static styleFor so that the expectations
// compare plain ints.
const int element = XMLSyntaxHighlighter::styleFor(SyntaxColorRole::element);
const int attributeValue = XMLSyntaxHighlighter::styleFor(SyntaxColorRole::attributeValue);
const int comment = XMLSyntaxHighlighter::styleFor(SyntaxColorRole::comment);

} // namespace

TEST(XMLSyntaxHighlighter, TreeCapturesRefineTheTokenColours) {
    HighlighterFixture f(u"<a x=\"1\">t &amp; u</a>"_qs);
    XMLSyntaxHighlighter highlighter(&f.view, f.theme, {}); // no query file: the built-in query
    // highlightAll styles from the tokenizer at once and leaves the parse to arrive later, so the
    // checks before the wait see tokenizer colours only.
    highlighter.highlightAll();
    EXPECT_EQ(f.styleAt(0), element); // "<" from the tokenizer
    EXPECT_EQ(f.styleAt(4), element); // "="
    EXPECT_EQ(f.styleAt(9), 0);       // character data is never coloured
    // Offsets: 0 is "<", 1 is "a", 4 is "=", 5 is the opening quote and 11 is "&". Once the tree
    // exists, "<" and "=" turn into punctuation, while "a" keeps its element style and the value
    // keeps its value style.
    ASSERT_TRUE(runUntil([&] { return highlighter.currentTree() != nullptr; }));
    EXPECT_EQ(f.styleAt(0), XMLSyntaxHighlighter::punctuationStyle);
    EXPECT_EQ(f.styleAt(4), XMLSyntaxHighlighter::punctuationStyle);
    EXPECT_EQ(f.styleAt(1), element);
    EXPECT_EQ(f.styleAt(5), attributeValue);
    EXPECT_EQ(f.styleAt(11), 0); // the built-in query does not colour entity references
}

TEST(XMLSyntaxHighlighter, ThePackagedQueryIsPreferredAndABrokenOneFailsConstruction) {
    HighlighterFixture f(u"<a>t &amp; u</a>"_qs);
    // The broken copy below is written as xml/highlights.scm, matching the name, extension and
    // folder passed to find here.
    auto query = Platform::ResourceLocator::find("highlights", "scm", "xml");
    ASSERT_TRUE(query) << "the build copies the grammar's query into the resources";
    XMLSyntaxHighlighter highlighter(&f.view, f.theme, {Platform::ResourceLocator::resourceFolder()});
    highlighter.highlightAll();
    ASSERT_TRUE(runUntil([&] { return highlighter.currentTree() != nullptr; }));
    // Offset 5 is the "&" of "&amp;", which the built-in query leaves at style 0, as the first
    // test shows.
    EXPECT_EQ(f.styleAt(5), attributeValue); // its entity-reference capture

    vimbo_test::ScratchFolder scratch;
    scratch.write("xml/highlights.scm", "(STag (NoSuchNode) @tag");
    // The query is compiled when the highlighter is built, so an unbalanced pattern naming an
    // unknown node makes construction throw SyntaxHighlighterError.
    EXPECT_THROW(XMLSyntaxHighlighter(&f.view, f.theme, {scratch.path()}), SyntaxHighlighterError);
}

TEST(XMLSyntaxHighlighter, OneParseAfterTheLastOfTwoRequests) {
    HighlighterFixture f(u"<a>x</a>"_qs);
    XMLSyntaxHighlighter highlighter(&f.view, f.theme, {});
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    highlighter.highlightAll();
    runFor(100);
    // If 100 ms of events took nearly the whole delay, the first request's parse may already have
    // run, and the null check below would prove nothing.
    if (sinceFirst.elapsed() >= XMLSyntaxHighlighter::treeSitterDelayMilliseconds - 10)
        GTEST_SKIP() << "the event loop stalled too long to tell the two requests apart";
    // A second request restarts the wait, so the one parse that follows is timed from here.
    highlighter.highlightAll();
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    runFor(100); // the first request's parse would have been due 50 ms ago
    // First request at 0, second near 100, check near 200: a parse timed from the first request
    // would have left a tree by now.
    EXPECT_EQ(highlighter.currentTree(), nullptr);
    ASSERT_TRUE(runUntil([&] { return highlighter.currentTree() != nullptr; }));
    EXPECT_GE(sinceSecond.elapsed(), XMLSyntaxHighlighter::treeSitterDelayMilliseconds);
    auto tree = highlighter.currentTree();
    runFor(250);
    // The tree is the same object 250 ms later, so the first request left no parse pending.
    EXPECT_EQ(highlighter.currentTree(), tree); // no second parse
}

TEST(XMLSyntaxHighlighter, CapturesInsideACommentAreNotApplied) {
    HighlighterFixture f(u"<b>x</b><c/>"_qs);
    XMLSyntaxHighlighter highlighter(&f.view, f.theme, {});
    highlighter.highlightAll();
    ASSERT_TRUE(runUntil([&] { return highlighter.currentTree() != nullptr; }));
    // This tree, parsed from the older text, is applied below to text it no longer matches.
    auto tagsTree = highlighter.currentTree();

    // The same length of text, now a comment and an element: the older tree's tag
    // captures fall inside the comment token and leave it alone, while a capture that
    // reaches past it still applies.
    f.view.setTextWithoutUndo(u"<!--x--><c/>"_qs);
    highlighter.highlightAll();
    // applyTreeHighlights accepts any tree; the comment token at 0 to 7 laid down by highlightAll
    // must win over the old tag captures that fall inside it.
    highlighter.applyTreeHighlights(tagsTree);
    for (qsizetype i = 0; i < 8; ++i) EXPECT_EQ(f.styleAt(i), comment) << i;
    // 9 is the "c" of "<c/>", and 8 is its "<".
    EXPECT_EQ(f.styleAt(9), element);
    EXPECT_EQ(f.styleAt(8), XMLSyntaxHighlighter::punctuationStyle);
}

TEST(XMLSyntaxHighlighter, UTF16AndBytePositionsAgreeAroundASurrogatePair) {
    // In UTF-16, "<a t=\"" takes 0 to 5, the first emoji's pair 6 and 7, é 8, the closing quote 9,
    // ">" 10 and the second emoji 11 and 12; in bytes, the pair takes four and é two, so byte 12
    // is the quote at UTF-16 9.
    const QString text = u"<a t=\"\U0001F600\u00e9\">\U0001F600</a><b/>"_qs;
    HighlighterFixture f(text);
    qsizetype b = text.indexOf(u"<b/>");
    EXPECT_EQ(f.view.byteAt(6), 6);
    EXPECT_EQ(f.view.byteAt(8), 10); // after the pair: 2 units, 4 bytes
    EXPECT_EQ(f.view.utf16At(12), 9);
    // The byte length of the whole text maps back to the text's UTF-16 length.
    EXPECT_EQ(f.view.utf16At(f.view.byteLength()), text.size());

    XMLSyntaxHighlighter highlighter(&f.view, f.theme, {});
    highlighter.highlightAll();
    ASSERT_TRUE(runUntil([&] { return highlighter.currentTree() != nullptr; }));
    EXPECT_EQ(f.styleAt(b), XMLSyntaxHighlighter::punctuationStyle);
    EXPECT_EQ(f.styleAt(b + 1), element);
    EXPECT_EQ(f.styleAt(b + 2), XMLSyntaxHighlighter::punctuationStyle);
    // The opening quote, the pair, é and the closing quote all take the attribute value style.
    for (qsizetype i = 5; i < 10; ++i) EXPECT_EQ(f.styleAt(i), attributeValue) << i;
    EXPECT_EQ(f.styleAt(11), 0); // the emoji in character data

    // Edits keep the stored tokens in step with the text, pair or no pair.
    QObject::connect(&f.view, &XMLTextView::textDidChange, &highlighter, &XMLSyntaxHighlighter::noteEdit);
    // The inserted bytes form one character of two UTF-16 units at byte 0, so the first "<" token
    // moves from 0 to 2 and the "b" of "<b/>" moves from b + 1 to b + 3.
    f.view.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0UL, "\xF0\x9F\x98\x80");
    f.view.flushChanges();
    const auto& tokens = highlighter.lastTokens();
    EXPECT_EQ(tokens.front().utf16Range, (TextRange{2, 1}));
    EXPECT_NE(std::find(tokens.begin(), tokens.end(), XMLLineTokenizer::Token{SyntaxColorRole::element, {b + 3, 1}}),
              tokens.end());
}

TEST(XMLSyntaxHighlighter, NonCompletingPositions) {
    HighlighterFixture f(u"<a><!-- c --><![CDATA[d]]><?p i?>t</a>"_qs);
    XMLSyntaxHighlighter highlighter(&f.view, f.theme, {});
    // There is no wait for the tree, so the tokenizer alone answers. Offset 1 is the "a" of "<a>",
    // 5 lies in the comment at 3 to 12, 16 in the CDATA at 13 to 25, 28 in the processing
    // instruction at 26 to 32, and 34 is the "<" of "</a>".
    highlighter.highlightAll();
    for (auto [offset, inside] : {std::pair{1, false}, {5, true}, {16, true}, {28, true}, {34, false}})
        EXPECT_EQ(highlighter.isInsideNonCompletingToken(offset), inside) << offset;
}

TEST(XMLSyntaxHighlighter, ViewportPassStartsTwentyLinesAboveTheView) {
    QString text;
    for (int i = 0; i < 600; ++i) text += i == 470 ? u"<!--\n"_qs : i == 520 ? u"-->\n"_qs : u"<l a='1'>x</l>\n"_qs;
    HighlighterFixture f(text);
    XMLSyntaxHighlighter highlighter(&f.view, f.theme, {});
    highlighter.setViewportOnlyMode(true);
    highlighter.highlightAll(text);
    // In viewport-only mode the line scan finishes only after events are pumped; more than two
    // offsets means it has run and stored the line states.
    ASSERT_TRUE(runUntil([&] { return highlighter.tokenizer().lineOffsets.size() > 2; }));
    f.view.SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, 500L);
    highlighter.highlightViewport();
    // Line 500 lies inside the comment opened on line 470: it is coloured so.
    qsizetype line500 = f.view.utf16At(f.view.lineStartByte(500));
    EXPECT_EQ(f.styleAt(line500), comment);
    EXPECT_EQ(highlighter.currentTree(), nullptr); // no tree-sitter pass for large documents
    // Offset line500 + 3 lies inside that same comment.
    EXPECT_TRUE(highlighter.isInsideNonCompletingToken(line500 + 3));
}
