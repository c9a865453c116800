#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace App {

// The HTML a transformation produced for the web preview, with the base its relative
// links and resources are read against.
struct PreviewContent {
    std::string html;
    std::optional<std::filesystem::path> baseURL;
};

} // namespace App
