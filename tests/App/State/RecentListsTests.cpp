// The recent documents, as the document controller keeps them, and the recent project
// folders the model keeps itself.
#include "App/AppTestSupport.h"

#include "DocumentEngine/BookmarkManager.h"

#include "Platform/Paths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace app_test;
using App::AppState;
using App::DocumentController;
using Path = std::filesystem::path;

namespace {

// Stores the paths as strings under the controller's recent-documents key, as if an earlier launch
// had saved them.
void storeRecentDocuments(Platform::UserDefaults& defaults, const std::vector<Path>& paths) {
    Platform::DefaultsArray stored;
    for (const auto& path : paths) stored.emplace_back(path.string());
    defaults.set(DocumentController::recentDocumentsKey, std::move(stored));
}

// Reads the raw stored recent-project list, giving an empty vector when the key is missing. Each
// stored value is dereferenced as a string.
std::vector<std::string> storedProjects(const Platform::UserDefaults& defaults) {
    std::vector<std::string> paths;
    for (const auto& value : defaults.array("recentProjectURLs").value_or(Platform::DefaultsArray{}))
        paths.push_back(*value.get<std::string>());
    return paths;
}

} // namespace

// Of the six stored entries, deleted.xml is missing, folder.xml is a directory, pipe.xml is a
// FIFO, and ./b.xml names b again. Only b and then a remain, in the stored order.
TEST(RecentListsTests, RecentDocumentsKeepReadableFilesOnceInTheControllersOrder) {
    AppFixture fixture;
    auto a = fixture.scratch.write("a.xml", "<a/>");
    auto b = fixture.scratch.write("b.xml", "<b/>");
    std::filesystem::create_directories(fixture.scratch / "folder.xml");
    ::mkfifo((fixture.scratch / "pipe.xml").c_str(), 0600);
    storeRecentDocuments(*fixture.defaults, {b, fixture.scratch / "deleted.xml", a, fixture.scratch / "folder.xml",
                                             fixture.scratch / "pipe.xml", fixture.scratch / "./b.xml"});
    auto& state = fixture.make();
    EXPECT_TRUE(state.recentDocumentURLs().empty()); // until launching has finished
    // Each refresh filters the controller's list again, so a file removed later drops out the next
    // time.
    state.refreshRecentDocuments();
    EXPECT_EQ(state.recentDocumentURLs(), (std::vector<Path>{b, a}));

    std::filesystem::remove(b);
    state.refreshRecentDocuments();
    EXPECT_EQ(state.recentDocumentURLs(), (std::vector<Path>{a}));
    // The controller's own list still has it.
    EXPECT_EQ(state.documentController().recentDocumentURLs().size(), 6u);

    // Clearing at the controller empties the filtered list once it is refreshed.
    state.documentController().clearRecentDocuments();
    state.refreshRecentDocuments();
    EXPECT_TRUE(state.recentDocumentURLs().empty());
}

TEST(RecentListsTests, TheDocumentControllerPutsANotedFileFirstAndKeepsTen) {
    AppFixture fixture;
    DocumentController controller(*fixture.defaults);
    // Twelve notes against a limit of ten keep 11 down to 2; 0 and 1 fall off the end.
    for (int i = 0; i < 12; ++i) controller.noteNewRecentDocumentURL("/docs/" + std::to_string(i) + ".xml");
    auto urls = controller.recentDocumentURLs();
    ASSERT_EQ(urls.size(), DocumentController::maximumRecentDocumentCount);
    EXPECT_EQ(urls.front(), "/docs/11.xml");
    EXPECT_EQ(urls.back(), "/docs/2.xml");
    // This path standardizes to /docs/5.xml, which is already in the list. It moves to the front
    // instead of being added twice, so the count stays at 10.
    controller.noteNewRecentDocumentURL("/docs/x/../5.xml");
    urls = controller.recentDocumentURLs();
    EXPECT_EQ(urls.size(), 10u);
    EXPECT_EQ(urls.front(), "/docs/5.xml");
    EXPECT_EQ(std::count(urls.begin(), urls.end(), Path("/docs/5.xml")), 1);
}

TEST(RecentListsTests, AddingAProjectPutsItFirstWithoutDuplicatesAndKeepsFive) {
    AppFixture fixture;
    auto& state = fixture.make();
    for (const char* name : {"a", "b", "c", "d"}) state.addRecentProject(fixture.scratch / name);
    // "b" is third: it moves to the front and the list keeps its length.
    state.addRecentProject(fixture.scratch / "b");
    EXPECT_EQ(state.recentProjectURLs(), (std::vector<Path>{fixture.scratch / "b", fixture.scratch / "d",
                                                             fixture.scratch / "c", fixture.scratch / "a"}));
    // A trailing slash names the same folder.
    state.addRecentProject(fixture.scratch.path().string() + "/c/");
    EXPECT_EQ(state.recentProjectURLs().size(), 4u);
    EXPECT_EQ(state.recentProjectURLs().front(), fixture.scratch / "c");

    // After "c/" the list is c, b, d, a. Adding e makes five entries. Adding f drops a, so the
    // list is f, e, c, b, d and d is last.
    state.addRecentProject(fixture.scratch / "e");
    state.addRecentProject(fixture.scratch / "f");
    EXPECT_EQ(state.recentProjectURLs().size(), AppState::maximumRecentProjectCount);
    EXPECT_EQ(state.recentProjectURLs().back(), fixture.scratch / "d");
    // Each add also writes the list to the defaults, newest first.
    auto stored = storedProjects(*fixture.defaults);
    ASSERT_EQ(stored.size(), 5u);
    EXPECT_EQ(stored.front(), (fixture.scratch / "f").string());
}

TEST(RecentListsTests, AtLaunchOnlyFoldersThatExistAndAreTheRememberedProjectFolderStay) {
    AppFixture fixture;
    // kept has a projectFolder bookmark and still exists. gone has one but is removed before the
    // relaunch. unbookmarked has only a trustedFolder bookmark. Only kept survives
    // loadRecentProjects.
    for (const char* name : {"kept", "unbookmarked", "gone"}) std::filesystem::create_directories(fixture.scratch / name);
    {
        auto& first = fixture.make();
        auto& bookmarks = first.bookmarkManager();
        bookmarks.createBookmark(fixture.scratch / "kept", DocumentEngine::BookmarkKind::projectFolder);
        bookmarks.createBookmark(fixture.scratch / "gone", DocumentEngine::BookmarkKind::projectFolder);
        // A bookmark of another kind does not count.
        bookmarks.createBookmark(fixture.scratch / "unbookmarked", DocumentEngine::BookmarkKind::trustedFolder);
        first.setRecentProjectURLs(
            {fixture.scratch / "gone", fixture.scratch / "unbookmarked", fixture.scratch.path().string() + "/kept/"});
        // Saving writes the list exactly as given, with no filtering, so three entries are stored.
        first.saveRecentProjects();
    }
    std::filesystem::remove(fixture.scratch / "gone");

    auto& state = fixture.make();
    // A new state does not read the stored list until loadRecentProjects is called.
    EXPECT_TRUE(state.recentProjectURLs().empty());
    state.loadRecentProjects();
    ASSERT_EQ(state.recentProjectURLs().size(), 1u);
    // Standardizing removes the trailing slash that was stored with kept.
    EXPECT_EQ(Platform::standardizedPath(state.recentProjectURLs().front()), fixture.scratch / "kept");
    // Nothing is written back.
    EXPECT_EQ(storedProjects(*fixture.defaults).size(), 3u);
}

// A bookmark store that cannot be decoded counts as having no bookmarks, so even an existing
// folder is dropped.
TEST(RecentListsTests, AnUnreadableBookmarkListKeepsNoRecentProject) {
    AppFixture fixture;
    std::filesystem::create_directories(fixture.scratch / "p");
    fixture.defaults->set("recentProjectURLs", Platform::DefaultsArray{(fixture.scratch / "p").string()});
    fixture.defaults->set("com.tarvik.xmlvimbo.bookmarks", std::string("garbage"));
    auto& state = fixture.make();
    state.loadRecentProjects();
    EXPECT_TRUE(state.recentProjectURLs().empty());
    // recentProjectsWithBookmarkedFolders applies the same bookmark filter on its own and also
    // drops p.
    EXPECT_TRUE(state.recentProjectsWithBookmarkedFolders({fixture.scratch / "p"}).empty());
}

TEST(RecentListsTests, ClearingTheProjectsStoresAnEmptyList) {
    AppFixture fixture;
    auto& state = fixture.make();
    state.addRecentProject(fixture.scratch / "a");
    state.setRecentProjectURLs({});
    state.saveRecentProjects();
    EXPECT_TRUE(state.recentProjectURLs().empty());
    // Clearing and saving stores an empty array rather than removing the key.
    EXPECT_EQ(fixture.defaults->array("recentProjectURLs"), Platform::DefaultsArray{});
}

TEST(RecentListsTests, PathsThatAreNotTextStayOutOfTheStoredListsWithoutFailing) {
    AppFixture fixture;
    auto& state = fixture.make();
    // A Latin-1 name: the settings file holds text only.
    Path latin = fixture.scratch / "caf\xE9";
    std::filesystem::create_directories(latin);
    state.addRecentProject(fixture.scratch / "plain");
    // No exception is thrown, and the in-memory list still puts the folder first.
    EXPECT_NO_THROW(state.addRecentProject(latin));
    EXPECT_EQ(state.recentProjectURLs().front(), latin);
    EXPECT_EQ(storedProjects(*fixture.defaults), (std::vector<std::string>{(fixture.scratch / "plain").string()}));

    Path document = fixture.scratch.write("caf\xE9.xml", "<a/>");
    // The document opens in a tab, but the controller records nothing for it.
    EXPECT_NO_THROW(state.openDocument(document));
    EXPECT_EQ(state.tabs().size(), 1u);
    EXPECT_TRUE(state.documentController().recentDocumentURLs().empty());

    EXPECT_NO_THROW(state.setUserCatalogPaths({"/ok.xml", "/caf\xE9.xml"}));
    EXPECT_EQ(state.userCatalogPaths().size(), 2u);
    // Both catalog paths stay in memory, but only the text one is stored.
    EXPECT_EQ(fixture.defaults->array("userCatalogPaths"), (Platform::DefaultsArray{"/ok.xml"}));
}
