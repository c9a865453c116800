// "Apply XSLT with Last Settings" in the running application, by its key with the
// editor focused: the transformation sheet on first use, a result in the preview or in
// a new tab, and findings on the console's Transform page.
#include "App/Support/AppHarness.h"

#include "App/Shell/XMLVimboCommands.h"
#include "App/Window/DocumentSheets.h"
#include "App/Window/DocumentTab.h"
#include "App/Window/DocumentWindowView.h"
#include "App/Window/WebPreviewPanel.h"
#include "App/Window/WebPreviewView.h"
#include "App/Window/XMLVimboWindow.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

using namespace app_test;
using App::Command;
using Path = std::filesystem::path;

namespace {

// Two entries, so each output shows both "one" and "two".
const std::string document = "<?xml version=\"1.0\"?>\n<list><entry>one</entry><entry>two</entry></list>\n";

// Builds an XSLT 1.0 stylesheet with the given output method and a single template on the document
// root.
std::string stylesheet(std::string_view method, std::string_view body) {
    return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
           "<xsl:output method=\"" + std::string(method) + "\"/>"
           "<xsl:template match=\"/\">" + std::string(body) + "</xsl:template></xsl:stylesheet>";
}

// The background colour is the value the preview case later looks for among the window's pixels,
// and the title is the one it reads back through JavaScript.
const std::string report = stylesheet("html", "<html><head><title>Entries</title></head>"
                                              "<body style=\"font-family: sans-serif; background: #fdf6e3\">"
                                              "<h1>Entries</h1>"
                                              "<xsl:for-each select=\"list/entry\"><p><xsl:value-of select=\".\"/></p>"
                                              "</xsl:for-each></body></html>");

// Opens the document and stores the stylesheet as the last one the sheet ran.
void prepare(AppHarness& app, std::string_view xslt) {
    Path file = app.write("doc.xml", document);
    // An empty xslt stores no lastXSLTPath, which is the first-use state that opens the sheet. The
    // path is stored before launch, so it is in place when the application starts.
    if (!xslt.empty()) app.defaults->set("lastXSLTPath", app.write("style.xsl", xslt).string());
    app.launch({file});
}

// The key, pressed while the editor has the keyboard focus.
void pressRerun(AppHarness& app) {
    // Focus moves to the editor first, so the key reaches the editor as it would for a user
    // typing.
    app.focusEditor();
    app.press(Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
}

// The web engine works on this thread in many small steps: the loop never sleeps
// between checks, a timer wakes it instead.
bool waitForPage(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    QTimer wake;
    // The timer fires every 5 ms, so WaitForMoreEvents returns at least that often and both done()
    // and the clock get checked again even when nothing else happens.
    wake.start(5);
    while (!done()) {
        // After 20 seconds the wait gives up and reports false instead of hanging.
        if (clock.elapsed() > 20000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

QString pageTitle(App::WebPreviewView& view) {
    // The answer is held by a shared pointer captured in the callback, so a callback arriving
    // after a timed-out wait writes into live storage.
    auto answer = std::make_shared<std::optional<QString>>();
    view.webView()->page()->runJavaScript(QStringLiteral("document.title"),
                                          [answer](const QVariant& value) { *answer = value.toString(); });
    // The wait's result is not checked here; after a timeout the empty optional yields an empty
    // title.
    waitForPage([&] { return answer->has_value(); });
    return answer->value_or(QString());
}

} // namespace

TEST(TransformRerunApplication, FirstUseOpensTheTransformationSheet) {
    AppHarness app;
    prepare(app, "");
    pressRerun(app);
    // The flag is set in the model first, and settle lets the dialog actually appear before the
    // window is asked for it.
    ASSERT_TRUE(AppHarness::waitFor([&] { return app.state().isTransformSheetPresented(); }));
    AppHarness::settle();
    QDialog* sheet = app.currentWindow()->sheets().presented(App::DocumentSheets::Sheet::transform);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
}

TEST(TransformRerunApplication, HTMLOutputUpdatesThePreviewWhileItShows) {
    AppHarness app;
    prepare(app, report);
    // The preview view is chosen before the command runs, so the HTML result goes to the preview
    // instead of opening a new tab.
    app.state().activeTab()->setViewMode(App::ViewMode::html);
    AppHarness::settle();
    auto* panel = app.find<App::WebPreviewPanel>(QStringLiteral("webPreview"));
    ASSERT_NE(panel, nullptr);
    // An XML document has nothing to preview of its own.
    EXPECT_EQ(panel->previewView(), nullptr);

    // The command is performed directly here rather than through its key.
    app.delegate().commands().perform(Command::applyXSLTWithLastSettings);
    ASSERT_TRUE(AppHarness::waitFor([&] { return app.state().previewContent().has_value(); }));
    // There is still one tab, so the result went only to the preview. Its base is the document's
    // folder.
    EXPECT_EQ(app.tabTitles(), QStringList{QStringLiteral("doc.xml")});
    EXPECT_EQ(app.state().previewContent()->baseURL, app.scratch.path());
    // The model's part has already been checked by this point, so only the rendering checks are
    // skipped on machines without the engine.
    if (!App::WebPreviewView::canStartEngine()) GTEST_SKIP() << "the web engine cannot run here";
    ASSERT_TRUE(waitForPage([&] { return panel->previewView() != nullptr; }));
    auto* view = panel->previewView();
    // pageTitle runs its JavaScript again on every poll until the loaded page reports the
    // stylesheet's title.
    ASSERT_TRUE(waitForPage([&] { return pageTitle(*view) == QStringLiteral("Entries"); }));
    // The engine draws a loaded page a moment later: the picture waits for the page's
    // own background.
    QPoint inPage = view->mapTo(&app.window(), QPoint(view->width() - 20, view->height() - 20));
    EXPECT_TRUE(waitForPage(
        [&] { return QColor(app.window().grab().toImage().pixel(inPage)) == QColor(0xfd, 0xf6, 0xe3); }));
    AppHarness::picture(app.window(), "transform-preview.png");
}

TEST(TransformRerunApplication, HTMLOutputInSourceModeAndTextOutputOpenNewTabs) {
    struct Case {
        std::string xslt;
        QString title;
        QString text;
    };
    // HTML output while the tab shows its source, and text output, both open an untitled tab; text
    // output is named Untitled.xml.
    const Case cases[] = {
        {report, QStringLiteral("Untitled.html"), QStringLiteral("<p>two</p>")},
        {stylesheet("text", "<xsl:for-each select=\"list/entry\"><xsl:value-of select=\".\"/>,</xsl:for-each>"),
         QStringLiteral("Untitled.xml"), QStringLiteral("one,two,")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // A fresh application for each case, so every run starts with exactly one tab.
        AppHarness app;
        prepare(app, c.xslt);
        pressRerun(app);
        ASSERT_TRUE(AppHarness::waitFor([&] { return app.tabs().count() == 2; }));
        AppHarness::settle();
        EXPECT_EQ(app.tabTitles(), (QStringList{QStringLiteral("doc.xml"), c.title}));
        // The new tab becomes current, and the preview stays empty.
        EXPECT_EQ(app.tabs().currentIndex(), 1);
        EXPECT_NE(app.editorText().indexOf(c.text), -1) << app.editorText().toStdString();
        EXPECT_FALSE(app.state().previewContent());
        AppHarness::picture(app.window(), "transform-output-" + c.title.toStdString() + ".png");
    }
}

TEST(TransformRerunApplication, ARefusedFileAndTheStylesheetsMessagesShowOnTheTransformPage) {
    AppHarness app;
    app.write("private/data.xml", "<data/>");
    // The stylesheet sits at the scratch root and reads private/data.xml, which the sandbox
    // refuses. With no data, xsl:message terminates the run with its own text.
    prepare(app, stylesheet("xml", "<xsl:variable name=\"data\" select=\"document('private/data.xml')\"/>"
                                   "<xsl:if test=\"not($data/*)\">"
                                   "<xsl:message terminate=\"yes\">No data in data.xml</xsl:message></xsl:if>"));
    pressRerun(app);
    ASSERT_TRUE(AppHarness::waitFor([&] { return !app.state().transformDiagnostics().empty(); }));
    AppHarness::settle();
    const auto& findings = app.state().transformDiagnostics();
    // The refusal comes first, and the stylesheet's message is looked for among the later
    // findings.
    ASSERT_GE(findings.size(), 2u);
    EXPECT_EQ(findings[0].message, "Sandbox: cannot access \"data.xml\". Grant access to the containing folder.");
    EXPECT_TRUE(std::any_of(findings.begin() + 1, findings.end(), [](const auto& finding) {
        return finding.message.find("No data in data.xml") != std::string::npos;
    }));
    auto tab = app.state().activeTab();
    EXPECT_EQ(tab->consoleTab(), App::ConsoleTab::transform);
    EXPECT_TRUE(tab->isConsoleVisible());
    QWidget* page = app.find(QStringLiteral("transformConsole"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    // The failed run opens no output tab.
    EXPECT_EQ(app.tabs().count(), 1);
    AppHarness::picture(app.window(), "transform-refusal.png");
}
