#pragma once

#include <filesystem>

namespace Platform {

// The program's own folders, each "XMLVimbo" inside the user's base folder of its
// kind. A base folder set through the environment counts only when it is absolute.
// Only the temporary folder is created here.
struct AppFolders {
    static std::filesystem::path config();    // $XDG_CONFIG_HOME or ~/.config
    static std::filesystem::path data();      // $XDG_DATA_HOME or ~/.local/share; the application-support folder
    static std::filesystem::path cache();     // $XDG_CACHE_HOME or ~/.cache
    // "XMLVimbo-<uid>" in the system's temporary folder, made on first use; the same
    // for the whole process.
    static std::filesystem::path temporary();

    // `name` in `shared`, created with access for this user alone, when it is (or can
    // be made) a real folder of this user that nobody else may enter; otherwise a
    // fresh folder of an unpredictable name beside it. In a folder every user can
    // write to, a name anyone can guess may already belong to someone else.
    static std::filesystem::path privateFolder(const std::filesystem::path& shared, const std::string& name);
};

} // namespace Platform
