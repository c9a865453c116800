#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Platform::UTF8 {

// Strict UTF-8: overlong forms, UTF-16 surrogates, values above U+10FFFF and
// cut-off sequences are all invalid. Engine text is UTF-8 everywhere, so this is
// the one gate that bytes from outside pass before they become text.

inline constexpr std::size_t npos = static_cast<std::size_t>(-1);

// Byte index of the first byte that does not start a valid sequence, or npos.
std::size_t firstInvalidByte(std::string_view bytes) noexcept;
inline bool isValid(std::string_view bytes) noexcept { return firstInvalidByte(bytes) == npos; }

std::optional<std::u32string> decode(std::string_view bytes);

// The bytes as text: each byte that does not start a valid sequence becomes U+FFFD.
// For showing bytes from outside (a file name, a tool's message), never for keeping
// them.
std::string repaired(std::string_view bytes);

void append(std::string& out, char32_t scalar);
std::string encode(char32_t scalar);
std::string encode(std::u32string_view scalars);

inline bool isContinuation(unsigned char byte) noexcept { return (byte & 0xC0) == 0x80; }

// Length of the sequence a lead byte starts, for text already known to be valid.
inline std::size_t sequenceLength(unsigned char lead) noexcept {
    if (lead < 0x80) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

// Decodes the scalar at `index` of valid text and moves `index` past it.
inline char32_t next(std::string_view text, std::size_t& index) noexcept {
    auto b0 = static_cast<unsigned char>(text[index]);
    if (b0 < 0x80) {
        ++index;
        return b0;
    }
    std::size_t length = sequenceLength(b0);
    char32_t value = b0 & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (std::size_t i = 1; i < length; ++i)
        value = (value << 6) | (static_cast<unsigned char>(text[index + i]) & 0x3F);
    index += length;
    return value;
}

// Number of UTF-16 code units the scalar takes.
inline std::size_t utf16Length(char32_t scalar) noexcept { return scalar >= 0x10000 ? 2 : 1; }

} // namespace Platform::UTF8
