/*
 * Parses a schema location as a URI reference and resolves it to absolute URL text against the
 * holder's base URL.
 */
#include "SchemaEngine/SchemaLocation.h"

#include "Platform/URIReference.h"

namespace SchemaEngine {

std::optional<std::string> schemaLocationURL(std::string_view location, const std::optional<std::string>& baseURL) {
    if (location.empty()) return std::nullopt;
    auto reference = Platform::URIReference::parseEscapingDisallowed(location);
    if (!reference) return std::nullopt;
    std::optional<Platform::URIReference> base;
    if (baseURL) base = Platform::URIReference::parse(*baseURL);
    // A base that fails to parse or has no scheme counts as absent.
    if (!base || !base->scheme()) {
        if (!reference->scheme()) return std::nullopt;
        base = reference; // an absolute reference is read against itself
    }
    return reference->resolved(*base).text();
}

} // namespace SchemaEngine
