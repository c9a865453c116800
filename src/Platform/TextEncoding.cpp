#include "Platform/TextEncoding.h"

#include "Platform/UTF8.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <iconv.h>
#include <system_error>

namespace Platform {

namespace {

struct EncodingInfo {
    std::string_view ianaName;
    const char* iconvName;
    bool isUnicode; // holds every character, so encoding needs no read-back check
    std::string_view byteOrderMark;
};

// Shift_JIS goes through the Windows code page: in it 0x5C and 0x7E are the ASCII
// backslash and tilde, as nearly every Shift_JIS file means them, where the strict
// JIS form would read them as yen sign and overline.
constexpr std::array<EncodingInfo, 10> encodings = {{
    {"UTF-8", "UTF-8", true, {}},
    {"UTF-16BE", "UTF-16BE", true, std::string_view("\xFE\xFF", 2)},
    {"UTF-16LE", "UTF-16LE", true, std::string_view("\xFF\xFE", 2)},
    {"UTF-32BE", "UTF-32BE", true, std::string_view("\x00\x00\xFE\xFF", 4)},
    {"UTF-32LE", "UTF-32LE", true, std::string_view("\xFF\xFE\x00\x00", 4)},
    {"ISO-8859-1", "ISO-8859-1", false, {}},
    {"ISO-8859-2", "ISO-8859-2", false, {}},
    {"US-ASCII", "US-ASCII", false, {}},
    {"Windows-1252", "WINDOWS-1252", false, {}},
    {"Shift_JIS", "CP932", false, {}},
}};

const EncodingInfo& info(TextEncoding encoding) { return encodings[static_cast<std::size_t>(encoding)]; }

std::string message(TextEncoding encoding, TextEncodingError::Direction direction, std::size_t offset) {
    std::string name(ianaName(encoding));
    if (direction == TextEncodingError::Direction::decoding)
        return "The data are not valid " + name + " text (byte " + std::to_string(offset) + ").";
    return "The text holds a character that " + name + " cannot represent (byte " + std::to_string(offset) +
           " of the text).";
}

// One conversion with iconv, without transliteration or skipping: the first byte
// sequence it cannot convert ends it with a TextEncodingError at that input offset.
std::string convert(std::string_view input, const char* to, const char* from, TextEncoding encoding,
                    TextEncodingError::Direction direction) {
    iconv_t descriptor = iconv_open(to, from);
    if (descriptor == reinterpret_cast<iconv_t>(-1))
        throw std::system_error(errno, std::generic_category(), std::string("iconv_open ") + to + " from " + from);
    std::string output(input.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    std::size_t written = 0;
    for (;;) {
        char* out = output.data() + written;
        std::size_t outLeft = output.size() - written;
        std::size_t result = iconv(descriptor, &in, &inLeft, &out, &outLeft);
        written = output.size() - outLeft;
        if (result != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            output.resize(output.size() * 2);
            continue;
        }
        iconv_close(descriptor);
        throw TextEncodingError(encoding, direction, input.size() - inLeft);
    }
    iconv_close(descriptor);
    output.resize(written);
    return output;
}

} // namespace

std::string_view ianaName(TextEncoding encoding) { return info(encoding).ianaName; }

TextEncodingError::TextEncodingError(TextEncoding encoding, Direction direction, std::size_t offset)
    : std::runtime_error(message(encoding, direction, offset)), encoding_(encoding), direction_(direction),
      offset_(offset) {}

std::string decode(std::string_view bytes, TextEncoding encoding) {
    if (encoding == TextEncoding::utf8) {
        std::size_t invalid = UTF8::firstInvalidByte(bytes);
        if (invalid != UTF8::npos) throw TextEncodingError(encoding, TextEncodingError::Direction::decoding, invalid);
        return std::string(bytes);
    }
    return convert(bytes, "UTF-8", info(encoding).iconvName, encoding, TextEncodingError::Direction::decoding);
}

// The forms that have a byte-order mark write it as one code unit.
std::size_t codeUnitSize(TextEncoding encoding) {
    return std::max<std::size_t>(info(encoding).byteOrderMark.size(), 1);
}

std::string encode(std::string_view text, TextEncoding encoding, ByteOrderMark mark) {
    if (encoding == TextEncoding::utf8) return std::string(text);
    const EncodingInfo& target = info(encoding);
    std::string bytes = convert(text, target.iconvName, "UTF-8", encoding, TextEncodingError::Direction::encoding);
    if (mark == ByteOrderMark::addedIfMissing && !target.byteOrderMark.empty() && !text.starts_with("\xEF\xBB\xBF"))
        bytes.insert(0, target.byteOrderMark);
    if (target.isUnicode) return bytes;

    // iconv maps some characters to bytes that read back as another character (the
    // Windows code page writes both the yen sign and the backslash as 0x5C): such a
    // character has no form of its own in the encoding, so it is refused like one
    // that has none at all.
    std::string readBack = convert(bytes, "UTF-8", target.iconvName, encoding, TextEncodingError::Direction::encoding);
    if (readBack != text) {
        std::size_t differs = 0;
        while (differs < readBack.size() && differs < text.size() && readBack[differs] == text[differs]) ++differs;
        while (differs > 0 && differs < text.size() && UTF8::isContinuation(static_cast<unsigned char>(text[differs]))) --differs;
        throw TextEncodingError(encoding, TextEncodingError::Direction::encoding, differs);
    }
    return bytes;
}

} // namespace Platform
