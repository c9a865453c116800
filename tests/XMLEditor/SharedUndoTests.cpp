// The editor recording its changes in a document's shared undo history, beside steps
// that other editors of the document (the composer) push as whole texts.
#include "XMLEditor/FindBar.h"

#include "Support/EditorFixture.h"

#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

using namespace XMLEditor;

namespace {

struct SharedUndoFixture : EditorFixture {
    QUndoStack stack;
    explicit SharedUndoFixture(const QString& text) : EditorFixture(text) {
        controller.setUndoStack(&stack);
        view().setFocus();
        settle();
    }
    void type(const QString& text) {
        QTest::keyClicks(&view(), text);
        settle();
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&view(), Qt::Key(key), modifiers);
        settle();
    }
    void undo() {
        view().undo();
        settle();
    }
    void redo() {
        view().redo();
        settle();
    }
    QString text() { return view().textContent(); }
};

// What another editor of the document pushes: a whole text, already applied, written
// through the state as the host does.
class WholeTextStep : public QUndoCommand {
public:
    WholeTextStep(EditorState& state, QString before, QString after)
        : QUndoCommand(QStringLiteral("Add Element")), state_(state), before_(std::move(before)), after_(std::move(after)) {}
    void undo() override { state_.setText(before_); }
    void redo() override {
        if (std::exchange(first_, false)) return;
        state_.setText(after_);
    }

private:
    EditorState& state_;
    QString before_, after_;
    bool first_ = true;
};

} // namespace

TEST(SharedUndo, TypingRunsAreStepsThatEndAtLineBreaks) {
    SharedUndoFixture f(u"<a/>"_qs);
    f.placeCaret(4);
    f.type(u"one"_qs);
    f.key(Qt::Key_Backspace);
    f.type(u"ne"_qs);
    f.key(Qt::Key_Return);
    f.type(u"two"_qs);
    const QString typed = f.text();
    ASSERT_TRUE(typed.startsWith(u"<a/>onne\n")) << typed.toStdString();
    // Scintilla keeps no history of its own beside the shared one.
    EXPECT_EQ(f.view().SendScintilla(QsciScintillaBase::SCI_CANUNDO), 0);

    const QString expected[] = {u"<a/>onne\n"_qs, u"<a/>onne"_qs, u"<a/>on"_qs, u"<a/>one"_qs, u"<a/>"_qs};
    for (const auto& text : expected) {
        f.undo();
        EXPECT_EQ(f.text(), text);
        EXPECT_EQ(f.state.text(), text); // the state follows like any edit
    }
    EXPECT_FALSE(f.stack.canUndo());
    for (int i = 0; i < 5; ++i) f.redo();
    EXPECT_EQ(f.text(), typed);
    EXPECT_FALSE(f.stack.canRedo());
}

// One undo goes back over whichever change came last: the typing or the other
// editor's step, in the order they were made.
TEST(SharedUndo, TypingAndWholeTextStepsUndoInTheOrderTheyWereMade) {
    SharedUndoFixture f(u"<a/>"_qs);
    f.placeCaret(0);
    f.type(u"x"_qs);
    const QString composed = u"<s>\n  <b/>\n</s>"_qs;
    f.state.setText(composed);
    f.stack.push(new WholeTextStep(f.state, u"x<a/>"_qs, composed));
    settle();
    ASSERT_EQ(f.text(), composed);
    f.placeCaret(composed.size());
    f.type(u"y"_qs);

    f.undo();
    EXPECT_EQ(f.text(), composed);
    EXPECT_EQ(f.stack.undoText(), u"Add Element");
    f.undo();
    EXPECT_EQ(f.text(), u"x<a/>");
    f.undo();
    EXPECT_EQ(f.text(), u"<a/>");
    f.redo();
    f.redo();
    f.redo();
    EXPECT_EQ(f.text(), composed + u"y"_qs);
    EXPECT_EQ(f.state.text(), composed + u"y"_qs);
}

// Changes the editor makes in one go are one step each.
TEST(SharedUndo, TheEditorsOwnReplacementsAreOneStepEach) {
    struct Case {
        const char* name;
        std::function<void(SharedUndoFixture&)> edit;
        QString expected;
    };
    const QString original = u"<a>\n<b>x</b>\n<b>x</b>\n</a>"_qs;
    const Case cases[] = {
        {"replacement", [](SharedUndoFixture& f) { f.state.setPendingReplacement(u"<a>\n  <b>x</b>\n  <b>x</b>\n</a>"_qs); },
         u"<a>\n  <b>x</b>\n  <b>x</b>\n</a>"_qs},
        {"typing over a selection",
         [](SharedUndoFixture& f) {
             f.view().selectAndShow(TextRange{4, 8});
             f.type(u"<c/>"_qs);
         },
         u"<a>\n<c/>\n<b>x</b>\n</a>"_qs},
        {"replace all",
         [](SharedUndoFixture& f) {
             auto* bar = f.view().findBar();
             bar->setSearchString(u"x"_qs);
             bar->setReplacementString(u"yy"_qs);
             bar->replaceAll();
         },
         u"<a>\n<b>yy</b>\n<b>yy</b>\n</a>"_qs},
    };
    for (const auto& c : cases) {
        SharedUndoFixture f(original);
        c.edit(f);
        settle();
        EXPECT_EQ(f.text(), c.expected) << c.name;
        ASSERT_TRUE(f.stack.canUndo()) << c.name;
        f.undo();
        EXPECT_EQ(f.text(), original) << c.name;
        EXPECT_FALSE(f.stack.canUndo()) << c.name;
        f.redo();
        EXPECT_EQ(f.text(), c.expected) << c.name;
    }
}

// A text written by the host that the history knows nothing of (its owner clears the
// history then): an undo that no longer fits changes nothing rather than garbling it.
TEST(SharedUndo, AHistoryThatNoLongerFitsTheTextChangesNothing) {
    SharedUndoFixture f(u"<a/>"_qs);
    f.placeCaret(4);
    f.type(u"abc"_qs);
    f.state.setText(u"<other>text</other>"_qs);
    settle();
    f.undo();
    EXPECT_EQ(f.text(), u"<other>text</other>");
    EXPECT_EQ(f.state.text(), u"<other>text</other>");
}
