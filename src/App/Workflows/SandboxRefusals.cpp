/*
 * Sorts the failed accesses of a validation or transformation into those the sandbox refused,
 * thins them to one file per folder, and words the finding each one gets. The three functions run
 * in that order, each taking the previous one's result.
 */
#include "App/Workflows/SandboxRefusals.h"

#include "DocumentEngine/BookmarkManager.h"

#include "Platform/FileURL.h"
#include "Platform/Paths.h"
#include "Platform/Sandbox.h"

#include <algorithm>
#include <set>

namespace App {

using Path = std::filesystem::path;

std::vector<std::string> sandboxRefusals(const std::vector<std::string>& failedAccesses,
                                         const DocumentEngine::BookmarkManager& bookmarks,
                                         const Platform::Sandbox& sandbox) {
    // Folders are standardized once here, so each refused path is compared in the same form.
    std::vector<Path> granted;
    for (const auto& [id, folder] : bookmarks.activeAccesses()) granted.push_back(Platform::standardizedPath(folder));
    std::vector<std::string> refused;
    for (const auto& url : failedAccesses) {
        auto path = Platform::filePath(url);
        // The /etc/ test runs on the path as given, before standardizing.
        if (!path || path->string().starts_with("/etc/")) continue;
        Path standardized = Platform::standardizedPath(*path);
        if (std::any_of(granted.begin(), granted.end(),
                        [&](const Path& folder) { return Platform::folderContains(folder, standardized); }))
            continue;
        if (sandbox.canRead(standardized)) continue;
        refused.push_back(url);
    }
    return refused;
}

std::vector<Path> firstRefusedFilePerFolder(const std::vector<std::string>& refusedURLs) {
    std::vector<Path> files;
    std::set<Path> folders;
    for (const auto& url : refusedURLs) {
        auto path = Platform::filePath(url);
        // insert reports false for a folder already seen, so /p/a.xsd then /p/b.xsd keeps only
        // /p/a.xsd.
        if (path && folders.insert(path->parent_path()).second) files.push_back(*path);
    }
    return files;
}

std::string sandboxRefusalMessage(const Path& file) {
    return "Sandbox: cannot access \"" + Platform::lastPathComponent(file) + "\". Grant access to the containing folder.";
}

} // namespace App
