// The Diagnostics page of the console, driven in the running window: what it shows
// for each validation state, the order of the findings, a click that moves the editor,
// the action button, and "Copy Message".
#include "App/Window/PanelTestSupport.h"

#include "App/Window/ConsoleView.h"
#include "App/Window/DiagnosticRowView.h"
#include "App/Window/DiagnosticsListView.h"
#include "App/Window/XMLVimboWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

using namespace app_test;
using App::DiagnosticsListView;
using XMLEngine::Diagnostic;

namespace {

// Twelve lines of entries, each long enough for any column a test names.
std::string twelveLines() {
    std::string text = "<log>\n";
    for (int line = 2; line <= 11; ++line) text += "  <entry number=\"" + std::to_string(line) + "\"/>\n";
    return text + "</log>\n";
}

// Launches with the document and its console open on the Diagnostics page, as the
// validation workflow leaves it.
DiagnosticsListView* launchWithConsole(AppHarness& app) {
    app.launch({app.write("log.xml", twelveLines())});
    app.state().activeTab()->setConsoleVisible(true);
    AppHarness::settle();
    return app.find<DiagnosticsListView>(QStringLiteral("diagnosticsList"));
}

std::vector<std::string> messages(const DiagnosticsListView& list) {
    std::vector<std::string> shown;
    for (const auto& diagnostic : list.rows()) shown.push_back(diagnostic.message);
    return shown;
}

QPoint rowCentre(const DiagnosticsListView& list, int row) {
    return list.list()->visualRect(list.list()->model()->index(row, 0)).center();
}

void clickRow(const DiagnosticsListView& list, int row) {
    QTest::mouseClick(list.list()->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(list, row));
    AppHarness::settle();
}

XMLEditor::CursorPosition caret(const AppHarness& app) {
    return app.state().activeTab()->editorState().cursorPosition();
}

bool caretIsAt(const AppHarness& app, qint64 line, qint64 column) {
    return AppHarness::waitFor([&] { return caret(app) == XMLEditor::CursorPosition{line, column}; }, 3000);
}

} // namespace

TEST(DiagnosticsListTests, LocationTextNamesTheLineAndTheColumnWhenThereIsOne) {
    struct Case {
        std::int64_t line;
        std::optional<std::int64_t> column;
        const char* text;
    };
    for (const Case& c :
         {Case{1, std::nullopt, "Line 1"}, Case{120, 3, "Line 120, Column 3"}, Case{7, 0, "Line 7, Column 0"}})
        EXPECT_EQ(App::locationText(c.line, c.column), QString::fromUtf8(c.text)) << c.text;
}

// Findings of two validators come in order of position: lines 7 and 3 of the first
// and 5 of the second as 3, 5, 7; on one line a missing column first; equal positions
// as reported; findings without a line last. Clicking a row puts the caret there.
TEST(DiagnosticsListTests, FindingsShowInOrderOfPositionAndAClickMovesTheCaretThere) {
    AppHarness app;
    DiagnosticsListView* list = launchWithConsole(app);
    ASSERT_NE(list, nullptr);
    validate(app, {
                      {finding("seventh", 7, 2), finding("third", 3, 5), finding("anywhere"), finding("far", 120, 3),
                       finding("fourth at 9", 4, 9, Diagnostic::Severity::warning)},
                      {finding("fifth", 5, 3),
                       finding("fourth without a column", 4, std::nullopt, Diagnostic::Severity::info),
                       finding("fourth at 2", 4, 2), finding("fifth again", 5, 3), finding("also anywhere")},
                  });
    ASSERT_TRUE(AppHarness::waitFor([&] { return list->display() == DiagnosticsListView::Display::list; }));
    EXPECT_EQ(messages(*list), (std::vector<std::string>{"third", "fourth without a column", "fourth at 2",
                                                         "fourth at 9", "fifth", "fifth again", "seventh", "far",
                                                         "anywhere", "also anywhere"}));
    // What each row shows under its message.
    auto shownLocation = [&](int row) {
        return list->list()->model()->index(row, 0).data(Qt::AccessibleDescriptionRole).toString();
    };
    EXPECT_EQ(shownLocation(7), QStringLiteral("Line 120, Column 3"));
    EXPECT_EQ(shownLocation(1), QStringLiteral("Line 4"));
    EXPECT_EQ(shownLocation(8), QString());
    EXPECT_TRUE(list->list()->isVisible());
    AppHarness::picture(app.window(), "console-diagnostics.png");

    clickRow(*list, 4); // fifth: line 5, column 3
    EXPECT_TRUE(caretIsAt(app, 5, 3));
    clickRow(*list, 1); // line 4 without a column: the line's start
    EXPECT_TRUE(caretIsAt(app, 4, 1));
    clickRow(*list, 6); // seventh
    EXPECT_TRUE(caretIsAt(app, 7, 2));

    // A finding without a line goes nowhere.
    clickRow(*list, 8);
    EXPECT_FALSE(app.state().activeTab()->editorState().scrollToLine());
    AppHarness::settle();
    EXPECT_EQ(caret(app), (XMLEditor::CursorPosition{7, 2}));
}

// No validation yet: the hint. While validators run: "Validating...". Nothing found:
// "Document is valid". An edit makes the result stale and the hint comes back.
TEST(DiagnosticsListTests, ThePageFollowsTheDocumentsValidationState) {
    AppHarness app;
    DiagnosticsListView* list = launchWithConsole(app);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->display(), DiagnosticsListView::Display::hint);
    auto* hint = list->findChild<QLabel*>(QStringLiteral("diagnosticsHintText"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), QStringLiteral("Press Ctrl+Shift+W to validate"));

    std::promise<void> release;
    bool done = false;
    startValidation(app, {{}, {}}, release.get_future().share(), &done);
    AppHarness::settle();
    EXPECT_EQ(list->display(), DiagnosticsListView::Display::progress);
    EXPECT_TRUE(list->findChild<QWidget*>(QStringLiteral("diagnosticsProgress"))->isVisible());
    release.set_value();
    ASSERT_TRUE(AppHarness::waitFor([&] { return done; }));
    EXPECT_EQ(list->display(), DiagnosticsListView::Display::valid);
    QWidget* valid = list->findChild<QWidget*>(QStringLiteral("diagnosticsValid"));
    EXPECT_TRUE(valid->isVisible());
    bool saysValid = false;
    for (auto* label : valid->findChildren<QLabel*>())
        saysValid |= label->text() == QStringLiteral("Document is valid");
    EXPECT_TRUE(saysValid);
    AppHarness::picture(*app.find(QStringLiteral("consolePanel")), "console-valid.png");

    app.focusEditor();
    app.type(QStringLiteral("x"));
    app.state().activeTab()->syncEditorToDocument();
    EXPECT_EQ(list->display(), DiagnosticsListView::Display::hint);
    EXPECT_TRUE(list->rows().empty());
}

// The action a finding carries is a button of its row; the context menu's "Copy
// Message" leaves exactly the message on the clipboard.
TEST(DiagnosticsListTests, ARowsButtonRunsItsActionAndItsMenuCopiesTheMessage) {
    AppHarness app;
    DiagnosticsListView* list = launchWithConsole(app);
    ASSERT_NE(list, nullptr);
    int granted = 0;
    Diagnostic refusal = finding("Sandbox: cannot access /elsewhere/schema.xsd", std::nullopt);
    refusal.action = XMLEngine::DiagnosticAction{"Grant Access…", [&granted] { ++granted; }};
    validate(app, {{finding("Element 'entry': not expected.", 2, 3), refusal}});
    ASSERT_TRUE(AppHarness::waitFor([&] { return list->display() == DiagnosticsListView::Display::list; }));
    AppHarness::picture(*app.find(QStringLiteral("consolePanel")), "console-action.png");

    std::optional<QRect> button = list->rowView()->actionButtonRect(1);
    ASSERT_TRUE(button);
    EXPECT_FALSE(list->rowView()->actionButtonRect(0));
    QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, Qt::NoModifier, button->center());
    EXPECT_TRUE(AppHarness::waitFor([&] { return granted == 1; }));
    // A click elsewhere on that row is no press of its button.
    clickRow(*list, 1);
    EXPECT_EQ(granted, 1);

    auto* previous = new QMimeData;
    previous->setHtml(QStringLiteral("<b>earlier</b>"));
    QGuiApplication::clipboard()->setMimeData(previous);
    QPoint where = rowCentre(*list, 0);
    QContextMenuEvent menuRequest(QContextMenuEvent::Mouse, where, list->list()->viewport()->mapToGlobal(where));
    QApplication::sendEvent(list->list()->viewport(), &menuRequest);
    QMenu* menu = nullptr;
    ASSERT_TRUE(AppHarness::waitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().front()->text(), QStringLiteral("Copy Message"));
    menu->actions().front()->trigger();
    menu->close();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(copied->text(), QStringLiteral("Element 'entry': not expected."));
    EXPECT_FALSE(copied->hasHtml());
}

// A validation that reports thousands of findings shows them all, in order.
TEST(DiagnosticsListTests, ThousandsOfFindingsAreListed) {
    AppHarness app;
    DiagnosticsListView* list = launchWithConsole(app);
    ASSERT_NE(list, nullptr);
    std::vector<Diagnostic> many;
    for (int line = 20000; line >= 1; --line) many.push_back(finding("Element 'entry': not expected.", line, 1));
    validate(app, {many});
    ASSERT_TRUE(AppHarness::waitFor([&] { return list->display() == DiagnosticsListView::Display::list; }));
    ASSERT_EQ(list->rows().size(), 20000u);
    EXPECT_EQ(list->rows().front().line, 1);
    EXPECT_EQ(list->rows().back().line, 20000);
    AppHarness::settle();
    EXPECT_TRUE(list->list()->visualRect(list->list()->model()->index(0, 0)).isValid());
}

// The schema workflow's own finding reaches the console it opens: a document whose
// schema lies outside the granted folders says so in one row.
TEST(DiagnosticsListTests, TheSchemaWorkflowsFindingShowsInTheConsoleItOpens) {
    AppHarness app;
    app.write("p/schemas/a.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                                 "<xs:element name=\"root\"/></xs:schema>");
    app.launch({app.write("p/docs/doc.xml", "<?xml version=\"1.0\"?>\n"
                                            "<root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
                                            "      xsi:noNamespaceSchemaLocation=\"../schemas/a.xsd\"/>\n")});
    auto tab = app.state().activeTab();
    ASSERT_TRUE(AppHarness::waitFor([&] { return tab->document()->validationState().isReady(); }));
    AppHarness::settle();
    auto* list = app.find<DiagnosticsListView>(QStringLiteral("diagnosticsList"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    ASSERT_EQ(list->rows().size(), 1u);
    EXPECT_EQ(list->rows()[0].message, "Sandbox: cannot access \"a.xsd\". Grant access to the containing folder.");
    AppHarness::picture(app.window(), "console-schema-finding.png");
}
