#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace App {

class AppState;

// The user's XML catalog files, as the Schemas tab adds and removes them. The list is
// the application state's `userCatalogPaths` (read by the catalogs at the next
// launch); the folder that holds a listed catalog is readable at once, through one
// catalog-folder bookmark per folder, until the catalog leaves the list or the
// application quits. Failures of the bookmark store are passed over: the list changes
// all the same.
class CatalogFiles {
public:
    explicit CatalogFiles(AppState& appState) : appState_(appState) {}

    // Appends the file unless it is listed, and makes its folder readable: through the
    // folder's bookmark when there is one, else through a new one.
    void add(const std::filesystem::path& file);
    // Removes every entry of the path. Unless another listed catalog lies in the same
    // folder, the folder's access ends and its bookmarks are deleted.
    void remove(const std::string& path);

    // The ids of the catalog-folder bookmarks that lead to the folder, in stored order.
    // Learning where a bookmark leads starts its access; the first match keeps running,
    // every other access started here is ended again.
    std::vector<std::string> bookmarksOfFolder(const std::filesystem::path& folder);

private:
    AppState& appState_;
};

} // namespace App
