#include "Platform/AppFolders.h"

#include <cstdlib>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace Platform {

namespace {

constexpr const char* folderName = "XMLVimbo";

std::filesystem::path home() {
    if (const char* value = std::getenv("HOME"); value && *value) return value;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/";
}

std::filesystem::path base(const char* variable, const std::filesystem::path& fallbackBelowHome) {
    if (const char* value = std::getenv(variable); value && *value == '/') return value;
    return home() / fallbackBelowHome;
}

} // namespace

std::filesystem::path AppFolders::config() { return base("XDG_CONFIG_HOME", ".config") / folderName; }
std::filesystem::path AppFolders::data() { return base("XDG_DATA_HOME", ".local/share") / folderName; }
std::filesystem::path AppFolders::cache() { return base("XDG_CACHE_HOME", ".cache") / folderName; }

std::filesystem::path AppFolders::temporary() {
    // The system's temporary folder is shared by every user and program; only a
    // folder of our own may count as ours.
    return std::filesystem::temp_directory_path() / (std::string(folderName) + "-" + std::to_string(getuid()));
}

} // namespace Platform
