#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace Platform {

// Where the program's own data lives: "share/xml-vimbo" beside the prefix the
// executable runs from (an installed program, or a program of the build tree, whose
// resources are laid out the same way), else the resource folder of the build tree
// this code was built in (tests run from deeper folders).
class ResourceLocator {
public:
    static std::filesystem::path resourceFolder();
    // The file "name.extension" in `subfolder` of the resource folder, if it exists.
    static std::optional<std::filesystem::path> find(std::string_view name, std::string_view extension,
                                                     std::string_view subfolder = {});
};

} // namespace Platform
