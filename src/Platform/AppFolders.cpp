/*
 * Works out the program's folders from the XDG environment variables, the home folder and the
 * system temporary folder, and makes the temporary one private to this user.
 */
#include "Platform/AppFolders.h"

#include <cstdlib>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

constexpr const char* folderName = "XMLVimbo";

std::filesystem::path home() {
    // An empty HOME counts as unset; then the password database is asked, and the root folder is
    // the last resort.
    if (const char* value = std::getenv("HOME"); value && *value) return value;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/";
}

std::filesystem::path base(const char* variable, const std::filesystem::path& fallbackBelowHome) {
    // Only an absolute value is taken; with XDG_CONFIG_HOME=cfg, for example, config() falls back
    // to ~/.config.
    if (const char* value = std::getenv(variable); value && *value == '/') return value;
    return home() / fallbackBelowHome;
}

} // namespace

std::filesystem::path AppFolders::config() { return base("XDG_CONFIG_HOME", ".config") / folderName; }
std::filesystem::path AppFolders::data() { return base("XDG_DATA_HOME", ".local/share") / folderName; }
std::filesystem::path AppFolders::cache() { return base("XDG_CACHE_HOME", ".cache") / folderName; }

std::filesystem::path AppFolders::privateFolder(const std::filesystem::path& shared, const std::string& name) {
    const std::filesystem::path preferred = shared / name;
    ::mkdir(preferred.c_str(), 0700); // fails harmlessly when something is there already
    struct stat info {};
    // lstat rather than stat, so a symbolic link at the name is refused and not followed; the
    // folder must also belong to this user and have no group or other permission bits.
    if (::lstat(preferred.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
        (info.st_mode & 077) == 0)
        return preferred;
    std::string pattern = (shared / (name + "-XXXXXX")).string();
    // mkdtemp replaces the six X characters in place, so the pattern string becomes the created
    // folder's path.
    if (::mkdtemp(pattern.data())) return pattern;
    return preferred; // nothing can be created there at all; writes will fail and say so
}

std::filesystem::path AppFolders::temporary() {
    // Computed once by the static initialization, so every call in the process gets the same path,
    // even when it is the randomly named fallback.
    static const std::filesystem::path folder =
        privateFolder(std::filesystem::temp_directory_path(), std::string(folderName) + "-" + std::to_string(getuid()));
    return folder;
}

} // namespace Platform
