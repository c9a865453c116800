#pragma once

// How the stores of this module read and write their lists: a compact JSON array of
// objects whose keys keep the order they were written in. Internal to the module.

#include "DocumentEngine/CodingError.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace DocumentEngine::JSONCoding {

using JSON = nlohmann::ordered_json;

// The array the bytes hold; a CodingError when they are not a JSON array.
JSON decodeArray(std::string_view bytes);
// Compact text; a CodingError when a string in it is not UTF-8.
std::string encode(const JSON& value);

// A required member of an object, of the given kind; a CodingError otherwise.
const std::string& requiredString(const JSON& object, const char* key);
bool requiredBoolean(const JSON& object, const char* key);

} // namespace DocumentEngine::JSONCoding
