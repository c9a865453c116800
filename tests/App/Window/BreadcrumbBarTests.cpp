// The breadcrumb bar above the source editor, driven with the caret keys: the
// elements open at the caret, what counts as inside a start tag, comments, large
// documents, deep nesting, and which changes scan again.
#include "App/Support/AppHarness.h"

#include "App/State/AppState.h"
#include "App/Window/BreadcrumbBar.h"
#include "App/Window/DocumentTab.h"
#include "App/Window/XMLVimboWindow.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace app_test;
using App::BreadcrumbBar;

namespace {

// The names the strip shows, in order.
QStringList crumbs(const AppHarness& app) {
    QStringList names;
    auto* bar = app.find<BreadcrumbBar>(QStringLiteral("breadcrumbBar"));
    for (auto* label : bar->findChildren<QLabel*>(QStringLiteral("breadcrumbCrumb")))
        if (label->isVisibleTo(bar)) names << label->text();
    return names;
}

int chevrons(const AppHarness& app) {
    auto* bar = app.find<BreadcrumbBar>(QStringLiteral("breadcrumbBar"));
    return int(bar->findChildren<QWidget*>(QStringLiteral("breadcrumbChevron")).size());
}

// Puts the caret `offset` characters into the text, with the keys a person uses.
void caretTo(AppHarness& app, int offset) {
    app.focusEditor();
    // From the end first, so that the caret moves even to where it already is.
    app.press(Qt::Key_End, Qt::ControlModifier);
    app.press(Qt::Key_Home, Qt::ControlModifier);
    for (int step = 0; step < offset; ++step) app.press(Qt::Key_Right);
    ASSERT_TRUE(AppHarness::waitFor([&] {
        const auto& selection = app.state().activeTab()->editorState().selectionRange();
        return selection && selection->location == offset;
    }));
    AppHarness::settle();
}

} // namespace

TEST(BreadcrumbBarTests, ShowsTheElementsOpenAtTheCaret) {
    AppHarness app;
    //                                  0         1         2         3         4
    //                                  0123456789012345678901234567890123456789012345
    app.launch({app.write("ab.xml", "<a><b x=\"1\">text</b><!-- note --><p:c/></a>\n")});
    auto* bar = app.find<BreadcrumbBar>(QStringLiteral("breadcrumbBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->findChild<QWidget*>(QStringLiteral("breadcrumbDocument"))->isVisible());

    struct Case {
        int offset;
        QStringList path;
        const char* where;
    };
    for (const Case& c : {
             Case{0, {}, "before the root"},
             Case{14, {"a", "b"}, "inside b's text"},
             Case{6, {"a"}, "between b's attributes"},
             Case{9, {"a"}, "inside an attribute value of b"},
             Case{26, {}, "inside a comment"},
             Case{35, {"a"}, "after the prefixed element, inside a"},
             Case{44, {}, "after the root's end tag"},
         }) {
        caretTo(app, c.offset);
        EXPECT_EQ(crumbs(app), c.path) << c.where;
        EXPECT_EQ(bar->elementPath(), c.path) << c.where;
        EXPECT_EQ(chevrons(app), std::max<qsizetype>(0, c.path.size() - 1)) << c.where;
        if (c.offset == 14) AppHarness::picture(app.window(), "breadcrumb-a-b.png");
    }
}

TEST(BreadcrumbBarTests, PrefixedNamesShowAsWritten) {
    AppHarness app;
    app.launch({app.write("p.xml", "<x:root xmlns:x=\"urn:x\"><x:item>v</x:item></x:root>")});
    caretTo(app, 33);
    EXPECT_EQ(crumbs(app), (QStringList{"x:root", "x:item"}));
}

// Only a move of the caret scans again: deleting forward leaves the path until then.
TEST(BreadcrumbBarTests, ThePathChangesOnlyWhenTheCaretMoves) {
    AppHarness app;
    app.launch({app.write("ab.xml", "<a><b>t</b></a>")});
    caretTo(app, 6);
    EXPECT_EQ(crumbs(app), (QStringList{"a", "b"}));
    // Deleting "t</b>" forward closes b before the caret, which stays where it is.
    for (int count = 0; count < 5; ++count) app.press(Qt::Key_Delete);
    EXPECT_EQ(app.editorText(), QStringLiteral("<a><b></a>"));
    EXPECT_EQ(crumbs(app), (QStringList{"a", "b"}));
    app.press(Qt::Key_Left);
    app.press(Qt::Key_Right);
    EXPECT_EQ(crumbs(app), (QStringList{"a", "b"}));
    app.press(Qt::Key_End);
    AppHarness::settle();
    EXPECT_TRUE(crumbs(app).isEmpty());
}

TEST(BreadcrumbBarTests, ALargeDocumentShowsOnlyTheSymbol) {
    AppHarness app;
    app.launch();
    app.state().setLargeFileThreshold(64);
    std::string text = "<a>";
    for (int count = 0; count < 20; ++count) text += "<b>some text</b>";
    text += "<b>here</b></a>";
    app.open({app.write("large.xml", text)});
    ASSERT_TRUE(app.state().activeTab()->editorState().configuration().isLargeDocument);
    caretTo(app, 20 * 16 + 6);
    EXPECT_TRUE(app.state().activeTab()->editorState().selectionRange());
    EXPECT_TRUE(crumbs(app).isEmpty());
    EXPECT_TRUE(app.find(QStringLiteral("breadcrumbDocument"))->isVisible());
}

// A document nested thousands deep shows its innermost names behind an ellipsis, and
// the strip never asks the window for more width.
TEST(BreadcrumbBarTests, DeepNestingShowsTheInnermostNames) {
    AppHarness app;
    std::string text;
    const int depth = 30000;
    for (int level = 0; level < depth; ++level) text += "<level" + std::to_string(level % 10) + ">";
    app.launch({app.write("deep.xml", text)});
    int minimumWidth = app.window().minimumSizeHint().width();
    app.focusEditor();
    app.press(Qt::Key_End, Qt::ControlModifier);
    auto* bar = app.find<BreadcrumbBar>(QStringLiteral("breadcrumbBar"));
    ASSERT_TRUE(AppHarness::waitFor([&] { return bar->elementPath().size() == depth; }));
    QStringList shown = crumbs(app);
    ASSERT_EQ(shown.size(), BreadcrumbBar::maximumCrumbCount + 1);
    EXPECT_EQ(shown.front(), QStringLiteral("\u2026"));
    EXPECT_EQ(shown.back(), QStringLiteral("level9"));
    EXPECT_EQ(app.window().minimumSizeHint().width(), minimumWidth);
}
