/*
 * Keeps, in order, the native form of each path whose bytes are valid UTF-8, dropping the rest.
 */
#include "App/State/StoredPaths.h"

#include "Platform/UTF8.h"

namespace App {

Platform::DefaultsArray storedPaths(const std::vector<std::filesystem::path>& paths) {
    Platform::DefaultsArray stored;
    for (const auto& path : paths)
        if (Platform::UTF8::isValid(path.native())) stored.emplace_back(path.native());
    return stored;
}

} // namespace App
