// The application as a person starts and ends it: launch with and without files,
// files handed over later, files that cannot be opened, quitting with unsaved changes
// and what the next launch brings back.
#include "App/Support/AppHarness.h"

#include "App/Shell/RecentDocumentsController.h"
#include "App/Shell/WelcomeWindow.h"
#include "App/Window/DocumentTab.h"
#include "App/Window/XMLVimboDocument.h"
#include "App/Window/XMLVimboWindow.h"

#include "ProjectEngine/ProjectSerializer.h"

#include "XMLEditor/XMLTextView.h"

#include "Platform/FileIO.h"

#include <QMimeData>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace app_test;
using Path = std::filesystem::path;

namespace {

// Sample document with non-ASCII text. A later check that this text shows after switching tabs
// confirms the first file loaded.
const char* const sample = "<?xml version=\"1.0\"?>\n<catalog>\n  <item id=\"1\">Thai: ภาษาไทย</item>\n</catalog>\n";

} // namespace

TEST(ApplicationTests, ALaunchWithoutFilesShowsOnlyTheWelcomeWindow) {
    AppHarness app;
    app.launch();
    App::WelcomeWindow* welcome = app.welcomeWindow();
    ASSERT_NE(welcome, nullptr);
    EXPECT_TRUE(welcome->isVisible());
    EXPECT_EQ(welcome->windowTitle(), QStringLiteral("Welcome to XML Vimbo"));
    // A fixed size: equal minimum and maximum sizes stop resizing.
    EXPECT_EQ(welcome->size(), QSize(800, 850));
    // Not resizable.
    EXPECT_EQ(welcome->minimumSize(), welcome->maximumSize());
    // The document window exists but stays hidden when no file is given.
    EXPECT_FALSE(app.window().isVisible());
    EXPECT_TRUE(app.state().tabs().empty());
    AppHarness::picture(*welcome, "welcome-window.png");
}

TEST(ApplicationTests, ALaunchWithTwoFilesShowsTwoTabsNamedAfterThemAndNoWelcomeWindow) {
    AppHarness app;
    Path first = app.write("first.xml", sample);
    Path second = app.write("second.xsd",
                            "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
                            "  <xs:element name=\"catalog\"/>\n</xs:schema>\n");
    app.launch({first, second});
    EXPECT_EQ(app.welcomeWindow(), nullptr);
    EXPECT_TRUE(app.window().isVisible());
    // Tabs follow the order of the files in the launch, each titled with its file name.
    EXPECT_EQ(app.tabTitles(), (QStringList{"first.xml", "second.xsd"}));
    ASSERT_EQ(app.state().tabs().size(), 2u);
    // The file named last is the one shown, as the active tab.
    EXPECT_EQ(app.tabs().currentIndex(), 1);
    EXPECT_EQ(app.state().activeTab(), app.state().tabs()[1]);
    // "[*]" is Qt's placeholder for the window-modified mark, which is shown only while the
    // document has changes.
    EXPECT_EQ(app.window().windowTitle(), QStringLiteral("second.xsd[*]"));
    // The window takes the size set by the content constants.
    EXPECT_EQ(app.window().size(), QSize(App::XMLVimboWindow::contentWidth, App::XMLVimboWindow::contentHeight));
    EXPECT_TRUE(app.editorText().contains(QStringLiteral("xs:element")));
    // Both files count as chosen by the user: what they refer to beside them does not.
    EXPECT_TRUE(app.sandbox.canRead(first));
    EXPECT_TRUE(app.sandbox.canRead(second));
    EXPECT_FALSE(app.sandbox.canRead(app.scratch / "other.xsd"));

    app.tabs().setCurrentIndex(0);
    EXPECT_TRUE(app.editorText().contains(QStringLiteral("ภาษาไทย")));
    AppHarness::picture(app.window(), "window-two-tabs.png");
}

TEST(ApplicationTests, AFileHandedOverLaterAddsATabAndAnOpenFileIsOnlyActivated) {
    AppHarness app;
    Path first = app.write("a.xml", sample);
    Path second = app.write("b.xml", sample);
    Path third = app.write("c.xml", sample);
    app.launch({first, second});
    // A file handed over after launch gets a new tab, which becomes the active one.
    app.open({third});
    EXPECT_EQ(app.tabTitles(), (QStringList{"a.xml", "b.xml", "c.xml"}));
    EXPECT_EQ(app.tabs().currentIndex(), 2);
    // The same file again, spelled another way: its tab comes forward, no second one.
    app.open({app.scratch / "sub" / ".." / "a.xml"});
    EXPECT_EQ(app.tabs().count(), 3);
    EXPECT_EQ(app.tabs().currentIndex(), 0);
    EXPECT_EQ(app.state().activeTab()->document()->fileURL(), first);
    // Bringing an open file forward raises no alert.
    EXPECT_TRUE(app.prompts->alerts.empty());
}

TEST(ApplicationTests, AStartWithoutFilesWhileRunningBringsAWindowForward) {
    AppHarness app;
    app.launch();
    // Closing the welcome window when there are no documents ends the application.
    app.welcomeWindow()->close();
    // Closing the welcome window without documents quits; a reopen before that
    // brings it back.
    EXPECT_FALSE(app.isRunning());

    app.launch();
    app.welcomeWindow()->hide();
    // Called twice with the window already hidden: the second call changes nothing, and the
    // application keeps running without a welcome window.
    app.delegate().closeWelcomeWindow();
    app.delegate().closeWelcomeWindow();
    EXPECT_EQ(app.welcomeWindow(), nullptr);
    EXPECT_TRUE(app.isRunning());
    // Reopen with no documents brings the welcome window back.
    app.delegate().applicationShouldHandleReopen();
    ASSERT_NE(app.welcomeWindow(), nullptr);
    EXPECT_TRUE(app.welcomeWindow()->isVisible());

    // Opening a file replaces the welcome window.
    app.open({app.write("a.xml", sample)});
    EXPECT_EQ(app.welcomeWindow(), nullptr);
    app.window().hide();
    // Once there are documents, reopen shows the hidden document window, not the welcome window.
    app.delegate().applicationShouldHandleReopen();
    EXPECT_TRUE(app.window().isVisible());
}

// Each file that cannot be opened is said to be so, once, with its name and the
// reason; nothing waits on it and no tab is left behind. Before launch has finished
// the document controller opens it, afterwards the application state.
TEST(ApplicationTests, FilesThatCannotBeOpenedAreReportedWithoutHangingOrLeavingATab) {
    AppHarness app;
    Path fifo = app.scratch / "pipe.xml";
    // A named pipe with the .xml name, which must be reported and not waited on.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Path folder = app.scratch / "folder.xml";
    // A folder whose name ends in .xml.
    std::filesystem::create_directory(folder);
    struct Case {
        Path file;
        const char* reason;
    };
    // Listed in the order the alerts must appear, each with a piece of text the alert must
    // contain.
    const Case cases[] = {
        {fifo, "named pipe"},
        {folder, "folder"},
        {app.write("latin.xml", "<a>caf\xE9</a>"), "not valid UTF-8"},
        {app.write("odd.xml", std::string("\xFE\xFF\xD8\x00\x00\x41", 6)), "not valid UTF-16"},
        {app.write("declared.xml", "<?xml version=\"1.0\" encoding=\"x-unknown\"?>\n<a/>"), "cannot be read"},
        {app.scratch / "missing.xml", "No such file"},
        {"/dev/null", "device"},
    };
    std::vector<Path> files;
    for (const auto& entry : cases) files.push_back(entry.file);
    Path good = app.write("good.xml", sample);
    // The good file comes last, so a failure does not stop the files after it from opening.
    files.push_back(good);

    // The same files, once handed to launch and once opened after launch.
    for (bool afterLaunch : {false, true}) {
        SCOPED_TRACE(afterLaunch ? "after launch" : "before launch");
        app.prompts->alerts.clear();
        if (afterLaunch) {
            app.launch();
            app.open(files);
        } else {
            app.launch(files);
        }
        // Exactly one alert for each file that could not be opened.
        ASSERT_EQ(app.prompts->alerts.size(), std::size(cases));
        for (std::size_t index = 0; index < std::size(cases); ++index) {
            const auto& alert = app.prompts->alerts[index];
            SCOPED_TRACE(cases[index].file.string());
            EXPECT_EQ(alert.messageText, QStringLiteral("Cannot Open File"));
            QString name = QString::fromStdString(cases[index].file.filename().string());
            // The informative text begins with the file name and ": ".
            EXPECT_TRUE(alert.informativeText.startsWith(name + QStringLiteral(": "))) << alert.informativeText.toStdString();
            EXPECT_TRUE(alert.informativeText.contains(QString::fromUtf8(cases[index].reason)))
                << alert.informativeText.toStdString();
        }
        // The good file after them opened all the same.
        EXPECT_EQ(app.tabTitles(), QStringList{"good.xml"});
        // This log line is expected in the after-launch pass only.
        EXPECT_EQ(app.logged("[XMLVimbo] Failed to open recent document "), afterLaunch);
        app.logLines.clear();
        // Quitting stores the good file's tab. Removing that record stops the next pass from
        // restoring it, which would otherwise add a second tab title.
        ASSERT_TRUE(app.quit());
        app.defaults->remove(App::ApplicationDelegate::restorableWindowsKey);
    }
}

TEST(ApplicationTests, FilesDroppedOnTheWindowOpenAsTabs) {
    AppHarness app;
    app.launch({app.write("a.xml", sample)});
    Path dropped = app.write("dropped.xml", sample);
    QMimeData data;
    // A drop carrying one local file URL, as a file manager would send it.
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dropped.string()))});
    QWidget* target = app.editor()->viewport();
    QPoint at = target->rect().center();
    // Sent to the editor's viewport, where a text view would take the drop itself. The enter event
    // must be accepted for a drop to follow.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    AppHarness::settle();
    EXPECT_EQ(app.tabTitles(), (QStringList{"a.xml", "dropped.xml"}));
    // The file was opened, not its name typed into the editor it was dropped on.
    app.tabs().setCurrentIndex(0);
    // The first file's text is unchanged, so no file name was inserted.
    EXPECT_EQ(app.editorText(), QString::fromUtf8(sample));
}

TEST(ApplicationTests, QuitStoresTheFlagsAndTabsAndTheNextLaunchBringsThemBack) {
    AppHarness app;
    Path first = app.write("a.xml", sample);
    Path second = app.write("b.xml", sample);
    Path third = app.write("c.xml", sample);
    app.launch({first, second, third});
    auto tabs = app.state().tabs();
    // Tab 0 gets HTML view and the XPath console, and tab 2 gets the transform console. Tab 1
    // keeps the defaults, to show that untouched tabs come back unchanged.
    tabs[0]->setViewMode(App::ViewMode::html);
    tabs[0]->setConsoleVisible(true);
    tabs[0]->setConsoleTab(App::ConsoleTab::xpath);
    tabs[2]->setConsoleTab(App::ConsoleTab::transform);
    app.state().setNavigatorVisible(true);
    app.tabs().setCurrentIndex(1);
    ASSERT_TRUE(app.quit());
    EXPECT_EQ(app.defaults->boolean("navigatorVisible"), true);
    // No project was open, so this is stored as false.
    EXPECT_EQ(app.defaults->boolean("hadOpenProject"), false);

    // A launch without files restores the stored tabs instead of showing the welcome window.
    app.launch();
    EXPECT_EQ(app.welcomeWindow(), nullptr);
    EXPECT_TRUE(app.state().isNavigatorVisible());
    EXPECT_EQ(app.tabTitles(), (QStringList{"a.xml", "b.xml", "c.xml"}));
    tabs = app.state().tabs();
    ASSERT_EQ(tabs.size(), 3u);
    EXPECT_EQ(tabs[0]->viewMode(), App::ViewMode::html);
    EXPECT_TRUE(tabs[0]->isConsoleVisible());
    EXPECT_EQ(tabs[0]->consoleTab(), App::ConsoleTab::xpath);
    EXPECT_EQ(tabs[1]->viewMode(), App::ViewMode::source);
    EXPECT_FALSE(tabs[1]->isConsoleVisible());
    EXPECT_EQ(tabs[2]->consoleTab(), App::ConsoleTab::transform);
    // The tab that was selected at quit is selected again.
    EXPECT_EQ(app.tabs().currentIndex(), 1);
    EXPECT_EQ(app.state().activeTab(), tabs[1]);
    // Read access to the restored file is granted again.
    EXPECT_TRUE(app.sandbox.canRead(first));
}

TEST(ApplicationTests, StoredWindowStateIsReadStrictlyAndAGoneFileIsLeftOut) {
    AppHarness app;
    Path kept = app.write("kept.xml", sample);
    using Platform::DefaultsDictionary;
    // Four entries: a real file with a view mode and console tab the reader does not accept, a
    // file that no longer exists, an entry without a fileURL and an entry that is not a
    // dictionary.
    app.defaults->set(App::ApplicationDelegate::restorableWindowsKey,
                      Platform::DefaultsArray{
                          DefaultsDictionary{{"fileURL", kept.string()}, {"viewMode", "Composer"}, {"consoleTab", 3}},
                          DefaultsDictionary{{"fileURL", (app.scratch / "gone.xml").string()}},
                          DefaultsDictionary{{"viewMode", "html"}},
                          "not a window",
                      });
    app.launch();
    // Only the first entry gives a tab.
    ASSERT_EQ(app.tabTitles(), QStringList{"kept.xml"});
    auto tab = app.state().tabs().front();
    // The values that were not accepted fall back to source view, a hidden console and
    // diagnostics, and the tab is still kept.
    EXPECT_EQ(tab->viewMode(), App::ViewMode::source);
    EXPECT_FALSE(tab->isConsoleVisible());
    EXPECT_EQ(tab->consoleTab(), App::ConsoleTab::diagnostics);
    // Entries that could not be restored cause a log line but no alert.
    EXPECT_TRUE(app.prompts->alerts.empty());
    EXPECT_TRUE(app.logged("[XMLVimbo] Could not restore the window of "));
}

TEST(ApplicationTests, WithoutKeepingWindowsNothingIsStoredOrRestored) {
    AppHarness app;
    // Switching this off keeps quit from storing windows.
    app.defaults->set(App::ApplicationDelegate::quitAlwaysKeepsWindowsKey, false);
    app.launch({app.write("a.xml", sample)});
    ASSERT_TRUE(app.quit());
    // Nothing is stored under the restore key.
    EXPECT_FALSE(app.defaults->object(App::ApplicationDelegate::restorableWindowsKey).has_value());
    app.launch();
    EXPECT_TRUE(app.state().tabs().empty());
    // The next launch has nothing to restore and shows the welcome window.
    EXPECT_NE(app.welcomeWindow(), nullptr);
}

TEST(ApplicationTests, QuittingWithUnsavedChangesAsksForEachAndCancelKeepsTheApplication) {
    AppHarness app;
    Path first = app.write("a.xml", sample);
    Path second = app.write("b.xml", sample);
    app.launch({first, second});
    auto tabs = app.state().tabs();
    // Setting the editor text gives each tab unsaved changes.
    tabs[0]->editorState().setText(QStringLiteral("<changed/>"));
    tabs[1]->editorState().setText(QStringLiteral("<also/>"));

    // Answers are indexes into the alert's buttons, here Save, Don't Save and Cancel, so 2 is
    // Cancel.
    app.prompts->alertAnswers = {2}; // Cancel
    EXPECT_FALSE(app.quit());
    // Cancel on the first document stops the quit, so the second is never asked about.
    ASSERT_EQ(app.prompts->alerts.size(), 1u);
    EXPECT_EQ(app.prompts->alerts[0].messageText,
              QStringLiteral("Do you want to save the changes made to the document “a.xml”?"));
    EXPECT_EQ(app.prompts->alerts[0].buttons, (QStringList{"Save", "Don't Save", "Cancel"}));
    EXPECT_TRUE(app.window().isVisible());

    // Save the first, drop the second's changes.
    app.prompts->alerts.clear();
    // In tab order: Save for a.xml, then Don't Save for b.xml.
    app.prompts->alertAnswers = {0, 1};
    ASSERT_TRUE(app.quit());
    EXPECT_EQ(app.prompts->alerts.size(), 2u);
    EXPECT_EQ(Platform::readFile(first), "<changed/>");
    EXPECT_EQ(Platform::readFile(second), sample);
}

TEST(ApplicationTests, ClosingTabsAsksToSaveAndTheLastOneLeavesTheWelcomeWindow) {
    AppHarness app;
    Path first = app.write("a.xml", sample);
    Path second = app.write("b.xml", sample);
    app.launch({first, second});
    app.focusEditor();
    // The active tab is b.xml, and the cursor starts at the top, so "x" goes before the existing
    // text.
    app.type(QStringLiteral("x"));
    EXPECT_EQ(app.tabTitles(), (QStringList{"a.xml", "*b.xml"}));
    EXPECT_TRUE(app.window().isWindowModified());

    auto closeButton = [&](int index) {
        // The close button sits on the right side of each tab.
        return app.tabs().tabBar()->tabButton(index, QTabBar::RightSide);
    };
    app.prompts->alertAnswers = {2}; // Cancel
    QTest::mouseClick(closeButton(1), Qt::LeftButton);
    AppHarness::settle();
    // Cancel keeps the tab open.
    EXPECT_EQ(app.tabs().count(), 2);

    app.prompts->alertAnswers = {0}; // Save
    QTest::mouseClick(closeButton(1), Qt::LeftButton);
    AppHarness::settle();
    EXPECT_EQ(app.tabTitles(), QStringList{"a.xml"});
    // Save wrote the text with "x" in front of the sample.
    EXPECT_EQ(Platform::readFile(second), std::string("x") + sample);
    EXPECT_EQ(app.state().tabs().size(), 1u);
    // Closing the tab also removes its document from the store.
    EXPECT_EQ(app.state().documentStore().documents().size(), 1u);

    // Without changes nothing is asked.
    app.prompts->alerts.clear();
    // The last tab is unmodified: it closes without asking, the window hides and the welcome
    // window shows while the application keeps running.
    QTest::mouseClick(closeButton(0), Qt::LeftButton);
    AppHarness::settle();
    EXPECT_TRUE(app.prompts->alerts.empty());
    EXPECT_TRUE(app.state().tabs().empty());
    EXPECT_FALSE(app.window().isVisible());
    ASSERT_NE(app.welcomeWindow(), nullptr);
    EXPECT_TRUE(app.welcomeWindow()->isVisible());
    EXPECT_TRUE(app.isRunning());
}

TEST(ApplicationTests, AProjectOpenAtQuitIsOpenAgainAndOneThatIsGoneIsForgottenQuietly) {
    AppHarness app;
    // A project named "P" holding doc.xml, written as P.zvp inside a folder next to that file.
    ProjectEngine::Project project(Platform::UUID::random(), "P", {}, {}, {});
    project.addFile("doc.xml");
    app.write("project/P.zvp", ProjectEngine::ProjectSerializer::serialize(project));
    app.write("project/doc.xml", sample);
    app.launch();
    // Given the folder, the loader finds the .zvp file inside it.
    app.state().loadProject(app.scratch / "project");
    ASSERT_EQ(app.state().projectFileURL(), app.scratch / "project/P.zvp");
    ASSERT_TRUE(app.quit());
    // Quit records that a project was open.
    EXPECT_EQ(app.defaults->boolean("hadOpenProject"), true);

    app.launch();
    // The next launch reopens the same project.
    EXPECT_EQ(app.state().projectFileURL(), app.scratch / "project/P.zvp");
    ASSERT_TRUE(app.quit());

    // With the project folder removed, the next launch opens no project, raises no alert and shows
    // the welcome window.
    std::filesystem::remove_all(app.scratch / "project");
    app.launch();
    EXPECT_FALSE(app.state().projectFileURL().has_value());
    EXPECT_TRUE(app.prompts->alerts.empty());
    EXPECT_NE(app.welcomeWindow(), nullptr);
}
