/*
 * Integration tests for EditorViewController, which keeps an EditorState and an XMLTextView in
 * step inside an EditorFixture. Host writes to the state made before settle() must reach the view
 * in a single didSyncFromState reaction. Edits in the view, whether typed, produced by typing
 * aids, indentation, replacements or undo, flow back to the state. In large-document mode the view
 * takes text only at start, through replacements or on an explicit syncTextToState, yet still
 * reports dirtiness. Further tests cover scroll requests, the status bar labels, element colours
 * under light and dark palettes, incremental re-highlighting after an edit and scroll, and the
 * layout cache kept for visible lines.
 */
#include "XMLEditor/EditorStatusBar.h"
#include "XMLEditor/LineNavigation.h"

#include "Support/EditorFixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace XMLEditor;
using SharedUI::SyntaxColorRole;

namespace {

// WindowText is set to the same colour as Text so each palette reads consistently as one light or
// one dark appearance.
QPalette paletteWithWindow(QColor window, QColor base, QColor text) {
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::WindowText, text);
    return palette;
}

} // namespace

// A text write and a diagnostics write in the same turn must coalesce into one reaction, not one
// per property.
TEST(EditorViewController, HostWritesInOneTurnCauseOneReaction) {
    EditorFixture f(u"<a/>"_qs);
    QSignalSpy reactions(&f.controller, &EditorViewController::didSyncFromState);
    f.state.setText(u"<b>new</b>"_qs);
    f.state.setDiagnostics({DiagnosticMarker{DiagnosticMarker::Severity::warning, u"w"_qs, 1, std::nullopt}});
    settle();
    EXPECT_EQ(reactions.count(), 1);
    EXPECT_EQ(f.view().textContent(), u"<b>new</b>");
    // The host's own write is not an undoable edit.
    EXPECT_FALSE(f.canUndo());
}

// The replacement, a configuration change and a scroll request are all queued before one settle.
// The checks below require all three to be applied in that one reaction.
TEST(EditorViewController, PendingReplacementIsOneUndoStepAndTheRestOfTheTurnAppliesToo) {
    EditorFixture f(u"<a>\n<b/>\n</a>\n"_qs);
    int textChanges = 0;
    f.state.setOnTextChange([&] { ++textChanges; });
    f.state.setPendingReplacement(u"<a>\n  <b/>\n</a>\n"_qs);
    f.state.updateConfiguration([](EditorConfiguration& c) { c.wrapMode = EditorConfiguration::WrapMode::none; });
    f.state.setScrollToLine(2);
    settle();
    EXPECT_EQ(f.view().textContent(), u"<a>\n  <b/>\n</a>\n");
    EXPECT_EQ(f.state.text(), u"<a>\n  <b/>\n</a>\n");
    EXPECT_FALSE(f.state.pendingReplacement());
    EXPECT_TRUE(f.state.isDirty());
    EXPECT_EQ(textChanges, 1);
    // Applied in the same reaction, not left for a later one.
    EXPECT_EQ(f.view().wrapMode(), QsciScintilla::WrapNone);
    EXPECT_FALSE(f.state.scrollToLine());
    EXPECT_EQ(f.view().selectedRange(), (TextRange{4, 0}));

    // The replacement must be the only undo step. After undoing it nothing is left, and the undone
    // text flows back to the state.
    ASSERT_TRUE(f.canUndo());
    f.view().undo();
    EXPECT_EQ(f.view().textContent(), u"<a>\n<b/>\n</a>\n");
    EXPECT_FALSE(f.canUndo());
    settle();
    EXPECT_EQ(f.state.text(), u"<a>\n<b/>\n</a>\n"); // the undo reaches the state like any edit
}

TEST(EditorViewController, OneKeystrokeWritesTheStateOnce) {
    EditorFixture f(u"<a>\n</a>"_qs);
    f.placeCaret(3);
    QSignalSpy text(&f.state, &EditorState::textChanged);
    QSignalSpy cursor(&f.state, &EditorState::cursorPositionChanged);
    QSignalSpy reactions(&f.controller, &EditorViewController::didSyncFromState);
    QTest::keyClick(&f.view(), Qt::Key_X);
    settle();
    EXPECT_EQ(text.count(), 1);
    EXPECT_EQ(cursor.count(), 1);
    EXPECT_EQ(f.state.text(), u"<a>x\n</a>");
    EXPECT_EQ(f.state.cursorPosition(), (CursorPosition{1, 5}));
    EXPECT_EQ(f.view().textContent(), u"<a>x\n</a>"); // the write-back does not push the text again
    // The write-back to the state may cause at most one reaction, and that reaction must not push
    // the text into the view again.
    EXPECT_LE(reactions.count(), 1);
}

TEST(EditorViewController, TypingAidsThroughTheView) {
    struct Case {
        QString text;
        qsizetype caret;
        Qt::Key key;
        QString expected;
        qsizetype expectedCaret;
    };
    // Each case is one typing aid. ">" after an open tag name adds the closing tag and leaves the
    // caret between the tags (6). "/" after "<" closes the innermost open element, <b>. Return
    // between an empty pair opens an inner line indented one unit (two spaces) past the tag's own
    // two, so the caret lands at 2 + 3 + 1 + 4 = 10. A quote after "=" inserts a pair with the
    // caret inside.
    const Case cases[] = {
        {u"<item"_qs, 5, Qt::Key_Greater, u"<item></item>"_qs, 6},
        {u"<a>\n<b>\n<"_qs, 9, Qt::Key_Slash, u"<a>\n<b>\n</b>"_qs, 12},
        {u"  <a></a>"_qs, 5, Qt::Key_Return, u"  <a>\n    \n  </a>"_qs, 10},
        {u"<a x="_qs, 5, Qt::Key_QuoteDbl, u"<a x=\"\""_qs, 6},
    };
    for (const auto& c : cases) {
        EditorFixture f(c.text);
        f.placeCaret(c.caret);
        // ">" and the double quote are shifted characters, so their key clicks carry
        // ShiftModifier.
        QTest::keyClick(&f.view(), c.key, c.key == Qt::Key_Greater || c.key == Qt::Key_QuoteDbl ? Qt::ShiftModifier
                                                                                              : Qt::NoModifier);
        settle();
        EXPECT_EQ(f.view().textContent(), c.expected) << c.text.toStdString();
        EXPECT_EQ(f.view().selectedRange(), (TextRange{c.expectedCaret, 0})) << c.text.toStdString();
        EXPECT_EQ(f.state.text(), c.expected);
    }
}

TEST(EditorViewController, ShiftTabOutdentsAndTabWithASelectionIndents) {
    EditorFixture f(u"<a>\n    <b/>\n</a>"_qs, [] {
        EditorConfiguration c;
        c.indentStyle = IndentStyle::spaces(4);
        return c;
    }());
    f.placeCaret(9);
    QTest::keyClick(&f.view(), Qt::Key_Backtab, Qt::ShiftModifier);
    settle();
    EXPECT_EQ(f.state.text(), u"<a>\n<b/>\n</a>");
    f.view().selectAndShow(TextRange{1, 6});
    QTest::keyClick(&f.view(), Qt::Key_Tab);
    settle();
    EXPECT_EQ(f.state.text(), u"    <a>\n    <b/>\n</a>");
    f.view().undo();
    EXPECT_EQ(f.view().textContent(), u"<a>\n<b/>\n</a>"); // one step for the whole block
}

TEST(EditorViewController, ScrollRequestsMoveTheCaretAndAreConsumed) {
    EditorFixture f(u"one\ntwo\nthree\n"_qs);
    // A column request without a line is kept pending rather than consumed.
    f.state.setScrollToColumn(3);
    settle();
    EXPECT_EQ(f.state.scrollToColumn(), 3); // a column alone waits for a line
    f.state.setScrollToLine(3);
    settle();
    EXPECT_FALSE(f.state.scrollToLine());
    EXPECT_FALSE(f.state.scrollToColumn());
    EXPECT_EQ(f.view().selectedRange(), (TextRange{10, 0}));
    // goToLine moves the caret directly, without going through the state or waiting for settle.
    f.controller.goToLine(2);
    EXPECT_EQ(f.view().selectedRange(), (TextRange{4, 0}));
}

TEST(EditorViewController, LargeDocumentsTakeTextOnlyThroughReplacementsAndSync) {
    EditorConfiguration large;
    large.isLargeDocument = true;
    EditorFixture f(u"<big/>"_qs, large);
    EXPECT_EQ(f.view().textContent(), u"<big/>"); // set on the turn after appearing
    // In large mode a host text write does not reach the view.
    f.state.setText(u"<ignored/>"_qs);
    settle();
    EXPECT_EQ(f.view().textContent(), u"<big/>");
    // Putting the state back to the view's text makes the later check that the state text is
    // unchanged meaningful.
    f.state.setText(u"<big/>"_qs);

    int textChanges = 0;
    f.state.setOnTextChange([&] { ++textChanges; });
    f.placeCaret(4);
    // Offset 4 is between "<big" and "/>". In large mode typing aids such as tag closing are off,
    // so ">" is inserted alone.
    QTest::keyClick(&f.view(), Qt::Key_Greater, Qt::ShiftModifier); // typed as is: no closing tags here
    settle();
    EXPECT_EQ(f.view().textContent(), u"<big>/>");
    EXPECT_EQ(f.state.text(), u"<big/>");
    EXPECT_TRUE(f.state.isDirty());
    EXPECT_EQ(textChanges, 1);
    // Only an explicit sync copies the view's text into the state.
    f.controller.syncTextToState();
    EXPECT_EQ(f.state.text(), u"<big>/>");
}

TEST(EditorStatusBar, ShowsPositionSelectionEncodingAndWrap) {
    EditorState state(u"a\nb\n\nd"_qs, u"UTF-8"_qs, EditorConfiguration{});
    ObservingEditorStatusBar bar(&state);
    auto label = [&](const char* name) { return bar.findChild<QLabel*>(QString::fromLatin1(name)); };
    // The bar observes the state directly, so each setter below updates the labels without a
    // settle.
    state.setCursorPosition(CursorPosition{3, 1});
    EXPECT_EQ(label("editorStatusPosition")->text(), u"Ln 3, Col 1");
    EXPECT_EQ(label("editorStatusEncoding")->text(), u"UTF-8");
    EXPECT_EQ(label("editorStatusWrapMode")->text(), u"Word wrap");
    EXPECT_TRUE(label("editorStatusSelection")->isHidden());

    state.setSelectionRange(TextRange{0, 7});
    EXPECT_FALSE(label("editorStatusSelection")->isHidden());
    // The selection label shows the selection's length and hides for a zero-length range.
    EXPECT_EQ(label("editorStatusSelection")->text(), u"Sel 7");
    state.setSelectionRange(TextRange{2, 0});
    EXPECT_TRUE(label("editorStatusSelection")->isHidden());
    state.updateConfiguration([](EditorConfiguration& c) { c.wrapMode = EditorConfiguration::WrapMode::character; });
    EXPECT_EQ(label("editorStatusWrapMode")->text(), u"Char wrap");
    state.setEncoding(u"ISO-8859-1"_qs);
    EXPECT_EQ(label("editorStatusEncoding")->text(), u"ISO-8859-1");
    EXPECT_EQ(EditorStatusBar::wrapModeText(EditorConfiguration::WrapMode::none), u"No wrap");

    // A large document's lines never wrap, whatever the wrap setting: the bar says so.
    state.updateConfiguration([](EditorConfiguration& c) {
        c.wrapMode = EditorConfiguration::WrapMode::word;
        c.isLargeDocument = true;
    });
    EXPECT_EQ(label("editorStatusWrapMode")->text(), u"No wrap");
}

TEST(EditorViewController, ElementNamesDrawInTheSchemeColourOfTheAppearance) {
    const QPalette original = QApplication::palette();
    struct Look {
        const char* name;
        QPalette palette;
        QColor expected;
        QColor other;
    };
    const auto& scheme = SharedUI::SyntaxColorScheme::xcode();
    const Look looks[] = {
        {"light", paletteWithWindow(QColor(0xEC, 0xEC, 0xEC), Qt::white, Qt::black),
         scheme.elementLight.qColor(), scheme.elementDark.qColor()},
        {"dark", paletteWithWindow(QColor(0x2B, 0x2B, 0x2B), QColor(0x1E, 0x1E, 0x1E), Qt::white),
         scheme.elementDark.qColor(), scheme.elementLight.qColor()},
    };
    EditorConfiguration configuration;
    // A large font gives the element names enough pixels to count reliably.
    configuration.fontSize = 28;
    EditorFixture f(u"<note>hi</note>\n<wrapper>text</wrapper>\n"_qs, configuration);
    for (const auto& look : looks) {
        QApplication::setPalette(look.palette);
        settle();
        QImage picture = f.controller.view()->grab().toImage();
        ASSERT_FALSE(picture.isNull());
        // The grab is saved under the test output directory so the rendering can be inspected.
        picture.save(QStringLiteral(VIMBO_TEST_OUTPUT "/editor-%1.png").arg(QLatin1String(look.name)));
        // A pixel matches a colour when each RGB channel is within 3, which allows for
        // antialiasing and colour conversion.
        auto near = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
                   std::abs(a.blue() - b.blue()) <= 3;
        };
        int expected = 0, other = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                QColor pixel = picture.pixelColor(x, y);
                expected += near(pixel, look.expected);
                other += near(pixel, look.other);
            }
        // The expected element colour must cover more than 40 pixels, and the other appearance's
        // element colour must not appear at all.
        EXPECT_GT(expected, 40) << look.name;
        EXPECT_EQ(other, 0) << look.name;
    }
    // The application palette is global, so it is restored for the tests that follow.
    QApplication::setPalette(original);
}

TEST(EditorViewController, TypingOverASelectionReplacesIt) {
    struct Case {
        QString text;
        TextRange selection;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString expected;
        qsizetype expectedCaret;
    };
    // Typing over a selection first removes it, then applies the same typing aids as at a bare
    // caret. For example, selecting "junk" after "<item" and typing ">" gives "<item></item>" with
    // the caret at 6.
    const Case cases[] = {
        {u"<a x=OLD/>"_qs, {5, 3}, Qt::Key_QuoteDbl, Qt::ShiftModifier, u"<a x=\"\"/>"_qs, 6},
        {u"<a>sel</a>"_qs, {3, 3}, Qt::Key_Return, Qt::NoModifier, u"<a>\n  \n</a>"_qs, 6},
        {u"<itemjunk"_qs, {5, 4}, Qt::Key_Greater, Qt::ShiftModifier, u"<item></item>"_qs, 6},
        {u"<b>plain</b>"_qs, {3, 5}, Qt::Key_X, Qt::NoModifier, u"<b>x</b>"_qs, 4},
    };
    for (const auto& c : cases) {
        EditorFixture f(c.text);
        f.view().selectAndShow(c.selection);
        QTest::keyClick(&f.view(), c.key, c.modifiers);
        settle();
        EXPECT_EQ(f.view().textContent(), c.expected) << c.text.toStdString();
        EXPECT_EQ(f.state.text(), c.expected) << c.text.toStdString();
        // The caret the editor placed itself reaches the state as well.
        EXPECT_EQ(f.state.cursorPosition(), LineNavigation::lineAndColumn(c.expectedCaret, c.expected))
            << c.text.toStdString();
    }
}

TEST(EditorViewController, TabInsertsTheIndentUnitOfTheStyle) {
    struct Case {
        IndentStyle style;
        QString expected;
    };
    const Case cases[] = {{IndentStyle::spaces(4), u"<a>\n    <b/>"_qs}, {IndentStyle::tabs(), u"<a>\n\t<b/>"_qs}};
    for (const auto& c : cases) {
        EditorConfiguration configuration;
        configuration.indentStyle = c.style;
        EditorFixture f(u"<a>\n<b/>"_qs, configuration);
        f.placeCaret(4);
        QTest::keyClick(&f.view(), Qt::Key_Tab);
        settle();
        EXPECT_EQ(f.state.text(), c.expected);
        // The caret advances by the length of one indent unit: 4 for four spaces, 1 for a tab.
        EXPECT_EQ(f.view().selectedRange(), (TextRange{4 + c.style.indentString().size(), 0}));
    }
}

TEST(EditorViewController, LargeDocumentsReportEveryChangeTheEditorMakesItself) {
    EditorConfiguration large;
    large.isLargeDocument = true;
    large.indentStyle = IndentStyle::spaces(4);
    EditorFixture f(u"  <a></a>"_qs, large);
    int textChanges = 0;
    f.state.setOnTextChange([&] { ++textChanges; });

    // Offset 9 is the end of "  <a></a>". Tab there inserts four spaces instead of a tab
    // character.
    f.placeCaret(9);
    QTest::keyClick(&f.view(), Qt::Key_Tab); // expanded to spaces by the editor
    settle();
    EXPECT_EQ(f.view().textContent(), u"  <a></a>    ");
    EXPECT_TRUE(f.state.isDirty());
    EXPECT_EQ(textChanges, 1);

    f.state.markClean();
    // Offset 5 is between "<a>" and "</a>". In large mode Return still indents, to the tag's two
    // spaces plus one four-space unit, even though ">" does not close tags.
    f.placeCaret(5);
    QTest::keyClick(&f.view(), Qt::Key_Return); // indented by the typing aids
    settle();
    EXPECT_EQ(f.view().textContent(), u"  <a>\n      \n  </a>    ");
    EXPECT_TRUE(f.state.isDirty());
    EXPECT_EQ(textChanges, 2);
    EXPECT_EQ(f.state.text(), u"  <a></a>"); // the state's text waits for a sync
}

TEST(EditorViewController, LargeDocumentKeepsTheTypingAndItsUndoWhenHiddenAndShownAgain) {
    EditorConfiguration large;
    large.isLargeDocument = true;
    EditorFixture f(u"<big/>"_qs, large);
    f.placeCaret(4);
    QTest::keyClick(&f.view(), Qt::Key_X);
    settle();
    ASSERT_EQ(f.view().textContent(), u"<bigx/>");
    EXPECT_EQ(f.state.text(), u"<big/>"); // large documents sync on demand

    // A tab switch: the editor goes away and comes back.
    for (int i = 0; i < 2; ++i) {
        // Hiding and showing twice must keep both the view's text and its undo history.
        f.controller.view()->hide();
        settle();
        f.controller.view()->show();
        settle();
    }
    EXPECT_EQ(f.view().textContent(), u"<bigx/>");
    ASSERT_TRUE(f.canUndo());
    f.controller.syncTextToState();
    EXPECT_EQ(f.state.text(), u"<bigx/>");
    f.view().undo();
    EXPECT_EQ(f.view().textContent(), u"<big/>");
}

namespace {

// The styles of the document lines in view, one per byte.
std::string visibleStyles(XMLTextView& view) {
    auto [first, last] = view.visibleLines();
    int from = view.lineStartByte(first), to = view.lineStartByte(last + 1);
    std::string styles;
    for (int byte = from; byte < to; ++byte)
        styles += char(view.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(byte)));
    return styles;
}

} // namespace

// Tab inside a comment near the top, then a scroll far down before the new parse is
// in: the scrolled-to lines must not take the older tree's colours at their old
// places, and the comment must be known as one again (its lines tokenized anew).
TEST(EditorViewController, ColoursAfterTabAndAScrollMatchAFreshHighlight) {
    // Four hundred items make the document long enough that scrolling to 300 moves far from the
    // comment near the top.
    QString text = u"<root>\n<!-- note -->\n"_qs;
    for (int i = 0; i < 400; ++i) text += u"<item key=\"%1\">text %1</item>\n"_qs.arg(i);
    text += u"</root>\n"_qs;
    const qsizetype tabAt = text.indexOf(u" -->");
    EditorFixture f(text);
    // Highlighting waits for a parse tree, so the test waits up to 10 seconds for one before
    // editing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.controller.syntaxHighlighter()->currentTree() != nullptr; }, 10000));
    f.placeCaret(tabAt);
    QTest::keyClick(&f.view(), Qt::Key_Tab);
    // The scroll happens before settle, so it lands while the edit's reparse is still pending.
    f.view().verticalScrollBar()->setValue(300);
    settle();
    QString tabbed = text;
    // Tab at a caret that is not at a line start inserts the default two-space unit.
    tabbed.insert(tabAt, u"  "_qs);
    ASSERT_EQ(f.view().textContent(), tabbed);

    EditorFixture fresh(tabbed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fresh.controller.syntaxHighlighter()->currentTree() != nullptr; }, 10000));
    fresh.view().verticalScrollBar()->setValue(300);
    settle();
    const std::string expected = visibleStyles(fresh.view());
    // The reference must carry tree-based colours, or matching it would prove nothing.
    ASSERT_NE(expected.find(char(XMLSyntaxHighlighter::punctuationStyle)), std::string::npos); // the tree's colours are in

    // The edited view must have re-tokenized the comment and the lines after it into the same
    // tokens as a freshly opened view.
    EXPECT_EQ(f.controller.syntaxHighlighter()->lastTokens(), fresh.controller.syntaxHighlighter()->lastTokens());
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.controller.syntaxHighlighter()->currentTree() != nullptr; }, 10000));
    settle();
    EXPECT_EQ(visibleStyles(f.view()), expected);
}

// Every paint and every position asked of a line lays it out again unless its layout
// is kept: the lines in view keep theirs, wrapped or not, also when the mode changes.
TEST(EditorViewController, TheLinesInViewKeepTheirLayouts) {
    EditorConfiguration configuration;
    configuration.wrapMode = EditorConfiguration::WrapMode::none;
    // A 20,000-space line makes laying out the lines costly, so a lost layout cache would be
    // noticeable.
    EditorFixture f(u"<r>\n"_qs + QString(20000, u' ') + u"<a/>\n</r>\n"_qs, configuration);
    auto keptLayouts = [&] { return f.view().SendScintilla(QsciScintillaBase::SCI_GETLAYOUTCACHE); };
    // SC_CACHE_PAGE or higher keeps the layouts of at least the lines in view. This must still
    // hold after each wrap-mode change below.
    EXPECT_GE(keptLayouts(), QsciScintillaBase::SC_CACHE_PAGE);
    for (auto wrap : {EditorConfiguration::WrapMode::word, EditorConfiguration::WrapMode::none}) {
        f.state.updateConfiguration([&](EditorConfiguration& c) { c.wrapMode = wrap; });
        settle();
        EXPECT_GE(keptLayouts(), QsciScintillaBase::SC_CACHE_PAGE);
    }
}
