#pragma once

// Inside the module only: reading the error texts that libxslt and the external
// programs write.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TransformEngine {

// An optional "+" or "-", then one or more ASCII digits, all of `text`, within the
// range of a signed 64-bit integer.
std::optional<std::int64_t> decimalInteger(std::string_view text);

// The bytes as valid UTF-8: each byte that does not begin a valid sequence becomes
// U+FFFD.
std::string repairedUTF8(std::string_view bytes);

// The pieces of valid UTF-8 text between line breaks (line feed, vertical tab, form
// feed, carriage return, next line, line and paragraph separators), empty ones
// included: "a\r\nb" gives "a", "", "b".
std::vector<std::string_view> splitAtLineBreaks(std::string_view text);

// Valid UTF-8 text without the tabs and space separators at either end; line
// breaks stay.
std::string_view trimmedBlanks(std::string_view text);

// Whether the lower-cased form of valid UTF-8 text contains `word` (given in lower case).
bool containsIgnoringCase(std::string_view text, std::string_view word);

} // namespace TransformEngine
