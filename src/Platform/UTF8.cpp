/*
 * Checks, decodes, repairs and encodes UTF-8. firstInvalidByte is the validator the rest build on.
 * decode runs it before relying on next(), which assumes valid input, and repaired calls it again
 * on the bytes that remain after each replacement. append does the encoding that both encode
 * overloads share.
 */
#include "Platform/UTF8.h"

namespace Platform::UTF8 {

std::size_t firstInvalidByte(std::string_view bytes) noexcept {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    while (i < size) {
        // ASCII runs dominate XML; test eight bytes at a time.
        while (i + 8 <= size) {
            std::uint64_t chunk;
            __builtin_memcpy(&chunk, data + i, 8);
            // Any byte at or above 0x80 sets a top bit in the chunk. The scan then leaves the fast
            // loop and checks that position one byte at a time.
            if (chunk & 0x8080808080808080ULL) break;
            i += 8;
        }
        if (i >= size) break;
        unsigned char b0 = data[i];
        if (b0 < 0x80) {
            ++i;
            continue;
        }
        auto cont = [&](std::size_t k) { return i + k < size && (data[i + k] & 0xC0) == 0x80; };
        // The leads C0 and C1 could only encode values below 0x80, so valid two-byte leads start
        // at C2.
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            if (!cont(1)) return i;
            i += 2;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            if (!cont(1) || !cont(2)) return i;
            unsigned char b1 = data[i + 1];
            if (b0 == 0xE0 && b1 < 0xA0) return i;  // overlong
            if (b0 == 0xED && b1 >= 0xA0) return i; // surrogate
            i += 3;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            if (!cont(1) || !cont(2) || !cont(3)) return i;
            unsigned char b1 = data[i + 1];
            if (b0 == 0xF0 && b1 < 0x90) return i;  // overlong
            if (b0 == 0xF4 && b1 >= 0x90) return i; // above U+10FFFF
            i += 4;
        } else {
            return i; // stray continuation byte, C0/C1 overlong lead, or F5..FF
        }
    }
    return npos;
}

std::optional<std::u32string> decode(std::string_view bytes) {
    if (!isValid(bytes)) return std::nullopt;
    std::u32string out;
    // Every scalar takes at least one byte, so the byte count bounds the scalar count.
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) out.push_back(next(bytes, i));
    return out;
}

std::string repaired(std::string_view bytes) {
    std::string text;
    // Each pass replaces the single byte at the invalid index and rescans from the byte after it.
    // A cut-off sequence E2 82 therefore gives two U+FFFD.
    for (auto bad = firstInvalidByte(bytes); bad != npos; bad = firstInvalidByte(bytes)) {
        text += bytes.substr(0, bad);
        text += "\xEF\xBF\xBD"; // U+FFFD
        bytes.remove_prefix(bad + 1);
    }
    return text += bytes;
}

void append(std::string& out, char32_t c) {
    // Each branch puts the high bits into the lead byte and six bits into each continuation byte:
    // U+00E9 gives C3 A9.
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string encode(char32_t scalar) {
    std::string out;
    append(out, scalar);
    return out;
}

std::string encode(std::u32string_view scalars) {
    std::string out;
    // Reserves one byte per scalar, the least each needs.
    out.reserve(scalars.size());
    for (char32_t c : scalars) append(out, c);
    return out;
}

} // namespace Platform::UTF8
