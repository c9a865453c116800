/*
 * Builds each kind of project error with its message text, and checks whether a name can serve as
 * a project file's name.
 */
#include "App/State/ProjectError.h"

#include "Platform/Paths.h"

namespace App {

ProjectError ProjectError::noZVPFileFound(const std::filesystem::path& folder) {
    return ProjectError(Kind::noZVPFileFound, folder,
                        "No .zvp project file found in \"" + Platform::lastPathComponent(folder) + "\"");
}

ProjectError ProjectError::noBookmarkFound() {
    return ProjectError(Kind::noBookmarkFound, {},
                        "No saved project bookmark found. Please open the project folder manually.");
}

ProjectError ProjectError::invalidProjectName(std::string_view name) {
    std::string shown;
    // A NUL would cut the message short wherever it is read as a C string, as what() hands it out,
    // so each NUL is written as a backslash followed by 0 instead.
    for (char c : name) {
        if (c == '\0') shown += "\\0";
        else shown.push_back(c);
    }
    return ProjectError(Kind::invalidProjectName, {},
                        "The name \"" + shown +
                            "\" cannot be used for a project file. A project name must not be empty, contain \"/\", "
                            "\"..\" or a NUL character, or begin with \".\".");
}

// Each rule rejects on its own: "a..b" fails for its ".." although it holds no separator.
bool ProjectError::isValidProjectName(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos && name.find("..") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos && !name.starts_with('.');
}

} // namespace App
