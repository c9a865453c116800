#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace Platform {

// A file that could not be read or written. `code` is the errno of the failing
// call, or 0 when the bytes themselves were the problem (text that is not UTF-8).
class FileError : public std::runtime_error {
public:
    FileError(std::filesystem::path path, int code, const std::string& reason);
    const std::filesystem::path& path() const { return path_; }
    int code() const { return code_; }

private:
    std::filesystem::path path_;
    int code_;
};

// The whole file's bytes.
std::string readFile(const std::filesystem::path& path);
// The whole file as UTF-8 text; other bytes are a FileError.
std::string readTextFile(const std::filesystem::path& path);

} // namespace Platform
