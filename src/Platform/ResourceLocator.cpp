/*
 * Finds bundled resource files. The resource folder is resolved once per process: the share folder
 * beside the executable's bin folder when it exists, otherwise the build-time folder.
 */
#include "Platform/ResourceLocator.h"

#include <string>
#include <system_error>

namespace Platform {

std::filesystem::path ResourceLocator::resourceFolder() {
    static const std::filesystem::path folder = [] {
        std::error_code error;
        // Linux only: /proc/self/exe names the running executable. For /usr/bin/app, two
        // parent_path calls give /usr.
        auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
        if (!error) {
            auto besidePrefix = executable.parent_path().parent_path() / "share" / "xml-vimbo";
            if (std::filesystem::is_directory(besidePrefix, error)) return besidePrefix;
        }
        return std::filesystem::path(VIMBO_BUILD_RESOURCE_FOLDER);
    }();
    return folder;
}

std::optional<std::filesystem::path> ResourceLocator::find(std::string_view name, std::string_view extension,
                                                            std::string_view subfolder) {
    auto path = resourceFolder();
    // With name "a", extension "xsd" and subfolder "s", the result is <folder>/s/a.xsd.
    if (!subfolder.empty()) path /= subfolder;
    std::string fileName(name);
    if (!extension.empty()) fileName.append(".").append(extension);
    path /= fileName;
    std::error_code error;
    // Nothing is returned for a missing file, a folder, or any error checking the path.
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    return path;
}

} // namespace Platform
