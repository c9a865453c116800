#pragma once

#include <filesystem>

namespace Platform {

// The program's own folders, each "XMLVimbo" inside the user's base folder of its
// kind. A base folder set through the environment counts only when it is absolute.
// Nothing is created here.
struct AppFolders {
    static std::filesystem::path config();    // $XDG_CONFIG_HOME or ~/.config
    static std::filesystem::path data();      // $XDG_DATA_HOME or ~/.local/share; the application-support folder
    static std::filesystem::path cache();     // $XDG_CACHE_HOME or ~/.cache
    static std::filesystem::path temporary(); // the system's temporary folder, one per user
};

} // namespace Platform
