#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ProjectEngine {

// Converts between a project's relative paths and file locations (absolute paths).
// Works on standardized paths alone: nothing is looked up on disk and links are not
// followed, so a folder reached under two names gives two answers.
class ProjectURLResolver {
public:
    // `baseURL` is the project folder.
    explicit ProjectURLResolver(const std::filesystem::path& baseURL);
    // The resolver of the folder holding the project file.
    static ProjectURLResolver forProjectFile(const std::filesystem::path& projectFileURL);

    // The project folder, standardized.
    const std::filesystem::path& baseURL() const { return baseURL_; }

    // The project folder with the relative path appended, standardized; a leading "/"
    // does not make the path absolute.
    std::filesystem::path url(std::string_view relativePath) const;

    // The location relative to the project folder, compared on whole components: ""
    // for the folder itself, "docs/a.xml" inside it, "../Shared/x.xsd" beside it. Any
    // absolute location has one; url() of it gives the standardized location back.
    std::string relativePath(const std::filesystem::path& url) const;

private:
    std::filesystem::path baseURL_;
};

} // namespace ProjectEngine
