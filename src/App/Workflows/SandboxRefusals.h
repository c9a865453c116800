#pragma once

// The failed accesses of a validation or transformation that the sandbox refused, and
// what their findings say: both report them alike, with one finding per folder that
// offers to grant it.

#include <filesystem>
#include <string>
#include <vector>

namespace DocumentEngine {
class BookmarkManager;
}
namespace Platform {
class Sandbox;
}

namespace App {

// The failed accesses (URLs) that the sandbox refused, in their order: local files
// outside /etc/, outside every folder whose access runs (by whole path components: a
// folder /p/doc grants nothing in /p/docs) and outside what the sandbox grants. A file
// the sandbox lets the program read failed for a reason of its own (it is missing, or
// no regular file), which no grant would mend.
std::vector<std::string> sandboxRefusals(const std::vector<std::string>& failedAccesses,
                                         const DocumentEngine::BookmarkManager& bookmarks,
                                         const Platform::Sandbox& sandbox);

// The first refused file of each folder, the folders in the order of their first
// files; URLs that name no local file are passed over.
std::vector<std::filesystem::path> firstRefusedFilePerFolder(const std::vector<std::string>& refusedURLs);

// What the finding for a refused file says.
std::string sandboxRefusalMessage(const std::filesystem::path& file);

} // namespace App
