/*
 * Converts bytes to and from standard padded Base64, three bytes to four characters.
 */
#include "Platform/Base64.h"

#include <cstdint>

namespace Platform {

std::string base64Encode(std::string_view bytes) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Whole three-byte groups only; the condition leaves 0, 1 or 2 trailing bytes for the tail
    // below.
    for (; i + 2 < bytes.size(); i += 3) {
        std::uint32_t n = std::uint32_t(std::uint8_t(bytes[i])) << 16 | std::uint32_t(std::uint8_t(bytes[i + 1])) << 8 |
                          std::uint8_t(bytes[i + 2]);
        for (int shift : {18, 12, 6, 0}) out += alphabet[(n >> shift) & 63];
    }
    // One leftover byte gives two characters and "==", two give three and "="; for example "M"
    // (0x4D) becomes "TQ==".
    if (std::size_t rest = bytes.size() - i) {
        std::uint32_t n = std::uint32_t(std::uint8_t(bytes[i])) << 16;
        if (rest == 2) n |= std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += rest == 2 ? alphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    auto digit = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        // A "=" in third place without one in fourth gives pad 1, so the third character is still
        // decoded and rejected.
        int pad = (text[i + 3] == '=') + (text[i + 2] == '=');
        // Padding is allowed only in the last group.
        if (pad && i + 4 != text.size()) return std::nullopt;
        std::uint32_t n = 0;
        for (int k = 0; k < 4; ++k) {
            // Padded positions add zero bits.
            int d = k >= 4 - pad ? 0 : digit(text[i + k]);
            if (d < 0) return std::nullopt;
            n = n << 6 | std::uint32_t(d);
        }
        // Pad 2 leaves one byte of the group, pad 1 two, no padding all three.
        out += char(n >> 16);
        if (pad < 2) out += char(n >> 8 & 0xFF);
        if (pad < 1) out += char(n & 0xFF);
    }
    return out;
}

} // namespace Platform
