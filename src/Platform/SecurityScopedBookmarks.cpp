/*
 * Turns a path into bookmark data and back: the data is the path's standardized spelling. Starting
 * access checks read permission and then counts the place as granted in the sandbox.
 */
#include "Platform/SecurityScopedBookmarks.h"

#include "Platform/FileIO.h"
#include "Platform/Paths.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace Platform {

std::string SecurityScopedBookmarks::bookmarkData(const std::filesystem::path& url) {
    std::filesystem::path place = standardizedPath(url);
    std::error_code error;
    if (!std::filesystem::exists(place, error)) {
        // exists reports false with no error for a missing path, so ENOENT supplies the code.
        int code = error ? error.value() : ENOENT;
        throw FileError(place, code, std::strerror(code));
    }
    return place.string();
}

SecurityScopedBookmarks::Resolution SecurityScopedBookmarks::resolve(std::string_view data) {
    std::filesystem::path place(data);
    if (data.find('\0') != std::string_view::npos || !place.is_absolute())
        throw std::invalid_argument("The bookmark data does not name a file.");
    std::error_code error;
    // Stale whenever exists returns false, which includes the case where it fails with an error.
    return {place, !std::filesystem::exists(place, error)};
}

bool SecurityScopedBookmarks::startAccessing(const std::filesystem::path& url) {
    // A place the user cannot read returns false and leaves the sandbox unchanged.
    if (::access(url.c_str(), R_OK) != 0) return false;
    sandbox_.startAccessing(url);
    return true;
}

void SecurityScopedBookmarks::stopAccessing(const std::filesystem::path& url) { sandbox_.stopAccessing(url); }

} // namespace Platform
