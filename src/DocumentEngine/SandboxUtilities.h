#pragma once

#include <filesystem>
#include <string_view>

namespace DocumentEngine {

// Small helpers about the sandbox and temporary files.
struct SandboxUtilities {
    // Whether the environment names a sandbox container (APP_SANDBOX_CONTAINER_ID,
    // whatever its value).
    static bool isSandboxed();
    // The program's temporary folder for this user (not created here).
    static std::filesystem::path temporaryDirectory();
    // A fresh name in that folder: a new UUID, a dot and the extension. Nothing is
    // created.
    static std::filesystem::path temporaryFileURL(std::string_view extension);
};

} // namespace DocumentEngine
