/*
 * Reads and writes an IndentStyle as a JSON object with one key: "tabs" holding an empty object,
 * or "spaces" holding the count under "_0". fromJSON throws DecodingError for text that is not
 * JSON or has the wrong shape, but maps a well-formed count outside the allowed range to spaces(2)
 * rather than failing.
 */
#include "XMLEditor/EditorConfiguration.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <utility>

namespace XMLEditor {

using nlohmann::json;

std::string IndentStyle::toJSON() const {
    json object = tabs_ ? json{{"tabs", json::object()}} : json{{"spaces", {{"_0", spaces_}}}};
    return object.dump();
}

IndentStyle IndentStyle::fromJSON(std::string_view text) {
    json object;
    try {
        object = json::parse(text);
    } catch (const json::exception& error) {
        throw DecodingError(std::string("The data is not valid JSON: ") + error.what());
    }
    if (!object.is_object()) throw DecodingError("Expected to decode a dictionary for the indent style.");
    bool hasSpaces = object.contains("spaces"), hasTabs = object.contains("tabs");
    // Both keys, or neither, are rejected; any other keys are ignored.
    if (hasSpaces == hasTabs) throw DecodingError("Invalid number of keys found, expected one.");
    if (hasTabs) {
        if (!object["tabs"].is_object()) throw DecodingError("Expected to decode a dictionary under \"tabs\".");
        return tabs();
    }
    const json& inner = object["spaces"];
    if (!inner.is_object()) throw DecodingError("Expected to decode a dictionary under \"spaces\".");
    auto count = inner.find("_0");
    if (count == inner.end()) throw DecodingError("No value associated with key \"_0\".");
    if (!count->is_number_integer()) throw DecodingError("Expected to decode an integer under \"_0\".");
    // Read at full width, so that a count too large for an int is not taken modulo 2^32.
    auto within = [](auto value) {
        return std::cmp_greater_equal(value, minimumSpaceCount) && std::cmp_less_equal(value, maximumSpaceCount);
    };
    // A value above the int64 range is read unsigned, so it stays out of range instead of turning
    // negative. Example: 4 gives spaces(4), 17 or −1 give spaces(2).
    bool inRange = count->is_number_unsigned() ? within(count->get<std::uint64_t>()) : within(count->get<std::int64_t>());
    // The int64 read happens only for counts in range, so the conversion to int is exact.
    return inRange ? spaces(int(count->get<std::int64_t>())) : spaces(2);
}

} // namespace XMLEditor
