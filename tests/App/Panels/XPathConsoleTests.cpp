// The XPath page of the console, driven as a person drives it: type an expression,
// press Return, read what shows, choose a row, copy an element.
#include "App/Support/AppHarness.h"

#include "App/Panels/XPathConsoleView.h"
#include "App/State/AppState.h"
#include "App/Window/DocumentTab.h"

#include "XMLEditor/EditorState.h"

#include "XMLApiKit/XMLDOMParser.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace app_test;
using App::XPathConsoleView;
using Shown = App::XPathConsoleView::Display;

namespace {

const char* const catalog = "<catalog>\n"
                            "  <book b=\"2\" id=\"x1\" a=\"q&quot;uote\"/>\n"
                            "  <book id=\"x2\">  </book>\n"
                            "  <book id=\"x3\"><title>T</title></book>\n"
                            "</catalog>\n";

// Launches the app on the given text, opens the console on its XPath page and finds the view by
// object name; view stays null if it never appears.
struct Console {
    AppHarness app;
    XPathConsoleView* view = nullptr;

    explicit Console(std::string_view text = catalog) {
        app.launch({app.write("doc.xml", text)});
        auto tab = app.state().activeTab();
        tab->setConsoleTab(App::ConsoleTab::xpath);
        tab->setConsoleVisible(true);
        AppHarness::settle();
        view = app.find<XPathConsoleView>(QStringLiteral("xpathConsole"));
    }

    // Types the expression into the field as a person does and presses Return.
    void evaluate(const QString& expression) {
        QLineEdit* field = view->expressionField();
        field->setFocus();
        // Cleared first so an earlier expression is not added to.
        field->clear();
        QTest::keyClicks(field, expression);
        EXPECT_EQ(view->expression(), expression);
        QTest::keyClick(field, Qt::Key_Return);
        // Returns once the view has left the hint it shows before any evaluation.
        AppHarness::waitFor([&] { return view->display() != Shown::hint; });
    }
    QString scalarText() const { return view->findChild<QPlainTextEdit*>("xpathScalarResult")->toPlainText(); }
    // A hidden count label reads as empty, so scalar results can be told from lists by an empty
    // string.
    QString countText() const {
        auto* count = view->findChild<QLabel*>("xpathResultCount");
        return count->isVisible() ? count->text() : QString();
    }
};

} // namespace

TEST(XPathConsoleTests, ScalarResultsShowAsText) {
    Console console;
    ASSERT_TRUE(console.view);
    // Every case must show as plain text with no count: numbers keep a decimal part, an empty node
    // set shows (no results), and an unknown function shows empty text.
    struct Case {
        QString expression;
        QString shown;
    } cases[] = {
        {"count(//book)", "3.0"}, {"count(//title)", "1.0"}, {"//nothing", "(no results)"}, {"true()", "true"},
        {"not(//book)", "false"}, {"name(//book)", "book"},   {"string(//title)", "T"},      {"unknown()", ""},
    };
    for (const auto& c : cases) {
        console.evaluate(c.expression);
        EXPECT_EQ(console.view->display(), Shown::scalar) << c.expression.toStdString();
        EXPECT_EQ(console.scalarText(), c.shown) << c.expression.toStdString();
        EXPECT_EQ(console.countText(), QString()) << c.expression.toStdString();
    }
}

// Whole numbers keep .0, NaN and infinities get names, and any other value gives text that stod
// reads back to the same double.
TEST(XPathConsoleTests, NumberTextIsShortestAndReadsBack) {
    EXPECT_EQ(XPathConsoleView::numberText(3), "3.0");
    EXPECT_EQ(XPathConsoleView::numberText(-0.1), "-0.1");
    EXPECT_EQ(XPathConsoleView::numberText(std::numeric_limits<double>::quiet_NaN()), "nan");
    EXPECT_EQ(XPathConsoleView::numberText(-std::numeric_limits<double>::infinity()), "-inf");
    // A large exponent, a repeating fraction, an exact binary fraction and a tiny value each must
    // round-trip.
    for (double value : {1e21, 1.0 / 3, 123456789.125, 2.5e-8}) {
        std::string text = XPathConsoleView::numberText(value);
        EXPECT_EQ(std::stod(text), value) << text;
    }
}

TEST(XPathConsoleTests, ElementsAreListedWithTheirStartTagsLinesAndCount) {
    Console console;
    console.evaluate("//book");
    ASSERT_EQ(console.view->display(), Shown::list);
    const auto& items = console.view->results();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(console.countText(), "3 results");
    EXPECT_EQ(console.view->list()->count(), 3);
    // Well-known names first, the others by name; values unescaped; children decide
    // the ending, blanks being children too.
    EXPECT_EQ(items[0].openingTag, "<book id=\"x1\" a=\"q\"uote\" b=\"2\"/>");
    // The second book's blanks count as a child, so its tag stays open like the third's.
    EXPECT_EQ(items[1].openingTag, "<book id=\"x2\">");
    EXPECT_EQ(items[2].openingTag, "<book id=\"x3\">");
    EXPECT_EQ(items[0].index, 1);
    EXPECT_EQ(items[2].index, 3);
    EXPECT_EQ(items[0].line, 2);
    EXPECT_EQ(items[2].line, 4);
    EXPECT_EQ(items[0].nodeIcon, "chevron.left.forwardslash.chevron.right");

    console.evaluate("//title");
    // One result takes the singular; countText also formats counts directly.
    EXPECT_EQ(console.countText(), "1 result");
    EXPECT_EQ(XPathConsoleView::countText(2), "2 results");
    AppHarness::picture(*console.view, "xpath-console.png");
    console.evaluate("//book");
    console.view->resize(700, 260);
    AppHarness::settle();
    AppHarness::picture(*console.view, "xpath-console-results.png");
}

TEST(XPathConsoleTests, ChoosingARowMovesTheEditorAndCopyTakesTheStartTag) {
    Console console;
    console.evaluate("//book");
    ASSERT_EQ(console.view->display(), Shown::list);
    auto tab = console.app.state().activeTab();
    QListWidget* list = console.view->list();
    QRect third = list->visualItemRect(list->item(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, third.center());
    EXPECT_TRUE(AppHarness::waitFor([&] { return tab->editorState().cursorPosition().line == 4; }));
    EXPECT_EQ(console.view->selection(), console.view->results()[2].id);

    // The clipboard is set first so the check proves copyElement replaced it with the start tag.
    QApplication::clipboard()->setText("earlier");
    XPathConsoleView::copyElement(console.view->results()[0]);
    EXPECT_EQ(QApplication::clipboard()->text(), QString("<book id=\"x1\" a=\"q\"uote\" b=\"2\"/>"));
}

TEST(XPathConsoleTests, ChoosingTheSelectedRowAgainDoesNotMoveAgain) {
    Console console;
    std::vector<std::int64_t> moves;
    // A standalone view whose move callback records lines and requires that no column is passed.
    XPathConsoleView view(console.app.state().activeTab()->document(), console.app.state().processingEngine(),
                          [&](std::int64_t line, std::optional<std::int64_t> column) {
                              EXPECT_FALSE(column);
                              moves.push_back(line);
                          },
                          console.app.state().theme());
    view.resize(500, 300);
    view.show();
    view.expressionField()->setText("//book");
    // The field is set directly and evaluation started without Return.
    view.startEvaluation();
    ASSERT_TRUE(AppHarness::waitFor([&] { return view.display() == Shown::list; }));
    QRect second = view.list()->visualItemRect(view.list()->item(1));
    QTest::mouseClick(view.list()->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    QTest::mouseClick(view.list()->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    EXPECT_EQ(moves, std::vector<std::int64_t>{3});
}

TEST(XPathConsoleTests, FailuresShowAsText) {
    // An unbalanced document: any expression, even arithmetic, is refused with the well-formedness
    // message.
    Console console("<a><b></a>");
    console.evaluate("1 + 1");
    EXPECT_EQ(console.view->display(), Shown::error);
    EXPECT_EQ(*console.view->errorMessage(), "Document must be well-formed to evaluate XPath.");

    Console good;
    good.evaluate("count(");
    ASSERT_EQ(good.view->display(), Shown::error);
    // Errors show as a kind name followed by the detail in quotes inside parentheses.
    EXPECT_TRUE(good.view->errorMessage()->starts_with("invalidSyntax(\"")) << *good.view->errorMessage();
    EXPECT_TRUE(good.view->errorMessage()->ends_with("\")"));
    // A position predicate is reported as unsupported rather than as bad syntax.
    good.evaluate("//book[position() > 1]");
    EXPECT_TRUE(good.view->errorMessage()->starts_with("unsupportedFeature(\"")) << *good.view->errorMessage();
}

TEST(XPathConsoleTests, AnEmptyFieldEvaluatesNothingButBlanksAreEvaluated) {
    Console console;
    // Return on an empty field leaves the hint, and the evaluate button stays disabled.
    QTest::keyClick(console.view->expressionField(), Qt::Key_Return);
    AppHarness::settle();
    EXPECT_FALSE(console.view->evaluateButton()->isEnabled());
    EXPECT_EQ(console.view->display(), Shown::hint);

    // Blanks are not empty text: they are evaluated and fail as emptyExpression.
    console.evaluate("   ");
    EXPECT_EQ(console.view->display(), Shown::error);
    EXPECT_EQ(*console.view->errorMessage(), "emptyExpression");
}
