// The application model itself: what a fresh one holds, the tab list with its active
// tab, the announcement rules, the built-in schema lookup and the trusted folders
// restarted at launch.
#include "App/AppTestSupport.h"

#include "DocumentEngine/BookmarkManager.h"
#include "DocumentEngine/DocumentStore.h"

#include "TransformEngine/TransformDiagnostic.h"

#include <gtest/gtest.h>

using namespace app_test;
using App::AppState;
using App::DocumentTab;

namespace {

// Wraps a fresh XML document from the state's own document store in a tab without adding it to the
// state, so each test decides whether and when addTab runs.
std::shared_ptr<DocumentTab> newTab(AppState& state) {
    return std::make_shared<DocumentTab>(state.documentStore().newDocument(DocumentEngine::FileType::xml));
}

// Keeps the created tabs in creation order, so a case can name them by index 0 to 2 even after
// closeTab has removed one from the state's list.
struct TabsFixture : AppFixture {
    std::vector<std::shared_ptr<DocumentTab>> tabs;
    // Three tabs, the given one active.
    AppState& withThreeTabs(std::size_t active) {
        auto& state = make();
        for (int i = 0; i < 3; ++i) {
            tabs.push_back(newTab(state));
            state.addTab(tabs.back());
        }
        // This runs after all three adds because each addTab makes its own tab active, so setting
        // the active tab any earlier would be overwritten by the later adds.
        state.setActiveTabID(tabs[active]->id());
        return state;
    }
};

} // namespace

TEST(AppStateTests, AFreshModelHasNoTabsAndTheNavigatorAtRest) {
    AppFixture fixture;
    auto& state = fixture.make();
    EXPECT_TRUE(state.tabs().empty());
    EXPECT_FALSE(state.activeTabID());
    EXPECT_EQ(state.activeTab(), nullptr);
    EXPECT_TRUE(state.recentDocumentURLs().empty());
    EXPECT_TRUE(state.recentProjectURLs().empty());
    EXPECT_FALSE(state.currentProject());
    EXPECT_FALSE(state.isProjectDirty());
    EXPECT_EQ(state.navigatorTab(), AppState::NavigatorTab::openFiles);
    EXPECT_FALSE(state.isNavigatorVisible());
    // The default navigator width is compared exactly, as a literal, so any change to the default
    // has to be made here too.
    EXPECT_EQ(state.navigatorWidth(), 220.0);
    EXPECT_FALSE(state.isNewProjectSheetPresented());
    EXPECT_FALSE(state.previewContent());
    EXPECT_TRUE(state.transformDiagnostics().empty());
    // The engines are there from the start.
    EXPECT_TRUE(state.builtInProcessor());
    EXPECT_TRUE(state.processingEngine());
    // The document store is handed the same processing engine that the state exposes, so documents
    // and the state run on one engine.
    EXPECT_EQ(state.documentStore().processingEngine(), state.processingEngine());
    EXPECT_EQ(state.schemaResolutionChain().cacheManager(), state.schemaCacheManager());
    // The schema cache lives under the fixture's scratch folder, in a folder named cache, so
    // nothing is written outside the test's own files.
    EXPECT_EQ(state.schemaCacheManager()->cacheDirectory(), fixture.scratch / "cache");
}

// Raw values are matched with their exact case: "composer" parses but "Composer" does not, while
// the template parses from "Sample" but not from "sample". Each enumeration keeps its own
// spelling, and parsing never folds case.
TEST(AppStateTests, EnumerationsReadAndWriteTheirRawValues) {
    EXPECT_EQ(App::rawValue(AppState::ConsoleTab::xpath), "XPath");
    EXPECT_EQ(App::rawValue(AppState::NavigatorTab::openFiles), "Open Files");
    EXPECT_EQ(App::fromRawValue<AppState::ViewMode>("composer"), AppState::ViewMode::composer);
    EXPECT_EQ(App::fromRawValue<AppState::ViewMode>("Composer"), std::nullopt);
    EXPECT_EQ(App::fromRawValue<AppState::NewProjectTemplate>("Sample"), AppState::NewProjectTemplate::sample);
    EXPECT_EQ(App::fromRawValue<AppState::NewProjectTemplate>("sample"), std::nullopt);
    // allCases lists the cases in order: the first is Diagnostics and the third and last is
    // Transform.
    auto consoleTabs = App::allCases<AppState::ConsoleTab>();
    ASSERT_EQ(consoleTabs.size(), 3u);
    EXPECT_EQ(App::rawValue(consoleTabs[0]), "Diagnostics");
    EXPECT_EQ(App::rawValue(consoleTabs[2]), "Transform");
}

TEST(AppStateTests, AddingATabMakesItActiveEvenWhenAnotherWas) {
    AppFixture fixture;
    auto& state = fixture.make();
    auto first = newTab(state);
    auto second = newTab(state);
    // The spy is attached after both tabs are built but before either is added, so it counts only
    // the two addTab announcements; newTab itself does not touch the tab list.
    QSignalSpy tabsChanged(&state, &AppState::tabsChanged);
    state.addTab(first);
    state.addTab(second);
    EXPECT_EQ(tabsChanged.count(), 2);
    EXPECT_EQ(state.activeTab(), second);
    EXPECT_EQ(state.tabForDocumentID(first->document()->id()), first);
    // An id that matches no document gives a null tab rather than an error.
    EXPECT_EQ(state.tabForDocumentID(Platform::UUID::random()), nullptr);
}

TEST(AppStateTests, TheActiveTabIsNoneWhenItsIdIsNoLongerInTheList) {
    AppFixture fixture;
    auto& state = fixture.make();
    state.addTab(newTab(state));
    // setActiveTabID keeps an id even when no tab has it. activeTab then finds nothing in the list
    // and answers null, while activeTabID still holds the id.
    state.setActiveTabID(Platform::UUID::random());
    EXPECT_TRUE(state.activeTabID());
    EXPECT_EQ(state.activeTab(), nullptr);
}

TEST(AppStateTests, ClosingTheActiveTabActivatesTheOneThatFollowedIt) {
    // The first two fields are indices into fixture.tabs, and nowActive is the index of the tab
    // expected to be active after the close.
    struct Case {
        std::size_t active;
        std::size_t closed;
        std::optional<std::size_t> nowActive;
    };
    // The middle one: the next moves up; the last one: the new last; another one: no change.
    for (Case c : {Case{1, 1, 2}, Case{2, 2, 1}, Case{0, 2, 0}, Case{2, 0, 2}}) {
        // Each case builds its own fixture, because closeTab changes the list that the next case
        // would otherwise start from.
        TabsFixture fixture;
        auto& state = fixture.withThreeTabs(c.active);
        EXPECT_TRUE(state.closeTab(fixture.tabs[c.closed]->id()));
        EXPECT_EQ(state.tabs().size(), 2u);
        ASSERT_TRUE(state.activeTabID());
        EXPECT_EQ(*state.activeTabID(), fixture.tabs[*c.nowActive]->id()) << "closing " << c.closed;
    }
}

TEST(AppStateTests, ClosingTheOnlyTabLeavesNoneActive) {
    AppFixture fixture;
    auto& state = fixture.make();
    auto tab = newTab(state);
    state.addTab(tab);
    EXPECT_TRUE(state.closeTab(tab->id()));
    EXPECT_TRUE(state.tabs().empty());
    // The active id is cleared rather than left pointing at the removed tab.
    EXPECT_FALSE(state.activeTabID());
}

TEST(AppStateTests, ClosingAnUnknownTabAnswersFalseAndChangesNothing) {
    TabsFixture fixture;
    auto& state = fixture.withThreeTabs(1);
    // Both spies are attached after the three tabs are set up, so they count only what the failed
    // closeTab announces.
    QSignalSpy tabsChanged(&state, &AppState::tabsChanged);
    QSignalSpy activeChanged(&state, &AppState::activeTabIDChanged);
    EXPECT_FALSE(state.closeTab(Platform::UUID::random()));
    EXPECT_EQ(state.tabs().size(), 3u);
    EXPECT_EQ(tabsChanged.count(), 0);
    EXPECT_EQ(activeChanged.count(), 0);
}

TEST(AppStateTests, ClosingATabEndsItsSchemaFolderAccessAndKeepsTheBookmark) {
    AppFixture fixture;
    auto& state = fixture.make();
    std::filesystem::create_directories(fixture.scratch / "schemas");
    auto& bookmarks = state.bookmarkManager();
    auto entry = bookmarks.createBookmark(fixture.scratch / "schemas", DocumentEngine::BookmarkKind::schemaFolder);
    // Starting access is what makes paths under the folder readable through the sandbox. The file
    // a.xsd is never written; canRead is asked only about a path inside the folder.
    bookmarks.startAccessing(entry);
    EXPECT_TRUE(fixture.sandbox.canRead(fixture.scratch / "schemas/a.xsd"));

    auto withAccess = newTab(state);
    // Only this tab records the bookmark, so only closing it should end the folder's access.
    withAccess->setSchemaFolderBookmarkID(entry.id);
    auto without = newTab(state);
    state.addTab(withAccess);
    state.addTab(without);
    int changes = 0;
    // The connection is held in a local so the counter stays connected for the rest of the test.
    auto connection = bookmarks.activeAccessesChanged().connect([&] { ++changes; });
    state.closeTab(without->id());
    EXPECT_EQ(changes, 0); // a tab without access makes no bookmark call
    // Closing the tab that holds the bookmark ends its access exactly once, which shows up as one
    // change to the active accesses.
    state.closeTab(withAccess->id());
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(bookmarks.activeAccesses().contains(entry.id));
    EXPECT_FALSE(fixture.sandbox.canRead(fixture.scratch / "schemas/a.xsd"));
    // Ending access does not delete the bookmark: the schema folder is still listed once and can
    // be reopened later.
    EXPECT_EQ(bookmarks.bookmarks(DocumentEngine::BookmarkKind::schemaFolder).size(), 1u);
}

TEST(AppStateTests, AnEqualValueIsStoredSilentlyAndValuesWithoutEqualityAlwaysAnnounce) {
    AppFixture fixture;
    auto& state = fixture.make();
    QSignalSpy sheet(&state, &AppState::isTransformSheetPresentedChanged);
    // Setting the same flag twice announces only the first time, because the equal second value is
    // stored without a signal.
    state.setTransformSheetPresented(true);
    state.setTransformSheetPresented(true);
    EXPECT_EQ(sheet.count(), 1);

    QSignalSpy navigator(&state, &AppState::isNavigatorVisibleChanged);
    // Each toggle flips the value, so both calls announce. Starting from hidden, two toggles leave
    // the navigator hidden again.
    state.toggleNavigatorVisible();
    state.toggleNavigatorVisible();
    EXPECT_EQ(navigator.count(), 2);
    EXPECT_FALSE(state.isNavigatorVisible());

    QSignalSpy tabs(&state, &AppState::tabsChanged);
    // A tab list announces on every set, even when both lists are empty, because tab lists are not
    // compared.
    state.setTabs({});
    state.setTabs({});
    EXPECT_EQ(tabs.count(), 2);

    QSignalSpy preview(&state, &AppState::previewContentChanged);
    // Preview content announces on all three sets: from no content to no content, and twice with
    // equal content. That makes three signals, so it is treated as a value without equality.
    state.setPreviewContent(std::nullopt);
    state.setPreviewContent(App::PreviewContent{"<p/>", std::nullopt});
    state.setPreviewContent(App::PreviewContent{"<p/>", std::nullopt});
    EXPECT_EQ(preview.count(), 3);

    QSignalSpy resolver(&state, &AppState::projectResolverChanged);
    // Setting no resolver when there was none still announces, once.
    state.setProjectResolver(std::nullopt);
    EXPECT_EQ(resolver.count(), 1);

    QSignalSpy delegate(&state, &AppState::appDelegateChanged);
    // No signal here means make() already installed this same delegate, so the equal pointer is
    // stored silently; clearing it to null is a change and announces.
    state.setAppDelegate(&fixture.delegate);
    EXPECT_EQ(delegate.count(), 0);
    state.setAppDelegate(nullptr);
    EXPECT_EQ(delegate.count(), 1);

    // Findings compare one by one.
    auto finding = TransformEngine::TransformDiagnostic::make(TransformEngine::TransformDiagnostic::Severity::error, "x");
    QSignalSpy findings(&state, &AppState::transformDiagnosticsChanged);
    // Going from no findings to one announces. The same one-finding list is equal and silent, and
    // a two-element list differs in length and announces, for two signals in all.
    state.setTransformDiagnostics({finding});
    state.setTransformDiagnostics({finding});
    state.setTransformDiagnostics({finding, finding});
    EXPECT_EQ(findings.count(), 2);

    QSignalSpy groups(&state, &AppState::expandedGroupIDsChanged);
    auto id = Platform::UUID::random();
    state.setExpandedGroupIDs({id});
    state.setExpandedGroupIDs({id});
    // The update announces even though inserting an id already present leaves the set as it was.
    // That gives two signals: one for the first set, none for the equal second set, one for the
    // update.
    state.updateExpandedGroupIDs([&](auto& ids) { ids.insert(id); });
    EXPECT_EQ(groups.count(), 2);
}

TEST(AppStateTests, TheBuiltInLookupAsksByLocationThenNamespaceThenFileName) {
    AppFixture fixture;
    std::vector<std::string> asked;
    const std::filesystem::path xmlSchema = "/resources/Schemas/xml.xsd";
    // Each fake records its question with a prefix, so the test can check both which lookups ran
    // and in what order.
    fixture.schemaCatalog.lookupSchemaLocation = [&](std::string_view text) -> std::optional<std::filesystem::path> {
        asked.push_back("location " + std::string(text));
        if (text == "http://www.w3.org/2001/xml.xsd") return xmlSchema;
        return std::nullopt;
    };
    fixture.schemaCatalog.lookupNamespace = [&](std::string_view text) -> std::optional<std::filesystem::path> {
        asked.push_back("namespace " + std::string(text));
        if (text == "http://www.w3.org/XML/1998/namespace") return xmlSchema;
        return std::nullopt;
    };
    fixture.schemaCatalog.lookupFileName = [&](const std::filesystem::path& url) -> std::optional<std::filesystem::path> {
        asked.push_back("file " + url.string());
        if (url.filename() == "xml.xsd") return xmlSchema;
        return std::nullopt;
    };
    // The state is made only after the catalog fakes are in place, so the lookups it uses are
    // these fakes.
    auto& state = fixture.make();

    EXPECT_EQ(state.builtInLookup("http://www.w3.org/XML/1998/namespace"), xmlSchema);
    // The namespace text is tried as a location first and fails, then the namespace lookup answers
    // it. The file-name lookup is never asked because an earlier step already gave a result.
    EXPECT_EQ(asked, (std::vector<std::string>{"location http://www.w3.org/XML/1998/namespace",
                                               "namespace http://www.w3.org/XML/1998/namespace"}));
    asked.clear();
    EXPECT_EQ(state.builtInLookup("http://www.w3.org/2001/xml.xsd"), xmlSchema);
    // A location string is answered by the first lookup, so only one question is asked.
    EXPECT_EQ(asked.size(), 1u);
    asked.clear();
    EXPECT_EQ(state.builtInLookup("../elsewhere/xml.xsd"), xmlSchema);
    // A relative path is neither a known location nor a namespace. It falls through to the
    // file-name lookup, which receives the text unchanged and matches on its last component,
    // xml.xsd.
    EXPECT_EQ(asked.back(), "file ../elsewhere/xml.xsd");
    // When all three lookups fail, the answer is empty.
    EXPECT_EQ(state.builtInLookup("nothing.xsd"), std::nullopt);
    // The resolution chain is given the same lookup.
    EXPECT_EQ(state.schemaResolutionChain().catalogURL("http://www.w3.org/XML/1998/namespace"), xmlSchema);
}

TEST(AppStateTests, TrustedFoldersAreReadableAgainAfterALaunchEvenWhenOneFails) {
    AppFixture fixture;
    std::filesystem::create_directories(fixture.scratch / "kept");
    std::filesystem::create_directories(fixture.scratch / "gone");
    {
        auto& first = fixture.make();
        first.bookmarkManager().createBookmark(fixture.scratch / "gone", DocumentEngine::BookmarkKind::trustedFolder);
        first.bookmarkManager().createBookmark(fixture.scratch / "kept", DocumentEngine::BookmarkKind::trustedFolder);
    }
    // The empty folder is removed, so its bookmark fails to reopen at the relaunch.
    std::filesystem::remove(fixture.scratch / "gone");
    // Before the relaunch the sandbox does not grant reading under the kept folder.
    EXPECT_FALSE(fixture.sandbox.canRead(fixture.scratch / "kept/a.xsd"));

    auto& relaunched = fixture.make();
    EXPECT_TRUE(fixture.sandbox.canRead(fixture.scratch / "kept/a.xsd"));
    // Every trusted folder is tried at launch. The failure on the removed one does not stop the
    // other, which leaves exactly one active access.
    EXPECT_EQ(relaunched.bookmarkManager().activeAccesses().size(), 1u);
}

TEST(AppStateTests, AnUnreadableBookmarkListStillBuildsTheModel) {
    AppFixture fixture;
    // A plain string is stored where the bookmark list is expected. Building the model still
    // succeeds and simply starts no accesses.
    fixture.defaults->set("com.tarvik.xmlvimbo.bookmarks", std::string("not a list"));
    auto& state = fixture.make();
    EXPECT_TRUE(state.bookmarkManager().activeAccesses().empty());
}
