/*
 * Tests the path helpers. standardizedPath makes a path absolute against the working directory and
 * resolves . and .. by the path text alone. folderContains compares whole components of
 * standardized paths. lastPathComponent ignores trailing separators. The file URL tests check that
 * fileURL standardizes before it encodes, and that filePath accepts only local file URLs and
 * decodes their escapes.
 */
#include "Platform/FileURL.h"
#include "Platform/Paths.h"

#include <gtest/gtest.h>

using namespace Platform;

TEST(Paths, StandardizesLexically) {
    struct Case { const char* path; const char* standardized; };
    const Case cases[] = {
        {"/d/./x/../f.xml", "/d/f.xml"},
        {"/d//e/", "/d/e"},
        {"/d/e/..", "/d"},
        {"/", "/"},
        {"/..", "/"},
    };
    for (const auto& c : cases) EXPECT_EQ(standardizedPath(c.path), c.standardized) << c.path;
    // A relative path is first taken against the current working directory, and then .. is
    // applied.
    EXPECT_EQ(standardizedPath("rel/../f.xml"), std::filesystem::current_path() / "f.xml");
    // The folder of a bare file name.
    EXPECT_EQ(standardizedPath(std::filesystem::path("f.xml").parent_path()), std::filesystem::current_path());
    EXPECT_EQ(folderURL(""), folderURL(std::filesystem::current_path()));
}

TEST(Paths, ContainmentComparesWholeComponents) {
    struct Case { const char* folder; const char* path; bool contains; };
    const Case cases[] = {
        {"/p/doc", "/p/doc", true},
        {"/p/doc", "/p/doc/a/b.xsd", true},
        {"/p/doc/", "/p/doc/a", true},
        {"/p/doc", "/p/docs", false},
        {"/p/doc", "/p/docs/a", false},
        {"/p/doc", "/p", false},
        {"/p/doc", "/p/doc/../secret", false},
        {"/", "/anything", true},
    };
    for (const auto& c : cases) EXPECT_EQ(folderContains(c.folder, c.path), c.contains) << c.folder << " " << c.path;
}

TEST(Paths, LastPathComponentIgnoresTrailingSeparators) {
    for (const auto& [path, component] : std::initializer_list<std::pair<const char*, const char*>>{
             {"/a/b.xml", "b.xml"},
             {"/a/schemas/", "schemas"},
             {"/a/schemas//", "schemas"},
             {"relative/dir", "dir"},
             {"/", "/"},
             {"", ""},
         })
        EXPECT_EQ(lastPathComponent(path), component) << path;
}

TEST(FileURL, EncodesAndDecodesPaths) {
    struct Case { const char* path; const char* url; };
    const Case cases[] = {
        {"/a/b.xsd", "file:///a/b.xsd"},
        {"/a b/c%d.xsd", "file:///a%20b/c%25d.xsd"},
        {"/d\xC3\xA9j\xC3\xA0/x#y?.xml", "file:///d%C3%A9j%C3%A0/x%23y%3F.xml"},
        {"/a/./c/../b.xsd", "file:///a/b.xsd"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fileURL(c.path), c.url) << c.path;
        // filePath returns the standardized path, so /a/./c/../b.xsd comes back as /a/b.xsd.
        EXPECT_EQ(filePath(c.url), standardizedPath(c.path)) << c.url;
    }
}

TEST(FileURL, ReadsOnlyLocalFileURLs) {
    struct Case { const char* url; const char* path; };
    // Only an empty host or localhost, in any letter case, counts as local; a fragment or query is
    // dropped; a broken escape or one that decodes to a NUL byte gives no path.
    const Case cases[] = {
        {"file://localhost/a/b", "/a/b"},
        {"FILE://LOCALHOST/a/b", "/a/b"},
        {"file:/a/b", "/a/b"},
        {"file:///a/b.xml#frag", "/a/b.xml"},
        {"file:///a/b.xml?q=1", "/a/b.xml"},
        {"file://server/a/b", nullptr},
        {"file://localhostx/a", nullptr},
        {"file:relative/b", nullptr},
        {"file:///a%2", nullptr},
        {"file:///a%zz", nullptr},
        {"file:///a%00b", nullptr},
        {"http://host/a", nullptr},
        {"/a/b", nullptr},
    };
    for (const auto& c : cases) {
        auto path = filePath(c.url);
        if (c.path)
            EXPECT_EQ(path, std::filesystem::path(c.path)) << c.url;
        else
            EXPECT_FALSE(path) << c.url;
    }
}

TEST(FileURL, RecognisesSchemes) {
    EXPECT_TRUE(hasURIScheme("http://x"));
    EXPECT_TRUE(hasURIScheme("urn:isbn:1"));
    EXPECT_TRUE(hasURIScheme("svn+ssh://x"));
    EXPECT_FALSE(hasURIScheme("/abs/path:x"));
    EXPECT_FALSE(hasURIScheme("rel/a.xsd"));
    // A scheme must start with a letter, and a colon that comes after a slash does not make one.
    EXPECT_FALSE(hasURIScheme("1a:b"));
    // The second argument names one scheme, matched without regard to case, and text with no colon
    // after it does not match.
    EXPECT_TRUE(hasURIScheme("HTTPS://x", "https"));
    EXPECT_FALSE(hasURIScheme("https://x", "http"));
    EXPECT_FALSE(hasURIScheme("http", "http"));
}
