#pragma once

#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

namespace App {

// Why a project could not be found, reopened or given its file.
class ProjectError : public std::exception {
public:
    enum class Kind { noZVPFileFound, noBookmarkFound, invalidProjectName };

    // The folder holds no project file.
    static ProjectError noZVPFileFound(const std::filesystem::path& folder);
    // No project folder is remembered from an earlier run.
    static ProjectError noBookmarkFound();
    // The project's name cannot name its file inside the project folder.
    static ProjectError invalidProjectName(std::string_view name);

    // Whether `name` followed by ".zvp" names a file directly inside a folder: not
    // empty, no path separator, no "..", no NUL, and no leading dot (which would hide
    // the file).
    static bool isValidProjectName(std::string_view name);

    Kind kind() const { return kind_; }
    // The folder of noZVPFileFound.
    const std::filesystem::path& folder() const { return folder_; }

    const std::string& description() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

private:
    ProjectError(Kind kind, std::filesystem::path folder, std::string description)
        : kind_(kind), folder_(std::move(folder)), description_(std::move(description)) {}

    Kind kind_;
    std::filesystem::path folder_;
    std::string description_;
};

} // namespace App
