#include "DocumentEngine/DocumentStoreError.h"

namespace DocumentEngine {

DocumentStoreError DocumentStoreError::encodingError(Platform::TextEncoding encoding) {
    return {Kind::encodingError, encoding,
            "The file is not valid " + std::string(Platform::ianaName(encoding)) + " text."};
}

DocumentStoreError DocumentStoreError::noFileURL() {
    return {Kind::noFileURL, Platform::TextEncoding::utf8, "The document has no file to be saved to."};
}

} // namespace DocumentEngine
