#include "Platform/FileIO.h"

#include "Platform/UTF8.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

FileError::FileError(std::filesystem::path path, int code, const std::string& reason, Access access)
    : std::runtime_error("The file \"" + path.string() + "\" couldn't be " +
                         (access == Access::read ? "read: " : "written: ") + reason),
      path_(std::move(path)), code_(code) {}

bool isRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::string readFile(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        int error = errno;
        throw FileError(path, error, std::strerror(error));
    }
    std::string bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        throw FileError(path, EISDIR, std::strerror(EISDIR));
    }
    if (info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            int error = errno;
            ::close(fd);
            throw FileError(path, error, std::strerror(error));
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

std::string readTextFile(const std::filesystem::path& path) {
    std::string bytes = readFile(path);
    if (!UTF8::isValid(bytes)) throw FileError(path, 0, "the text is not valid UTF-8");
    return bytes;
}

void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, const ReplaceStep& replace) {
    auto fail = [&](int error) { throw FileError(path, error, std::strerror(error), FileError::Access::write); };
    std::error_code folderError;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), folderError);
    if (folderError) fail(folderError.value());

    std::string temporary = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) fail(errno);
    auto abandon = [&](int error) {
        ::close(fd);
        ::unlink(temporary.c_str());
        fail(error);
    };
    std::size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            abandon(errno);
        }
        written += static_cast<std::size_t>(n);
    }
    // mkstemp makes the file private. A file being replaced keeps its own permissions,
    // so saving never makes a private file readable to others; a new one is as
    // readable as any other.
    struct stat existing {};
    mode_t mode = ::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) ? existing.st_mode & 07777 : 0644;
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) abandon(errno);
    if (::close(fd) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        fail(error);
    }
    if (replace) {
        try {
            replace(temporary, path);
        } catch (...) {
            ::unlink(temporary.c_str());
            throw;
        }
    } else if (::rename(temporary.c_str(), path.c_str()) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        fail(error);
    }
}

} // namespace Platform
