/*
 * Converts between filesystem paths and file URLs, and recognizes URI schemes. Encoding goes
 * through percentEncoded, which keeps letters, digits and a caller-chosen set of bytes. Decoding
 * goes through the private decodedBytes. percentDecoded adds a UTF-8 check on top of it, and
 * filePath adds host, query and NUL checks. fileURL standardizes the path first, so a URL it
 * produces decodes back through filePath to that standardized path.
 */
#include "Platform/FileURL.h"

#include "Platform/Paths.h"
#include "Platform/UTF8.h"

namespace Platform {

namespace {

bool isASCIIAlphanumeric(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// -1 marks a byte that is not a hexadecimal digit, which decodedBytes treats as a malformed
// escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only `text` is lowered, so `prefix` must be given in lower case: "FILE:" matches the prefix
// "file", but "file" never matches the prefix "FILE".
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lower(text[i]) != prefix[i]) return false;
    return true;
}

// The bytes the escapes stand for; nothing when a "%" is not followed by two
// hexadecimal digits.
std::optional<std::string> decodedBytes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // The test i + 2 < size requires two bytes after the "%". So "a%2F" decodes to "a/", while
        // a trailing "%2" or a "%G1" yields nothing.
        int high = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
        int low = high >= 0 ? hexValue(text[i + 2]) : -1;
        if (low < 0) return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return out;
}

} // namespace

std::string percentEncoded(std::string_view text, std::string_view kept) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (isASCIIAlphanumeric(c) || kept.find(c) != std::string_view::npos) {
            out.push_back(c);
        } else {
            // Cast to unsigned so bytes above 0x7F index the digit table correctly: 0xC3 becomes
            // "%C3", and a space becomes "%20".
            auto byte = static_cast<unsigned char>(c);
            out.push_back('%');
            out.push_back(digits[byte >> 4]);
            out.push_back(digits[byte & 15]);
        }
    }
    return out;
}

std::optional<std::string> percentDecoded(std::string_view text) {
    auto decoded = decodedBytes(text);
    if (!decoded || !UTF8::isValid(*decoded)) return std::nullopt;
    return decoded;
}

std::string fileURL(const std::filesystem::path& path) {
    // The unreserved characters of RFC 3986, and "/" between components.
    return "file://" + percentEncoded(standardizedPath(path).native(), "-._~/");
}

std::string folderURL(const std::filesystem::path& folder) {
    std::string url = fileURL(folder);
    if (!url.ends_with('/')) url.push_back('/');
    return url;
}

std::optional<std::filesystem::path> filePath(std::string_view url) {
    if (!hasURIScheme(url, "file")) return std::nullopt;
    // hasURIScheme has checked that the text begins with "file:" in any case, so skipping five
    // bytes removes exactly the scheme and colon.
    std::string_view rest = url.substr(5);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos) return std::nullopt;
        std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !(host.size() == 9 && startsWithIgnoringCase(host, "localhost"))) return std::nullopt;
        rest.remove_prefix(slash);
    }
    if (!rest.starts_with('/')) return std::nullopt;
    // Query and fragment are cut off before decoding, so an encoded "%3F" stays part of the path.
    // With no "?" or "#", find_first_of gives npos and the whole rest is kept.
    rest = rest.substr(0, rest.find_first_of("?#"));

    // Unlike percentDecoded, no UTF-8 check follows: the decoded bytes become the path as they
    // are.
    if (rest.find("%00") != std::string_view::npos) return std::nullopt;
    auto decoded = decodedBytes(rest);
    if (!decoded) return std::nullopt;
    return std::filesystem::path(*decoded);
}

bool hasURIScheme(std::string_view text) {
    // Scans up to the first colon: "ab+c:x" has a scheme, while "1a:x" and text without any colon
    // do not.
    if (text.empty() || !((text[0] >= 'a' && text[0] <= 'z') || (text[0] >= 'A' && text[0] <= 'Z'))) return false;
    for (std::size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        if (c == ':') return true;
        bool schemeCharacter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                               c == '+' || c == '-' || c == '.';
        if (!schemeCharacter) return false;
    }
    return false;
}

bool hasURIScheme(std::string_view text, std::string_view scheme) {
    // The size check keeps text[scheme.size()] inside the text, so "file" alone gives false.
    return startsWithIgnoringCase(text, scheme) && text.size() > scheme.size() && text[scheme.size()] == ':';
}

} // namespace Platform
