// The HTML preview, driven in the running window: what it shows from which source,
// its reload rule, and how it keeps an untrusted page to the document's own folder
// and off the network.
#include "App/Support/AppHarness.h"

#include "App/State/AppState.h"
#include "App/Window/DocumentTab.h"
#include "App/Window/WebPreviewPanel.h"
#include "App/Window/WebPreviewView.h"
#include "App/Window/XMLVimboWindow.h"

#include "DocumentEngine/BookmarkManager.h"

#include <QImage>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

using namespace app_test;
using App::WebPreviewPanel;
using App::WebPreviewView;
using Path = std::filesystem::path;

namespace {

// The web engine does its browser side's work on this thread in many small steps, and
// a page takes longer than a widget to show.
bool waitFor(const std::function<bool()>& done, int milliseconds = 20000) {
    return AppHarness::waitFor(done, milliseconds);
}

// A small picture file of the given side.
Path writePicture(const Path& file, int side, QColor colour) {
    std::filesystem::create_directories(file.parent_path());
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(colour);
    picture.save(QString::fromStdString(file.string()));
    return file;
}

WebPreviewPanel* showPreview(AppHarness& app) {
    app.state().activeTab()->setViewMode(App::ViewMode::html);
    AppHarness::settle();
    return app.find<WebPreviewPanel>(QStringLiteral("webPreview"));
}

// The script's value once the page has answered.
QVariant evaluate(WebPreviewView& view, const QString& script) {
    struct Answer {
        bool done = false;
        QVariant value;
    };
    auto answer = std::make_shared<Answer>();
    view.webView()->page()->runJavaScript(script, [answer](const QVariant& value) {
        answer->value = value;
        answer->done = true;
    });
    waitFor([&] { return answer->done; });
    return answer->value;
}

// Waits until the view's latest load has finished, images and all.
bool loaded(WebPreviewView& view) {
    QString query = QStringLiteral("load=%1").arg(view.loadCount());
    return waitFor([&] {
        return view.webView()->url().query() == query &&
               evaluate(view, QStringLiteral("document.readyState")).toString() == QStringLiteral("complete");
    });
}

int naturalWidth(WebPreviewView& view, const char* id) {
    return evaluate(view, QStringLiteral("document.getElementById('%1').naturalWidth").arg(QString::fromUtf8(id)))
        .toInt();
}

} // namespace

// An XHTML document is shown as a page, with a picture from its own folder.
TEST(WebPreviewTests, AnXHTMLDocumentShowsWithThePicturesOfItsFolder) {
    AppHarness app;
    writePicture(app.scratch / "site" / "logo.png", 48, QColor(0x2E, 0x7D, 0xD2));
    auto page = app.write("site/page.xhtml",
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Report</title></head>\n"
                          "<body style=\"font-family: sans-serif; background: #fdf6e3\">\n"
                          "<h1>Quarterly report</h1><p>สวัสดี — the preview keeps Thai text.</p>\n"
                          "<img id=\"logo\" src=\"logo.png\" alt=\"logo\"/>\n"
                          "<ul><li>first</li><li>second</li></ul></body></html>\n");
    app.launch({page});
    WebPreviewPanel* panel = showPreview(app);
    ASSERT_NE(panel, nullptr);
    WebPreviewView* view = panel->previewView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(loaded(*view));
    EXPECT_EQ(evaluate(*view, QStringLiteral("document.title")).toString(), QStringLiteral("Report"));
    EXPECT_EQ(naturalWidth(*view, "logo"), 48);
    EXPECT_EQ(view->coordinator().lastLoadedBaseURL, page.parent_path());
    EXPECT_EQ(panel->refreshButton()->toolTip(), QStringLiteral("Refresh Preview"));
    // The engine draws a loaded page a moment later; the picture waits for the page's
    // own background, which also shows that it draws offscreen.
    QPoint inPage = view->mapTo(&app.window(), QPoint(view->width() - 20, view->height() - 20));
    EXPECT_TRUE(
        waitFor([&] { return QColor(app.window().grab().toImage().pixel(inPage)) == QColor(0xfd, 0xf6, 0xe3); }));
    AppHarness::picture(app.window(), "preview-xhtml.png");
}

// The page reads files of its own folder only: nothing above it, at an absolute path,
// through a file URL or a link that leads out; nothing from the network either, to
// which neither its pictures nor its scripts reach.
TEST(WebPreviewTests, APageReadsOnlyItsOwnFolderAndNeverTheNetwork) {
    AppHarness app;
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QString remote = QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
    auto secret = writePicture(app.scratch / "secret.png", 30, Qt::red);
    writePicture(app.scratch / "site" / "inside.png", 20, Qt::green);
    auto granted = writePicture(app.scratch / "granted" / "shared.png", 25, Qt::blue);
    std::filesystem::create_symlink(secret, app.scratch / "site" / "link.png");
    QString html = QStringLiteral(
                       "<html><body>"
                       "<img id='inside' src='inside.png'>"
                       "<img id='granted' src='../granted/shared.png'>"
                       "<img id='above' src='../secret.png'>"
                       "<img id='absolute' src='%1'>"
                       "<img id='file' src='file://%1'>"
                       "<img id='link' src='link.png'>"
                       "<img id='remote' src='%2/picture.png'>"
                       "<script>"
                       "fetch('%2/fetched').catch(function () {});"
                       "try { new WebSocket('ws://127.0.0.1:%3/'); } catch (e) {}"
                       "</script></body></html>")
                       .arg(QString::fromStdString(secret.string()), remote)
                       .arg(server.serverPort());
    auto page = app.write("site/index.html", html.toStdString());
    app.launch({page});
    // A folder the user granted is readable too.
    auto& bookmarks = app.state().bookmarkManager();
    bookmarks.startAccessing(
        bookmarks.createBookmark(granted.parent_path(), DocumentEngine::BookmarkKind::trustedFolder));
    WebPreviewView* view = showPreview(app)->previewView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(loaded(*view));

    EXPECT_EQ(naturalWidth(*view, "inside"), 20);
    EXPECT_EQ(naturalWidth(*view, "granted"), 25);
    for (const char* id : {"above", "absolute", "file", "link", "remote"}) EXPECT_EQ(naturalWidth(*view, id), 0) << id;
    auto refused = [&](const std::string& path) {
        for (const QUrl& url : view->refusedFiles())
            if (url.path().toStdString() == path) return true;
        return false;
    };
    EXPECT_TRUE(refused(secret.string()));
    EXPECT_TRUE(refused((app.scratch / "site" / "link.png").string()));
    ASSERT_TRUE(waitFor([&] {
        int remoteRequests = 0;
        for (const QUrl& url : view->blockedRequests()) remoteRequests += url.port() == server.serverPort();
        return remoteRequests == 3;
    }));
    AppHarness::settle();
    EXPECT_FALSE(server.hasPendingConnections());
    EXPECT_FALSE(server.waitForNewConnection(200));
}

// The page loads on first display and then only when the markup or its base folder
// changes: an equal content again, or a resize, keeps the page as it is.
TEST(WebPreviewTests, ThePageReloadsOnlyWhenTheMarkupOrItsBaseChanges) {
    AppHarness app;
    app.launch({app.write("data.xml", "<data/>")});
    app.state().setPreviewContent(App::PreviewContent{"<p>one</p>", std::nullopt});
    WebPreviewView* view = showPreview(app)->previewView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(loaded(*view));
    QSignalSpy starts(view->webView(), &QWebEngineView::loadStarted);
    EXPECT_EQ(view->loadCount(), 1);

    struct Step {
        std::string html;
        std::optional<Path> base;
        int loads;
        const char* what;
    };
    Path folder = app.scratch / "out";
    Path another = app.scratch / "elsewhere";
    for (const Step& step : {
             Step{"<p>one</p>", std::nullopt, 1, "the same content again"},
             Step{"<p>one</p>", folder, 2, "a base folder is added"},
             Step{"<p>one</p>", folder, 2, "the same content and base again"},
             Step{"<p>one</p>", another, 3, "another base folder"},
             Step{"<p>two</p>", another, 4, "other markup"},
             Step{"<p>two</p>", std::nullopt, 5, "the base folder is removed"},
         }) {
        app.state().setPreviewContent(App::PreviewContent{step.html, step.base});
        AppHarness::settle();
        EXPECT_EQ(view->loadCount(), step.loads) << step.what;
        ASSERT_TRUE(loaded(*view)) << step.what;
        EXPECT_EQ(starts.count(), step.loads - 1) << step.what;
    }
    app.window().resize(app.window().size() + QSize(40, 30));
    AppHarness::settle();
    EXPECT_EQ(view->loadCount(), 5);
    EXPECT_EQ(evaluate(*view, QStringLiteral("document.body.textContent")).toString(), QStringLiteral("two"));
}

// Markup past the size a data URL may carry shows whole.
TEST(WebPreviewTests, MarkupOverTwoMegabytesShowsWhole) {
    AppHarness app;
    app.launch({app.write("data.xml", "<data/>")});
    std::string html =
        "<html><body><p>start</p><!--" + std::string(2'500'000, '-') + "--><p id='end'>the end</p></body></html>";
    app.state().setPreviewContent(App::PreviewContent{html, std::nullopt});
    WebPreviewView* view = showPreview(app)->previewView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(loaded(*view));
    EXPECT_EQ(evaluate(*view, QStringLiteral("document.getElementById('end').textContent")).toString(),
              QStringLiteral("the end"));
}

// Preview content comes first; else an HTML, XHTML or SVG document; else a note.
// Refresh takes an HTML document's current text and leaves other documents alone;
// switching between the two sources starts a fresh view.
TEST(WebPreviewTests, ThePreviewShowsTheContentThenTheDocumentThenANote) {
    AppHarness app;
    auto page = app.write("site/page.html", "<html><body><p>saved</p></body></html>");
    app.launch({page, app.write("data.xml", "<data/>")});
    WebPreviewPanel* panel = showPreview(app);
    EXPECT_EQ(panel->previewView(), nullptr);
    EXPECT_TRUE(panel->emptyState()->isVisible());
    QTest::mouseClick(panel->refreshButton(), Qt::LeftButton);
    EXPECT_FALSE(app.state().previewContent());
    AppHarness::picture(app.window(), "preview-none.png");

    app.tabs().setCurrentIndex(0);
    AppHarness::settle();
    auto htmlTab = app.state().activeTab();
    ASSERT_EQ(htmlTab->document()->fileURL(), page);
    htmlTab->setViewMode(App::ViewMode::source);
    AppHarness::settle();
    app.focusEditor();
    app.press(Qt::Key_End, Qt::ControlModifier);
    app.type(QStringLiteral(" typed"));
    htmlTab->setViewMode(App::ViewMode::html);
    AppHarness::settle();
    panel = app.find<WebPreviewPanel>(QStringLiteral("webPreview"));
    WebPreviewView* documentView = panel->previewView();
    ASSERT_NE(documentView, nullptr);
    ASSERT_TRUE(loaded(*documentView));
    EXPECT_EQ(evaluate(*documentView, QStringLiteral("document.body.textContent")).toString(), QStringLiteral("saved"));

    QTest::mouseClick(panel->refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(app.state().previewContent());
    EXPECT_EQ(app.state().previewContent()->baseURL, page.parent_path());
    EXPECT_TRUE(app.state().previewContent()->html.ends_with("</html> typed"));
    WebPreviewView* contentView = panel->previewView();
    ASSERT_NE(contentView, nullptr);
    EXPECT_NE(contentView, documentView);
    ASSERT_TRUE(loaded(*contentView));
    EXPECT_EQ(contentView->loadCount(), 1);
    EXPECT_EQ(evaluate(*contentView, QStringLiteral("document.body.textContent")).toString(),
              QStringLiteral("saved typed"));

    // The content stays first, whichever document is active.
    app.state().setPreviewContent(App::PreviewContent{"<p>transformed</p>", std::nullopt});
    app.tabs().setCurrentIndex(1);
    app.state().activeTab()->setViewMode(App::ViewMode::html);
    AppHarness::settle();
    WebPreviewView* other = app.find<WebPreviewPanel>(QStringLiteral("webPreview"))->previewView();
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(loaded(*other));
    EXPECT_EQ(evaluate(*other, QStringLiteral("document.body.textContent")).toString(), QStringLiteral("transformed"));
}

TEST(WebPreviewTests, TheEngineStartsOnlyWhereItsSandboxCanRunOrWasTurnedOff) {
    struct Case {
        bool root;
        bool disabled;
        const char* flags;
        QStringList arguments;
        bool starts;
    };
    for (const Case& c : {
             Case{false, false, "", {}, true},
             Case{true, true, "", {}, true},
             Case{true, false, "--disable-gpu --no-sandbox", {}, true},
             Case{true, false, "", {"xml-vimbo", "--no-sandbox"}, true},
             Case{true, false, "--no-sandboxes", {"xml-vimbo", "page.html"}, false},
             Case{true, false, "", {}, false},
         })
        EXPECT_EQ(WebPreviewView::canStartEngine(c.root, c.disabled, c.flags, c.arguments), c.starts)
            << c.root << c.disabled << c.flags;
}

// Run by root with the engine's sandbox on, the preview says it cannot run instead
// of starting an engine that would end the program.
TEST(WebPreviewTests, TheRootUserGetsANoteInsteadOfAnEngineThatWouldEndTheProgram) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the root user's engine refuses to start";
    QByteArray disabled = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    bool wasSet = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    {
        AppHarness app;
        app.launch({app.write("page.html", "<html><body><p>hello</p></body></html>")});
        WebPreviewPanel* panel = showPreview(app);
        EXPECT_EQ(panel->previewView(), nullptr);
        EXPECT_TRUE(panel->unavailableState()->isVisible());
        app.state().setPreviewContent(App::PreviewContent{"<p>output</p>", std::nullopt});
        AppHarness::settle();
        EXPECT_EQ(panel->previewView(), nullptr);
        AppHarness::picture(app.window(), "preview-unavailable.png");
    }
    if (wasSet) qputenv("QTWEBENGINE_DISABLE_SANDBOX", disabled);
}

// A page that asks for the network without end is refused each time, and the record
// of refusals keeps only the latest.
TEST(WebPreviewTests, EndlessRefusedRequestsKeepABoundedRecord) {
    AppHarness app;
    app.launch({app.write("data.xml", "<data/>")});
    app.state().setPreviewContent(App::PreviewContent{
        "<script>for (var i = 0; i < 1000; i++) fetch('http://127.0.0.1:9/' + i).catch(function () {});</script>",
        std::nullopt});
    WebPreviewView* view = showPreview(app)->previewView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitFor([&] {
        const auto& blocked = view->blockedRequests();
        return std::any_of(blocked.begin(), blocked.end(), [](const QUrl& url) { return url.path() == u"/999"; });
    }));
    EXPECT_LE(view->blockedRequests().size(), 200u);
}
