// The Sandbox tab: a trusted folder added through the folder panel is listed and lets
// a document's schema in it load; removing it ends the access; a folder that is gone
// is marked, and duplicates and repeats are dropped.
#include "App/Settings/SettingsTestSupport.h"

#include "App/Settings/SandboxSettingsTab.h"
#include "App/Settings/SettingsForm.h"
#include "App/Window/DocumentTab.h"

#include "DocumentEngine/BookmarkManager.h"
#include "DocumentEngine/Document.h"

#include "Platform/Paths.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace app_test;
using namespace settings_test;
using DocumentEngine::BookmarkKind;
namespace fs = std::filesystem;

namespace {

// Gives the label text of each visible trusted-folder row, top to bottom; shown skips rows that
// were removed but not yet deleted.
QStringList folderRows(QWidget& tab) {
    QStringList labels;
    for (auto* row : shown<App::PathRow>(tab, "trustedFolderRow")) labels << row->label()->text();
    return labels;
}

// Counts trusted-folder bookmarks in the manager itself, whatever the tab draws.
std::size_t trustedBookmarks(AppHarness& app) {
    return app.state().bookmarkManager().bookmarks(BookmarkKind::trustedFolder).size();
}

// Turns a path into the text the rows are compared against.
QString text(const fs::path& path) { return QString::fromStdString(path.string()); }

} // namespace

TEST(SandboxSettingsTab, ATrustedFolderLetsADocumentLoadItsSchemaUntilItIsRemoved) {
    AppHarness app;
    // The schema sits under p/schemas and the document under p/docs, which points to it through
    // ../schemas/a.xsd, so trusting p covers both.
    auto schema = app.write("p/schemas/a.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                                               "<xs:element name=\"root\"/></xs:schema>");
    auto document = app.write("p/docs/doc.xml", "<?xml version=\"1.0\"?>\n"
                                                "<root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
                                                "      xsi:noNamespaceSchemaLocation=\"../schemas/a.xsd\"/>\n");
    // Opened at launch, the document is not asked about: its schema cannot be read.
    app.launch({document});
    auto tab = app.state().activeTab();
    // Waits until validation is ready, so the missing schema URL is a settled result and not a
    // load still in progress.
    ASSERT_TRUE(AppHarness::waitFor([&] { return tab->document()->validationState().isReady(); }));
    EXPECT_FALSE(tab->document()->assignedSchemaURL());

    App::SettingsView& view = openSettings(app);
    auto& sandbox = showTab<App::SandboxSettingsTab>(view, "Sandbox");
    EXPECT_TRUE(child<QLabel>(sandbox, "noTrustedFoldersLabel")->isVisible());
    EXPECT_EQ(child<QLabel>(sandbox, "noTrustedFoldersLabel")->text(), QStringLiteral("No trusted folders added."));
    auto* add = child<QPushButton>(sandbox, "addTrustedFolderButton");
    EXPECT_EQ(add->text(), u"Add Folder\u2026"_qs);

    // The queued answer makes the folder panel return p; the click must open exactly one panel.
    app.prompts->folderAnswers = {app.scratch / "p"};
    click(add);
    ASSERT_EQ(app.prompts->folderPanels.size(), 1u);
    EXPECT_EQ(app.prompts->folderPanels[0].prompt, QStringLiteral("Trust"));
    EXPECT_EQ(app.prompts->folderPanels[0].message, QStringLiteral("Select folders containing schemas, DTDs, or stylesheets"));
    // The row shows the full path of the chosen folder, and the empty-list label hides.
    EXPECT_EQ(folderRows(sandbox), QStringList{text(app.scratch / "p")});
    EXPECT_FALSE(child<QLabel>(sandbox, "noTrustedFoldersLabel")->isVisible());
    // A file inside the trusted folder becomes readable through the sandbox.
    EXPECT_TRUE(app.sandbox.canRead(schema));
    AppHarness::picture(view, "settings-sandbox-trusted.png");

    // The document's schemas loaded again: now it has its schema.
    app.window().activateWindow();
    // The document window must be active again, or the key press below would go to the settings
    // window.
    ASSERT_TRUE(AppHarness::waitFor([&] { return QApplication::activeWindow() == &app.window(); }));
    app.focusEditor();
    // Ctrl+Shift+R loads the schemas again, and the wait lasts until a schema URL is assigned.
    app.press(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(AppHarness::waitFor([&] { return tab->document()->assignedSchemaURL().has_value(); }));
    // The URL is standardized before comparison, so it matches the path written above.
    EXPECT_EQ(Platform::standardizedPath(*tab->document()->assignedSchemaURL()), schema);

    // Removing the row empties the list, shows the label again, takes back read access, deletes
    // the bookmark and ends every active access.
    click(shown<App::PathRow>(sandbox, "trustedFolderRow")[0]->removeButton());
    EXPECT_TRUE(folderRows(sandbox).isEmpty());
    EXPECT_TRUE(child<QLabel>(sandbox, "noTrustedFoldersLabel")->isVisible());
    EXPECT_FALSE(app.sandbox.canRead(schema));
    EXPECT_EQ(trustedBookmarks(app), 0u);
    EXPECT_TRUE(app.state().bookmarkManager().activeAccesses().empty());
}

TEST(SandboxSettingsTab, AFolderAlreadyListedOrCancelledAddsNothing) {
    AppHarness app;
    fs::create_directories(app.scratch / "schemas");
    app.launch({app.write("a.xml", "<a/>")});
    auto& sandbox = showTab<App::SandboxSettingsTab>(openSettings(app), "Sandbox");
    // Two answers name the same folder, one for each click; the second add is dropped, leaving one
    // row and one bookmark.
    app.prompts->folderAnswers = {app.scratch / "schemas", app.scratch / "schemas"};
    click(child(sandbox, "addTrustedFolderButton"));
    click(child(sandbox, "addTrustedFolderButton"));
    EXPECT_EQ(folderRows(sandbox), QStringList{text(app.scratch / "schemas")});
    EXPECT_EQ(trustedBookmarks(app), 1u);
    // No answer: the panel was cancelled.
    click(child(sandbox, "addTrustedFolderButton"));
    // With no answer left, the third panel counts as cancelled. It was still shown, making three
    // panels, and the bookmark count stays at 1.
    EXPECT_EQ(app.prompts->folderPanels.size(), 3u);
    EXPECT_EQ(trustedBookmarks(app), 1u);
}

TEST(SandboxSettingsTab, AFolderThatIsGoneIsMarkedAndRemovable) {
    AppHarness app;
    fs::create_directories(app.scratch / "kept");
    fs::create_directories(app.scratch / "moved away");
    {
        // Trusted in an earlier run.
        app.launch();
        // The bookmarks are made directly through the manager and the app quits, so the next
        // launch reads them from what was stored.
        auto& manager = app.state().bookmarkManager();
        manager.createBookmark(app.scratch / "kept", BookmarkKind::trustedFolder);
        manager.createBookmark(app.scratch / "moved away", BookmarkKind::trustedFolder);
        ASSERT_TRUE(app.quit());
    }
    // Deleting the folder between runs makes its stored bookmark point at nothing.
    fs::remove(app.scratch / "moved away");
    app.launch({app.write("a.xml", "<a/>")});
    auto& sandbox = showTab<App::SandboxSettingsTab>(openSettings(app), "Sandbox");
    // The stale row shows only the folder's last name, while the kept folder shows its full path.
    EXPECT_EQ(folderRows(sandbox), (QStringList{text(app.scratch / "kept"), "moved away"}));
    auto rows = shown<App::PathRow>(sandbox, "trustedFolderRow");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->symbol()->symbol(), "folder");
    EXPECT_EQ(rows[1]->symbol()->symbol(), "exclamationmark.triangle.fill");
    EXPECT_EQ(rows[1]->symbol()->toolTip(),
              QStringLiteral("This bookmark is no longer valid. The folder may have been moved, renamed, or deleted. "
                             "Remove it and add the new location if needed."));
    // The stale row's label is drawn with a colour below full opacity.
    EXPECT_LT(rows[1]->label()->palette().color(QPalette::WindowText).alphaF(), 1.0f);
    AppHarness::picture(*sandbox.window(), "settings-sandbox-stale.png");
    // Removing the stale row leaves the kept folder and exactly one bookmark.
    click(rows[1]->removeButton());
    EXPECT_EQ(folderRows(sandbox), QStringList{text(app.scratch / "kept")});
    EXPECT_EQ(trustedBookmarks(app), 1u);
}

TEST(SandboxSettingsTab, OfTwoBookmarksOfOneFolderOnlyTheFirstSurvivesAndALongPathIsCutInTheMiddle) {
    AppHarness app;
    // Two 60-character names make the path too long for the row, so the label has to shorten it.
    const fs::path deep = app.scratch / std::string(60, 'a') / std::string(60, 'b') / "schemas";
    fs::create_directories(deep);
    app.launch({app.write("a.xml", "<a/>")});
    auto& manager = app.state().bookmarkManager();
    auto kept = manager.createBookmark(deep, BookmarkKind::trustedFolder);
    // This second bookmark reaches the same folder through "..".
    manager.createBookmark(deep / ".." / "schemas", BookmarkKind::trustedFolder);
    auto& sandbox = showTab<App::SandboxSettingsTab>(openSettings(app), "Sandbox");
    EXPECT_EQ(folderRows(sandbox), QStringList{text(deep)});
    auto remaining = manager.bookmarks(BookmarkKind::trustedFolder);
    ASSERT_EQ(remaining.size(), 1u);
    // After the tab is shown, only the first bookmark, matched by id, remains in the manager
    // itself, so the duplicate is deleted and not just hidden.
    EXPECT_EQ(remaining[0].id, kept.id);
    App::ElidingLabel* label = shown<App::PathRow>(sandbox, "trustedFolderRow")[0]->label();
    QString drawn = label->shownText();
    // The drawn text keeps the path's first three characters and its final "schemas", with an
    // ellipsis between them.
    EXPECT_TRUE(drawn.contains(u'\u2026'));
    EXPECT_TRUE(drawn.startsWith(text(deep).left(3)));
    EXPECT_TRUE(drawn.endsWith(QStringLiteral("schemas")));
}
