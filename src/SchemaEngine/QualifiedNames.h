#pragma once

#include <string_view>

namespace SchemaEngine {

// The part of a schema name after its first colon, or the whole name when it has
// none. Later colons stay: "a:b:c" gives "b:c". The prefix is never interpreted here;
// only the schema-set resolver maps prefixes to namespaces.
constexpr std::string_view localPart(std::string_view name) {
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

} // namespace SchemaEngine
