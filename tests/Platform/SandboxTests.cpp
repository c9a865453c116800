/*
 * Tests Sandbox, which allows a read only under a granted folder, of a granted file, or under a
 * folder whose access has been started. Paths are standardized and links resolved before the
 * check, so neither .. nor a link can lead out of a grant. Grants and started access are listed
 * together by grantedPaths. Started access is counted, so each start needs its own stop. The
 * shared sandbox and AppFolders are tested as well: the program's resource, cache and temporary
 * folders are readable, XDG variables count only when absolute, and privateFolder keeps a name
 * only for a folder it can use with mode 0700.
 */
#include "Platform/AppFolders.h"
#include "Platform/FileIO.h"
#include "Platform/ResourceLocator.h"
#include "Platform/Sandbox.h"

#include "Support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

using namespace Platform;
namespace fs = std::filesystem;

namespace {

// root/granted/{inside.xsd, sub/deep.xsd, escape -> ../outside}, root/outside/secret.xsd,
// root/grantedSibling/x.xsd
class SandboxFixture : public ::testing::Test {
protected:
    // Builds the tree described above; the escape link leads from inside the granted folder to the
    // outside folder.
    void SetUp() override {
        fs::create_directories(root / "granted" / "sub");
        fs::create_directories(root / "outside");
        fs::create_directories(root / "grantedSibling");
        for (const char* file : {"granted/inside.xsd", "granted/sub/deep.xsd", "outside/secret.xsd",
                                 "grantedSibling/x.xsd"})
            std::ofstream(root / file) << file;
        fs::create_directory_symlink(root / "outside", root / "granted" / "escape");
    }
    // scratch is declared before root, so it already exists when root's initializer calls path().
    vimbo_test::ScratchFolder scratch;
    fs::path root = scratch.path();
};

} // namespace

TEST_F(SandboxFixture, GrantsCoverChosenFilesAndFoldersOnly) {
    Sandbox sandbox;
    sandbox.grantFolder(root / "granted");
    // The granted file does not need to exist.
    sandbox.grantFile(root / "outside" / "chosen.xml");
    struct Case { const char* path; bool readable; };
    const Case cases[] = {
        {"granted/inside.xsd", true},
        {"granted/sub/deep.xsd", true},
        {"granted/sub/../inside.xsd", true},
        {"granted/../outside/secret.xsd", false},
        {"grantedSibling/x.xsd", false},
        {"outside/secret.xsd", false},
        {"outside/chosen.xml", true},
        {"outside/./chosen.xml", true},
        {"granted/escape/secret.xsd", false}, // a link out of the granted folder
    };
    for (const auto& c : cases) EXPECT_EQ(sandbox.canRead(root / c.path), c.readable) << c.path;
    // A newly made Sandbox grants nothing.
    EXPECT_FALSE(Sandbox().canRead(root / "granted" / "inside.xsd"));
}

TEST_F(SandboxFixture, RefusedReadIsAPermissionErrorAndGrantedReadGivesTheBytes) {
    Sandbox sandbox;
    try {
        sandbox.readFile(root / "outside" / "secret.xsd");
        FAIL() << "read outside the granted folders";
    } catch (const FileError& error) {
        // A refusal is EPERM and names the path that was asked for.
        EXPECT_EQ(error.code(), EPERM);
        EXPECT_EQ(error.path(), root / "outside" / "secret.xsd");
    }
    sandbox.grantFolder(root / "outside");
    EXPECT_EQ(sandbox.readFile(root / "outside" / "secret.xsd"), "outside/secret.xsd");
    // Once the target's folder is granted, the link into it reads too.
    sandbox.grantFolder(root / "granted");
    // The link resolves to outside/secret.xsd, which the grant on outside now covers.
    EXPECT_EQ(sandbox.readFile(root / "granted" / "escape" / "secret.xsd"), "outside/secret.xsd");
    try {
        sandbox.readFile(root / "granted" / "missing.xsd");
        FAIL() << "read of a missing file";
    } catch (const FileError& error) {
        // A missing file under a grant gives ENOENT, not EPERM, so a refusal and an absent file
        // can be told apart.
        EXPECT_EQ(error.code(), ENOENT);
    }
}

TEST_F(SandboxFixture, SecurityScopedAccessIsCounted) {
    Sandbox sandbox;
    auto folder = root / "granted";
    auto file = folder / "inside.xsd";
    // A stop with no matching start leaves the count where it was.
    sandbox.stopAccessing(folder); // never started: nothing happens
    sandbox.startAccessing(folder);
    // granted/. standardizes to the same folder, so this is a second start on it.
    sandbox.startAccessing(root / "granted" / ".");
    EXPECT_TRUE(sandbox.canRead(file));
    sandbox.stopAccessing(folder);
    // One start remains, so access continues until the second stop.
    EXPECT_TRUE(sandbox.canRead(file));
    sandbox.stopAccessing(folder);
    EXPECT_FALSE(sandbox.canRead(file));
}

TEST_F(SandboxFixture, ListsWhatItGrantsNowEachOnce) {
    Sandbox sandbox;
    // The grant is standardized, so granted/sub/.. is listed as granted.
    sandbox.grantFolder(root / "granted" / "sub" / "..");
    sandbox.grantFile(root / "outside" / "chosen.xml");
    sandbox.startAccessing(root / "grantedSibling");
    sandbox.startAccessing(root / "grantedSibling");
    sandbox.startAccessing(root / "granted");
    // The list is sorted by path and holds no duplicates: two starts on grantedSibling, and a
    // grant plus a start on granted, each appear once.
    EXPECT_EQ(sandbox.grantedPaths(),
              (std::vector<fs::path>{root / "granted", root / "grantedSibling", root / "outside" / "chosen.xml"}));
    sandbox.stopAccessing(root / "grantedSibling");
    sandbox.stopAccessing(root / "grantedSibling");
    // After two stops grantedSibling drops out, while granted stays because its folder grant
    // remains.
    EXPECT_EQ(sandbox.grantedPaths(), (std::vector<fs::path>{root / "granted", root / "outside" / "chosen.xml"}));
    EXPECT_TRUE(Sandbox().grantedPaths().empty());
}

TEST(Sandbox, SharedSandboxGrantsTheProgramsOwnFoldersAndNothingElse) {
    auto& sandbox = Sandbox::shared();
    EXPECT_TRUE(sandbox.canRead(ResourceLocator::resourceFolder() / "any.xsd"));
    EXPECT_TRUE(sandbox.canRead(AppFolders::cache() / "SchemaCache" / "x.xsd"));
    EXPECT_TRUE(sandbox.canRead(AppFolders::temporary() / "x"));
    EXPECT_FALSE(sandbox.canRead("/etc/passwd"));
    // The system's temporary folder is not granted as a whole, only the program's own folder
    // inside it.
    EXPECT_FALSE(sandbox.canRead(fs::temp_directory_path() / "someone-elses.xml"));
}

TEST(AppFolders, FollowAbsoluteXDGFoldersAndIgnoreRelativeOnes) {
    // HOME is saved and restored so that later tests see its original value.
    std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", "/home/tester", 1);
    ::setenv("XDG_CONFIG_HOME", "/xdg/config", 1);
    ::setenv("XDG_CACHE_HOME", "relative/cache", 1);
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(AppFolders::config(), "/xdg/config/XMLVimbo");
    // The relative XDG_CACHE_HOME is ignored, and the default under HOME is used instead.
    EXPECT_EQ(AppFolders::cache(), "/home/tester/.cache/XMLVimbo");
    // With XDG_DATA_HOME unset, the data folder falls back to .local/share under HOME.
    EXPECT_EQ(AppFolders::data(), "/home/tester/.local/share/XMLVimbo");
    // The temporary folder sits directly inside the system's temporary folder.
    EXPECT_EQ(AppFolders::temporary().parent_path(), fs::temp_directory_path());
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_CACHE_HOME");
    ::setenv("HOME", savedHome.c_str(), 1);
}

TEST(AppFolders, TheTemporaryFolderIsOnlyEverOneOfOurOwn) {
    vimbo_test::ScratchFolder scratch;
    const fs::path& shared = scratch.path();
    auto mode = [](const fs::path& path) { return fs::status(path).permissions() & fs::perms::all; };

    // Free name: made, for this user alone, and kept on the next call.
    auto fresh = AppFolders::privateFolder(shared, "ours");
    EXPECT_EQ(fresh, shared / "ours");
    // owner_all is mode 0700, so no other user may enter the folder.
    EXPECT_EQ(mode(fresh), fs::perms::owner_all);
    EXPECT_EQ(AppFolders::privateFolder(shared, "ours"), fresh);

    // A name others can enter, or a link planted under it, is not taken.
    fs::create_directory(shared / "open");
    fs::permissions(shared / "open", fs::perms::all);
    fs::create_directory(shared / "target");
    fs::create_directory_symlink(shared / "target", shared / "link");
    // A folder open to everyone and a link to another folder are each passed over: a different
    // name in the same folder is used instead, as a real folder with mode 0700.
    for (const char* name : {"open", "link"}) {
        auto chosen = AppFolders::privateFolder(shared, name);
        EXPECT_NE(chosen, shared / name) << name;
        EXPECT_EQ(chosen.parent_path(), shared) << name;
        EXPECT_FALSE(fs::is_symlink(chosen)) << name;
        EXPECT_EQ(mode(chosen), fs::perms::owner_all) << name;
    }
}
