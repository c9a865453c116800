#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Platform {

// A 128-bit universally unique identifier. New ones are version 4: random bytes from
// the kernel with the version and variant bits set.
class UUID {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    static UUID random();
    explicit UUID(const Bytes& bytes) : bytes_(bytes) {}

    const Bytes& bytes() const { return bytes_; }
    // The canonical text form in upper case: 8-4-4-4-12 hexadecimal digits.
    std::string string() const;

    friend bool operator==(const UUID&, const UUID&) = default;
    friend auto operator<=>(const UUID&, const UUID&) = default;

private:
    Bytes bytes_;
};

} // namespace Platform

template <>
struct std::hash<Platform::UUID> {
    std::size_t operator()(const Platform::UUID& id) const noexcept {
        // The bytes are random, so any eight of them make a good hash.
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < 8; ++i) value = (value << 8) | id.bytes()[i];
        return static_cast<std::size_t>(value);
    }
};
