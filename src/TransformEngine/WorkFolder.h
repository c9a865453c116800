#pragma once

#include <filesystem>
#include <string_view>

namespace TransformEngine {

// The folder of one run of an external program: "<prefix><UUID>" inside `base`
// (created when missing), readable by the user alone, and removed with everything
// in it when this ends, whichever way the run went.
class WorkFolder {
public:
    // A folder that cannot be created throws std::filesystem::filesystem_error.
    WorkFolder(const std::filesystem::path& base, std::string_view prefix);
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

} // namespace TransformEngine
