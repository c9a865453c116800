#pragma once

#include <filesystem>
#include <string>

namespace Platform {

// Absolute (against the working folder), with "." and ".." resolved lexically and no
// trailing separator; the empty path is the working folder. Symbolic links are not followed: two spellings of one path
// standardize alike, a link and its target do not.
std::filesystem::path standardizedPath(const std::filesystem::path& path);

// Whether `path` is `folder` or lies below it, compared on whole components of the
// standardized paths: "/p/doc" contains "/p/doc/a" but not "/p/docs".
bool folderContains(const std::filesystem::path& folder, const std::filesystem::path& path);

// The last component, as a file URL names it: "b" for "/a/b" and for "/a/b/", "/" for
// the root. Nothing is standardized.
std::string lastPathComponent(const std::filesystem::path& path);

} // namespace Platform
