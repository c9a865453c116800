/*
 * Reports whether the environment names a sandbox container, and builds temporary file paths from
 * a random UUID and an extension checked before use.
 */
#include "DocumentEngine/SandboxUtilities.h"

#include "Platform/AppFolders.h"
#include "Platform/UTF8.h"
#include "Platform/UUID.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace DocumentEngine {

bool SandboxUtilities::isSandboxed() { return std::getenv("APP_SANDBOX_CONTAINER_ID") != nullptr; }

std::filesystem::path SandboxUtilities::temporaryDirectory() { return Platform::AppFolders::temporary(); }

bool SandboxUtilities::isPlainFileExtension(std::string_view extension) {
    // The view is built with an explicit length of 2 so that it holds the NUL; the bare literal
    // "/\0" would stop at the NUL and search for "/" only. Any "..", even inside "tar..gz", is
    // refused.
    return extension.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos &&
           extension.find("..") == std::string_view::npos;
}

std::filesystem::path SandboxUtilities::temporaryFileURL(std::string_view extension) {
    if (!isPlainFileExtension(extension))
        throw std::invalid_argument("The file extension \"" + Platform::UTF8::repaired(extension) +
                                    "\" cannot name a temporary file: it holds \"/\", \"..\" or a NUL character.");
    // Each call gives a new name, for example "<uuid>.xml", under the temporary folder.
    return temporaryDirectory() / (Platform::UUID::random().string() + "." + std::string(extension));
}

} // namespace DocumentEngine
