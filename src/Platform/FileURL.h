#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

// RFC 3986 percent-encoding of the bytes of `text`: ASCII letters and digits and the
// bytes listed in `kept` stay as they are, every other byte becomes "%" and two
// upper-case hexadecimal digits. With "%" in `kept`, escapes already in the text
// stay as they are, and decoding gives back the text only when it held no "%" of
// its own.
std::string percentEncoded(std::string_view text, std::string_view kept);

// The text with each "%" and two hexadecimal digits (either case) replaced by that
// byte; nothing when a "%" is not followed by two hexadecimal digits or the bytes are
// not valid UTF-8.
std::optional<std::string> percentDecoded(std::string_view text);

// "file:///…" for the standardized path, each byte outside the unreserved
// characters and "/" percent-encoded.
std::string fileURL(const std::filesystem::path& path);
// The same with a closing "/", which marks a folder: relative references read
// against it stay inside it ("x.xsd" against "file:///p/" is "file:///p/x.xsd").
std::string folderURL(const std::filesystem::path& folder);

// The path of a local file URL ("file:///p", "file://localhost/p", "file:/p"),
// percent-decoded, without query or fragment. Nothing for any other text, for a file
// URL naming another host, and for a malformed escape or an encoded NUL byte.
std::optional<std::filesystem::path> filePath(std::string_view url);

// Whether the text begins with a URI scheme ("http:", "urn:", …): letters, digits,
// "+", "-" and "." after a first letter, then a colon.
bool hasURIScheme(std::string_view text);
// Whether the text begins with the scheme `scheme` (given in lower case), compared
// without regard to case, followed by a colon.
bool hasURIScheme(std::string_view text, std::string_view scheme);

} // namespace Platform
