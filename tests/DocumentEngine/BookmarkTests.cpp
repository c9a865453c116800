/*
 * Tests bookmark persistence and scoped folder access: stores that keep entries as a JSON list in
 * user defaults or in memory, and a manager that creates bookmarks, resolves them, refreshes stale
 * data and starts and stops access. A recording subclass of the platform bookmarks keeps the real
 * sandbox behaviour, logs each call and counts open accesses per folder, so tests can check that
 * every started access was stopped. Switches on it make data look stale or refuse access. Each
 * test builds its own Fixture, whose manager writes through a defaults-backed store under one key
 * that storedJSON reads back raw.
 */
#include "DocumentEngine/BookmarkManager.h"
#include "DocumentEngine/CodingError.h"

#include "Platform/Base64.h"

#include "Support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>

using namespace DocumentEngine;
using Platform::DefaultsData;
using Platform::UserDefaults;

namespace {

// The defaults key under which every store in these tests reads and writes its list.
const std::string key = "com.tarvik.xmlvimbo.bookmarks";

// Counts every start and stop it grants, per place, on top of the real behaviour,
// and can be told to call data stale or to refuse.
class RecordingBookmarks : public Platform::SecurityScopedBookmarks {
public:
    using SecurityScopedBookmarks::SecurityScopedBookmarks;

    // Each entry is the action and the last path component, in call order, e.g. "start schemas".
    std::vector<std::string> calls;
    // Entries are erased on reaching zero, so an empty map means every start was matched by a
    // stop.
    std::map<std::filesystem::path, int> running; // started and not yet stopped
    // Left empty, it matches no data; tests set it to an entry's data so that only that data
    // resolves stale.
    std::string staleData;                        // data the system calls stale
    bool everythingStale = false;
    bool refuse = false;
    int resolutions = 0;

    // In stale mode fresh data gets "/." appended, so it differs from the data it replaces yet
    // still resolves to the same folder: ".../schemas/." normalizes to ".../schemas/", and resolve
    // then drops the trailing separator.
    std::string bookmarkData(const std::filesystem::path& url) override {
        calls.push_back("data " + url.filename().string());
        // Fresh data differs from what it replaces, as the system's does.
        return SecurityScopedBookmarks::bookmarkData(url) + (everythingStale || !staleData.empty() ? "/." : "");
    }
    // Counts every resolution so a test can tell how many refresh rounds the manager made.
    Resolution resolve(std::string_view data) override {
        ++resolutions;
        Resolution resolution = SecurityScopedBookmarks::resolve(data);
        resolution.url = resolution.url.lexically_normal();
        // A normalized path ending in a separator has a relative part but no filename; taking its
        // parent gives the folder itself, so resolved paths compare equal to the plain folder
        // path, while a bare root is left as it is.
        if (resolution.url.has_relative_path() && !resolution.url.has_filename())
            resolution.url = resolution.url.parent_path();
        // Staleness from the base class is kept and only widened by the two test switches.
        resolution.isStale = resolution.isStale || everythingStale || data == staleData;
        return resolution;
    }
    bool startAccessing(const std::filesystem::path& url) override {
        calls.push_back("start " + url.filename().string());
        // The call is logged before the refusal check, and a refused start never reaches the base
        // class, so it grants no sandbox access and adds nothing to running.
        if (refuse || !SecurityScopedBookmarks::startAccessing(url)) return false;
        ++running[url];
        return true;
    }
    void stopAccessing(const std::filesystem::path& url) override {
        calls.push_back("stop " + url.filename().string());
        // Counted down before the base call, so the bookkeeping reflects the stop even if the base
        // stop has effects of its own.
        if (--running[url] == 0) running.erase(url);
        SecurityScopedBookmarks::stopAccessing(url);
    }
};

// Members are initialized in declaration order, so defaults and sandbox exist before the platform
// and manager that take them. The platform is shared so tests can flip its switches after the
// manager has it.
struct Fixture {
    vimbo_test::ScratchFolder scratch;
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    Platform::Sandbox sandbox;
    std::shared_ptr<RecordingBookmarks> platform = std::make_shared<RecordingBookmarks>(sandbox);
    BookmarkManager manager{std::make_unique<UserDefaultsBookmarkStore>(*defaults, key), platform};

    // Creates the folder if needed, since creating a bookmark fails for a path that does not
    // exist.
    std::filesystem::path folder(const std::string& name) {
        std::filesystem::create_directories(scratch / name);
        return scratch / name;
    }
    // Yields an empty string when no value is stored, so tests can compare raw bytes without
    // checking for presence.
    std::string storedJSON() const { return defaults->data(key).value_or(DefaultsData{}).bytes; }
};

// Returns the caught error for inspection of its kind and text. If nothing is thrown it throws
// logic_error so the test fails, and other exception types pass through untouched.
template <typename Operation>
BookmarkError bookmarkErrorOf(Operation&& operation) {
    try {
        operation();
    } catch (const BookmarkError& error) {
        return error;
    }
    throw std::logic_error("no BookmarkError was thrown");
}

} // namespace

TEST(BookmarkStore, StoredJSONHasTheFourKeysInOrderWithTheDataInBase64) {
    Fixture f;
    BookmarkEntry schemas = f.manager.createBookmark(f.folder("schemas"), BookmarkKind::trustedFolder);
    // The trailing separator added here must not end up in the display name, which still comes out
    // as "project".
    BookmarkEntry project = f.manager.createBookmark(f.folder("project") / "", BookmarkKind::projectFolder);

    EXPECT_TRUE(
        std::regex_match(schemas.id, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")));
    EXPECT_NE(schemas.id, project.id);
    EXPECT_EQ(schemas.displayName, "schemas");
    EXPECT_EQ(project.displayName, "project");
    // With this platform the bookmark data for a folder is its path text, which lets later tests
    // build and damage data by hand.
    EXPECT_EQ(schemas.bookmarkData, (f.scratch / "schemas").string());

    // Keys appear in the order id, kind, displayName, bookmarkData, with no whitespace, and the
    // data is Base64 rather than raw.
    std::string expected = "[{\"id\":\"" + schemas.id + "\",\"kind\":\"trustedFolder\",\"displayName\":\"schemas\"," +
                           "\"bookmarkData\":\"" + Platform::base64Encode(schemas.bookmarkData) + "\"}," +
                           "{\"id\":\"" + project.id + "\",\"kind\":\"projectFolder\",\"displayName\":\"project\"," +
                           "\"bookmarkData\":\"" + Platform::base64Encode(project.bookmarkData) + "\"}]";
    EXPECT_EQ(f.storedJSON(), expected);

    // A second store on the same key reads the same list; nothing is cached.
    UserDefaultsBookmarkStore other(*f.defaults, key);
    // A separate store object on the same defaults and key sees both entries in creation order.
    EXPECT_EQ(other.loadAll(), (std::vector<BookmarkEntry>{schemas, project}));
}

TEST(BookmarkStore, EntriesOfAnyBytesAndEveryKindReadBackAsWritten) {
    auto defaults = UserDefaults::inMemory();
    UserDefaultsBookmarkStore store(*defaults, key);
    std::vector<BookmarkEntry> entries;
    // One entry per kind, each with a non-ASCII name containing quotes and binary data; the length
    // 7 keeps the leading NUL byte inside the string.
    for (BookmarkKind kind : BookmarkKind::allCases())
        entries.push_back({"id-" + std::string(kind.rawValue()), kind, "n\xC3\xA4me \"q\"",
                           std::string("\0\xFF\xFE\x01 /+", 7) + std::string(kind.rawValue())});
    for (const auto& entry : entries) store.save(entry);
    EXPECT_EQ(store.loadAll(), entries);
    // Checks that the stored text holds the binary data Base64-encoded rather than as raw bytes.
    EXPECT_NE(defaults->data(key)->bytes.find("\"bookmarkData\":\"AP/+ASAvK"), std::string::npos);
}

TEST(BookmarkStore, SavingAKnownIdReplacesItAtTheEndAndRemovingRewritesTheList) {
    auto defaults = UserDefaults::inMemory();
    UserDefaultsBookmarkStore userDefaultsStore(*defaults, key);
    InMemoryBookmarkStore memoryStore;
    // Both store implementations must show the same replace, remove and clear behaviour.
    for (BookmarkStore* store : std::initializer_list<BookmarkStore*>{&userDefaultsStore, &memoryStore}) {
        BookmarkEntry a{"A", BookmarkKind::trustedFolder, "a", "1"};
        BookmarkEntry b{"B", BookmarkKind::projectFolder, "b", "2"};
        store->save(a);
        store->save(b);
        BookmarkEntry newerA{"A", BookmarkKind::trustedFolder, "a", "fresh"};
        // Saving an id already present drops the old entry and appends the new one, so A moves
        // after B.
        store->save(newerA);
        EXPECT_EQ(store->loadAll(), (std::vector<BookmarkEntry>{b, newerA}));
        store->remove("unknown");
        EXPECT_EQ(store->loadAll(), (std::vector<BookmarkEntry>{b, newerA}));
        store->remove("A");
        EXPECT_EQ(store->loadAll(), (std::vector<BookmarkEntry>{b}));
        store->removeAll();
        EXPECT_TRUE(store->loadAll().empty());
    }
    // After removeAll the key holds no value at all, not an empty list.
    EXPECT_FALSE(defaults->object(key)); // removeAll clears the value

    // Removing an id that is not stored still writes the list (here, compactly).
    defaults->set(key, DefaultsData{"[ ]"});
    userDefaultsStore.remove("unknown");
    EXPECT_EQ(defaults->data(key)->bytes, "[]");
}

TEST(BookmarkManager, AFolderWhoseNameIsNotUTF8IsTrustedAndFoundAgainByItsExactBytes) {
    vimbo_test::ScratchFolder scratch;
    auto settings = scratch / "config" / "defaults.json";
    // The name holds a byte that is not valid UTF-8 on its own.
    const std::string latin1Name = "caf\xE9 schemas";
    auto schema = scratch.write(latin1Name + "/main.xsd", "<xs:schema/>");
    Platform::Sandbox sandbox;
    auto platform = std::make_shared<Platform::SecurityScopedBookmarks>(sandbox);
    std::string id;
    {
        auto defaults = UserDefaults::persistent(settings);
        BookmarkManager manager(std::make_unique<UserDefaultsBookmarkStore>(*defaults, key), platform);
        BookmarkEntry entry = manager.createBookmark(scratch / latin1Name, BookmarkKind::trustedFolder);
        // The display name replaces the invalid byte, while the bookmark data keeps the exact
        // bytes, as the later access shows.
        EXPECT_EQ(entry.displayName, "caf\xEF\xBF\xBD schemas"); // shown repaired
        id = entry.id;
    }
    // The next launch trusts the same folder again.
    auto defaults = UserDefaults::persistent(settings);
    BookmarkManager manager(std::make_unique<UserDefaultsBookmarkStore>(*defaults, key), platform);
    auto trusted = manager.bookmarks(BookmarkKind::trustedFolder);
    ASSERT_EQ(trusted.size(), 1u);
    EXPECT_EQ(trusted[0].id, id);
    EXPECT_EQ(manager.startAccessing(trusted[0]), scratch / latin1Name);
    EXPECT_TRUE(sandbox.canRead(schema));
    manager.stopAllAccess();
}

// Only a bytes value is read as a list; a text value under the key is treated like no value.
TEST(BookmarkStore, NoValueIsAnEmptyListAndAValueThatIsNotBytesToo) {
    auto defaults = UserDefaults::inMemory();
    UserDefaultsBookmarkStore store(*defaults, key);
    EXPECT_TRUE(store.loadAll().empty());
    defaults->set(key, "[]"); // text, not bytes
    EXPECT_TRUE(store.loadAll().empty());
}

TEST(BookmarkStore, AStoredValueThatDoesNotDecodeFailsEveryReadAndChangeWithoutWriting) {
    // Each value fails to decode: not JSON, an object instead of a list, missing data, an unknown
    // kind, Base64 with a space, a numeric id, and a list element that is not an object.
    const char* corrupt[] = {
        "not json",
        "{}",
        "[{\"id\":\"A\",\"kind\":\"trustedFolder\",\"displayName\":\"a\"}]",
        "[{\"id\":\"A\",\"kind\":\"homeFolder\",\"displayName\":\"a\",\"bookmarkData\":\"YQ==\"}]",
        "[{\"id\":\"A\",\"kind\":\"trustedFolder\",\"displayName\":\"a\",\"bookmarkData\":\"Y Q==\"}]",
        "[{\"id\":7,\"kind\":\"trustedFolder\",\"displayName\":\"a\",\"bookmarkData\":\"YQ==\"}]",
        "[\"A\"]",
    };
    for (const char* value : corrupt) {
        Fixture f;
        f.defaults->set(key, DefaultsData{value});
        EXPECT_THROW(f.manager.allBookmarks(), CodingError) << value;
        EXPECT_THROW(f.manager.bookmarks(BookmarkKind::trustedFolder), CodingError) << value;
        EXPECT_THROW(f.manager.createBookmark(f.folder("schemas"), BookmarkKind::trustedFolder), CodingError) << value;
        EXPECT_THROW(f.manager.store().remove("A"), CodingError) << value;
        // None of the failing calls rewrote the stored value, including createBookmark and remove.
        EXPECT_EQ(f.storedJSON(), value);
        // removeAll still works on a corrupt value and clears the key, so the damage can be reset.
        f.manager.store().removeAll();
        EXPECT_FALSE(f.defaults->object(key));
    }
}

TEST(BookmarkManager, StartingAccessGrantsTheFolderUntilStoppedAndIsObserved) {
    Fixture f;
    auto schema = f.scratch.write("schemas/main.xsd", "<xs:schema/>");
    BookmarkEntry entry = f.manager.createBookmark(f.folder("schemas"), BookmarkKind::trustedFolder);
    // createBookmark only makes data; nothing is started and the changed signal is not yet
    // connected.
    EXPECT_TRUE(f.manager.activeAccesses().empty()); // creating starts nothing
    int changes = 0;
    auto connection = f.manager.activeAccessesChanged().connect([&] { ++changes; });

    EXPECT_EQ(f.manager.startAccessing(entry), f.scratch / "schemas");
    EXPECT_EQ(f.manager.activeAccesses(),
              (std::map<std::string, std::filesystem::path>{{entry.id, f.scratch / "schemas"}}));
    EXPECT_TRUE(f.sandbox.canRead(schema));
    EXPECT_EQ(changes, 1);

    f.manager.stopAccessing("not-active");
    // stopAccessing signals even for an id that was never started.
    EXPECT_EQ(changes, 2); // observed even though nothing changed
    EXPECT_EQ(f.manager.activeAccesses().size(), 1u);

    f.manager.stopAccessing(entry.id);
    EXPECT_TRUE(f.manager.activeAccesses().empty());
    // Stopping withdraws the sandbox grant as well as the manager's record.
    EXPECT_FALSE(f.sandbox.canRead(schema));
    EXPECT_TRUE(f.platform->running.empty());
}

TEST(BookmarkManager, StartingAnActiveEntryAgainEndsTheRecordedAccessFirst) {
    Fixture f;
    auto schema = f.scratch.write("schemas/main.xsd", "<xs:schema/>");
    BookmarkEntry entry = f.manager.createBookmark(f.folder("schemas"), BookmarkKind::trustedFolder);
    f.manager.startAccessing(entry);
    f.manager.startAccessing(entry);
    // The only "data" call is the one made at creation; starting resolves the stored data and
    // makes none. The second start stops the first before starting again, so at most one access
    // per entry is open.
    EXPECT_EQ(f.platform->calls, (std::vector<std::string>{"data schemas", "start schemas", "stop schemas",
                                                           "start schemas"}));
    EXPECT_EQ(f.platform->running.size(), 1u);
    f.manager.stopAccessing(entry.id);
    EXPECT_TRUE(f.platform->running.empty());
    EXPECT_FALSE(f.sandbox.canRead(schema)); // no access left behind

    // A restart that fails leaves the id inactive, its old access ended.
    f.manager.startAccessing(entry);
    f.platform->refuse = true;
    EXPECT_THROW(f.manager.startAccessing(entry), BookmarkError);
    EXPECT_TRUE(f.manager.activeAccesses().empty());
    EXPECT_TRUE(f.platform->running.empty());
}

TEST(BookmarkManager, StaleDataIsMadeAfreshUnderTheSameIdAndOneAccessStays) {
    Fixture f;
    BookmarkEntry stale = f.manager.createBookmark(f.folder("schemas"), BookmarkKind::trustedFolder);
    BookmarkEntry other = f.manager.createBookmark(f.folder("other"), BookmarkKind::projectFolder);
    f.platform->staleData = stale.bookmarkData;

    // The first resolve reports stale, so the manager makes fresh data, saves it under the same id
    // and starts access through it.
    EXPECT_EQ(f.manager.startAccessing(stale), f.scratch / "schemas");
    auto stored = f.manager.allBookmarks();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0], other);
    // Saving a known id appends it, so the refreshed entry now follows the other one.
    EXPECT_EQ(stored[1].id, stale.id); // moved to the end
    EXPECT_EQ(stored[1].displayName, stale.displayName);
    EXPECT_NE(stored[1].bookmarkData, stale.bookmarkData);
    EXPECT_EQ(f.manager.activeAccesses().at(stale.id), f.scratch / "schemas");
    // A count of one shows that the stale resolution did not leave a second access running.
    EXPECT_EQ(f.platform->running, (std::map<std::filesystem::path, int>{{f.scratch / "schemas", 1}}));
}

TEST(BookmarkManager, DataStillStaleAfterOneRefreshFailsWithNothingLeftRunning) {
    Fixture f;
    BookmarkEntry entry = f.manager.createBookmark(f.folder("schemas"), BookmarkKind::trustedFolder);
    f.platform->everythingStale = true;
    BookmarkError error = bookmarkErrorOf([&] { f.manager.startAccessing(entry); });
    EXPECT_EQ(error.kind(), BookmarkError::Kind::bookmarkStale);
    // Two resolutions mean the manager refreshed once and then gave up instead of retrying again.
    EXPECT_EQ(f.platform->resolutions, 2);
    EXPECT_TRUE(f.platform->running.empty());
    EXPECT_TRUE(f.manager.activeAccesses().empty());
}

TEST(BookmarkManager, AFolderThatIsGoneIsStaleAndDataThatNamesNothingDoesNotResolve) {
    Fixture f;
    BookmarkEntry entry = f.manager.createBookmark(f.folder("schemas"), BookmarkKind::trustedFolder);
    // Removing the folder makes its data resolve as stale here.
    std::filesystem::remove(f.scratch / "schemas");
    EXPECT_EQ(bookmarkErrorOf([&] { f.manager.startAccessing(entry); }).kind(), BookmarkError::Kind::bookmarkStale);
    // A failed refresh leaves the stored entry exactly as it was.
    EXPECT_EQ(f.manager.allBookmarks(), std::vector<BookmarkEntry>{entry}); // the entry stays as it was

    // An entry never stored, whose data is not a path, is enough to exercise resolution failure.
    BookmarkEntry damaged{"D", BookmarkKind::trustedFolder, "x", "not a path"};
    BookmarkError error = bookmarkErrorOf([&] { f.manager.startAccessing(damaged); });
    EXPECT_EQ(error.kind(), BookmarkError::Kind::bookmarkResolutionFailed);
    EXPECT_EQ(error.description(), "Failed to resolve bookmark D: The bookmark data does not name a file.");

    error = bookmarkErrorOf([&] { f.manager.createBookmark(f.scratch / "missing", BookmarkKind::trustedFolder); });
    EXPECT_EQ(error.kind(), BookmarkError::Kind::bookmarkCreationFailed);
    // Only the prefix is checked, since the rest of the message comes from the underlying
    // filesystem error.
    EXPECT_TRUE(error.description().starts_with("Failed to create bookmark for missing: ")) << error.description();
    EXPECT_EQ(f.manager.allBookmarks().size(), 1u);
}

TEST(BookmarkManager, RefusedAccessIsDeniedAndNothingIsRecorded) {
    Fixture f;
    BookmarkEntry entry = f.manager.createBookmark(f.folder("schemas"), BookmarkKind::trustedFolder);
    f.platform->refuse = true;
    BookmarkError error = bookmarkErrorOf([&] { f.manager.startAccessing(entry); });
    EXPECT_EQ(error.kind(), BookmarkError::Kind::accessDenied);
    // The denial message names the folder by its last component, not by its id.
    EXPECT_EQ(error.description(), "Access denied to schemas");
    EXPECT_TRUE(f.manager.activeAccesses().empty());

    // When the data is stale and access is also refused, the stale error is the one reported.
    f.platform->staleData = entry.bookmarkData; // stale and refused
    EXPECT_EQ(bookmarkErrorOf([&] { f.manager.startAccessing(entry); }).description(),
              "Bookmark " + entry.id + " is stale and must be re-created");
}

TEST(BookmarkError, DescriptionsNameTheIdOrThePlace) {
    std::runtime_error underlying("gone");
    // The place is named by its last component even with a trailing separator, while ids appear as
    // given.
    EXPECT_EQ(BookmarkError::bookmarkCreationFailed("/a/Schemas/", underlying).description(),
              "Failed to create bookmark for Schemas: gone");
    EXPECT_EQ(BookmarkError::bookmarkResolutionFailed("ID-1", underlying).description(),
              "Failed to resolve bookmark ID-1: gone");
    EXPECT_EQ(BookmarkError::bookmarkStale("ID-1").description(), "Bookmark ID-1 is stale and must be re-created");
    EXPECT_EQ(BookmarkError::accessDenied("/a/b.xml").description(), "Access denied to b.xml");
    EXPECT_EQ(BookmarkError::notFound("ID-1").description(), "Bookmark ID-1 not found");
}

TEST(BookmarkManager, RemovingABookmarkEndsItsAccessEvenWhenTheStoreFails) {
    Fixture f;
    auto schema = f.scratch.write("schemas/main.xsd", "<xs:schema/>");
    BookmarkEntry entry = f.manager.createBookmark(f.folder("schemas"), BookmarkKind::trustedFolder);
    f.manager.startAccessing(entry);
    // Corrupting the stored value makes the store's remove throw after the manager has already
    // found the entry active.
    f.defaults->set(key, DefaultsData{"damaged"});

    EXPECT_THROW(f.manager.removeBookmark(entry.id), CodingError);
    // Access is ended before the store fails, so the throw leaves nothing running and the value
    // untouched.
    EXPECT_TRUE(f.manager.activeAccesses().empty());
    EXPECT_TRUE(f.platform->running.empty());
    EXPECT_FALSE(f.sandbox.canRead(schema));
    EXPECT_EQ(f.storedJSON(), "damaged");
}

TEST(BookmarkManager, RemovingForgetsTheEntryAndListingFiltersByKindInStoredOrder) {
    Fixture f;
    auto first = f.manager.createBookmark(f.folder("a"), BookmarkKind::trustedFolder);
    auto project = f.manager.createBookmark(f.folder("b"), BookmarkKind::projectFolder);
    // Bookmarks are not matched by folder: the same folder granted twice gives two entries with
    // different ids.
    auto second = f.manager.createBookmark(f.folder("a"), BookmarkKind::trustedFolder); // granted twice: two entries
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(f.manager.bookmarks(BookmarkKind::trustedFolder), (std::vector<BookmarkEntry>{first, second}));
    // A kind with no entries gives an empty list, not an error.
    EXPECT_EQ(f.manager.bookmarks(BookmarkKind::catalogFolder), std::vector<BookmarkEntry>{});
    f.manager.removeBookmark(first.id);
    EXPECT_EQ(f.manager.allBookmarks(), (std::vector<BookmarkEntry>{project, second}));
}

TEST(BookmarkManager, ScopedAccessEndsAlsoWhenTheOperationThrows) {
    Fixture f;
    auto entry = f.manager.createBookmark(f.folder("schemas"), BookmarkKind::trustedFolder);
    // withAccess passes the resolved folder, keeps the access recorded during the call and returns
    // the operation's value.
    int value = f.manager.withAccess(entry, [&](const std::filesystem::path& url) {
        EXPECT_EQ(url, f.scratch / "schemas");
        EXPECT_EQ(f.manager.activeAccesses().size(), 1u);
        return 42;
    });
    EXPECT_EQ(value, 42);
    EXPECT_TRUE(f.manager.activeAccesses().empty());

    // The access ends even though the operation throws, and the exception reaches the caller
    // unchanged.
    EXPECT_THROW(
        f.manager.withAccess(entry, [](const std::filesystem::path&) -> int { throw std::runtime_error("x"); }),
        std::runtime_error);
    EXPECT_TRUE(f.manager.activeAccesses().empty());
    EXPECT_TRUE(f.platform->running.empty());

    f.platform->refuse = true;
    bool ran = false;
    // When starting fails, the error is thrown before the operation runs.
    EXPECT_THROW(f.manager.withAccess(entry, [&](const std::filesystem::path&) { ran = true; }), BookmarkError);
    EXPECT_FALSE(ran);
}

TEST(BookmarkManager, StopAllAccessEndsEveryRecordedAccess) {
    Fixture f;
    auto a = f.manager.createBookmark(f.folder("a"), BookmarkKind::trustedFolder);
    auto b = f.manager.createBookmark(f.folder("b"), BookmarkKind::catalogFolder);
    f.manager.startAccessing(a);
    f.manager.startAccessing(b);
    int changes = 0;
    auto connection = f.manager.activeAccessesChanged().connect([&] { ++changes; });
    f.manager.stopAllAccess();
    // Ending two accesses together signals once, not once per entry.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(f.manager.activeAccesses().empty());
    EXPECT_TRUE(f.platform->running.empty());
}
