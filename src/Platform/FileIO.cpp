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
      path_(std::move(path)), code_(code), reason_(reason) {}

namespace {

// What stands at a path that is not a regular file, for the user.
FileError notARegularFile(const std::filesystem::path& path, mode_t mode, FileError::Access access) {
    if (S_ISDIR(mode)) return FileError(path, EISDIR, "it is a folder, not a file", access);
    const char* kind = S_ISFIFO(mode)                   ? "a named pipe"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                       : S_ISSOCK(mode)                 ? "a socket"
                                                        : "something else";
    return FileError(path, EINVAL, std::string("it is ") + kind + ", not a regular file", access);
}

FileError systemError(const std::filesystem::path& path, int code,
                      FileError::Access access = FileError::Access::read) {
    return FileError(path, code, std::strerror(code), access);
}

// Where a save through `path` lands: the path itself, or the end of its chain of
// symbolic links. Links are followed the way the system follows them, relative
// targets from the link's own folder, and nothing is standardized on the way, since
// ".." after a linked folder leads somewhere a lexical rule would not.
std::filesystem::path saveTarget(const std::filesystem::path& path) {
    std::filesystem::path place = path;
    for (int hops = 0;; ++hops) {
        struct stat info {};
        if (::lstat(place.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return place;
        if (hops == 40) throw systemError(path, ELOOP, FileError::Access::write);
        std::error_code error;
        std::filesystem::path target = std::filesystem::read_symlink(place, error);
        if (error) throw systemError(path, error.value(), FileError::Access::write);
        place = target.is_absolute() ? target : place.parent_path() / target;
    }
}

} // namespace

bool isRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

int openRegularFileForReading(const std::filesystem::path& path) {
    // Looked at before opening, so a device is never opened at all (opening some
    // has effects of its own); looked at again through the descriptor, since the
    // path may have changed in between. O_NONBLOCK keeps a named pipe put there
    // meanwhile from blocking the open.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) throw systemError(path, errno);
    if (!S_ISREG(info.st_mode)) throw notARegularFile(path, info.st_mode, FileError::Access::read);
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw systemError(path, errno);
    if (::fstat(fd, &info) != 0) {
        int error = errno;
        ::close(fd);
        throw systemError(path, error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        throw notARegularFile(path, info.st_mode, FileError::Access::read);
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::string readFile(const std::filesystem::path& path) {
    int fd = openRegularFileForReading(path);
    std::string bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            int error = errno;
            ::close(fd);
            throw systemError(path, error);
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
    const std::filesystem::path target = saveTarget(path);
    auto fail = [&](int error) { throw systemError(target, error, FileError::Access::write); };
    struct stat existing {};
    bool replacing = ::stat(target.c_str(), &existing) == 0;
    if (replacing && !S_ISREG(existing.st_mode))
        throw notARegularFile(target, existing.st_mode, FileError::Access::write);

    std::error_code folderError;
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), folderError);
    if (folderError) fail(folderError.value());

    std::string temporary = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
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
    // mkstemp makes the file private and ours. A file being replaced keeps its own
    // owner where we may give it (else at least its group) and its own permissions,
    // so saving never makes a private file readable to others; a new one is as
    // readable as any other. The owner goes first: changing it can clear set-id bits.
    if (replacing && (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())) {
        if (::fchown(fd, existing.st_uid, existing.st_gid) != 0 &&
            ::fchown(fd, static_cast<uid_t>(-1), existing.st_gid) != 0) {
            // Neither may be given: the new content is ours, as a new file would be.
        }
    }
    mode_t mode = replacing ? existing.st_mode & 07777 : 0644;
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) abandon(errno);
    if (::close(fd) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        fail(error);
    }
    if (replace) {
        try {
            replace(temporary, target);
        } catch (...) {
            ::unlink(temporary.c_str());
            throw;
        }
    } else if (::rename(temporary.c_str(), target.c_str()) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        fail(error);
    }
}

} // namespace Platform
