#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Platform {

// Base64 in the standard alphabet, with padding and without line breaks: the form
// in which stored JSON carries bytes.
std::string base64Encode(std::string_view bytes);
// Nothing for text that is not exactly that form (a wrong length, a character
// outside the alphabet, padding anywhere but at the end, white space).
std::optional<std::string> base64Decode(std::string_view text);

} // namespace Platform
