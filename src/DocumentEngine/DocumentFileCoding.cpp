#include "DocumentEngine/DocumentFileCoding.h"

#include "DocumentEngine/DocumentStoreError.h"

#include "XMLEngine/EncodingDetector.h"

namespace DocumentEngine {

DocumentFileCoding::Decoded DocumentFileCoding::decode(std::string_view bytes) {
    auto detected = XMLEngine::EncodingDetector::detect(bytes);
    auto encoding = detected.stringEncoding();
    // Read as anything else, such a file would show wrong characters and be saved so.
    if (!encoding) throw DocumentStoreError::unsupportedEncoding(detected.ianaName());
    try {
        return {Platform::decode(bytes, *encoding), *encoding};
    } catch (const Platform::TextEncodingError&) {
        throw DocumentStoreError::encodingError(*encoding);
    }
}

std::string DocumentFileCoding::encode(std::string_view text, Platform::TextEncoding encoding) {
    std::string bytes = Platform::encode(text, encoding, Platform::ByteOrderMark::asInText);
    // Only the forms of two and four bytes have a mark to add; they need it when their
    // first bytes do not show them.
    if (Platform::codeUnitSize(encoding) == 1 ||
        XMLEngine::EncodingDetector::detect(bytes).stringEncoding() == encoding)
        return bytes;
    return Platform::encode(text, encoding, Platform::ByteOrderMark::addedIfMissing);
}

} // namespace DocumentEngine
