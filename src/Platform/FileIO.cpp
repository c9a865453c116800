#include "Platform/FileIO.h"

#include "Platform/UTF8.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

FileError::FileError(std::filesystem::path path, int code, const std::string& reason)
    : std::runtime_error("The file \"" + path.string() + "\" couldn't be read: " + reason), path_(std::move(path)),
      code_(code) {}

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

} // namespace Platform
