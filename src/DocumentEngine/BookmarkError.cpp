#include "DocumentEngine/BookmarkError.h"

#include "Platform/Paths.h"

namespace DocumentEngine {

BookmarkError BookmarkError::bookmarkCreationFailed(const std::filesystem::path& url,
                                                    const std::exception& underlying) {
    return {Kind::bookmarkCreationFailed, "", url,
            "Failed to create bookmark for " + Platform::lastPathComponent(url) + ": " + underlying.what()};
}

BookmarkError BookmarkError::bookmarkResolutionFailed(std::string id, const std::exception& underlying) {
    std::string description = "Failed to resolve bookmark " + id + ": " + underlying.what();
    return {Kind::bookmarkResolutionFailed, std::move(id), {}, std::move(description)};
}

BookmarkError BookmarkError::bookmarkStale(std::string id) {
    std::string description = "Bookmark " + id + " is stale and must be re-created";
    return {Kind::bookmarkStale, std::move(id), {}, std::move(description)};
}

BookmarkError BookmarkError::accessDenied(const std::filesystem::path& url) {
    return {Kind::accessDenied, "", url, "Access denied to " + Platform::lastPathComponent(url)};
}

BookmarkError BookmarkError::notFound(std::string id) {
    std::string description = "Bookmark " + id + " not found";
    return {Kind::notFound, std::move(id), {}, std::move(description)};
}

} // namespace DocumentEngine
