#include "SchemaEngine/SchemaLocation.h"

#include "Platform/FileIO.h"
#include "Platform/FileURL.h"
#include "Platform/Paths.h"
#include "Platform/URIReference.h"

namespace SchemaEngine {

std::optional<std::string> schemaLocationURL(std::string_view location, const std::optional<std::string>& baseURL) {
    if (location.empty()) return std::nullopt;
    auto reference = Platform::URIReference::parseEscapingDisallowed(location);
    if (!reference) return std::nullopt;
    std::optional<Platform::URIReference> base;
    if (baseURL) base = Platform::URIReference::parse(*baseURL);
    if (!base || !base->scheme()) {
        if (!reference->scheme()) return std::nullopt;
        base = reference; // an absolute reference is read against itself
    }
    return reference->resolved(*base).text();
}

std::optional<std::filesystem::path> existingSchemaFile(std::string_view url) {
    auto path = Platform::filePath(url);
    if (!path || !Platform::isRegularFile(*path)) return std::nullopt;
    return Platform::standardizedPath(*path);
}

} // namespace SchemaEngine
