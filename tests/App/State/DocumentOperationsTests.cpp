// Opening, creating and adopting documents as tabs, showing their windows, the
// large-file rule and saving the active document under a new name.
#include "App/AppTestSupport.h"

#include "DocumentEngine/DocumentStore.h"
#include "DocumentEngine/DocumentStoreError.h"
#include "DocumentEngine/DocumentTemplate.h"

#include "Platform/FileIO.h"

#include <gtest/gtest.h>

using namespace app_test;
using App::AppState;
using App::DocumentTab;
using App::XMLVimboDocument;
using Path = std::filesystem::path;

namespace {

// An indented document of exactly `size` bytes (padding in a comment).
std::string indentedDocument(std::size_t size) {
    // The prefix is 22 bytes and the suffix 3, so the padding is size minus 25; for size 100 that
    // is 75 'x' bytes. Callers must pass at least 25. The four-space indent before <b/> is what
    // indentation detection finds.
    std::string text = "<a>\n    <b/>\n</a>\n<!--";
    std::string end = "-->";
    text.append(size - text.size() - end.size(), 'x');
    return text + end;
}

} // namespace

// One open does every step: it makes a tab, links a file object, registers it with the document
// controller, asks for a workspace, loads schemas, notes the file as recent, shows the window and
// closes the welcome window once.
TEST(DocumentOperationsTests, OpeningAFileMakesItsTabShowsItsWindowAndNotesItAsRecent) {
    AppFixture fixture;
    auto& state = fixture.make();
    auto file = fixture.scratch.write("doc.xml", "<root>\n    <child/>\n</root>\n");
    state.openDocument(file);

    ASSERT_EQ(state.tabs().size(), 1u);
    auto tab = state.activeTab();
    ASSERT_TRUE(tab);
    // The tab carries the same id as the document it holds.
    EXPECT_EQ(tab->id(), tab->document()->id());
    EXPECT_EQ(tab->editorState().text(), QStringLiteral("<root>\n    <child/>\n</root>\n"));
    // The document's own indentation replaces the default.
    EXPECT_EQ(tab->editorState().configuration().indentStyle, XMLEditor::IndentStyle::spaces(4));
    // This small file is far under the default threshold, so it is not large.
    EXPECT_FALSE(tab->editorState().configuration().isLargeDocument);

    // The file object points back to both its tab and the state, and it carries the path that was
    // opened.
    auto framework = tab->nsDocument();
    ASSERT_TRUE(framework);
    EXPECT_EQ(framework->tab(), tab);
    EXPECT_EQ(framework->appState(), &state);
    EXPECT_EQ(framework->fileURL(), file);
    EXPECT_EQ(state.documentController().documents(), (std::vector<std::shared_ptr<XMLVimboDocument>>{framework}));

    // workspaceRequests and schemaLoads list each tab that got that step, so exactly one entry
    // each means nothing ran twice.
    EXPECT_EQ(state.workspaceRequests, (std::vector<DocumentTab*>{tab.get()}));
    EXPECT_EQ(state.schemaLoads, (std::vector<DocumentTab*>{tab.get()}));
    EXPECT_EQ(state.recentDocumentURLs(), (std::vector<Path>{file}));
    EXPECT_EQ(fixture.windows->shown, (std::vector<XMLVimboDocument*>{framework.get()}));
    // The welcome window is closed only after a window was shown; see the test where showing
    // fails.
    EXPECT_EQ(fixture.delegate.welcomeWindowCloses, 1);
}

TEST(DocumentOperationsTests, OpeningAnOpenFileAgainActivatesItsTabAndAddsNothing) {
    AppFixture fixture;
    auto& state = fixture.make();
    auto first = fixture.scratch.write("one.xml", "<one/>");
    auto second = fixture.scratch.write("two.xml", "<two/>");
    state.openDocument(first);
    state.openDocument(second);
    auto firstTab = state.tabs().front();
    // Clearing shown means the check below sees only what the repeated open did.
    fixture.windows->shown.clear();

    // Another spelling of the same file.
    state.openDocument(fixture.scratch / "sub/../one.xml");
    EXPECT_EQ(state.tabs().size(), 2u);
    EXPECT_EQ(state.activeTab(), firstTab);
    // The existing tab's window comes forward, and no new window is shown.
    EXPECT_EQ(fixture.windows->broughtForward, (std::vector<XMLVimboDocument*>{firstTab->nsDocument().get()}));
    EXPECT_TRUE(fixture.windows->shown.empty());
    EXPECT_EQ(state.documentController().documents().size(), 2u);
    // Recent files are listed newest first: one.xml then two.xml gives {second, first}. Reopening
    // one.xml through its open tab does not move it to the front.
    EXPECT_EQ(state.recentDocumentURLs(), (std::vector<Path>{second, first}));
    // The reactivated tab does not load its schemas a second time.
    EXPECT_EQ(state.schemaLoads.size(), 2u);
}

TEST(DocumentOperationsTests, AFileOfExactlyTheThresholdIsNotLargeAndOneByteMoreIs) {
    AppFixture fixture;
    // The threshold is put in the defaults before make(), so the state starts with 100 bytes.
    fixture.defaults->set("largeFileThreshold", 100);
    auto& state = fixture.make();
    // At 100 bytes the file is not large and at 101 it is, so only a size strictly above the
    // threshold counts as large.
    auto atThreshold = fixture.scratch.write("at.xml", indentedDocument(100));
    auto over = fixture.scratch.write("over.xml", indentedDocument(101));

    state.openDocument(atThreshold);
    auto small = state.activeTab();
    EXPECT_FALSE(small->editorState().configuration().isLargeDocument);
    // Indentation is still detected at exactly the threshold.
    EXPECT_EQ(small->editorState().configuration().indentStyle, XMLEditor::IndentStyle::spaces(4));

    state.openDocument(over);
    auto large = state.activeTab();
    EXPECT_TRUE(large->editorState().configuration().isLargeDocument);
    // No indentation detection and no schema loading; the rest as for any file.
    EXPECT_EQ(large->editorState().configuration().indentStyle, XMLEditor::IndentStyle::spaces(2));
    // Only the small tab loaded schemas.
    EXPECT_EQ(state.schemaLoads, (std::vector<DocumentTab*>{small.get()}));
    // Workspace requests are made for large and small files alike.
    EXPECT_EQ(state.workspaceRequests, (std::vector<DocumentTab*>{small.get(), large.get()}));
    EXPECT_EQ(state.recentDocumentURLs().front(), over);
    EXPECT_EQ(fixture.windows->shown.size(), 2u);
}

// Both files are 200 bytes. The first opens under the default threshold and stays not large. The
// second is checked against the lowered 150, so a new threshold is applied as tabs are opened, not
// to tabs already open.
TEST(DocumentOperationsTests, ALoweredThresholdCountsForTabsOpenedAfterIt) {
    AppFixture fixture;
    auto& state = fixture.make();
    auto first = fixture.scratch.write("first.xml", indentedDocument(200));
    auto second = fixture.scratch.write("second.xml", indentedDocument(200));
    state.openDocument(first);
    state.setLargeFileThreshold(150);
    state.openDocument(second);
    // The earlier tab keeps its flag after the threshold changes.
    EXPECT_FALSE(state.tabs()[0]->editorState().configuration().isLargeDocument);
    EXPECT_TRUE(state.tabs()[1]->editorState().configuration().isLargeDocument);
}

TEST(DocumentOperationsTests, AFileThatCannotBeOpenedLeavesNothingBehind) {
    AppFixture fixture;
    auto& state = fixture.make();
    auto undecodable = fixture.scratch.write("latin.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xE9</a>");
    // A missing path fails while reading with Platform::FileError.
    EXPECT_THROW(state.openDocument(fixture.scratch / "missing.xml"), Platform::FileError);
    // Content that does not decode under its declared encoding fails in the store with
    // DocumentStoreError instead.
    EXPECT_THROW(state.openDocument(undecodable), DocumentEngine::DocumentStoreError);
    // Neither failure leaves a tab, a controller document, a recent entry, a shown window or a
    // closed welcome window behind.
    EXPECT_TRUE(state.tabs().empty());
    EXPECT_TRUE(state.documentController().documents().empty());
    EXPECT_TRUE(state.documentController().recentDocumentURLs().empty());
    EXPECT_TRUE(fixture.windows->shown.empty());
    EXPECT_EQ(fixture.delegate.welcomeWindowCloses, 0);
}

TEST(DocumentOperationsTests, WithoutAWindowTheWelcomeWindowStaysOpen) {
    AppFixture fixture;
    // With canShow false, the window stub still records the attempt in shown. The welcome window
    // stays open because no window actually appeared.
    fixture.windows->canShow = false;
    auto& state = fixture.make();
    state.openDocument(fixture.scratch.write("a.xml", "<a/>"));
    EXPECT_EQ(fixture.windows->shown.size(), 1u);
    EXPECT_EQ(fixture.delegate.welcomeWindowCloses, 0);
}

// A template with boilerplate gives a dirty, unsaved document. A template without one gives a
// clean document.
TEST(DocumentOperationsTests, ANewDocumentTakesTheTemplatesTextAndIsChangedOnlyWithOne) {
    AppFixture fixture;
    auto& state = fixture.make();
    auto withText = DocumentEngine::DocumentTemplate::custom(
        {.fileType = DocumentEngine::FileType::xslt, .displayName = "Sheet", .boilerplate = "<x>\n\t<y/>\n</x>\n",
         .fileExtension = "xsl"});
    auto empty = DocumentEngine::DocumentTemplate::custom({.displayName = "Empty", .fileExtension = "xml"});

    state.newDocument(withText);
    auto tab = state.activeTab();
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->document()->text(), "<x>\n\t<y/>\n</x>\n");
    EXPECT_EQ(tab->editorState().text(), QStringLiteral("<x>\n\t<y/>\n</x>\n"));
    EXPECT_TRUE(tab->document()->isDirty());
    // A new document has no file URL until it is saved.
    EXPECT_FALSE(tab->document()->fileURL());
    // The display name is "Untitled." followed by the template's fileExtension, here "xsl".
    EXPECT_EQ(tab->document()->displayName(), "Untitled.xsl");
    // Indentation is detected from the boilerplate's tab-indented line.
    EXPECT_EQ(tab->editorState().configuration().indentStyle, XMLEditor::IndentStyle::tabs());
    EXPECT_EQ(tab->nsDocument()->appState(), &state);

    state.newDocument(empty);
    EXPECT_FALSE(state.activeTab()->document()->isDirty());
    // Both new documents load schemas. Having no file, they make no workspace request and no
    // recent entry, yet their windows are still shown.
    EXPECT_EQ(state.schemaLoads.size(), 2u);
    EXPECT_TRUE(state.workspaceRequests.empty());
    EXPECT_TRUE(state.recentDocumentURLs().empty());
    EXPECT_EQ(fixture.windows->shown.size(), 2u);
}

// openTab takes in a file object built outside AppState. It makes and links the tab, adds the
// document to the store and loads schemas. It shows no window and notes nothing as recent.
TEST(DocumentOperationsTests, AFileObjectOpenedElsewhereGetsItsTabWithoutAWindow) {
    AppFixture fixture;
    auto& state = fixture.make();
    // The document has no file (nullopt), so there is no size to mark it large.
    auto restored = DocumentEngine::Document::create(Platform::UUID::random(), std::nullopt,
                                                     DocumentEngine::FileType::xml, "<restored/>");
    auto framework = std::make_shared<XMLVimboDocument>(restored);
    // The file object is given the state before openTab.
    framework->setAppState(&state);
    state.openTab(framework);

    auto tab = state.activeTab();
    ASSERT_TRUE(tab);
    EXPECT_EQ(framework->tab(), tab);
    EXPECT_EQ(tab->nsDocument(), framework);
    // Taking in the file object appends its document to the store.
    EXPECT_EQ(state.documentStore().documents().back(), restored);
    EXPECT_FALSE(tab->editorState().configuration().isLargeDocument);
    EXPECT_EQ(state.schemaLoads, (std::vector<DocumentTab*>{tab.get()}));
    EXPECT_TRUE(fixture.windows->shown.empty());
    EXPECT_TRUE(state.recentDocumentURLs().empty());

    // A file larger than the threshold opens large, without schema loading.
    state.setLargeFileThreshold(4);
    // The store opens this 8-byte file directly, not through AppState. openTab still measures it
    // against the 4-byte threshold and marks it large.
    auto large = std::make_shared<XMLVimboDocument>(state.documentStore().openDocument(
        fixture.scratch.write("large.xml", "<large/>")));
    state.openTab(large);
    EXPECT_TRUE(large->tab()->editorState().configuration().isLargeDocument);
    // The schema load count stays at the one from the first tab.
    EXPECT_EQ(state.schemaLoads.size(), 1u);
}

TEST(DocumentOperationsTests, SavingTheActiveDocumentMakesTheNewFileItsPlace) {
    AppFixture fixture;
    auto& state = fixture.make();
    state.openDocument(fixture.scratch.write("a.xml", "<a/>"));
    auto tab = state.activeTab();
    // An edit made in the editor state alone already marks the file object as edited.
    tab->editorState().setText(QStringLiteral("<a>changed</a>"));
    EXPECT_TRUE(tab->nsDocument()->isDocumentEdited());

    Path copy = fixture.scratch / "copy.xml";
    state.saveActiveDocument(copy);
    // The file holds the editor's text, so that text reaches the document before it is written.
    EXPECT_EQ(Platform::readFile(copy), "<a>changed</a>");
    EXPECT_EQ(tab->document()->fileURL(), copy);
    EXPECT_EQ(tab->nsDocument()->fileURL(), copy);
    // After the save, the document, the editor state and the file object are all clean.
    EXPECT_FALSE(tab->document()->isDirty());
    EXPECT_FALSE(tab->editorState().isDirty());
    EXPECT_FALSE(tab->nsDocument()->isDocumentEdited());
    // The new path goes to the front of the recent list.
    EXPECT_EQ(state.recentDocumentURLs().front(), copy);
    // retitled records each file object whose window title was refreshed, and the last entry is
    // this tab's.
    EXPECT_FALSE(fixture.windows->retitled.empty());
    EXPECT_EQ(fixture.windows->retitled.back(), tab->nsDocument().get());
}

TEST(DocumentOperationsTests, AFailedSaveLeavesTheDocumentWhereItWas) {
    AppFixture fixture;
    auto& state = fixture.make();
    Path original = fixture.scratch.write("latin.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>");
    state.openDocument(original);
    auto tab = state.activeTab();
    // The new character cannot be written in the declared ISO-8859-1, so encoding for the save
    // must fail.
    tab->editorState().setText(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\u20AC</a>"));
    // Clearing retitled means a retitle caused by the failed save would show up below.
    fixture.windows->retitled.clear();

    Path target = fixture.scratch / "euro.xml";
    EXPECT_THROW(state.saveActiveDocument(target), DocumentEngine::DocumentStoreError);
    // The target is never created, so the failure comes before anything is written.
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(tab->document()->fileURL(), original);
    EXPECT_EQ(tab->nsDocument()->fileURL(), original);
    // The document keeps its old path and stays edited, and the recent list still holds only the
    // original.
    EXPECT_TRUE(tab->nsDocument()->isDocumentEdited());
    EXPECT_TRUE(fixture.windows->retitled.empty());
    EXPECT_EQ(state.recentDocumentURLs(), (std::vector<Path>{original}));
}

TEST(DocumentOperationsTests, SavingWithoutAnActiveTabOrFileObjectDoesNothing) {
    AppFixture fixture;
    auto& state = fixture.make();
    Path target = fixture.scratch / "nothing.xml";
    // With no active tab, saving returns without writing anything.
    EXPECT_NO_THROW(state.saveActiveDocument(target));
    // A tab built straight from a store document has no file object, so saving through it also
    // does nothing.
    auto orphan = std::make_shared<DocumentTab>(state.documentStore().newDocument(DocumentEngine::FileType::xml));
    state.addTab(orphan);
    EXPECT_NO_THROW(state.saveActiveDocument(target));
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST(DocumentOperationsTests, ClosingTheFileObjectTakesItsTabAndDocumentAway) {
    AppFixture fixture;
    auto& state = fixture.make();
    state.openDocument(fixture.scratch.write("a.xml", "<a/>"));
    state.openDocument(fixture.scratch.write("b.xml", "<b/>"));
    auto closing = state.tabs().back()->nsDocument();
    // Closing the file object removes its tab, its store document and its controller entry
    // together.
    closing->close();
    EXPECT_EQ(state.tabs().size(), 1u);
    EXPECT_EQ(state.documentStore().documents().size(), 1u);
    EXPECT_EQ(state.documentController().documents().size(), 1u);
    // The remaining tab becomes the active one.
    EXPECT_EQ(state.activeTab(), state.tabs().front());
}
