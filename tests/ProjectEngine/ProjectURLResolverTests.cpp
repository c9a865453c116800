/*
 * Tests for ProjectURLResolver, which turns absolute paths into paths relative to a project folder
 * and turns such relative paths back into absolute ones. Inputs are standardized in both
 * directions, so ".", ".." and repeated slashes vanish. A round trip through both directions gives
 * the standardized original path.
 */
#include "ProjectEngine/ProjectURLResolver.h"

#include "Platform/Paths.h"

#include <gtest/gtest.h>

using ProjectEngine::ProjectURLResolver;

TEST(ProjectURLResolver, RelativePathsAndBack) {
    struct Case {
        std::string base;
        std::string file;
        std::string relative;
    } cases[] = {
        {"/Users/u/P", "/Users/u/P/docs/a.xml", "docs/a.xml"},
        {"/Users/u/P", "/Users/u/P", ""},
        {"/Users/u/P", "/Users/u/Shared/x.xsd", "../Shared/x.xsd"},
        {"/a/b", "/a/bc/d.xml", "../bc/d.xml"}, // a prefix only counts at a component boundary
        {"/Users/u/P", "/Users/u/P/x/../y.xml", "y.xml"},
        {"/Users/u/P/sub", "/Users/u", "../.."},
        {"/Users/u/P", "/users/u/P/a.xml", "../../../users/u/P/a.xml"},
        {"/Users/u/P", "/Volumes/Disk/x.xml", "../../../Volumes/Disk/x.xml"},
        {"/Users/u/P/", "/Users/u/P//docs/./a.xml", "docs/a.xml"},
        {"/Users/u/./P/../P", "/Users/u/P/a b+c.xml", "a b+c.xml"},
        {"/", "/etc/x.xml", "etc/x.xml"},
        {"/p", "/", ".."},
    };
    // Each case is checked both ways. The file's relative path must match, and url() of that
    // relative path must equal the standardized file. Matching is case-sensitive: "/users" is not
    // under "/Users", so it climbs three levels to the root.
    for (const auto& c : cases) {
        ProjectURLResolver resolver(c.base);
        EXPECT_EQ(resolver.relativePath(c.file), c.relative) << c.base << " ~ " << c.file;
        EXPECT_EQ(resolver.url(c.relative), Platform::standardizedPath(c.file)) << c.base << " ~ " << c.file;
    }
}

TEST(ProjectURLResolver, RelativePathsAreAppendedAndStandardized) {
    ProjectURLResolver resolver("/Users/u/P");
    struct Case {
        std::string relative;
        std::string url;
    } cases[] = {
        {"docs/a.xml", "/Users/u/P/docs/a.xml"},
        {"", "/Users/u/P"},
        {"/docs/a.xml", "/Users/u/P/docs/a.xml"}, // a leading "/" does not make it absolute
        {"a/./b//c/", "/Users/u/P/a/b/c"},
        {"../../../../../x.xml", "/x.xml"}, // ".." stops at the root
        {"../P2/../P/y.xml", "/Users/u/P/y.xml"},
    };
    // url() appends any input to the base and standardizes the result. For example, "a/./b//c/"
    // loses its ".", its double slash and its trailing slash.
    for (const auto& c : cases) EXPECT_EQ(resolver.url(c.relative).native(), c.url) << c.relative;
}

TEST(ProjectURLResolver, ProjectFileGivesItsFolder) {
    // forProjectFile standardizes the path, then drops its last component. A project file at the
    // root gives "/", and a base given with a trailing slash loses it.
    EXPECT_EQ(ProjectURLResolver::forProjectFile("/Users/u/P/Demo.zvp").baseURL().native(), "/Users/u/P");
    EXPECT_EQ(ProjectURLResolver::forProjectFile("/Users/u/P/./sub/../Demo.zvp").baseURL().native(), "/Users/u/P");
    EXPECT_EQ(ProjectURLResolver::forProjectFile("/Demo.zvp").baseURL().native(), "/");
    EXPECT_EQ(ProjectURLResolver("/Users/u/P/").baseURL().native(), "/Users/u/P");
}
