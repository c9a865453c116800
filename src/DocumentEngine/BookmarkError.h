#pragma once

#include <exception>
#include <filesystem>
#include <string>

namespace DocumentEngine {

// Why a bookmark could not be made or used. Errors about a stored entry name its
// id; errors about a place name the place's last path component.
class BookmarkError : public std::exception {
public:
    enum class Kind { bookmarkCreationFailed, bookmarkResolutionFailed, bookmarkStale, accessDenied, notFound };

    static BookmarkError bookmarkCreationFailed(const std::filesystem::path& url, const std::exception& underlying);
    static BookmarkError bookmarkResolutionFailed(std::string id, const std::exception& underlying);
    static BookmarkError bookmarkStale(std::string id);
    static BookmarkError accessDenied(const std::filesystem::path& url);
    static BookmarkError notFound(std::string id);

    Kind kind() const { return kind_; }
    // The entry's id; empty for the errors about a place.
    const std::string& id() const { return id_; }
    // The place; empty for the errors about an entry.
    const std::filesystem::path& url() const { return url_; }

    const std::string& description() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

private:
    BookmarkError(Kind kind, std::string id, std::filesystem::path url, std::string description)
        : kind_(kind), id_(std::move(id)), url_(std::move(url)), description_(std::move(description)) {}

    Kind kind_;
    std::string id_;
    std::filesystem::path url_;
    std::string description_;
};

} // namespace DocumentEngine
