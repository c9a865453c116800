// Any bytes either read as a document's text or are refused with the store's encoding
// error. What is read is written back to the very same bytes (to the same characters,
// in Shift_JIS), and a text (without the NUL characters no document holds) written in
// UTF-16 or UTF-32 reads back as that text, after a byte-order mark where one had to
// be added.

#include "DocumentEngine/DocumentFileCoding.h"
#include "DocumentEngine/DocumentStoreError.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using DocumentEngine::DocumentFileCoding;
using Platform::TextEncoding;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    DocumentFileCoding::Decoded decoded;
    try {
        decoded = DocumentFileCoding::decode(bytes);
    } catch (const DocumentEngine::DocumentStoreError&) {
        return 0;
    }
    std::string saved = DocumentFileCoding::encode(decoded.text, decoded.encoding);
    // Shift_JIS has characters with two codes (the NEC-selected and the IBM forms of
    // the IBM extensions), written back in one of them: there the characters are kept.
    if (decoded.encoding == TextEncoding::shiftJIS ? DocumentFileCoding::decode(saved).text != decoded.text
                                                    : saved != bytes)
        std::abort();

    if (decoded.text.find('\0') != std::string::npos) return 0;
    for (TextEncoding encoding : {TextEncoding::utf16BigEndian, TextEncoding::utf16LittleEndian,
                                  TextEncoding::utf32BigEndian, TextEncoding::utf32LittleEndian}) {
        auto again = DocumentFileCoding::decode(DocumentFileCoding::encode(decoded.text, encoding));
        if (again.encoding != encoding) std::abort();
        std::string_view text = again.text;
        if (text != decoded.text && !(text.starts_with("\xEF\xBB\xBF") && text.substr(3) == decoded.text))
            std::abort();
    }
    return 0;
}
