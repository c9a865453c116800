#include "Platform/Paths.h"

namespace Platform {

std::filesystem::path standardizedPath(const std::filesystem::path& path) {
    // The empty path is the folder a bare file name lies in (its parent_path), which
    // the working folder stands for here as for any relative path.
    auto standardized = std::filesystem::absolute(path.empty() ? "." : path).lexically_normal();
    if (!standardized.has_filename() && standardized != standardized.root_path())
        standardized = standardized.parent_path();
    return standardized;
}

bool folderContains(const std::filesystem::path& folder, const std::filesystem::path& path) {
    auto outer = standardizedPath(folder);
    auto inner = standardizedPath(path);
    auto o = outer.begin();
    auto i = inner.begin();
    for (; o != outer.end(); ++o, ++i) {
        if (i == inner.end() || *o != *i) return false;
    }
    return true;
}

std::string lastPathComponent(const std::filesystem::path& path) {
    std::filesystem::path trimmed = path;
    while (!trimmed.has_filename() && trimmed.has_relative_path()) trimmed = trimmed.parent_path();
    if (trimmed.has_filename()) return trimmed.filename().string();
    return trimmed.root_directory().string();
}

} // namespace Platform
