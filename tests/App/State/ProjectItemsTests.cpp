// The open project's items: files and groups added, renamed and removed, and project
// files opened in tabs.
#include "App/AppTestSupport.h"

#include "ProjectEngine/ProjectSerializer.h"

#include <gtest/gtest.h>

using namespace app_test;
using App::AppState;
using Path = std::filesystem::path;

namespace {

// Adds a project folder under the scratch area and a helper that loads a fresh project from it.
struct ProjectFixture : AppFixture {
    Path folder = scratch / "project";
    // A loaded project with the default groups and no files.
    AppState& withProject() {
        // A project named "P" is serialised into P.zvp, and loadProject reads it from the folder.
        // These tests rely on four default root items, the first two of them groups.
        ProjectEngine::Project project("P");
        scratch.write("project/P.zvp", ProjectEngine::ProjectSerializer::serialize(project));
        auto& state = make();
        state.loadProject(folder);
        return state;
    }
    // Valid only after withProject, since it dereferences the current project without a check.
    const ProjectEngine::Project& project() { return *state->currentProject(); }
};

} // namespace

// Files are stored by paths relative to the project folder, with ".." for files outside it. The
// paths need not exist on disk. One batch emits one change signal, and every file goes into the
// given group.
TEST(ProjectItemsTests, FilesAreAddedByTheirPathFromTheProjectFolder) {
    ProjectFixture fixture;
    auto& state = fixture.withProject();
    auto group = fixture.project().rootItems[0].id();
    Path outside = fixture.scratch.write("shared/common.xsd", "<xs:schema/>");

    QSignalSpy projectChanged(&state, &AppState::currentProjectChanged);
    // docs/a.xml is never written, and it is listed twice.
    state.addFilesToProject({fixture.folder / "docs/a.xml", outside, fixture.folder / "docs/a.xml"}, group);
    EXPECT_EQ(projectChanged.count(), 1);
    EXPECT_TRUE(state.isProjectDirty());

    auto references = fixture.project().allFileRefs();
    ASSERT_EQ(references.size(), 3u);
    EXPECT_EQ(references[0].relativePath, "docs/a.xml");
    EXPECT_EQ(references[1].relativePath, "../shared/common.xsd");
    // The resolver turns the stored relative path back into the absolute outside path.
    EXPECT_EQ(state.projectResolver()->url(references[1].relativePath), outside);
    // The same file twice is two references.
    EXPECT_EQ(references[2].relativePath, "docs/a.xml");
    // The repeated path becomes a second reference with a different id.
    EXPECT_NE(references[0].id(), references[2].id());
    EXPECT_EQ(fixture.project().rootItems[0].group()->children.size(), 3u);
}

TEST(ProjectItemsTests, GroupsAreAddedAndRenamedAndFilesKeepTheirNames) {
    ProjectFixture fixture;
    auto& state = fixture.withProject();
    // An empty group name is accepted as it is, and no parent (nullopt) puts the group at the
    // root.
    state.addGroupToProject("", std::nullopt);
    const auto& added = fixture.project().rootItems.back();
    EXPECT_EQ(added.displayName(), "");
    auto addedID = added.id();
    // Passing the new group's id nests "Inner" inside it.
    state.addGroupToProject("Inner", addedID);
    state.renameProjectItem(addedID, "Outer");
    EXPECT_EQ(fixture.project().rootItems.back().displayName(), "Outer");
    EXPECT_EQ(fixture.project().rootItems.back().group()->children[0].displayName(), "Inner");

    state.addFilesToProject({fixture.folder / "f.xml"}, std::nullopt);
    auto file = fixture.project().allFileRefs().front();
    // Resetting the flag lets the check below show that the rename alone set it.
    state.setProjectDirty(false);
    auto before = fixture.project();
    // Renaming a file reference leaves the project equal to the copy, because a file keeps its
    // name from its path, yet the project is still marked changed.
    state.renameProjectItem(file.id(), "renamed.xml");
    EXPECT_EQ(fixture.project(), before);
    EXPECT_TRUE(state.isProjectDirty());
}

// An unknown id changes nothing and emits no signal, but it still marks the project dirty. A known
// root id removes that item, so the four default root items become three.
TEST(ProjectItemsTests, RemovingAnUnknownItemOnlyMarksTheProjectChanged) {
    ProjectFixture fixture;
    auto& state = fixture.withProject();
    QSignalSpy projectChanged(&state, &AppState::currentProjectChanged);
    auto before = fixture.project();
    state.removeProjectItem(Platform::UUID::random());
    EXPECT_EQ(fixture.project(), before);
    EXPECT_EQ(projectChanged.count(), 0);
    EXPECT_TRUE(state.isProjectDirty());

    state.removeProjectItem(before.rootItems[0].id());
    EXPECT_EQ(fixture.project().rootItems.size(), 3u);
    EXPECT_EQ(projectChanged.count(), 1);
}

// With no project loaded, every item edit is a no-op, nothing is dirty and no project file is
// active.
TEST(ProjectItemsTests, WithoutAProjectNothingChanges) {
    AppFixture fixture;
    auto& state = fixture.make();
    state.addFilesToProject({fixture.scratch / "a.xml"}, std::nullopt);
    state.addGroupToProject("G", std::nullopt);
    state.removeProjectItem(Platform::UUID::random());
    state.renameProjectItem(Platform::UUID::random(), "x");
    EXPECT_FALSE(state.currentProject());
    EXPECT_FALSE(state.isProjectDirty());
    EXPECT_EQ(state.activeProjectFileID(), std::nullopt);
    // Opening a reference needs a resolver, so without a project it is only logged.
    state.openProjectFileReference(ProjectEngine::ProjectFileRef(Platform::UUID::random(), "a.xml"));
    EXPECT_TRUE(fixture.logged("[XMLVimbo] No project resolver"));
}

// A reference whose file is missing gives one warning. The warning names the relative path and the
// absolute place it was looked for. No tab is opened and the reference stays in the project.
TEST(ProjectItemsTests, AMissingFileIsReportedWithItsPathAndOpensNothing) {
    ProjectFixture fixture;
    auto& state = fixture.withProject();
    state.addFilesToProject({fixture.folder / "gone/missing.xml"}, std::nullopt);
    auto reference = fixture.project().allFileRefs().front();
    state.openProjectFileReference(reference);
    ASSERT_EQ(fixture.prompts->alerts.size(), 1u);
    const auto& alert = fixture.prompts->alerts[0];
    EXPECT_EQ(alert.style, App::UserPrompts::Alert::Style::warning);
    EXPECT_EQ(alert.messageText, QStringLiteral("File Not Found"));
    EXPECT_EQ(alert.informativeText,
              QStringLiteral("The file \"gone/missing.xml\" could not be found at:\n") +
                  QString::fromStdString((fixture.folder / "gone/missing.xml").string()));
    EXPECT_TRUE(state.tabs().empty());
    EXPECT_EQ(fixture.project().allFileRefs().size(), 1u);
}

// The file exists but cannot be decoded. That failure is only logged with the absolute path,
// unlike a missing file, which gets an alert.
TEST(ProjectItemsTests, AFileThatCannotBeOpenedIsOnlyLogged) {
    ProjectFixture fixture;
    auto& state = fixture.withProject();
    fixture.scratch.write("project/bad.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xFF</a>");
    state.addFilesToProject({fixture.folder / "bad.xml"}, std::nullopt);
    state.openProjectFileReference(fixture.project().allFileRefs().front());
    EXPECT_TRUE(fixture.prompts->alerts.empty());
    // The check matches the log message up to the ": " that precedes the error text.
    EXPECT_TRUE(fixture.logged("[XMLVimbo] Failed to open project file " + (fixture.folder / "bad.xml").string() + ": "));
}

// Opening a project file that already has a tab activates that tab and brings its window forward,
// with no second tab.
TEST(ProjectItemsTests, AnOpenProjectFileIsActivatedRatherThanOpenedAgain) {
    ProjectFixture fixture;
    auto& state = fixture.withProject();
    Path a = fixture.scratch.write("project/a.xml", "<a/>");
    Path b = fixture.scratch.write("project/b.xml", "<b/>");
    state.addFilesToProject({a, b}, std::nullopt);
    auto references = fixture.project().allFileRefs();
    state.openProjectFile(references[0]);
    state.openProjectFile(references[1]);
    ASSERT_EQ(state.tabs().size(), 2u);
    // Clearing the list means only the repeated open is counted.
    fixture.windows->broughtForward.clear();

    state.openProjectFile(references[0]);
    EXPECT_EQ(state.tabs().size(), 2u);
    EXPECT_EQ(state.activeTab(), state.tabs()[0]);
    EXPECT_EQ(fixture.windows->broughtForward.size(), 1u);
}

// The same file is referenced twice, first in the second root group, then at the root. The active
// id is the first reference in allFileRefs, and a plain openDocument of that file still matches
// it.
TEST(ProjectItemsTests, TheActiveTabsFileIsTheFirstReferenceToIt) {
    ProjectFixture fixture;
    auto& state = fixture.withProject();
    Path a = fixture.scratch.write("project/docs/a.xml", "<a/>");
    auto schemas = fixture.project().rootItems[1].id();
    state.addFilesToProject({a}, schemas);
    state.addFilesToProject({a}, std::nullopt);
    // With no tab open, there is no active project file.
    EXPECT_EQ(state.activeProjectFileID(), std::nullopt); // no tab yet
    state.openDocument(a);
    auto first = fixture.project().allFileRefs().front();
    EXPECT_EQ(first.relativePath, "docs/a.xml");
    EXPECT_EQ(state.activeProjectFileID(), first.id());

    state.openDocument(fixture.scratch.write("elsewhere.xml", "<e/>"));
    // A file outside the project gives no active project file.
    EXPECT_EQ(state.activeProjectFileID(), std::nullopt);
}
