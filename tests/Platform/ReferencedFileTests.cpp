/*
 * Tests readReferencedFile, which reads a regular file, or a link to one, up to a size bound.
 * Refusals are FileError codes: EFBIG past the bound, ENOENT for a missing file, EISDIR for a
 * folder and EINVAL for pipes and devices. The tests also check that reads through Sandbox give
 * the same refusals, and that the shared sandbox admits the system's XML catalog data but not
 * other system files.
 */
#include "Platform/FileIO.h"
#include "Platform/ReferencedFile.h"
#include "Platform/Sandbox.h"

#include "Support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Platform;

namespace {

// The error code a read ends with; 0 when it succeeds.
int failureCode(const std::function<void()>& read) {
    try {
        read();
    } catch (const FileError& error) {
        // Only a FileError is turned into its code; any other exception passes through to the
        // test.
        return error.code();
    }
    return 0;
}

} // namespace

TEST(ReferencedFile, ReadsRegularFilesAndLinksToThemUpToTheBound) {
    vimbo_test::ScratchFolder folder;
    auto file = folder.write("data.xml", "<a>12345</a>");
    std::filesystem::create_symlink(file, folder / "link.xml");
    EXPECT_EQ(readReferencedFile(file), "<a>12345</a>");
    EXPECT_EQ(readReferencedFile(folder / "link.xml"), "<a>12345</a>");
    // The bound is inclusive: 12 bytes are read at a bound of 12 and refused at 11.
    EXPECT_EQ(readReferencedFile(file, 12), "<a>12345</a>"); // exactly at the bound
    EXPECT_EQ(failureCode([&] { readReferencedFile(file, 11); }), EFBIG);
    EXPECT_EQ(failureCode([&] { readReferencedFile(folder / "missing.xml"); }), ENOENT);
    EXPECT_EQ(failureCode([&] { readReferencedFile(folder.path()); }), EISDIR);
}

TEST(ReferencedFile, AFIFOIsRefusedWithoutWaitingForAWriter) {
    vimbo_test::ScratchFolder folder;
    auto fifo = folder / "entity.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A blocking open would wait here for good: no process ever writes to it.
    EXPECT_EQ(failureCode([&] { readReferencedFile(fifo); }), EINVAL);
    // A character device is refused the same way as a pipe, so a source without end is never read.
    EXPECT_EQ(failureCode([&] { readReferencedFile("/dev/zero"); }), EINVAL);
}

TEST(ReferencedFile, AHugeSparseFileIsRefusedWithoutReadingIt) {
    vimbo_test::ScratchFolder folder;
    auto huge = folder / "huge.xml";
    int fd = ::open(huge.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    // Shifting 8 left by 30 gives 8 GiB of length with no data behind it, so the refusal has to
    // come from the size, checked before any reading.
    ASSERT_EQ(::ftruncate(fd, off_t{8} << 30), 0); // 8 GB of nothing, no disk used
    ::close(fd);
    try {
        readReferencedFile(huge);
        FAIL() << "an 8 GB file was read";
    } catch (const FileError& error) {
        EXPECT_EQ(error.code(), EFBIG);
        // With no bound given, the limit is 256 MB, and the message names it.
        EXPECT_NE(std::string(error.what()).find("larger than 256 MB"), std::string::npos) << error.what();
    }
}

TEST(ReferencedFile, TheSandboxReadsThroughIt) {
    vimbo_test::ScratchFolder folder;
    ASSERT_EQ(::mkfifo((folder / "granted.fifo").c_str(), 0600), 0);
    Sandbox sandbox;
    sandbox.grantFolder(folder.path());
    // Granting the folder does not admit the pipe: the sandbox's read ends with the same EINVAL.
    EXPECT_EQ(failureCode([&] { sandbox.readFile(folder / "granted.fifo"); }), EINVAL);
    // The system's XML catalog and what it names are readable system data.
    EXPECT_TRUE(Sandbox::shared().canRead("/etc/xml/catalog"));
    EXPECT_TRUE(Sandbox::shared().canRead("/usr/share/xml/docbook/schema/dtd/4.5/docbookx.dtd"));
    EXPECT_FALSE(Sandbox::shared().canRead("/etc/passwd"));
}
