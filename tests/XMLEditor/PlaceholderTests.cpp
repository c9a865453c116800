#include "XMLEditor/PlaceholderSession.h"

#include "Support/EditorFixture.h"

#include <QImage>
#include <QPainter>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace XMLEditor;

namespace {

const QChar token(PlaceholderSession::tokenCharacter);

EditorCompletionItem element(const QString& name, QStringList requiredAttributes) {
    return EditorCompletionItem{name, u'<' + name + u"></"_qs + name + u'>', std::nullopt, std::nullopt, std::nullopt,
                                std::move(requiredAttributes)};
}

// An editor whose caret sits on the empty second line of `text`, where a proposal is
// accepted.
struct SessionFixture : EditorFixture {
    explicit SessionFixture(const QString& text, const EditorCompletionItem& item) : EditorFixture(text) {
        placeCaret(text.indexOf(u"\n  \n") + 3);
        controller.insertCompletion(XMLCompletionItem(item));
        settle();
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&view(), key, modifiers);
        settle();
    }
};

} // namespace

TEST(PlaceholderSession, InsertionTextAndTokenPlaces) {
    struct Case {
        QString insertText;
        QStringList required;
        QString expected;
        std::vector<PlaceholderSession::Token> tokens;
    };
    const Case cases[] = {
        {u"<item></item>"_qs, {u"id"_qs, u"type"_qs}, u"<item id=\"\" type=\"\"></item>"_qs, {{u"id"_qs, 10}, {u"type"_qs, 18}}},
        // A name that ends another one takes its own value, not the longer name's.
        {u"<item></item>"_qs, {u"typename"_qs, u"name"_qs}, u"<item typename=\"\" name=\"\"></item>"_qs,
         {{u"typename"_qs, 16}, {u"name"_qs, 24}}},
        // Of an element proposal only the name is kept.
        {u"<item></item><!-- note -->"_qs, {u"id"_qs}, u"<item id=\"\"></item>"_qs, {{u"id"_qs, 10}}},
        // Not an element: the attributes are appended.
        {u"ref"_qs, {u"id"_qs}, u"ref id=\"\""_qs, {{u"id"_qs, 8}}},
    };
    for (const auto& c : cases) {
        QString text = PlaceholderSession::buildInsertionText(c.insertText, c.required);
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(PlaceholderSession::placeholderOffsets(text, c.required), c.tokens) << c.expected.toStdString();
    }
    // An attribute whose own value is not in the text takes the k-th empty value; past
    // the last one it gets no token.
    auto fallback = PlaceholderSession::placeholderOffsets(u"<a x=\"\" y=\"\"/>", {u"p"_qs, u"q"_qs, u"r"_qs});
    EXPECT_EQ(fallback, (std::vector<PlaceholderSession::Token>{{u"p"_qs, 6}, {u"q"_qs, 11}}));

    EXPECT_EQ(PlaceholderSession::firstTagBoundary(u"<a></a><b></b>", 0), 3);
    EXPECT_EQ(PlaceholderSession::firstTagBoundary(u"<a></a><b></b>", 4), 7);
    EXPECT_EQ(PlaceholderSession::firstTagBoundary(u"<a></a><b></b>", 8), 10);
    EXPECT_EQ(PlaceholderSession::firstTagBoundary(u"<a/>", 0), std::nullopt);
}

TEST(PlaceholderSession, RequiredAttributesBecomeTokensToTabThrough) {
    // The text already has "><" before the place of the new element.
    SessionFixture f(u"<root><pre></pre>\n  \n</root>"_qs, element(u"item"_qs, {u"id"_qs, u"type"_qs}));
    const QString inserted = u"<root><pre></pre>\n  <item id=\""_qs + token + u"\" type=\""_qs + token + u"\"></item>\n</root>"_qs;
    ASSERT_TRUE(f.controller.hasPlaceholderSession());
    EXPECT_EQ(f.view().textContent(), inserted);
    auto tokens = f.controller.placeholderTokenOffsets();
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(f.view().selectedRange(), (TextRange{tokens[0], 1}));
    // The state holds the text without the tokens, and the caret where it would be there.
    const QString withoutTokens = u"<root><pre></pre>\n  <item id=\"\" type=\"\"></item>\n</root>"_qs;
    EXPECT_EQ(f.state.text(), withoutTokens);
    EXPECT_EQ(f.state.selectionRange(), (TextRange{withoutTokens.indexOf(u"id=") + 4, 0}));
    EXPECT_EQ(f.state.cursorPosition(), (CursorPosition{2, 13}));

    QImage picture = f.controller.view()->grab().toImage();
    picture.save(QStringLiteral(VIMBO_TEST_OUTPUT "/placeholders.png"));
    // The token is drawn as a capsule in the accent colour.
    QPoint cell = f.view().pointAtByte(f.view().byteAt(tokens[0])) + QPoint(4, f.view().lineHeight() / 2);
    QColor capsule = picture.pixelColor(f.view().viewport()->mapTo(f.controller.view(), cell));
    EXPECT_GT(capsule.blue(), capsule.red() + 40);

    f.key(Qt::Key_A); // typing replaces the selected token
    f.key(Qt::Key_Tab);
    tokens = f.controller.placeholderTokenOffsets();
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(f.view().selectedRange(), (TextRange{tokens[0], 1}));
    f.key(Qt::Key_Backtab, Qt::ShiftModifier); // no token before the caret any more
    EXPECT_EQ(f.view().selectedRange(), (TextRange{tokens[0], 1}));

    f.key(Qt::Key_Tab); // after the last token: the session ends between the new element's tags
    EXPECT_FALSE(f.controller.hasPlaceholderSession());
    const QString finished = u"<root><pre></pre>\n  <item id=\"a\" type=\"\"></item>\n</root>"_qs;
    EXPECT_EQ(f.view().textContent(), finished);
    EXPECT_EQ(f.view().selectedRange(), (TextRange{finished.indexOf(u"></item>") + 1, 0}));
    EXPECT_EQ(f.state.text(), finished);
}

TEST(PlaceholderSession, EscapeLeavesEmptyValues) {
    SessionFixture f(u"<root>\n  \n</root>"_qs, element(u"item"_qs, {u"id"_qs, u"type"_qs}));
    f.key(Qt::Key_Escape);
    EXPECT_FALSE(f.controller.hasPlaceholderSession());
    EXPECT_EQ(f.state.text(), u"<root>\n  <item id=\"\" type=\"\"></item>\n</root>");
}

TEST(PlaceholderSession, FinalizingBeforeSavingRemovesOnlyTheSessionsTokens) {
    // The document holds an object replacement character of its own.
    SessionFixture f(u"<root>\uFFFC\n  \n</root>"_qs, element(u"item"_qs, {u"id"_qs, u"type"_qs}));
    ASSERT_TRUE(f.controller.hasPlaceholderSession());
    ASSERT_TRUE(f.state.finalizePlaceholders());
    f.state.finalizePlaceholders()();
    // At once, not on a later turn: the host reads the text to save it right away.
    EXPECT_EQ(f.state.text(), u"<root>\uFFFC\n  <item id=\"\" type=\"\"></item>\n</root>");
    EXPECT_FALSE(f.controller.hasPlaceholderSession());
}

TEST(PlaceholderSession, LeavingTheInsertedTextEndsTheSession) {
    SessionFixture f(u"<root>\n  \n</root>"_qs, element(u"item"_qs, {u"id"_qs}));
    const QString text = f.view().textContent();
    f.placeCaret(text.indexOf(u"</item>") + 7); // right after its last character: still inside
    EXPECT_TRUE(f.controller.hasPlaceholderSession());
    f.placeCaret(1);
    EXPECT_FALSE(f.controller.hasPlaceholderSession());
    EXPECT_EQ(f.state.text(), u"<root>\n  <item id=\"\"></item>\n</root>");
}

TEST(PlaceholderSession, UndoTakesTheWholeSessionBackAndRedoBringsNoTokenBack) {
    const QString original = u"<root>\n  \n</root>"_qs;
    SessionFixture f(original, element(u"item"_qs, {u"id"_qs, u"type"_qs}));
    f.key(Qt::Key_X);
    f.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(f.controller.hasPlaceholderSession());
    EXPECT_EQ(f.view().textContent(), u"<root>\n  <item id=\"\" type=\"\"></item>\n</root>");
    f.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.view().textContent(), original);
    f.view().redo();
    f.view().redo();
    settle();
    EXPECT_EQ(f.view().textContent(), u"<root>\n  <item id=\"x\" type=\"\"></item>\n</root>");
    EXPECT_EQ(f.state.text(), f.view().textContent());
}

TEST(PlaceholderSession, TabAndEscapeInAnotherFieldAreNotTheSessions) {
    SessionFixture f(u"<root>\n  \n</root>"_qs, element(u"item"_qs, {u"id"_qs, u"type"_qs}));
    QLineEdit field(f.controller.view());
    field.show();
    field.setFocus();
    settle();
    const QString text = f.view().textContent();
    const TextRange selection = f.view().selectedRange();
    QTest::keyClick(&field, Qt::Key_Tab);
    QTest::keyClick(&field, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(f.controller.hasPlaceholderSession());
    EXPECT_EQ(f.view().textContent(), text);
    EXPECT_EQ(f.view().selectedRange(), selection);
}

// The host writes the text while tokens show (a revert, a schema assigned, a composer
// edit, a format): the session ends first, cleanly, and no token reaches the state. A
// replacement is an undo step of its own, apart from what the user typed in the session.
TEST(PlaceholderSession, HostWritesEndTheSessionFirst) {
    struct Case {
        const char* name;
        std::function<void(EditorState&)> write;
        QString expected;
        bool undoable;
    };
    const QString filled = u"<root>\n  <item id=\"a\" type=\"\"></item>\n</root>"_qs;
    const Case cases[] = {
        {"text", [](EditorState& s) { s.setText(u"<reverted/>"_qs); }, u"<reverted/>"_qs, false},
        {"replacement", [](EditorState& s) { s.setPendingReplacement(s.text() + u"\n"_qs); }, filled + u"\n"_qs, true},
    };
    for (const auto& c : cases) {
        SessionFixture f(u"<root>\n  \n</root>"_qs, element(u"item"_qs, {u"id"_qs, u"type"_qs}));
        f.key(Qt::Key_A);
        ASSERT_TRUE(f.controller.hasPlaceholderSession()) << c.name;
        EXPECT_EQ(f.state.text(), filled) << c.name;
        c.write(f.state);
        settle();
        EXPECT_FALSE(f.controller.hasPlaceholderSession()) << c.name;
        EXPECT_EQ(f.view().textContent(), c.expected) << c.name;
        EXPECT_EQ(f.state.text(), c.expected) << c.name;
        EXPECT_EQ(f.canUndo(), c.undoable) << c.name;
        if (c.undoable) {
            f.view().undo();
            EXPECT_EQ(f.view().textContent(), filled) << c.name;
        }
        f.key(Qt::Key_Z, Qt::ControlModifier);
        f.key(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_FALSE(f.view().textContent().contains(token)) << c.name;
    }
}

TEST(PlaceholderSession, LargeDocumentsSyncTheTextWithoutTokens) {
    EditorConfiguration large;
    large.isLargeDocument = true;
    EditorFixture f(u"<root>\n  \n</root>"_qs, large);
    f.placeCaret(9);
    f.controller.insertCompletion(XMLCompletionItem(element(u"item"_qs, {u"id"_qs})));
    settle();
    ASSERT_TRUE(f.controller.hasPlaceholderSession());
    f.controller.syncTextToState();
    EXPECT_EQ(f.state.text(), u"<root>\n  <item id=\"\"></item>\n</root>");
    EXPECT_TRUE(f.controller.hasPlaceholderSession()); // syncing is no reason to end it
}

// Without a label a capsule holds only its symbol, drawn white on the accent colour.
TEST(PlaceholderSession, CapsulesShowTheAttributeSymbol) {
    EditorFixture f(u"<a/>"_qs);
    PlaceholderSession session(&f.view(), {QString()}, f.view().font());
    QSizeF size = session.tokenSize(QString());
    QImage capsule(size.toSize(), QImage::Format_ARGB32);
    capsule.fill(Qt::black);
    QPainter painter(&capsule);
    session.paintToken(painter, QRectF(QPointF(), size), QString());
    painter.end();
    // Lighter than the capsule's own fill, seen where nothing is drawn on it.
    const int fill = QColor(capsule.pixel(capsule.width() - 7, capsule.height() / 2)).lightness();
    int lighter = 0;
    for (int y = 0; y < capsule.height(); ++y)
        for (int x = 0; x < capsule.width(); ++x) lighter += QColor(capsule.pixel(x, y)).lightness() > fill + 60;
    EXPECT_GT(lighter, 8);
    EXPECT_GT(size.width(), size.height()); // room for the symbol beside the paddings
}
