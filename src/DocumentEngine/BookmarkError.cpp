/*
 * Builds each kind of bookmark error with its description for the user, filling the id for errors
 * about a stored entry and the path for errors about a place, and leaving the other empty.
 */
#include "DocumentEngine/BookmarkError.h"

#include "Platform/Paths.h"
#include "Platform/UTF8.h"

namespace DocumentEngine {

namespace {

// Descriptions are shown to the user; a place's name need not be UTF-8.
std::string shown(std::string_view description) { return Platform::UTF8::repaired(description); }

} // namespace

// The last path component need not be UTF-8, so the description is repaired. For a failure on
// /a/b.xsd it reads "Failed to create bookmark for b.xsd: " followed by the underlying what().
BookmarkError BookmarkError::bookmarkCreationFailed(const std::filesystem::path& url,
                                                    const std::exception& underlying) {
    return {Kind::bookmarkCreationFailed, "", url,
            shown("Failed to create bookmark for " + Platform::lastPathComponent(url) + ": " + underlying.what())};
}

BookmarkError BookmarkError::bookmarkResolutionFailed(std::string id, const std::exception& underlying) {
    // The description is built before the id is moved into the error, so it still reads the id.
    std::string description = "Failed to resolve bookmark " + id + ": " + underlying.what();
    return {Kind::bookmarkResolutionFailed, std::move(id), {}, std::move(description)};
}

BookmarkError BookmarkError::bookmarkStale(std::string id) {
    std::string description = "Bookmark " + id + " is stale and must be re-created";
    return {Kind::bookmarkStale, std::move(id), {}, std::move(description)};
}

// Only the place's last component is named, as for a failed creation, and it is repaired the same
// way.
BookmarkError BookmarkError::accessDenied(const std::filesystem::path& url) {
    return {Kind::accessDenied, "", url, shown("Access denied to " + Platform::lastPathComponent(url))};
}

BookmarkError BookmarkError::notFound(std::string id) {
    std::string description = "Bookmark " + id + " not found";
    return {Kind::notFound, std::move(id), {}, std::move(description)};
}

} // namespace DocumentEngine
