#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Platform {

// A file that could not be read or written. `code` is the errno of the failing
// call, or 0 when the bytes themselves were the problem (text that is not UTF-8).
class FileError : public std::runtime_error {
public:
    enum class Access { read, write };
    FileError(std::filesystem::path path, int code, const std::string& reason, Access access = Access::read);
    const std::filesystem::path& path() const { return path_; }
    int code() const { return code_; }
    // Why, without the file's name: "No such file or directory", "it is a named pipe,
    // not a regular file", "the sandbox does not allow reading it".
    const std::string& reason() const { return reason_; }

private:
    std::filesystem::path path_;
    int code_;
    std::string reason_;
};

// Whether a regular file, or a link to one, is at the path; a path that cannot be
// looked at has none.
bool isRegularFile(const std::filesystem::path& path);

// A descriptor of the regular file at the path (links followed), open for reading;
// the caller closes it. Anything else fails at once with a FileError that says what
// it is: a folder (EISDIR), a named pipe, a device or a socket (EINVAL). The open
// never waits, so a named pipe without a writer cannot block the caller.
int openRegularFileForReading(const std::filesystem::path& path);

// The whole file's bytes; regular files only, as openRegularFileForReading.
std::string readFile(const std::filesystem::path& path);
// The whole file as UTF-8 text; other bytes are a FileError.
std::string readTextFile(const std::filesystem::path& path);

// Replaces the file's content in one step: the bytes go to a temporary file in the
// same folder, which is synced and then renamed over the file, so a reader sees the
// old or the new content and never a part. Missing parent folders are created. A
// replaced file keeps its permission bits and, where the system allows, its owner
// and group; a new one gets 0644.
//
// A path that is a symbolic link is written through it: the file the link leads to
// is replaced (in its own folder) and the link stays a link. Only a regular file, or
// nothing, may be at the end of the links.
//
// `replace` is the last step, moving the finished temporary file over the target
// (the file at the end of the links); empty means rename(2). Whatever it throws is
// passed on after the temporary file is removed, with the target as it was.
using ReplaceStep = std::function<void(const std::filesystem::path& temporary, const std::filesystem::path& target)>;
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, const ReplaceStep& replace = {});

} // namespace Platform
