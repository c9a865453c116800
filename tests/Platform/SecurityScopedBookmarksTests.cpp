#include "Platform/FileIO.h"
#include "Platform/SecurityScopedBookmarks.h"

#include "Support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace Platform;

TEST(SecurityScopedBookmarks, DataIsTheStandardizedPathAndStaleOnceThePlaceIsGone) {
    vimbo_test::ScratchFolder scratch;
    std::filesystem::create_directories(scratch / "schemas");
    SecurityScopedBookmarks bookmarks;

    std::string data = bookmarks.bookmarkData(scratch.path() / "schemas" / "." / ".." / "schemas" / "");
    EXPECT_EQ(data, (scratch.path() / "schemas").string());
    auto fresh = bookmarks.resolve(data);
    EXPECT_EQ(fresh.url, scratch.path() / "schemas");
    EXPECT_FALSE(fresh.isStale);

    std::filesystem::remove(scratch / "schemas");
    EXPECT_TRUE(bookmarks.resolve(data).isStale);
    try {
        bookmarks.bookmarkData(scratch / "schemas");
        FAIL();
    } catch (const FileError& error) {
        EXPECT_EQ(error.code(), ENOENT);
    }
    for (std::string_view garbage : {std::string_view(""), std::string_view("relative/path"),
                                     std::string_view("/a\0b", 4)})
        EXPECT_THROW(bookmarks.resolve(garbage), std::invalid_argument);
}

TEST(SecurityScopedBookmarks, StartedAccessGrantsThePlaceThroughTheSandboxUntilStopped) {
    vimbo_test::ScratchFolder scratch;
    auto schema = scratch.write("schemas/a.xsd", "<xs:schema/>");
    Sandbox sandbox;
    SecurityScopedBookmarks bookmarks(sandbox);

    EXPECT_FALSE(sandbox.canRead(schema));
    ASSERT_TRUE(bookmarks.startAccessing(scratch / "schemas"));
    EXPECT_TRUE(sandbox.canRead(schema));
    EXPECT_FALSE(sandbox.canRead(scratch.write("elsewhere.xsd", "")));
    bookmarks.stopAccessing(scratch / "schemas");
    EXPECT_FALSE(sandbox.canRead(schema));

    // A place that is not there is not granted.
    EXPECT_FALSE(bookmarks.startAccessing(scratch / "missing"));
    EXPECT_FALSE(sandbox.canRead(scratch / "missing" / "b.xsd"));
}
