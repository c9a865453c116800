#pragma once

#include "Platform/UserDefaults.h"

#include <filesystem>
#include <vector>

namespace App {

// Paths as the settings store keeps lists of them: texts, in order. A path whose bytes
// are not UTF-8 cannot be stored as text and is left out of the stored list; it stays
// wherever the caller keeps it in memory.
Platform::DefaultsArray storedPaths(const std::vector<std::filesystem::path>& paths);

} // namespace App
