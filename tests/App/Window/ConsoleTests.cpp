// The console of a document window: its page picker and close button write the tab's
// fields, a workflow's writes show it, each tab keeps its own page, and its two ways
// of moving an editor.
#include "App/Window/PanelTestSupport.h"

#include "App/Window/ConsoleView.h"
#include "App/Window/DiagnosticsListView.h"
#include "App/Window/SegmentedControl.h"
#include "App/Window/XMLVimboWindow.h"

#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace app_test;
using App::ConsoleTab;
using App::ConsoleView;

namespace {

const char* const lines = "<a>\n  <b/>\n  <c/>\n  <d>text</d>\n</a>\n";

ConsoleView* console(const AppHarness& app) { return app.find<ConsoleView>(QStringLiteral("consolePanel")); }

void choosePage(ConsoleView& view, ConsoleTab page) {
    App::SegmentedControl* picker = view.pagePicker();
    QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier, picker->segmentRect(int(page)).center());
    AppHarness::settle();
}

} // namespace

TEST(ConsoleTests, ThePickerWritesTheTabsPageAndEachTabKeepsItsOwn) {
    AppHarness app;
    app.launch({app.write("a.xml", lines), app.write("b.xml", lines)});
    auto first = app.state().tabs()[0];
    auto second = app.state().tabs()[1];
    second->setConsoleVisible(true);
    AppHarness::settle();
    ConsoleView* view = console(app);
    ASSERT_TRUE(view && view->isVisible());
    EXPECT_EQ(view->pagePicker()->currentIndex(), int(ConsoleTab::diagnostics));
    EXPECT_EQ(view->page()->objectName(), QStringLiteral("diagnosticsList"));
    QStringList labels;
    for (int index = 0; index < view->pagePicker()->count(); ++index) labels << view->pagePicker()->label(index);
    EXPECT_EQ(labels, (QStringList{"Diagnostics", "XPath", "Transform"}));

    choosePage(*view, ConsoleTab::xpath);
    EXPECT_EQ(second->consoleTab(), ConsoleTab::xpath);
    EXPECT_EQ(view->page()->objectName(), QStringLiteral("xpathConsole"));
    EXPECT_EQ(first->consoleTab(), ConsoleTab::diagnostics);

    // The close button hides the console and keeps its page for the next time.
    QTest::mouseClick(view->closeButton(), Qt::LeftButton);
    AppHarness::settle();
    EXPECT_FALSE(second->isConsoleVisible());
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(view->page(), nullptr);
    second->setConsoleVisible(true);
    AppHarness::settle();
    EXPECT_EQ(view->pagePicker()->currentIndex(), int(ConsoleTab::xpath));
    EXPECT_EQ(view->page()->objectName(), QStringLiteral("xpathConsole"));
}

// A workflow opens the console on its page by writing the tab's two fields.
TEST(ConsoleTests, AWorkflowOpensTheHiddenConsoleOnItsPage) {
    AppHarness app;
    app.launch({app.write("a.xml", lines)});
    auto tab = app.state().activeTab();
    ConsoleView* view = console(app);
    ASSERT_FALSE(view->isVisible());
    tab->setConsoleTab(ConsoleTab::transform);
    tab->setConsoleVisible(true);
    AppHarness::settle();
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->pagePicker()->currentIndex(), int(ConsoleTab::transform));
    EXPECT_EQ(view->page()->objectName(), QStringLiteral("transformConsole"));
    AppHarness::picture(*view, "console-transform.png");
}

// The editor of the console's own tab moves, to the line's start when there is no
// column: a request without one clears an earlier column.
TEST(ConsoleTests, NavigationMovesTheEditorOfTheConsolesTab) {
    AppHarness app;
    app.launch({app.write("a.xml", lines)});
    auto tab = app.state().activeTab();
    tab->setConsoleVisible(true);
    AppHarness::settle();
    ConsoleView* view = console(app);

    view->navigateEditor(4, 6);
    EXPECT_TRUE(AppHarness::waitFor([&] {
        return tab->editorState().cursorPosition() == XMLEditor::CursorPosition{4, 6};
    }));
    tab->editorState().setScrollToColumn(5);
    view->navigateEditor(2, std::nullopt);
    EXPECT_FALSE(tab->editorState().scrollToColumn());
    EXPECT_TRUE(AppHarness::waitFor([&] {
        return tab->editorState().cursorPosition() == XMLEditor::CursorPosition{2, 1};
    }));
}

// The stylesheet of a transformation opens in its tab (or its open tab comes forward)
// and takes the line; one that is gone is only logged.
TEST(ConsoleTests, OpeningTheStylesheetMovesItsEditorOrLogsWhyNot) {
    AppHarness app;
    auto stylesheet = app.write("style.xsl", "<xsl:stylesheet version=\"1.0\"\n"
                                             "  xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
                                             "  <xsl:template match=\"/\"/>\n"
                                             "</xsl:stylesheet>\n");
    app.launch({stylesheet, app.write("a.xml", lines)});
    auto data = app.state().activeTab();
    data->setConsoleTab(ConsoleTab::transform);
    data->setConsoleVisible(true);
    AppHarness::settle();
    ConsoleView* view = console(app);

    view->openStylesheet(stylesheet, 3);
    auto styleTab = app.state().activeTab();
    ASSERT_NE(styleTab, data);
    EXPECT_EQ(styleTab->document()->fileURL(), stylesheet);
    EXPECT_EQ(app.tabs().currentIndex(), 0);
    EXPECT_TRUE(AppHarness::waitFor([&] { return styleTab->editorState().cursorPosition().line == 3; }));

    app.state().setActiveTabID(data->id());
    AppHarness::settle();
    view->openStylesheet(app.scratch / "gone.xsl", 2);
    EXPECT_TRUE(app.logged("[XMLVimbo] Failed to open XSLT: "));
    EXPECT_EQ(app.state().activeTab(), data);
    EXPECT_EQ(data->consoleTab(), ConsoleTab::transform);
    EXPECT_FALSE(data->editorState().scrollToLine());
}
