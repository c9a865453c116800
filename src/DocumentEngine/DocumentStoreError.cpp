/*
 * Builds the store's three errors through the private constructor, each with a fixed description
 * for the user. An encoding error carries the encoding and its IANA name. An unsupported one
 * carries only the name it was given.
 */
#include "DocumentEngine/DocumentStoreError.h"

namespace DocumentEngine {

DocumentStoreError DocumentStoreError::encodingError(Platform::TextEncoding encoding) {
    std::string name(Platform::ianaName(encoding));
    return {Kind::encodingError, encoding, name, "The file is not valid " + name + " text."};
}

DocumentStoreError DocumentStoreError::unsupportedEncoding(std::string name) {
    std::string description = "The file is in the encoding \"" + name +
                              "\", which cannot be read. A document can be in UTF-8, UTF-16, UTF-32, ISO-8859-1, "
                              "ISO-8859-2, US-ASCII, Windows-1252 or Shift_JIS.";
    // No TextEncoding value exists for this name, so encoding() is empty and only encodingName()
    // tells which encoding it was.
    return {Kind::encodingError, std::nullopt, std::move(name), std::move(description)};
}

DocumentStoreError DocumentStoreError::noFileURL() {
    return {Kind::noFileURL, std::nullopt, {}, "The document has no file to be saved to."};
}

} // namespace DocumentEngine
