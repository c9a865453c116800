#pragma once

#include "Platform/Sandbox.h"

#include <filesystem>
#include <utility>

namespace vimbo_test {

// Security-scoped access to a folder in the process's sandbox, for one test: the
// libraries read referenced files through it, as they do for the user's grants.
class GrantedFolder {
public:
    explicit GrantedFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
        Platform::Sandbox::shared().startAccessing(folder_);
    }
    ~GrantedFolder() { Platform::Sandbox::shared().stopAccessing(folder_); }
    GrantedFolder(const GrantedFolder&) = delete;
    GrantedFolder& operator=(const GrantedFolder&) = delete;

private:
    std::filesystem::path folder_;
};

} // namespace vimbo_test
