#include "TransformEngine/WorkFolder.h"

#include "TransformEngine/ProcessRunner.h"

#include "Platform/UUID.h"

#include <cerrno>
#include <string>
#include <system_error>

#include <sys/stat.h>

namespace TransformEngine {

WorkFolder::WorkFolder(const std::filesystem::path& base, std::string_view prefix)
    : path_(base / (std::string(prefix) + Platform::UUID::random().string())) {
    std::filesystem::create_directories(base);
    // The documents a run works on may be private; the temporary folder is not.
    if (mkdir(path_.c_str(), 0700) != 0)
        throw std::filesystem::filesystem_error("Cannot create the work folder", path_,
                                                std::error_code(errno, std::generic_category()));
}

WorkFolder::~WorkFolder() { removeTemporaryDirectory(path_); }

} // namespace TransformEngine
