#pragma once

#include "Platform/TextEncoding.h"

#include <string>
#include <string_view>

namespace DocumentEngine {

// How a document file's bytes become the text of a document and back, for everything
// that reads or writes document files, so that a file opened and saved unchanged gets
// back its very bytes.
//
// A byte-order mark is part of the text (a leading U+FEFF), so a file keeps the mark
// it had, and one read without a mark is written without one.
struct DocumentFileCoding {
    struct Decoded {
        std::string text;
        Platform::TextEncoding encoding;
    };

    // In the encoding EncodingDetector finds. A file in an encoding that is none of the
    // ten, or whose bytes are not valid in its own, is DocumentStoreError::encodingError.
    static Decoded decode(std::string_view bytes);

    // The text in `encoding` (Platform::TextEncodingError for a character it cannot
    // hold). A UTF-16 or UTF-32 text without a mark that would not be recognised when
    // read again (it does not begin with "<") gets one.
    static std::string encode(std::string_view text, Platform::TextEncoding encoding);
};

} // namespace DocumentEngine
