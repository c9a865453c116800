/*
 * Reads a referenced file whole, refusing it with EFBIG once it exceeds a byte limit. The file is
 * opened by openRegularFileForReading and held by a FileDescriptor that closes it on every exit,
 * throws included. Its size is checked from fstat before reading, and again after each chunk.
 */
#include "Platform/ReferencedFile.h"

#include "Platform/FileIO.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { ::close(fd_); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

std::string sizeText(std::uint64_t bytes) {
    // 256 << 20 gives "256 MB"; a limit that is not a whole number of megabytes is given in bytes.
    if (bytes % (std::uint64_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    return std::to_string(bytes) + " bytes";
}

FileError systemError(const std::filesystem::path& path, int code) { return FileError(path, code, std::strerror(code)); }

} // namespace

std::string readReferencedFile(const std::filesystem::path& path, std::uint64_t limit) {
    FileDescriptor file(openRegularFileForReading(path));
    auto tooLarge = [&] { return FileError(path, EFBIG, "it is larger than " + sizeText(limit)); };
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) throw systemError(path, errno);
    // Refused before a byte is read: a sparse file of gigabytes costs nothing to make.
    if (static_cast<std::uint64_t>(info.st_size) > limit) throw tooLarge();

    std::string bytes;
    // The size from fstat only reserves memory; the loop reads until end of file whatever it turns
    // out to be.
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n < 0) {
            // A read interrupted by a signal is retried rather than reported.
            if (errno == EINTR) continue;
            throw systemError(path, errno);
        }
        if (n == 0) break;
        // The file may have grown since it was looked at.
        if (bytes.size() + static_cast<std::size_t>(n) > limit) throw tooLarge();
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

} // namespace Platform
