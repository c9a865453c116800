#include "DocumentEngine/SandboxUtilities.h"

#include "Platform/AppFolders.h"
#include "Platform/UUID.h"

#include <cstdlib>
#include <string>

namespace DocumentEngine {

bool SandboxUtilities::isSandboxed() { return std::getenv("APP_SANDBOX_CONTAINER_ID") != nullptr; }

std::filesystem::path SandboxUtilities::temporaryDirectory() { return Platform::AppFolders::temporary(); }

std::filesystem::path SandboxUtilities::temporaryFileURL(std::string_view extension) {
    return temporaryDirectory() / (Platform::UUID::random().string() + "." + std::string(extension));
}

} // namespace DocumentEngine
