// Creating, opening, reopening, saving and closing the open project, and its folder
// remembered across launches.
#include "App/AppTestSupport.h"

#include "DocumentEngine/BookmarkManager.h"

#include "ProjectEngine/ProjectSerializer.h"

#include "Platform/FileIO.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace app_test;
using App::AppState;
using App::ProjectError;
using Path = std::filesystem::path;
using Style = App::UserPrompts::Alert::Style;

namespace {

std::string projectFile(const std::string& name, const std::vector<std::string>& files = {}) {
    ProjectEngine::Project project(Platform::UUID::random(), name, {}, {}, {});
    for (const auto& file : files) project.addFile(file);
    return ProjectEngine::ProjectSerializer::serialize(project);
}

std::vector<DocumentEngine::BookmarkEntry> projectBookmarks(AppState& state) {
    return state.bookmarkManager().bookmarks(DocumentEngine::BookmarkKind::projectFolder);
}

} // namespace

// An empty name falls back to "Untitled", which is used both in the panel message and as the file
// name. The standard template writes four root items, and the second of them is the schema group.
TEST(ProjectLifecycleTests, CreatingWithAnEmptyNameWritesUntitledIntoTheChosenFolder) {
    AppFixture fixture;
    auto& state = fixture.make();
    Path folder = fixture.scratch / "new";
    std::filesystem::create_directories(folder);
    // This answer is queued before the call, so the folder panel that createProject opens receives
    // this folder. Each panel that is shown is recorded in folderPanels.
    fixture.prompts->folderAnswers.push_back(folder);

    state.createProject("", AppState::NewProjectTemplate::standard);

    ASSERT_EQ(fixture.prompts->folderPanels.size(), 1u);
    const auto& panel = fixture.prompts->folderPanels.front();
    EXPECT_EQ(panel.prompt, QStringLiteral("Create Project Here"));
    EXPECT_TRUE(panel.canCreateDirectories);
    EXPECT_TRUE(panel.message.startsWith(
        QStringLiteral("Select the folder where the project \"Untitled\" will be created\n\nXMLVimbo needs access")));

    // The project file is written directly into the chosen folder, named after the project with
    // the .zvp extension.
    Path written = folder / "Untitled.zvp";
    ASSERT_TRUE(std::filesystem::exists(written));
    // The file is read back from disk rather than taken from currentProject, so this checks what
    // was actually serialized.
    auto read = ProjectEngine::ProjectSerializer::deserialize(Platform::readFile(written));
    EXPECT_EQ(read.name, "Untitled");
    ASSERT_EQ(read.rootItems.size(), 4u);
    EXPECT_EQ(read.rootItems[1].displayName(), "XML W3C Schemas");

    ASSERT_TRUE(state.currentProject());
    EXPECT_EQ(state.currentProject()->name, "Untitled");
    EXPECT_EQ(state.projectFileURL(), written);
    // The resolver's base is the folder, not the .zvp file, so relative paths in the project
    // resolve against the folder.
    EXPECT_EQ(state.projectResolver()->baseURL(), folder);
    EXPECT_FALSE(state.isProjectDirty());
    EXPECT_EQ(state.navigatorTab(), AppState::NavigatorTab::project);
    // Recent projects hold the project's folder, not its .zvp file.
    EXPECT_EQ(state.recentProjectURLs(), (std::vector<Path>{folder}));
    ASSERT_EQ(projectBookmarks(state).size(), 1u);
    // No files: only the welcome window closes.
    EXPECT_TRUE(state.tabs().empty());
    EXPECT_EQ(fixture.delegate.welcomeWindowCloses, 1);
    // The folder is readable while the project is open.
    EXPECT_TRUE(fixture.sandbox.canRead(folder / "schema.xsd"));
}

// The first call has no folder answer queued, so its panel counts as cancelled and nothing is
// created. The second call is answered with the scratch root.
TEST(ProjectLifecycleTests, TheEmptyTemplateHasNoGroupsAndCancellingThePanelCreatesNothing) {
    AppFixture fixture;
    auto& state = fixture.make();
    state.createProject("Nothing", AppState::NewProjectTemplate::empty);
    EXPECT_FALSE(state.currentProject());

    fixture.prompts->folderAnswers.push_back(fixture.scratch.path());
    state.createProject("Bare", AppState::NewProjectTemplate::empty);
    // The empty template produces no root items, unlike the four of the standard template.
    auto read = ProjectEngine::ProjectSerializer::deserialize(Platform::readFile(fixture.scratch / "Bare.zvp"));
    EXPECT_EQ(read.name, "Bare");
    EXPECT_TRUE(read.rootItems.empty());
    EXPECT_TRUE(state.currentProject()->rootItems.empty());
}

// Each name would leave the chosen folder, be hidden, contain a double dot, or carry an embedded
// NUL. The last one needs the length constructor, because a plain literal would stop at the NUL.
// The name is checked before any folder panel is shown.
TEST(ProjectLifecycleTests, AProjectNameThatIsNoPlainFileNameIsRefused) {
    for (std::string name : {std::string("../escape"), std::string("a/b"), std::string(".hidden"),
                             std::string("x..y"), std::string("nul\0here", 8)}) {
        // A fresh fixture per name keeps the alerts, panels and files of one case out of the next.
        AppFixture fixture;
        Path folder = fixture.scratch / "inside";
        std::filesystem::create_directories(folder);
        // A folder answer is queued anyway, so the scan below would find a stray .zvp file if
        // createProject had gone on to write one.
        fixture.prompts->folderAnswers.push_back(folder);
        auto& state = fixture.make();
        state.createProject(name, AppState::NewProjectTemplate::standard);

        EXPECT_FALSE(state.currentProject()) << name;
        EXPECT_TRUE(fixture.prompts->folderPanels.empty()) << "asked for a folder for " << name;
        ASSERT_EQ(fixture.prompts->alerts.size(), 1u);
        EXPECT_EQ(fixture.prompts->alerts[0].style, Style::critical);
        EXPECT_EQ(fixture.prompts->alerts[0].messageText, QStringLiteral("Cannot Create Project"));
        EXPECT_TRUE(fixture.prompts->alerts[0].informativeText.contains(QStringLiteral("cannot be used for a project file")));
        // Nothing written anywhere in the scratch folder.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(fixture.scratch.path()))
            EXPECT_NE(entry.path().extension(), ".zvp") << entry.path();
    }
}

// Alert answers index into the button list, so 0 is Cancel and 1 is Replace.
TEST(ProjectLifecycleTests, AnExistingProjectFileIsReplacedOnlyWhenTheUserAgrees) {
    AppFixture fixture;
    auto& state = fixture.make();
    Path existing = fixture.scratch.write("Mine.zvp", projectFile("Precious"));

    // Cancel: the file stays and no project is made.
    fixture.prompts->folderAnswers.push_back(fixture.scratch.path());
    fixture.prompts->alertAnswers.push_back(0);
    state.createProject("Mine", AppState::NewProjectTemplate::standard);
    ASSERT_EQ(fixture.prompts->alerts.size(), 1u);
    EXPECT_EQ(fixture.prompts->alerts[0].buttons, (QStringList{"Cancel", "Replace"}));
    EXPECT_TRUE(fixture.prompts->alerts[0].messageText.contains(QStringLiteral("\"Mine.zvp\" already exists")));
    // The name is still "Precious", which shows that nothing was written over the file.
    EXPECT_EQ(ProjectEngine::ProjectSerializer::deserialize(Platform::readFile(existing)).name, "Precious");
    EXPECT_FALSE(state.currentProject());

    // Replace.
    fixture.prompts->folderAnswers.push_back(fixture.scratch.path());
    fixture.prompts->alertAnswers.push_back(1);
    state.createProject("Mine", AppState::NewProjectTemplate::standard);
    EXPECT_EQ(ProjectEngine::ProjectSerializer::deserialize(Platform::readFile(existing)).name, "Mine");
    EXPECT_EQ(state.currentProject()->name, "Mine");
}

// Save As builds the file name from the name stored inside the project. Joined to a/b/c,
// "../../outside.zvp" resolves to a/outside.zvp. The call must throw invalidProjectName before any
// folder panel appears.
TEST(ProjectLifecycleTests, SaveAsRefusesANameFromTheProjectFileThatLeavesTheFolder) {
    AppFixture fixture;
    Path project = fixture.scratch / "project";
    fixture.scratch.write("project/evil.zvp", projectFile("../../outside"));
    auto& state = fixture.make();
    // Loading accepts the odd name; only saving under it is refused.
    state.loadProject(project);
    ASSERT_EQ(state.currentProject()->name, "../../outside");

    Path target = fixture.scratch / "a/b/c";
    std::filesystem::create_directories(target);
    fixture.prompts->folderAnswers.push_back(target);
    try {
        state.saveProjectAs();
        FAIL() << "saved";
    } catch (const ProjectError& error) {
        EXPECT_EQ(error.kind(), ProjectError::Kind::invalidProjectName);
    }
    EXPECT_FALSE(std::filesystem::exists(fixture.scratch / "a/outside.zvp"));
    EXPECT_TRUE(fixture.prompts->folderPanels.empty());
    // The refused save leaves the project pointing at its original file.
    EXPECT_EQ(state.projectFileURL(), project / "evil.zvp");
}

TEST(ProjectLifecycleTests, SaveAsWritesToTheNewFolderAndAsksBeforeReplacing) {
    AppFixture fixture;
    fixture.scratch.write("one/P.zvp", projectFile("P", {"doc.xml"}));
    Path second = fixture.scratch / "two";
    fixture.scratch.write("two/P.zvp", projectFile("Other"));
    auto& state = fixture.make();
    state.loadProject(fixture.scratch / "one");
    // Adding a group makes the project dirty, so Save As has something to write, and its return
    // value tells whether it wrote.
    state.addGroupToProject("Added", std::nullopt);

    fixture.prompts->folderAnswers.push_back(second);
    fixture.prompts->alertAnswers.push_back(0); // keep the other project
    // Declining to replace returns false and leaves both the other project's file and the dirty
    // flag unchanged.
    EXPECT_FALSE(state.saveProjectAs());
    EXPECT_EQ(ProjectEngine::ProjectSerializer::deserialize(Platform::readFile(second / "P.zvp")).name, "Other");
    EXPECT_TRUE(state.isProjectDirty());

    fixture.prompts->folderAnswers.push_back(second);
    fixture.prompts->alertAnswers.push_back(1);
    // Answer 1 replaces the file. After that, the file URL, the resolver base, the first recent
    // entry and the bookmark all move to the new folder, and the dirty flag clears.
    EXPECT_TRUE(state.saveProjectAs());
    auto saved = ProjectEngine::ProjectSerializer::deserialize(Platform::readFile(second / "P.zvp"));
    EXPECT_EQ(saved.name, "P");
    // Two root items: the doc.xml reference plus the added group.
    EXPECT_EQ(saved.rootItems.size(), 2u);
    EXPECT_EQ(state.projectFileURL(), second / "P.zvp");
    EXPECT_EQ(state.projectResolver()->baseURL(), second);
    EXPECT_FALSE(state.isProjectDirty());
    EXPECT_EQ(state.recentProjectURLs().front(), second);
    // Still exactly one project bookmark, so the one for folder "one" was replaced rather than
    // kept alongside.
    ASSERT_EQ(projectBookmarks(state).size(), 1u);
    EXPECT_EQ(projectBookmarks(state)[0].displayName, "two");

    // Into its own folder again: the file is its own, nothing to ask.
    std::size_t questions = fixture.prompts->alerts.size();
    fixture.prompts->folderAnswers.push_back(second);
    // The target is the project's own file now, so no replace question is asked and the alert
    // count stays the same.
    EXPECT_TRUE(state.saveProjectAs());
    EXPECT_EQ(fixture.prompts->alerts.size(), questions);
}

// Folder x holds only a text file and UPPER.ZVP. The upper-case extension is not taken as a
// project file, so the folder is reported as having none.
TEST(ProjectLifecycleTests, AFolderWithoutAProjectFileIsReportedAndTheCurrentProjectStays) {
    AppFixture fixture;
    fixture.scratch.write("good/Good.zvp", projectFile("Good"));
    Path empty = fixture.scratch / "x";
    fixture.scratch.write("x/readme.txt", "no project here");
    fixture.scratch.write("x/UPPER.ZVP", projectFile("Upper"));
    auto& state = fixture.make();
    state.loadProject(fixture.scratch / "good");

    try {
        // loadProject throws, and its description names only the last component of the folder.
        state.loadProject(empty);
        FAIL() << "loaded";
    } catch (const ProjectError& error) {
        EXPECT_EQ(error.description(), "No .zvp project file found in \"x\"");
    }
    // openProject catches the same error and shows it as an alert instead of throwing.
    fixture.prompts->folderAnswers.push_back(empty);
    state.openProject();
    ASSERT_EQ(fixture.prompts->alerts.size(), 1u);
    EXPECT_EQ(fixture.prompts->alerts[0].messageText, QStringLiteral("Cannot Open Project"));
    EXPECT_EQ(fixture.prompts->alerts[0].informativeText, QStringLiteral("No .zvp project file found in \"x\""));
    EXPECT_EQ(fixture.prompts->folderPanels[0].prompt, QStringLiteral("Open Project"));
    // Unlike the create panel, the open panel does not allow creating folders.
    EXPECT_FALSE(fixture.prompts->folderPanels[0].canCreateDirectories);
    // The failed open leaves the previously loaded project and its file URL in place.
    EXPECT_EQ(state.currentProject()->name, "Good");
    EXPECT_EQ(state.projectFileURL(), fixture.scratch / "good/Good.zvp");
}

TEST(ProjectLifecycleTests, AProjectFileThatIsNoProjectIsAFormatError) {
    AppFixture fixture;
    // One file is truncated XML; the other is well-formed but has another root element. Both must
    // produce an alert beginning "Invalid project format: ".
    fixture.scratch.write("broken/B.zvp", "<xml-vimbo-project name=\"B\"><entries>");
    fixture.scratch.write("other/O.zvp", "<something/>");
    auto& state = fixture.make();
    for (const char* folder : {"broken", "other"}) {
        fixture.prompts->folderAnswers.push_back(fixture.scratch / folder);
        state.openProject();
    }
    ASSERT_EQ(fixture.prompts->alerts.size(), 2u);
    for (const auto& alert : fixture.prompts->alerts)
        EXPECT_TRUE(alert.informativeText.startsWith(QStringLiteral("Invalid project format: "))) << alert.informativeText.toStdString();
    EXPECT_FALSE(state.currentProject());
    // Neither failed folder leaves a project bookmark behind.
    EXPECT_TRUE(projectBookmarks(state).empty());
}

TEST(ProjectLifecycleTests, OfSeveralProjectFilesTheFirstIsLoadedAndTheChoiceLogged) {
    AppFixture fixture;
    fixture.scratch.write("p/b.zvp", projectFile("B"));
    fixture.scratch.write("p/a.zvp", projectFile("A"));
    // A pipe of that name would never finish reading.
    ::mkfifo((fixture.scratch / "p/0.zvp").c_str(), 0600);
    auto& state = fixture.make();
    // a.zvp wins over b.zvp even though b.zvp was written first, so the choice follows name order.
    // findProjectFile returns the full path of the chosen file.
    EXPECT_EQ(state.findProjectFile(fixture.scratch / "p"), fixture.scratch / "p/a.zvp");
    state.loadProject(fixture.scratch / "p");
    EXPECT_EQ(state.currentProject()->name, "A");
    EXPECT_TRUE(fixture.logged("[XMLVimbo] Multiple .zvp files in " + (fixture.scratch / "p").string() + ", using a.zvp"));
}

TEST(ProjectLifecycleTests, LoadingOpensTheFirstFileDepthFirst) {
    AppFixture fixture;
    ProjectEngine::Project project("Files");
    // first.xml is placed inside the first root item, and second.xml comes later at root level.
    // Depth-first order therefore reaches the nested file before the later root file, and only one
    // tab is opened.
    project.addFile("docs/first.xml", project.rootItems[0].id());
    project.addFile("second.xml");
    fixture.scratch.write("p/Files.zvp", ProjectEngine::ProjectSerializer::serialize(project));
    fixture.scratch.write("p/docs/first.xml", "<first/>");
    fixture.scratch.write("p/second.xml", "<second/>");
    auto& state = fixture.make();
    state.loadProject(fixture.scratch / "p");
    ASSERT_EQ(state.tabs().size(), 1u);
    EXPECT_EQ(state.activeTab()->document()->fileURL(), fixture.scratch / "p/docs/first.xml");
    EXPECT_EQ(fixture.delegate.welcomeWindowCloses, 1); // through the window it showed
}

TEST(ProjectLifecycleTests, ClosingAChangedProjectAsksAndDoesWhatTheAnswerSays) {
    // Each case pairs an alert answer with whether the project should end up closed and whether
    // the added group reached disk.
    struct Case {
        int answer;
        bool closed;
        bool written;
    };
    // Save, Don't Save, Cancel.
    for (Case c : {Case{0, true, true}, Case{1, true, false}, Case{2, false, false}}) {
        AppFixture fixture;
        Path file = fixture.scratch.write("p/P.zvp", projectFile("P"));
        auto& state = fixture.make();
        state.loadProject(fixture.scratch / "p");
        state.addGroupToProject("New group", std::nullopt);
        // Queued before closeProject so that the save question receives this answer.
        fixture.prompts->alertAnswers.push_back(c.answer);

        state.closeProject();
        ASSERT_EQ(fixture.prompts->alerts.size(), 1u);
        const auto& question = fixture.prompts->alerts[0];
        EXPECT_EQ(question.messageText, QStringLiteral("Save changes to project \"P\"?"));
        EXPECT_EQ(question.informativeText, QStringLiteral("Your changes will be lost if you don't save them."));
        EXPECT_EQ(question.buttons, (QStringList{"Save", "Don't Save", "Cancel"}));
        EXPECT_EQ(!state.currentProject(), c.closed) << c.answer;
        auto saved = ProjectEngine::ProjectSerializer::deserialize(Platform::readFile(file));
        // The file from projectFile has no root items, so exactly one root item on disk means the
        // added group was saved.
        EXPECT_EQ(saved.rootItems.size() == 1, c.written) << c.answer;
        if (c.closed) {
            // A completed close resets every piece of project state: file URL, resolver, dirty
            // flag, navigator tab and project bookmark.
            EXPECT_FALSE(state.projectFileURL());
            EXPECT_FALSE(state.projectResolver());
            EXPECT_FALSE(state.isProjectDirty());
            EXPECT_EQ(state.navigatorTab(), AppState::NavigatorTab::openFiles);
            EXPECT_TRUE(projectBookmarks(state).empty());
        } else {
            EXPECT_TRUE(state.isProjectDirty());
        }
    }
}

TEST(ProjectLifecycleTests, SaveThatFailsKeepsTheProjectOpenAndChanged) {
    AppFixture fixture;
    fixture.scratch.write("p/P.zvp", projectFile("P"));
    auto& state = fixture.make();
    state.loadProject(fixture.scratch / "p");
    state.addGroupToProject("G", std::nullopt);
    // A regular file where the folder should be.
    fixture.scratch.write("blocker", "");
    // "blocker" is a regular file, so no file can be created beneath it and the save cannot
    // succeed.
    state.setProjectFileURL(fixture.scratch / "blocker/P.zvp");
    // Answer 0 chooses Save, which then meets the blocked path.
    fixture.prompts->alertAnswers.push_back(0);
    state.closeProject();
    EXPECT_TRUE(state.currentProject());
    EXPECT_TRUE(state.isProjectDirty());
    // The failure is both logged and reported as a second alert after the save question.
    EXPECT_TRUE(fixture.logged("[XMLVimbo] Failed to save project: "));
    // The user is told why the project stayed open.
    ASSERT_EQ(fixture.prompts->alerts.size(), 2u);
    EXPECT_EQ(fixture.prompts->alerts[1].messageText, QStringLiteral("Cannot Save Project"));
    EXPECT_FALSE(fixture.prompts->alerts[1].informativeText.isEmpty());
}

TEST(ProjectLifecycleTests, AProjectWithoutAFileIsNotLostWhenItsSavePanelIsCancelled) {
    AppFixture fixture;
    auto& state = fixture.make();
    // This project is set directly and was never written, so it has no file URL. Choosing Save
    // must first ask for a folder, and with no folder answer queued that panel counts as
    // cancelled.
    state.setCurrentProject(ProjectEngine::Project("Unsaved"));
    state.setProjectDirty(true);
    fixture.prompts->alertAnswers.push_back(0); // Save, then the folder panel is cancelled
    state.closeProject();
    EXPECT_EQ(fixture.prompts->folderPanels.size(), 1u);
    EXPECT_EQ(fixture.prompts->folderPanels[0].prompt, QStringLiteral("Save Project Here"));
    EXPECT_TRUE(state.currentProject());
    EXPECT_TRUE(state.isProjectDirty());
}

TEST(ProjectLifecycleTests, AnUnchangedProjectClosesWithoutAQuestion) {
    AppFixture fixture;
    fixture.scratch.write("p/P.zvp", projectFile("P"));
    auto& state = fixture.make();
    // With no project open at all, promptToSaveProjectChanges returns true, so closing may go
    // ahead.
    EXPECT_TRUE(state.promptToSaveProjectChanges());
    state.loadProject(fixture.scratch / "p");
    state.closeProject();
    EXPECT_TRUE(fixture.prompts->alerts.empty());
    EXPECT_FALSE(state.currentProject());
    // Closing a clean project asks nothing and gives up read access to its folder.
    EXPECT_FALSE(fixture.sandbox.canRead(fixture.scratch / "p/schema.xsd"));
}

TEST(ProjectLifecycleTests, TheLastProjectReopensAtTheNextLaunchUntilItIsClosed) {
    AppFixture fixture;
    fixture.scratch.write("p/P.zvp", projectFile("P"));
    fixture.scratch.write("q/Q.zvp", projectFile("Q"));
    {
        auto& first = fixture.make();
        first.loadProject(fixture.scratch / "q");
        // Only the last loaded folder is remembered. The next state is built from the same
        // defaults and reopens p.
        first.loadProject(fixture.scratch / "p"); // one remembered folder at a time
    }
    auto& second = fixture.make();
    // A new state starts with an empty recent list until loadRecentProjects fills it.
    second.loadRecentProjects();
    EXPECT_EQ(second.recentProjectURLs(), (std::vector<Path>{fixture.scratch / "p"}));
    second.reopenLastProject();
    EXPECT_EQ(second.currentProject()->name, "P");
    EXPECT_EQ(projectBookmarks(second).size(), 1u);
    EXPECT_TRUE(fixture.sandbox.canRead(fixture.scratch / "p/schema.xsd"));
    // Closing forgets the folder. The third state therefore has no bookmark to reopen, and loading
    // the recent list drops p too.
    second.closeProject();

    auto& third = fixture.make();
    try {
        third.reopenLastProject();
        FAIL() << "reopened";
    } catch (const ProjectError& error) {
        EXPECT_EQ(error.kind(), ProjectError::Kind::noBookmarkFound);
    }
    third.loadRecentProjects();
    EXPECT_TRUE(third.recentProjectURLs().empty());
}

TEST(ProjectLifecycleTests, AReopenThatFailsLeavesNoProjectAndNoAccess) {
    AppFixture fixture;
    Path file = fixture.scratch.write("p/P.zvp", projectFile("P"));
    fixture.make().loadProject(fixture.scratch / "p");
    // The first state remembered this folder. The file is then overwritten with non-project text,
    // so the next reopen fails while deserializing.
    Platform::writeFileAtomically(file, "not a project");
    auto& state = fixture.make();
    // The serializer's own error type reaches the caller; it is not wrapped in a ProjectError.
    EXPECT_THROW(state.reopenLastProject(), ProjectEngine::ProjectSerializer::Error);
    EXPECT_FALSE(state.currentProject());
    // No folder access is left open after the failed reopen.
    EXPECT_TRUE(state.bookmarkManager().activeAccesses().empty());
}

TEST(ProjectLifecycleTests, AFailedWriteOnCreateIsLoggedAndChangesNothing) {
    AppFixture fixture;
    // A folder sits at the path Name.zvp, so writing the project file cannot succeed even after
    // the user agrees to replace it.
    fixture.scratch.write("taken/Name.zvp/inside", "a folder where the file should go");
    fixture.prompts->folderAnswers.push_back(fixture.scratch / "taken");
    fixture.prompts->alertAnswers.push_back(1); // replace
    auto& state = fixture.make();
    state.createProject("Name", AppState::NewProjectTemplate::standard);
    EXPECT_TRUE(fixture.logged("[XMLVimbo] Failed to create project: "));
    EXPECT_FALSE(state.currentProject());
    // Nothing is recorded: no current project, no recent entry, no bookmark.
    EXPECT_TRUE(state.recentProjectURLs().empty());
    EXPECT_TRUE(projectBookmarks(state).empty());
}
