#include "Platform/FileIO.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

using namespace Platform;

namespace {
std::filesystem::path writeTemporary(const std::string& name, const std::string& bytes) {
    auto path = std::filesystem::temp_directory_path() / ("vimbo-fileio-" + name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}
} // namespace

TEST(FileIO, ReadsBytesAndText) {
    auto path = writeTemporary("text", "h\xC3\xA9llo");
    EXPECT_EQ(readFile(path), "h\xC3\xA9llo");
    EXPECT_EQ(readTextFile(path), "h\xC3\xA9llo");
    std::filesystem::remove(path);
}

TEST(FileIO, MissingFileAndNonUTF8TextAreFileErrors) {
    try {
        readFile("/nonexistent/vimbo/file.xml");
        FAIL();
    } catch (const FileError& error) {
        EXPECT_EQ(error.code(), ENOENT);
    }
    auto path = writeTemporary("latin1", "caf\xE9");
    EXPECT_EQ(readFile(path), "caf\xE9");
    EXPECT_THROW(readTextFile(path), FileError);
    std::filesystem::remove(path);
}

TEST(FileIO, AtomicWriteReplacesWholeFileAndLeavesNoTemporary) {
    auto folder = std::filesystem::temp_directory_path() / "vimbo-fileio-atomic" / "nested";
    std::filesystem::remove_all(folder.parent_path());
    auto path = folder / "settings.json";
    writeFileAtomically(path, "first, longer content");
    writeFileAtomically(path, "second");
    EXPECT_EQ(readFile(path), "second");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);

    // A folder in the way of the file: nothing is written and the error names writing.
    try {
        writeFileAtomically(folder, "x");
        FAIL();
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("couldn't be written"), std::string::npos);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    std::filesystem::remove_all(folder.parent_path());
}

TEST(FileIO, AtomicWriteKeepsThePermissionsOfTheFileItReplaces) {
    auto folder = std::filesystem::temp_directory_path() / "vimbo-fileio-permissions";
    std::filesystem::remove_all(folder);
    auto path = folder / "private.zvp";
    using std::filesystem::perms;
    writeFileAtomically(path, "new");
    EXPECT_EQ(std::filesystem::status(path).permissions() & perms::all,
              perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
    std::filesystem::permissions(path, perms::owner_read | perms::owner_write);
    writeFileAtomically(path, "replaced");
    EXPECT_EQ(readFile(path), "replaced");
    EXPECT_EQ(std::filesystem::status(path).permissions() & perms::all, perms::owner_read | perms::owner_write);
    std::filesystem::remove_all(folder);
}

TEST(FileIO, AWriteThatFailsAfterTheTemporaryFileIsWrittenLeavesTheOldFileWhole) {
    auto folder = std::filesystem::temp_directory_path() / "vimbo-fileio-replace-fails";
    std::filesystem::remove_all(folder);
    auto path = folder / "document.xml";
    writeFileAtomically(path, "<old/>");

    std::string temporaryContent;
    auto failingReplace = [&](const std::filesystem::path& temporary, const std::filesystem::path& target) {
        EXPECT_EQ(temporary.parent_path(), target.parent_path());
        temporaryContent = readFile(temporary);
        throw FileError(target, EIO, "disk gone", FileError::Access::write);
    };
    EXPECT_THROW(writeFileAtomically(path, "<new/>", failingReplace), FileError);
    EXPECT_EQ(temporaryContent, "<new/>");
    EXPECT_EQ(readFile(path), "<old/>");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    std::filesystem::remove_all(folder);
}
