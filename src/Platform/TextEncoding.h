#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Platform {

// The ten encodings a document can be read and written in.
enum class TextEncoding {
    utf8,
    utf16BigEndian,
    utf16LittleEndian,
    utf32BigEndian,
    utf32LittleEndian,
    isoLatin1,
    isoLatin2,
    ascii,
    windowsCP1252,
    shiftJIS,
};

// The name the encoding is registered under, as XML declarations write it
// ("UTF-16LE", "ISO-8859-1", "Shift_JIS").
std::string_view ianaName(TextEncoding encoding);

// Bytes that are not valid in the encoding, or a character the encoding cannot hold.
// Conversions never substitute or drop a character: they fail instead.
class TextEncodingError : public std::runtime_error {
public:
    enum class Direction { decoding, encoding };

    // `offset` is the byte index in the conversion's input where it failed: into the
    // bytes when decoding, into the UTF-8 text when encoding.
    TextEncodingError(TextEncoding encoding, Direction direction, std::size_t offset);

    TextEncoding encoding() const { return encoding_; }
    Direction direction() const { return direction_; }
    std::size_t offset() const { return offset_; }
    const char* description() const { return what(); }

private:
    TextEncoding encoding_;
    Direction direction_;
    std::size_t offset_;
};

// Bytes in `encoding` to UTF-8 text. Every character is kept, a leading byte-order
// mark included (as U+FEFF), so that encoding the text again gives the same bytes.
std::string decode(std::string_view bytes, TextEncoding encoding);

// Whether the UTF-16 and UTF-32 forms of a text that does not start with U+FEFF get a
// byte-order mark. Without one their bytes are recognised when read again only if the
// text shows its width itself (an XML document beginning with "<").
enum class ByteOrderMark { addedIfMissing, asInText };

// UTF-8 text (which must be valid) to bytes in `encoding`. A character the encoding
// cannot hold, or one it would read back as another character, fails.
std::string encode(std::string_view text, TextEncoding encoding, ByteOrderMark mark = ByteOrderMark::addedIfMissing);

// Bytes per code unit: 1 for UTF-8 and the single- and multi-byte legacy encodings,
// 2 for UTF-16, 4 for UTF-32.
std::size_t codeUnitSize(TextEncoding encoding);

} // namespace Platform
