// The transformation sheet in the running application: its stored settings, a run
// with parameters, a failure told in red and on the console, and each of the three
// processors run for real.
#include "App/Support/AppHarness.h"

#include "App/Panels/TransformConsoleView.h"
#include "App/Panels/XSLTTransformView.h"
#include "App/Project/ProjectFilePicker.h"
#include "App/State/AppState.h"
#include "App/Window/DiagnosticRowView.h"
#include "App/Window/DocumentTab.h"
#include "App/Window/PanelStyle.h"

#include "Platform/UserDefaults.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>

using namespace app_test;
using App::XSLTProcessorChoice;
using App::XSLTTransformView;
using Path = std::filesystem::path;

namespace {

// Two entries, which the runs below read as one and two.
const std::string document = "<?xml version=\"1.0\"?>\n<list><entry>one</entry><entry>two</entry></list>\n";

// Builds a one-template stylesheet: method goes into xsl:output, top holds top-level declarations
// placed before the template, and body fills the template matching the root; stylesheet("text",
// "x") gives output method text and a root template holding x.
std::string stylesheet(std::string_view method, std::string_view body, std::string_view top = {}) {
    return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
           "<xsl:output method=\"" + std::string(method) + "\"/>" + std::string(top) +
           "<xsl:template match=\"/\">" + std::string(body) + "</xsl:template></xsl:stylesheet>";
}

// Presents the sheet through the state flag, lets the loop build it and finds it by object name,
// null if absent.
XSLTTransformView* presentSheet(AppHarness& app) {
    app.state().setTransformSheetPresented(true);
    AppHarness::settle();
    return app.find<XSLTTransformView>(QStringLiteral("transformSheet"));
}

// Types into the row's two fields as a person does.
void fillRow(XSLTTransformView& sheet, std::size_t index, const QString& name, const QString& value) {
    // Rows are found by index and their fields by object name; the name is typed before the value.
    QWidget* row = sheet.parameterRow(index);
    ASSERT_TRUE(row);
    QTest::keyClicks(row->findChild<QLineEdit*>("parameterName"), name);
    QTest::keyClicks(row->findChild<QLineEdit*>("parameterValue"), value);
}

void addRow(XSLTTransformView& sheet, const QString& name, const QString& value) {
    // The plus button appends a row, so the new one is the last, at size minus one.
    QTest::mouseClick(sheet.addParameterButton(), Qt::LeftButton);
    fillRow(sheet, sheet.parameters().size() - 1, name, value);
}

// A row as the defaults store it: a dictionary of two texts under name and value.
Platform::DefaultsValue entry(const std::string& name, const std::string& value) {
    Platform::DefaultsDictionary row;
    row.emplace("name", Platform::DefaultsValue(name));
    row.emplace("value", Platform::DefaultsValue(value));
    return row;
}

// A row lacking its value; restoring drops it, as the stored-settings test shows.
Platform::DefaultsValue onlyName(const std::string& name) {
    Platform::DefaultsDictionary row;
    row.emplace("name", Platform::DefaultsValue(name));
    return row;
}

bool closed(AppHarness& app) { return !app.state().isTransformSheetPresented(); }

} // namespace

// With nothing stored the sheet starts with no stylesheet and no rows, on the built-in processor,
// and Transform is disabled.
TEST(XSLTTransformSheetTests, EmptySettingsRestoreNothingAndDisableTransform) {
    AppHarness app;
    app.launch({app.write("doc.xml", document)});
    XSLTTransformView* sheet = presentSheet(app);
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->xsltFileURL());
    EXPECT_TRUE(sheet->parameters().empty());
    EXPECT_EQ(sheet->selectedProcessor(), XSLTProcessorChoice::builtIn);
    EXPECT_EQ(sheet->processorMenu()->currentText(), QString("Built-in (XSLT 1.0)"));
    EXPECT_EQ(sheet->picker()->nameLabel()->text(), QString("No stylesheet selected"));
    EXPECT_FALSE(sheet->transformButton()->isEnabled());
    EXPECT_FALSE(sheet->errorLabel()->isVisible());
    // Return does nothing while "Transform" is disabled; Escape closes.
    QTest::keyClick(sheet, Qt::Key_Return);
    AppHarness::settle();
    EXPECT_EQ(app.tabs().count(), 1);
    // Nothing ran, so no parameters were stored.
    EXPECT_FALSE(app.defaults->object("lastXSLTParams"));
    QTest::keyClick(sheet, Qt::Key_Escape);
    AppHarness::settle();
    EXPECT_TRUE(closed(app));
}

TEST(XSLTTransformSheetTests, StoredSettingsAreRestoredAsFarAsTheyAreUsable) {
    AppHarness app;
    auto style = app.write("style.xsl", stylesheet("xml", "<out/>"));
    app.defaults->set("lastXSLTPath", style.string());
    // Four rows: complete, unnamed with a value, named without a value, and empty; only the first
    // two come back, so an empty name is kept but a missing value drops the row.
    app.defaults->set("lastXSLTParams", Platform::DefaultsArray{entry("a", "1"), entry("", "lost"),
                                                                 onlyName("b"),
                                                                 Platform::DefaultsDictionary{}});
    // The processor is stored by the text its menu shows.
    app.defaults->set("lastXSLTProcessor", "Saxon (XSLT 2.0/3.0)");
    app.launch({app.write("doc.xml", document)});
    XSLTTransformView* sheet = presentSheet(app);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->xsltFileURL(), style);
    ASSERT_EQ(sheet->parameters().size(), 2u);
    EXPECT_EQ(sheet->parameters()[0].name, "a");
    EXPECT_EQ(sheet->parameters()[0].value, "1");
    EXPECT_EQ(sheet->parameters()[1].name, "");
    // The unnamed row keeps its value in the field.
    EXPECT_EQ(sheet->parameterRow(1)->findChild<QLineEdit*>("parameterValue")->text(), QString("lost"));
    EXPECT_EQ(sheet->selectedProcessor(), XSLTProcessorChoice::saxon);
    EXPECT_TRUE(sheet->transformButton()->isEnabled());
    AppHarness::picture(*sheet, "transform-sheet.png");
    // Escape closes the sheet; delivering deferred deletes and waiting until the guarded pointer
    // is null makes sure the next presentSheet finds a new sheet, not this one.
    QPointer<XSLTTransformView> first(sheet);
    QTest::keyClick(sheet, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(AppHarness::waitFor([&] { return !first; }));

    // A stylesheet that is gone is not restored; a list holding anything but
    // dictionaries of texts restores no rows; an unknown processor is the built-in one.
    std::filesystem::remove(style);
    // One non-dictionary entry makes the whole list restore nothing, even the valid first row.
    app.defaults->set("lastXSLTParams", Platform::DefaultsArray{entry("a", "1"), Platform::DefaultsValue("x")});
    // A processor text that matches no menu entry falls back to built-in.
    app.defaults->set("lastXSLTProcessor", "built-in");
    sheet = presentSheet(app);
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->xsltFileURL());
    EXPECT_TRUE(sheet->parameters().empty());
    EXPECT_EQ(sheet->selectedProcessor(), XSLTProcessorChoice::builtIn);
    EXPECT_FALSE(sheet->transformButton()->isEnabled());
}

TEST(XSLTTransformSheetTests, ARunStoresNamedRowsAndPassesTheLastValueOfAName) {
    AppHarness app;
    // Parameters p and q are joined with a bar, so the output shows which value of each arrived.
    auto style = app.write("params.xsl", stylesheet("text", "<xsl:value-of select=\"concat($p, '|', $q)\"/>",
                                                    "<xsl:param name=\"p\"/><xsl:param name=\"q\"/>"));
    app.launch({app.write("doc.xml", document)});
    XSLTTransformView* sheet = presentSheet(app);
    ASSERT_TRUE(sheet);
    sheet->setXSLTFileURL(style);
    addRow(*sheet, "p", "first");
    // Five rows: p twice, one unnamed, q holding both kinds of quote, and a fifth that is removed
    // below, leaving four.
    addRow(*sheet, "", "unnamed");
    addRow(*sheet, "p", "second");
    addRow(*sheet, "q", "it's \"quoted\"");
    addRow(*sheet, "gone", "x");
    // The minus button removes its own row.
    QTest::mouseClick(sheet->parameterRow(4)->findChild<QToolButton*>("parameterRemove"), Qt::LeftButton);
    AppHarness::settle();
    ASSERT_EQ(sheet->parameters().size(), 4u);
    QTest::mouseClick(sheet->transformButton(), Qt::LeftButton);
    ASSERT_TRUE(AppHarness::waitFor([&] { return closed(app); }));
    AppHarness::settle();
    ASSERT_EQ(app.tabs().count(), 2);
    EXPECT_EQ(app.tabTitles()[1], QString("Untitled.xml"));
    // The later p wins, and the quotes in q arrive verbatim, giving second|it's "quoted" in a new
    // untitled tab.
    EXPECT_EQ(app.editorText(), QString("second|it's \"quoted\""));

    EXPECT_EQ(app.defaults->string("lastXSLTPath"), style.string());
    // Stored rows keep every named row in order, both p rows included; the unnamed one is dropped,
    // and the processor is stored by its menu text.
    EXPECT_EQ(app.defaults->array("lastXSLTParams"),
              (Platform::DefaultsArray{entry("p", "first"), entry("p", "second"), entry("q", "it's \"quoted\"")}));
    EXPECT_EQ(app.defaults->string("lastXSLTProcessor"), "Built-in (XSLT 1.0)");
}

TEST(XSLTTransformSheetTests, AFailureIsToldInRedAndFillsTheConsole) {
    AppHarness app;
    // The first message only reports; the second stops the run, so the transform fails with at
    // least two findings.
    auto style = app.write("fail.xsl", stylesheet("xml", "<xsl:message>first complaint</xsl:message>"
                                                         "<xsl:message terminate=\"yes\">second complaint</xsl:message>"));
    app.launch({app.write("doc.xml", document)});
    XSLTTransformView* sheet = presentSheet(app);
    ASSERT_TRUE(sheet);
    sheet->setXSLTFileURL(style);
    // Return runs the transform, since a stylesheet is set.
    QTest::keyClick(sheet, Qt::Key_Return);
    ASSERT_TRUE(AppHarness::waitFor([&] { return !sheet->isTransforming(); }));
    AppHarness::settle();
    EXPECT_FALSE(closed(app));
    ASSERT_TRUE(sheet->errorMessage());
    const auto& findings = app.state().transformDiagnostics();
    ASSERT_GE(findings.size(), 2u);
    std::string joined;
    for (const auto& finding : findings) joined += (joined.empty() ? "" : "; ") + finding.message;
    // The sheet's message is the prefix followed by every finding's message, in order, joined by a
    // semicolon and a space.
    EXPECT_EQ(*sheet->errorMessage(), "Transform failed: " + joined);
    EXPECT_NE(sheet->errorMessage()->find("second complaint"), std::string::npos);
    EXPECT_TRUE(sheet->errorLabel()->isVisible());
    // The label shows the same text in the panel's red, the sheet stays open and Transform is
    // enabled again for another try.
    EXPECT_EQ(sheet->errorLabel()->text().toStdString(), *sheet->errorMessage());
    EXPECT_EQ(sheet->errorLabel()->palette().color(QPalette::WindowText), App::PanelStyle::red());
    EXPECT_TRUE(sheet->transformButton()->isEnabled());
    AppHarness::picture(*sheet, "transform-sheet-failure.png");

    auto tab = app.state().activeTab();
    // The failure also switches the tab's console to the transform page, which lists each finding.
    EXPECT_EQ(tab->consoleTab(), App::ConsoleTab::transform);
    auto* console = app.find<App::TransformConsoleView>(QStringLiteral("transformConsole"));
    ASSERT_TRUE(console);
    EXPECT_EQ(console->diagnostics().size(), findings.size());
}

// Clicking a finding without a line does nothing; one from the stylesheet opens it
// when the host can, else goes to the document's place.
TEST(XSLTTransformSheetTests, ConsoleRowsNavigateOnlyWithALine) {
    AppHarness app;
    app.launch({app.write("doc.xml", document)});
    using Finding = TransformEngine::TransformDiagnostic;
    // The first finding has a column but no line and carries an action; the second comes from the
    // stylesheet at 7:2; the third is from the document at 3:5 with no file name.
    std::vector<Finding> findings{
        Finding::make(Finding::Severity::error, "no line", Finding::Source::xml, "doc.xml", std::nullopt, 4),
        Finding::make(Finding::Severity::warning, "in the stylesheet", Finding::Source::xslt, "s.xsl", 7, 2),
        Finding::make(Finding::Severity::info, "in the document", Finding::Source::xml, std::nullopt, 3, 5),
    };
    // An action alone does not make a finding navigable.
    findings[0].action = TransformEngine::TransformDiagnosticAction{"Act", [] {}};
    std::vector<std::string> calls;
    auto navigate = [&](std::int64_t line, std::optional<std::int64_t> column) {
        calls.push_back("doc " + std::to_string(line) + ":" + std::to_string(column.value_or(0)));
    };
    auto open = [&](std::int64_t line) { calls.push_back("xsl " + std::to_string(line)); };
    App::TransformConsoleView withStylesheet(findings, navigate, open);
    withStylesheet.resize(500, 300);
    withStylesheet.show();
    QListWidget* list = withStylesheet.list();
    for (int row = 0; row < 3; ++row) {
        QRect rect = list->visualItemRect(list->item(row));
        // Each row is clicked at a point just inside its top-left corner.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.topLeft() + QPoint(30, 6));
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"xsl 7", "doc 3:5"}));
    // The file's name and the position under each message; a column alone is none.
    EXPECT_EQ(withStylesheet.rowView()->locationLine(0), QString("doc.xml"));
    EXPECT_EQ(withStylesheet.rowView()->locationLine(1), QString("s.xsl    Line 7, Column 2"));
    EXPECT_EQ(withStylesheet.rowView()->locationLine(2), QString("Line 3, Column 5"));
    // A row's tooltip is its message.
    EXPECT_EQ(list->item(1)->toolTip(), QString("in the stylesheet"));
    AppHarness::picture(withStylesheet, "transform-console.png");

    calls.clear();
    // With no stylesheet opener, a stylesheet finding moves within the document to its own line
    // and column.
    App::TransformConsoleView withoutStylesheet(findings, navigate, {});
    withoutStylesheet.navigate(findings[1]);
    EXPECT_EQ(calls, (std::vector<std::string>{"doc 7:2"}));
    // An empty list shows the empty state.
    App::TransformConsoleView empty({}, navigate, {});
    EXPECT_TRUE(empty.isEmptyStateShown());
}

// Files the run could not read are told also when the transformation succeeds.
TEST(XSLTTransformSheetTests, ASuccessfulRunReportsTheFilesItWasRefused) {
    AppHarness app;
    app.write("private/data.xml", "<data/>");
    // The stylesheet reads a second file through document(); the sandbox refuses it, yet the run
    // still succeeds and opens its output tab.
    auto style = app.write("reads.xsl", stylesheet("xml", "<out><xsl:value-of select=\"count($data/*)\"/></out>",
                                                   "<xsl:variable name=\"data\" select=\"document('private/data.xml')\"/>"));
    app.launch({app.write("doc.xml", document)});
    XSLTTransformView* sheet = presentSheet(app);
    ASSERT_TRUE(sheet);
    sheet->setXSLTFileURL(style);
    QTest::mouseClick(sheet->transformButton(), Qt::LeftButton);
    ASSERT_TRUE(AppHarness::waitFor([&] { return closed(app); }));
    AppHarness::settle();
    EXPECT_EQ(app.tabs().count(), 2);
    const auto& findings = app.state().transformDiagnostics();
    ASSERT_FALSE(findings.empty());
    // The finding names only the file's base name and asks for its folder to be granted.
    EXPECT_EQ(findings[0].message, "Sandbox: cannot access \"data.xml\". Grant access to the containing folder.");
}

// A stylesheet is read in the encoding it declares, as any document is.
TEST(XSLTTransformSheetTests, AStylesheetInLatin1IsReadInItsOwnEncoding) {
    AppHarness app;
    // The single byte after caf must reach the editor as U+00E9, which happens only when the
    // declared ISO-8859-1 is honoured.
    std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" +
                         stylesheet("text", "<xsl:text>caf\xE9</xsl:text>");
    auto style = app.write("latin1.xsl", latin1);
    app.launch({app.write("doc.xml", document)});
    XSLTTransformView* sheet = presentSheet(app);
    ASSERT_TRUE(sheet);
    sheet->setXSLTFileURL(style);
    QTest::mouseClick(sheet->transformButton(), Qt::LeftButton);
    ASSERT_TRUE(AppHarness::waitFor([&] { return closed(app); })) << sheet->errorMessage().value_or("");
    AppHarness::settle();
    EXPECT_EQ(app.editorText(), QString::fromUtf8("caf\u00e9"));

    // A file that cannot be read is told in red, and nothing runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The closed sheet's deferred delete was delivered just above, so this lookup finds the new
    // sheet.
    sheet = presentSheet(app);
    sheet->setXSLTFileURL(app.scratch / "missing.xsl");
    // The error names the missing file and the sheet stays open.
    QTest::mouseClick(sheet->transformButton(), Qt::LeftButton);
    AppHarness::settle();
    ASSERT_TRUE(sheet->errorMessage());
    EXPECT_NE(sheet->errorMessage()->find("missing.xsl"), std::string::npos) << *sheet->errorMessage();
    EXPECT_FALSE(closed(app));
}

TEST(XSLTTransformSheetTests, SaxonRunsAnXSLT2Stylesheet) {
    // Needs the Saxon-HE jar at a fixed path and fails when it is absent.
    ASSERT_TRUE(std::filesystem::exists("/usr/share/java/Saxon-HE.jar")) << "Saxon-HE is installed";
    AppHarness app;
    // Uses for, upper-case and string-join, which XSLT 1.0 lacks.
    auto style = app.write("two.xsl", "<xsl:stylesheet version=\"2.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                      "<xsl:output method=\"text\"/>"
                                      "<xsl:template match=\"/\">"
                                      "<xsl:value-of select=\"string-join(for $e in //entry return upper-case($e), '+')\"/>"
                                      "</xsl:template></xsl:stylesheet>");
    app.launch({app.write("doc.xml", document)});
    QPointer<XSLTTransformView> sheet = presentSheet(app);
    ASSERT_TRUE(sheet);
    sheet->setXSLTFileURL(style);
    // The menu index is taken from the enum value, so menu order must follow the enum.
    sheet->processorMenu()->setCurrentIndex(int(XSLTProcessorChoice::saxon));
    QTest::mouseClick(sheet->transformButton(), Qt::LeftButton);
    // Up to two minutes for the external run; the guarded pointer turns null once the sheet is
    // deleted, which also ends the wait.
    ASSERT_TRUE(AppHarness::waitFor([&] { return !sheet || !sheet->isTransforming(); }, 120000));
    // Then the sheet must have closed, or its error is printed.
    ASSERT_TRUE(AppHarness::waitFor([&] { return closed(app); }, 1000)) << sheet->errorMessage().value_or("");
    AppHarness::settle();
    EXPECT_EQ(app.editorText(), QString("ONE+TWO"));
    // A successful run stores the chosen processor by its menu text.
    EXPECT_EQ(app.defaults->string("lastXSLTProcessor"), "Saxon (XSLT 2.0/3.0)");
}

TEST(XSLTTransformSheetTests, FOPRendersAPDFThatShowsItsText) {
    ASSERT_TRUE(std::filesystem::exists("/usr/bin/fop")) << "fop is installed";
    AppHarness app;
    auto style = app.write("fo.xsl",
                           "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\""
                           " xmlns:fo=\"http://www.w3.org/1999/XSL/Format\">"
                           "<xsl:template match=\"/\"><fo:root><fo:layout-master-set>"
                           "<fo:simple-page-master master-name=\"page\" page-width=\"10cm\" page-height=\"6cm\" margin=\"1cm\">"
                           "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
                           "<fo:page-sequence master-reference=\"page\"><fo:flow flow-name=\"xsl-region-body\">"
                           "<fo:block font-size=\"20pt\">Entries</fo:block>"
                           "<xsl:for-each select=\"list/entry\"><fo:block><xsl:value-of select=\".\"/></fo:block></xsl:for-each>"
                           "</fo:flow></fo:page-sequence></fo:root></xsl:template></xsl:stylesheet>");
    app.launch({app.write("doc.xml", document)});
    // Written to the test output folder and removed first, so its existence afterwards proves this
    // run made it.
    Path pdf = Path(VIMBO_TEST_OUTPUT) / "transform-fop.pdf";
    std::filesystem::remove(pdf);
    // The save panel will answer with this path.
    app.prompts->saveAnswers.push_back(pdf);
    QPointer<XSLTTransformView> sheet = presentSheet(app);
    ASSERT_TRUE(sheet);
    sheet->setXSLTFileURL(style);
    sheet->processorMenu()->setCurrentIndex(int(XSLTProcessorChoice::fop));
    QTest::mouseClick(sheet->transformButton(), Qt::LeftButton);
    ASSERT_EQ(app.prompts->savePanels.size(), 1u);
    // Transform asks for one save location, suggesting the document's name with .pdf.
    EXPECT_EQ(app.prompts->savePanels[0].suggestedName, QString("doc.pdf"));
    ASSERT_TRUE(AppHarness::waitFor([&] { return !sheet || !sheet->isTransforming(); }, 120000));
    ASSERT_TRUE(AppHarness::waitFor([&] { return closed(app); }, 1000)) << sheet->errorMessage().value_or("");
    ASSERT_TRUE(std::filesystem::exists(pdf));
    // The PDF goes to the file only; no tab is opened.
    EXPECT_EQ(app.tabs().count(), 1);

    // Its first page as a picture, to look at.
    QProcess render;
    // Renders page 1 alone at 72 dpi to one PNG named after the prefix, with no page number added.
    render.start("pdftoppm", {"-png", "-r", "72", "-f", "1", "-l", "1", "-singlefile", QString::fromStdString(pdf.string()),
                              QString::fromStdString((Path(VIMBO_TEST_OUTPUT) / "transform-fop").string())});
    ASSERT_TRUE(render.waitForFinished(60000));
    EXPECT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    QImage page(QString::fromStdString((Path(VIMBO_TEST_OUTPUT) / "transform-fop.png").string()));
    ASSERT_FALSE(page.isNull());
    // The page is 10 cm wide; at 72 dpi that is 10 / 2.54 × 72, about 283 pixels, comfortably over
    // 200.
    EXPECT_GT(page.width(), 200);
    QProcess text;
    // The dash sends the extracted text to standard output.
    text.start("pdftotext", {QString::fromStdString(pdf.string()), "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    QString shown = QString::fromUtf8(text.readAllStandardOutput());
    // The heading and both entries must appear in the text.
    EXPECT_TRUE(shown.contains("Entries") && shown.contains("one") && shown.contains("two")) << shown.toStdString();
}
