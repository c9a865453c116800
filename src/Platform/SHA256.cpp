/*
 * Hashes a byte string with OpenSSL's one-shot SHA-256 digest and returns it as lowercase
 * hexadecimal, two digits per byte.
 */
#include "Platform/SHA256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace Platform {

std::string sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available");
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        // High nibble first, so byte 0xA7 becomes "a" then "7".
        hex.push_back(digits[digest[i] >> 4]);
        hex.push_back(digits[digest[i] & 15]);
    }
    return hex;
}

} // namespace Platform
