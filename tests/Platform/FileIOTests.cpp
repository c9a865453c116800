/*
 * Tests the file helpers. readFile returns raw bytes. readTextFile also demands valid UTF-8 and a
 * regular file. writeFileAtomically replaces a file through a temporary file in the target's own
 * folder. Failures come out as FileError, which carries an errno code, the system's reason and a
 * message that names the path and says whether reading or writing failed. The atomic writer is
 * also checked for leaving no temporary behind, for keeping the permissions, owner and symbolic
 * links of the file it replaces, and for leaving the old file whole when the final replace step
 * fails.
 */
#include "Platform/FileIO.h"

#include "Support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Platform;
using vimbo_test::ScratchFolder;

namespace {

// Counts every entry in the folder; the tests use it to prove that no temporary file is left
// beside a written one.
std::size_t entriesIn(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

// Masking with perms::all keeps only the nine read, write and execute bits, so set-id and sticky
// bits never affect a comparison.
std::filesystem::perms permissionsOf(const std::filesystem::path& path) {
    return std::filesystem::status(path).permissions() & std::filesystem::perms::all;
}

// The message readTextFile gives for the path, or "read" when it read something. A
// read that blocks (a named pipe opened without O_NONBLOCK waits for a writer) is
// freed by opening the pipe's other end, so the test fails instead of hanging.
std::string readFailure(const std::filesystem::path& path) {
    // The read runs on its own thread, so an open that blocks does not stall the test thread while
    // the wait below is timed.
    auto reading = std::async(std::launch::async, [&]() -> std::string {
        try {
            readTextFile(path);
            return "read";
        } catch (const FileError& error) {
            return error.what();
        }
    });
    // Ten seconds is far longer than a refusal should take; past that, the read is taken to be
    // stuck in open.
    if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Opening the write end without blocking lets a reader that is stuck opening the pipe
        // proceed; if no reader is waiting, this open fails and nothing happens.
        int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
        // The prefix makes the expectation fail visibly while still reporting what the read ended
        // with.
        return "blocked: " + reading.get();
    }
    return reading.get();
}

} // namespace

TEST(FileIO, ReadsBytesAndText) {
    ScratchFolder scratch;
    // The bytes C3 A9 form one two-byte UTF-8 character, so both readers return the content
    // unchanged.
    auto path = scratch.write("text", "h\xC3\xA9llo");
    EXPECT_EQ(readFile(path), "h\xC3\xA9llo");
    EXPECT_EQ(readTextFile(path), "h\xC3\xA9llo");
}

TEST(FileIO, MissingFileAndNonUTF8TextAreFileErrors) {
    ScratchFolder scratch;
    try {
        // Neither the folder nor the file exists, so the error code is ENOENT and the reason is
        // the system's text for that code.
        readFile(scratch / "missing" / "file.xml");
        FAIL();
    } catch (const FileError& error) {
        EXPECT_EQ(error.code(), ENOENT);
        EXPECT_EQ(error.reason(), std::strerror(ENOENT));
    }
    // A lone E9 byte is not valid UTF-8: readFile returns it as it is, and readTextFile refuses
    // it.
    auto path = scratch.write("latin1", "caf\xE9");
    EXPECT_EQ(readFile(path), "caf\xE9");
    EXPECT_THROW(readTextFile(path), FileError);
}

TEST(FileIO, OnlyRegularFilesAreReadAndAnythingElseIsRefusedAtOnce) {
    ScratchFolder scratch;
    auto fifo = scratch / "pipe.xml";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto folder = scratch / "folder.xml";
    std::filesystem::create_directory(folder);
    auto socketPath = scratch / "socket.xml";
    // Binding a Unix socket leaves a socket file at the path; the listening descriptor stays open
    // until the loop has run.
    int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copying one byte short of the buffer keeps sun_path terminated, because address was
    // zero-filled.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    auto linkToPipe = scratch / "link.xml";
    // The expected message for this link names a pipe, so the file's kind is taken from what the
    // link resolves to.
    std::filesystem::create_symlink(fifo, linkToPipe);

    struct Case {
        std::filesystem::path path;
        std::string reason;
    };
    for (const auto& [path, reason] : std::vector<Case>{
             {fifo, "it is a named pipe, not a regular file"},
             {linkToPipe, "it is a named pipe, not a regular file"},
             {"/dev/null", "it is a device, not a regular file"},
             {folder, "it is a folder, not a file"},
             {socketPath, "it is a socket, not a regular file"},
         }) {
        // The message is the quoted path, then "couldn't be read: ", then a reason that names the
        // kind of file found.
        EXPECT_EQ(readFailure(path), "The file \"" + path.string() + "\" couldn't be read: " + reason);
    }
    ::close(listening);
}

TEST(FileIO, AtomicWriteReplacesWholeFileAndLeavesNoTemporary) {
    ScratchFolder scratch;
    auto folder = scratch / "nested";
    auto path = folder / "settings.json";
    // The nested folder does not exist yet, and the write creates it.
    writeFileAtomically(path, "first, longer content");
    // The shorter second content must leave no tail of the first.
    writeFileAtomically(path, "second");
    EXPECT_EQ(readFile(path), "second");
    EXPECT_EQ(entriesIn(folder), 1u);

    // A folder in the way of the file: nothing is written and the error names writing.
    try {
        // The target is the folder itself, which a file cannot replace.
        writeFileAtomically(folder, "x");
        FAIL();
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("couldn't be written"), std::string::npos);
    }
    // The folder's contents are unchanged by the failed write.
    EXPECT_EQ(entriesIn(folder), 1u);

    // A named pipe stays what it is.
    auto fifo = scratch / "pipe.xml";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Writing to a pipe fails instead of swapping the pipe for a regular file.
    EXPECT_THROW(writeFileAtomically(fifo, "x"), FileError);
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    // The two entries are the nested folder and the pipe, so no temporary was left in the scratch
    // folder either.
    EXPECT_EQ(entriesIn(scratch.path()), 2u);
}

TEST(FileIO, AtomicWriteKeepsThePermissionsOfTheFileItReplaces) {
    ScratchFolder scratch;
    auto path = scratch / "private.zvp";
    using std::filesystem::perms;
    // A newly made file is expected to come out as 0644.
    writeFileAtomically(path, "new");
    EXPECT_EQ(permissionsOf(path), perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
    // After narrowing to 0600, the next write has to carry this mode over to the new file rather
    // than use the default.
    std::filesystem::permissions(path, perms::owner_read | perms::owner_write);
    writeFileAtomically(path, "replaced");
    EXPECT_EQ(readFile(path), "replaced");
    EXPECT_EQ(permissionsOf(path), perms::owner_read | perms::owner_write);
}

TEST(FileIO, AtomicWriteKeepsTheOwnerOfTheFileItReplacesWhereTheSystemAllows) {
    // Only root may give a file to another user, so the test is skipped for anyone else.
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser may give a file to someone else";
    ScratchFolder scratch;
    auto path = scratch.write("shared.xml", "<old/>");
    // These ids differ from root's own, so matching them after the write shows that ownership was
    // carried over.
    ASSERT_EQ(::chown(path.c_str(), 4242, 4343), 0);
    writeFileAtomically(path, "<new/>");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4242u);
    EXPECT_EQ(info.st_gid, 4343u);
    EXPECT_EQ(readFile(path), "<new/>");
}

TEST(FileIO, AtomicWriteThroughASymbolicLinkReplacesTheLinkedFileAndKeepsTheLink) {
    ScratchFolder scratch;
    using std::filesystem::perms;
    auto target = scratch.write("real/document.xml", "<old/>");
    // 0640 differs from the mode a new file gets, so a target that lost its mode would show.
    std::filesystem::permissions(target, perms::owner_read | perms::owner_write | perms::group_read);
    std::filesystem::create_directories(scratch / "links" / "deeper");
    auto absolute = scratch / "links" / "absolute.xml";
    std::filesystem::create_symlink(target, absolute);
    auto relative = scratch / "links" / "relative.xml";
    // A relative link target resolves against the link's own folder, not the working directory.
    std::filesystem::create_symlink("../real/document.xml", relative);
    // A link to a link, relative to its own folder.
    auto chained = scratch / "links" / "deeper" / "chained.xml";
    std::filesystem::create_symlink("../relative.xml", chained);

    // Each write follows the chain of links to the real file, replaces that file and leaves the
    // link itself in place.
    for (const auto& link : {absolute, relative, chained}) {
        std::string content = "<new from=\"" + link.filename().string() + "\"/>";
        writeFileAtomically(link, content);
        EXPECT_TRUE(std::filesystem::is_symlink(link)) << link;
        EXPECT_EQ(readFile(target), content) << link;
        EXPECT_EQ(permissionsOf(target), perms::owner_read | perms::owner_write | perms::group_read) << link;
    }
    EXPECT_EQ(std::filesystem::read_symlink(relative), "../real/document.xml");
    EXPECT_EQ(entriesIn(scratch / "real"), 1u); // no temporary file left beside the target
    // The three entries are the two links and the deeper folder, and none of them was replaced by
    // a regular file.
    EXPECT_EQ(entriesIn(scratch / "links"), 3u);

    // A link whose file is not there yet: the file is made where the link points.
    auto dangling = scratch / "links" / "new.xml";
    // This link resolves to a path that does not exist yet.
    std::filesystem::create_symlink("../real/new.xml", dangling);
    writeFileAtomically(dangling, "<made/>");
    EXPECT_TRUE(std::filesystem::is_symlink(dangling));
    EXPECT_EQ(readFile(scratch / "real" / "new.xml"), "<made/>");

    // A loop of links is an error, not a hang.
    std::filesystem::create_symlink("loop-b", scratch / "loop-a");
    std::filesystem::create_symlink("loop-a", scratch / "loop-b");
    // The two links point at each other, so resolving never reaches a file and has to stop with an
    // error.
    EXPECT_THROW(writeFileAtomically(scratch / "loop-a", "x"), FileError);
}

TEST(FileIO, AWriteThatFailsAfterTheTemporaryFileIsWrittenLeavesTheOldFileWhole) {
    ScratchFolder scratch;
    auto path = scratch / "document.xml";
    writeFileAtomically(path, "<old/>");

    std::string temporaryContent;
    // This is the replace step handed to the writer; it records the temporary file's content and
    // then fails with EIO.
    auto failingReplace = [&](const std::filesystem::path& temporary, const std::filesystem::path& target) {
        // The temporary file is expected in the target's own folder.
        EXPECT_EQ(temporary.parent_path(), target.parent_path());
        temporaryContent = readFile(temporary);
        throw FileError(target, EIO, "disk gone", FileError::Access::write);
    };
    EXPECT_THROW(writeFileAtomically(path, "<new/>", failingReplace), FileError);
    EXPECT_EQ(temporaryContent, "<new/>");
    EXPECT_EQ(readFile(path), "<old/>");
    // The single entry left is the old file, so the failed replace also removed its temporary.
    EXPECT_EQ(entriesIn(scratch.path()), 1u);
}
