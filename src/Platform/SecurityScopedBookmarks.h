#pragma once

#include "Platform/Sandbox.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace Platform {

// Security-scoped bookmarks as this program keeps them: a bookmark's data is the
// standardized path of the folder (or file) it names, and starting access grants
// that place through the Sandbox until access is stopped. Data is stale when the
// place no longer exists.
//
// The operations are virtual so that a test can stand in for the system's answers
// (stale data, a refused start).
class SecurityScopedBookmarks {
public:
    struct Resolution {
        std::filesystem::path url;
        bool isStale = false;
    };

    explicit SecurityScopedBookmarks(Sandbox& sandbox = Sandbox::shared()) : sandbox_(sandbox) {}
    virtual ~SecurityScopedBookmarks() = default;

    // Data for an existing folder or file; a FileError when there is none.
    virtual std::string bookmarkData(const std::filesystem::path& url);
    // The place the data names; std::invalid_argument when the data is not an
    // absolute path.
    virtual Resolution resolve(std::string_view data);
    // Whether access was granted: the place exists and the user may read it. Each
    // granted start must be balanced by one stop.
    virtual bool startAccessing(const std::filesystem::path& url);
    virtual void stopAccessing(const std::filesystem::path& url);

private:
    Sandbox& sandbox_;
};

} // namespace Platform
