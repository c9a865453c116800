/*
 * Tests the three folder-access prompts the model raises under the sandbox: the workspace prompt
 * when a document names files it cannot read, the schema-folder prompt, and the include-folder
 * prompt. Each test builds a fixture whose scratch folder holds real files, whose sandbox grants
 * single files or folders, and whose prompt recorder logs every folder panel and answers it from
 * folderAnswers, so an empty folderAnswers acts as a cancel. A granted folder becomes a
 * trustedFolder bookmark in the model's bookmark manager, and activeAccesses tells which bookmarks
 * are running. makeModel must come before any model call, and calling it again builds a fresh
 * model over the same scratch folder and stored bookmarks, as a restart would.
 */
#include "WorkflowTestSupport.h"

#include "DocumentEngine/BookmarkManager.h"

#include "Platform/FileIO.h"
#include "Platform/Paths.h"

#include <gtest/gtest.h>

using namespace workflow_test;
using DocumentEngine::BookmarkKind;

namespace {

// Panel messages are compared exactly, so any change to the model's wording must be made here too.
const QString workspaceMessage = QStringLiteral(
    "This document references external files (schemas, DTD, stylesheets). Grant read access to the workspace folder "
    "so XML Vimbo can resolve them.");
const QString schemaFolderMessage =
    QStringLiteral("This schema imports other files from this folder. Grant read access to resolve them.");
const QString includeFolderMessage = QStringLiteral(
    "Grant read access to this folder so XML Vimbo can resolve included schemas, DTDs, and stylesheets.");

// A workspace laid out as /p/docs/doc.xml naming /p/schemas/a.xsd; the user chose the
// document, nothing else.
struct Workspace {
    // The fixture must stay the first member, because p and document are built from
    // fixture.scratch and members are initialised in the order they are declared.
    WorkflowFixture fixture;
    std::filesystem::path p = fixture.scratch / "p";
    std::filesystem::path document = p / "docs/doc.xml";

    // The default location resolves from p/docs to p/schemas/a.xsd, which lies outside the
    // document's folder, so the common folder of the two is p.
    explicit Workspace(std::string_view location = "../schemas/a.xsd") {
        fixture.scratch.write("p/schemas/a.xsd", emptySchema);
        fixture.scratch.write("p/docs/doc.xml",
                              documentNaming("xsi:noNamespaceSchemaLocation=\"" + std::string(location) + "\""));
        // Only the document file is granted, not its folder, so the schema is unreadable until a
        // folder prompt succeeds.
        fixture.sandbox.grantFile(document);
    }

    std::vector<DocumentEngine::BookmarkEntry> trustedFolders() const {
        return fixture.model->bookmarkManager().bookmarks(BookmarkKind::trustedFolder);
    }
    // A bookmark counts as running while its id is a key of activeAccesses, that is, while its
    // access is started.
    bool isRunning(const std::string& id) const { return fixture.model->bookmarkManager().activeAccesses().contains(id); }
};

} // namespace

// The proposed directory is p because it is the nearest folder holding both p/docs/doc.xml and
// p/schemas/a.xsd.
TEST(FolderAccessPrompts, TheWorkspacePromptProposesTheFolderHoldingTheDocumentAndItsReferences) {
    Workspace workspace;
    auto& model = workspace.fixture.makeModel();
    auto tab = workspace.fixture.addTab(Platform::readFile(workspace.document), workspace.document);
    model.requestWorkspaceAccessIfNeeded(tab);
    const auto& panels = workspace.fixture.prompts->folderPanels;
    // ASSERT rather than EXPECT, so panels[0] is never read from an empty vector.
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0].directory, workspace.p);
    EXPECT_EQ(panels[0].message, workspaceMessage);
    EXPECT_EQ(panels[0].prompt, QStringLiteral("Grant Access"));
    EXPECT_FALSE(panels[0].canCreateDirectories);
    // Cancelled: nothing is remembered, and the next open asks again.
    EXPECT_TRUE(workspace.trustedFolders().empty());
    // panels is a reference to the recorder's vector, so it also sees the panel from this second
    // request.
    model.requestWorkspaceAccessIfNeeded(tab);
    EXPECT_EQ(panels.size(), 2u);
}

// A schema or DTD next to the document lies inside the granted docs folder, and an unsaved
// document has no folder to resolve a relative path from, so none of these cases prompts.
TEST(FolderAccessPrompts, NoWorkspacePromptWhenNothingOutsideWhatIsReadableIsNamed) {
    struct Case {
        std::string name;
        std::string text;
        bool saved;
    };
    const Case cases[] = {
        {"schema beside it", documentNaming("xsi:noNamespaceSchemaLocation=\"a.xsd\""), true},
        {"DTD beside it", "<!DOCTYPE root SYSTEM \"root.dtd\"><root/>", true},
        {"no references", "<root/>", true},
        {"unsaved", documentNaming("xsi:noNamespaceSchemaLocation=\"../elsewhere/a.xsd\""), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WorkflowFixture fixture;
        // The whole docs folder is granted, so anything named beside doc.xml is readable.
        fixture.sandbox.grantFolder(fixture.scratch / "docs");
        std::filesystem::create_directories(fixture.scratch / "docs");
        auto& model = fixture.makeModel();
        // std::optional(path) deduces std::optional<std::filesystem::path>, so both branches of
        // the conditional have the same type.
        auto tab = fixture.addTab(c.text, c.saved ? std::optional(fixture.scratch / "docs/doc.xml") : std::nullopt);
        model.requestWorkspaceAccessIfNeeded(tab);
        EXPECT_TRUE(fixture.prompts->folderPanels.empty());
    }
}

TEST(FolderAccessPrompts, AGrantedWorkspaceIsKeptAsATrustedFolderAndTheLoadReadsTheSchema) {
    Workspace workspace;
    // The next folder panel is answered with p, the folder the workspace prompt proposes.
    workspace.fixture.prompts->folderAnswers = {workspace.p};
    auto& model = workspace.fixture.makeModel();
    // openDocument raises the workspace prompt itself, so no separate
    // requestWorkspaceAccessIfNeeded call is needed.
    model.openDocument(workspace.document);
    auto tab = model.activeTab();
    ASSERT_TRUE(tab);
    ASSERT_EQ(workspace.fixture.prompts->folderPanels.size(), 1u);
    auto trusted = workspace.trustedFolders();
    ASSERT_EQ(trusted.size(), 1u);
    // The bookmark is named after the last path component and stores the folder path as its data.
    EXPECT_EQ(trusted[0].displayName, "p");
    EXPECT_EQ(trusted[0].bookmarkData, workspace.p.string());
    EXPECT_TRUE(workspace.isRunning(trusted[0].id));
    // The schema is only assigned once the load has finished, so the loop is pumped until the
    // model has asked for completion of this tab.
    ASSERT_TRUE(workspace.fixture.runUntil([&] { return model.askedForCompletionOf(*tab); }));
    EXPECT_EQ(Platform::standardizedPath(*tab->document()->assignedSchemaURL()), workspace.p / "schemas/a.xsd");
    EXPECT_FALSE(WorkflowFixture::onlyFinding(*tab->document()));

    // The next start of the program trusts the folder without asking.
    auto& restarted = workspace.fixture.makeModel();
    restarted.openDocument(workspace.document);
    EXPECT_EQ(workspace.fixture.prompts->folderPanels.size(), 1u);
}

// No folderAnswers are set, so the workspace panel is cancelled and the schema stays unreadable.
TEST(FolderAccessPrompts, ARefusedWorkspaceLeavesTheDocumentUsableAndSaysWhyItsSchemaIsMissing) {
    Workspace workspace;
    auto& model = workspace.fixture.makeModel();
    model.openDocument(workspace.document);
    auto tab = model.activeTab();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(workspace.fixture.runUntil([&] { return model.askedForCompletionOf(*tab); }));
    EXPECT_EQ(tab->document()->assignedSchemaURL(), std::nullopt);
    const auto* finding = WorkflowFixture::onlyFinding(*tab->document());
    ASSERT_TRUE(finding);
    EXPECT_EQ(finding->message, "Sandbox: cannot access \"a.xsd\". Grant access to the containing folder.");
    ASSERT_TRUE(finding->action);
    EXPECT_EQ(finding->action->label, "Grant Access\u2026");
    // Kept: an edit replaces the findings.
    auto grantAccess = finding->action->handler;
    // The document is open and can be edited as any other.
    tab->editorState().setText(QStringLiteral("<root/>"));
    tab->syncEditorToDocument();
    EXPECT_EQ(tab->document()->text(), "<root/>");
    EXPECT_TRUE(tab->document()->isDirty());

    // The finding's action asks for the schema's folder, and with it granted the schema loads.
    workspace.fixture.prompts->folderAnswers = {workspace.p / "schemas"};
    // The file's text is put back so the schema reference is present again when access is granted.
    tab->editorState().setText(QString::fromStdString(Platform::readFile(workspace.document)));
    tab->syncEditorToDocument();
    grantAccess();
    const auto& panels = workspace.fixture.prompts->folderPanels;
    ASSERT_EQ(panels.size(), 2u);
    // The action proposes the schema's own folder, not the workspace p, and uses the
    // include-folder wording and width.
    EXPECT_EQ(panels[1].directory, workspace.p / "schemas");
    EXPECT_EQ(panels[1].message, includeFolderMessage);
    EXPECT_EQ(panels[1].width, 500);
    // Two completion requests: one from opening the document and one from the validation that
    // follows the grant.
    ASSERT_TRUE(workspace.fixture.runUntil([&] { return model.completionRequests.size() == 2; }));
    EXPECT_EQ(Platform::standardizedPath(*tab->document()->assignedSchemaURL()), workspace.p / "schemas/a.xsd");
    EXPECT_EQ(model.validations, 1);
}

// Coverage is decided by whole path components: "p/doc" is a string prefix of "p/docs" but not a
// parent of it, and a folder inside the workspace does not cover it.
TEST(FolderAccessPrompts, ATrustedFolderCoversTheWorkspaceOnlyByWholeComponents) {
    struct Case {
        std::string trusted; // below the scratch folder
        bool asks;
    };
    const Case cases[] = {
        {"p/doc", true}, // its path is the start of the workspace's, yet it is another folder
        {"p/docs", false},
        {"p", false},
        {"p/docs/common", true}, // inside the workspace, not around it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trusted);
        // With the reference "common/a.xsd" the named file lies under p/docs, so the workspace is
        // p/docs itself.
        Workspace workspace("common/a.xsd"); // the workspace is /p/docs
        // Both candidate folders are created so their bookmarks point at existing folders.
        std::filesystem::create_directories(workspace.fixture.scratch / "p/doc");
        std::filesystem::create_directories(workspace.fixture.scratch / "p/docs/common");
        auto& model = workspace.fixture.makeModel();
        auto entry = model.bookmarkManager().createBookmark(workspace.fixture.scratch / c.trusted,
                                                            BookmarkKind::trustedFolder);
        auto tab = workspace.fixture.addTab(Platform::readFile(workspace.document), workspace.document);
        model.requestWorkspaceAccessIfNeeded(tab);
        ASSERT_EQ(workspace.fixture.prompts->folderPanels.size(), c.asks ? 1u : 0u);
        if (c.asks) {
            EXPECT_EQ(workspace.fixture.prompts->folderPanels[0].directory, workspace.p / "docs");
        }
        // A folder that covers keeps its access; one that does not is stopped again.
        EXPECT_EQ(workspace.isRunning(entry.id), !c.asks);
        // The child path "x" checks that the sandbox itself follows the bookmark state, not just
        // the manager's list.
        EXPECT_EQ(workspace.fixture.sandbox.canRead(workspace.fixture.scratch / c.trusted / "x"), !c.asks);
    }
}

TEST(FolderAccessPrompts, TrustedFoldersTriedWithoutSuccessAreStoppedAndThoseAlreadyRunningKeepRunning) {
    Workspace workspace;
    std::filesystem::create_directories(workspace.fixture.scratch / "elsewhere");
    std::filesystem::create_directories(workspace.fixture.scratch / "started");
    // Trusted before this start of the program: its access starts with it.
    auto& first = workspace.fixture.makeModel();
    auto started = first.bookmarkManager().createBookmark(workspace.fixture.scratch / "started",
                                                          BookmarkKind::trustedFolder);
    auto& model = workspace.fixture.makeModel();
    ASSERT_TRUE(workspace.isRunning(started.id));
    auto elsewhere = model.bookmarkManager().createBookmark(workspace.fixture.scratch / "elsewhere",
                                                            BookmarkKind::trustedFolder);

    auto tab = workspace.fixture.addTab(Platform::readFile(workspace.document), workspace.document);
    // Neither bookmark covers p, so the panel is still shown; the one tried during this request is
    // stopped, while the one started at launch keeps running.
    model.requestWorkspaceAccessIfNeeded(tab);
    EXPECT_EQ(workspace.fixture.prompts->folderPanels.size(), 1u);
    EXPECT_FALSE(workspace.isRunning(elsewhere.id));
    EXPECT_FALSE(workspace.fixture.sandbox.canRead(workspace.fixture.scratch / "elsewhere"));
    EXPECT_TRUE(workspace.isRunning(started.id));
    EXPECT_TRUE(workspace.fixture.sandbox.canRead(workspace.fixture.scratch / "started"));

    // A cancelled schema-folder panel returns nullopt and restarts neither bookmark.
    EXPECT_EQ(model.requestSchemaFolderAccess(workspace.p / "schemas"), std::nullopt);
    EXPECT_EQ(workspace.fixture.prompts->folderPanels.size(), 2u);
    EXPECT_FALSE(workspace.isRunning(elsewhere.id));
    EXPECT_TRUE(workspace.isRunning(started.id));
}

TEST(FolderAccessPrompts, TheSchemaFolderPromptTakesOnlyATrustedFolderOfThatVeryFolder) {
    Workspace workspace;
    auto& model = workspace.fixture.makeModel();
    const auto schemas = workspace.p / "schemas";

    // A trusted parent does not count here.
    auto parent = model.bookmarkManager().createBookmark(workspace.p, BookmarkKind::trustedFolder);
    EXPECT_EQ(model.requestSchemaFolderAccess(schemas), std::nullopt);
    ASSERT_EQ(workspace.fixture.prompts->folderPanels.size(), 1u);
    EXPECT_EQ(workspace.fixture.prompts->folderPanels[0].message, schemaFolderMessage);
    EXPECT_EQ(workspace.fixture.prompts->folderPanels[0].directory, schemas);
    EXPECT_FALSE(workspace.isRunning(parent.id));

    // The user may grant another folder than the one proposed; its bookmark is made.
    workspace.fixture.prompts->folderAnswers = {workspace.p / "docs"};
    auto granted = model.requestSchemaFolderAccess(schemas);
    ASSERT_TRUE(granted);
    EXPECT_TRUE(workspace.isRunning(*granted));
    EXPECT_EQ(model.bookmarkManager().activeAccesses().at(*granted), workspace.p / "docs");

    // The very folder, spelled another way, is taken without a panel.
    auto exact = model.bookmarkManager().createBookmark(schemas, BookmarkKind::trustedFolder);
    model.bookmarkManager().stopAccessing(*granted);
    // "docs/../schemas/" is the schema folder spelled another way, and it matches the exact
    // bookmark by path, so its id is returned with no new panel.
    EXPECT_EQ(model.requestSchemaFolderAccess(workspace.p / "docs/../schemas/"), exact.id);
    EXPECT_EQ(workspace.fixture.prompts->folderPanels.size(), 2u);
    EXPECT_TRUE(workspace.isRunning(exact.id));

    // A readable folder needs nothing.
    EXPECT_EQ(model.requestSchemaFolderAccess(schemas), std::nullopt);
    EXPECT_EQ(workspace.fixture.prompts->folderPanels.size(), 2u);
}

TEST(FolderAccessPrompts, TheIncludeFolderPromptValidatesAgainOnlyWhenConfirmed) {
    Workspace workspace;
    auto& model = workspace.fixture.makeModel();
    // No answer, so the panel is cancelled: false, no validation once the queue runs, and no
    // bookmark.
    EXPECT_FALSE(model.requestIncludeFolderAccess(workspace.p / "schemas"));
    workspace.fixture.mainQueue->runPending();
    EXPECT_EQ(model.validations, 0);
    EXPECT_TRUE(workspace.trustedFolders().empty());

    workspace.fixture.prompts->folderAnswers = {workspace.p};
    EXPECT_TRUE(model.requestIncludeFolderAccess(workspace.p / "schemas"));
    // On a later turn, not from inside the prompt.
    EXPECT_EQ(model.validations, 0);
    workspace.fixture.mainQueue->runPending();
    EXPECT_EQ(model.validations, 1);
    ASSERT_EQ(workspace.trustedFolders().size(), 1u);
    EXPECT_TRUE(workspace.isRunning(workspace.trustedFolders()[0].id));
    const auto& panel = workspace.fixture.prompts->folderPanels.back();
    EXPECT_EQ(panel.message, includeFolderMessage);
    EXPECT_EQ(panel.width, 500);

    // A folder that cannot be kept (it is gone) is no grant, but the validation still runs.
    workspace.fixture.prompts->folderAnswers = {workspace.fixture.scratch / "gone"};
    EXPECT_FALSE(model.requestIncludeFolderAccess(workspace.p / "schemas"));
    workspace.fixture.mainQueue->runPending();
    EXPECT_EQ(model.validations, 2);
}
