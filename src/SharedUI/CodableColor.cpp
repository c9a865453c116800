#include "SharedUI/CodableColor.h"

#include <cctype>
#include <cstdint>

namespace SharedUI {

CodableColor CodableColor::fromHex(std::string_view text) {
    while (!text.empty() && text.front() == '#') text.remove_prefix(1);
    while (!text.empty() && text.back() == '#') text.remove_suffix(1);
    // Read the way a hexadecimal scanner does: leading white space and a "0x" are
    // allowed; digits beyond 64 bits only shift the high bits out.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') &&
        std::isxdigit(static_cast<unsigned char>(text[2])))
        text.remove_prefix(2);
    std::uint64_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else break;
        value = value << 4 | std::uint64_t(digit);
    }
    return CodableColor{double((value >> 16) & 0xFF) / 255.0, double((value >> 8) & 0xFF) / 255.0,
                        double(value & 0xFF) / 255.0, 1.0};
}

} // namespace SharedUI
