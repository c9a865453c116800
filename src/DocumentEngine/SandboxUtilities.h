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
    // created. An extension that could lead out of the folder or cut the name short
    // (see isPlainFileExtension) is refused with std::invalid_argument.
    static std::filesystem::path temporaryFileURL(std::string_view extension);

    // Whether the extension names nothing but an extension: no "/", no "..", no NUL.
    // Extensions come from stored templates, which need not be the program's own.
    static bool isPlainFileExtension(std::string_view extension);
};

} // namespace DocumentEngine
