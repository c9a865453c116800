/*
 * Works out a document's encoding from its raw bytes and maps ten known encodings to a platform
 * encoding and a display name. detect tries a byte-order mark first, then where the first "<" sits
 * among zero bytes, then the encoding named in the XML declaration, and falls back to UTF-8.
 * DetectedEncoding stores a Kind whose numeric value indexes knownEncodings directly, so this
 * table must stay in the same order as the enum.
 */
#include "XMLEngine/EncodingDetector.h"

#include "Platform/UTF8.h"
#include "Platform/Unicode.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace XMLEngine {

namespace {

using DetectedEncoding = EncodingDetector::DetectedEncoding;
using Kind = DetectedEncoding::Kind;

// The ten cases in declaration order, each with the platform encoding it reads with
// and the name shown for it.
struct KnownEncoding {
    Platform::TextEncoding encoding;
    const char* displayName;
};
// Entry i holds the data for Kind value i, and lookups cast between the two. Reordering either the
// table or the enum changes every mapping.
constexpr std::array<KnownEncoding, 10> knownEncodings = {{
    {Platform::TextEncoding::utf8, "UTF-8"},
    {Platform::TextEncoding::utf16BigEndian, "UTF-16 BE"},
    {Platform::TextEncoding::utf16LittleEndian, "UTF-16 LE"},
    {Platform::TextEncoding::utf32BigEndian, "UTF-32 BE"},
    {Platform::TextEncoding::utf32LittleEndian, "UTF-32 LE"},
    {Platform::TextEncoding::isoLatin1, "ISO Latin 1"},
    {Platform::TextEncoding::isoLatin2, "ISO Latin 2"},
    {Platform::TextEncoding::ascii, "US-ASCII"},
    {Platform::TextEncoding::windowsCP1252, "Windows 1252"},
    {Platform::TextEncoding::shiftJIS, "Shift JIS"},
}};

// Upper-case labels; a label without a byte order means big-endian.
constexpr std::pair<std::string_view, Kind> labels[] = {
    {"UTF-8", Kind::utf8},
    {"UTF-16", Kind::utf16BE},
    {"UTF-16BE", Kind::utf16BE},
    {"UTF-16LE", Kind::utf16LE},
    {"UTF-32", Kind::utf32BE},
    {"UTF-32BE", Kind::utf32BE},
    {"UTF-32LE", Kind::utf32LE},
    {"ISO-8859-1", Kind::latin1},
    {"LATIN1", Kind::latin1},
    {"LATIN-1", Kind::latin1},
    {"ISO-8859-2", Kind::isoLatin2},
    {"LATIN2", Kind::isoLatin2},
    {"LATIN-2", Kind::isoLatin2},
    {"US-ASCII", Kind::ascii},
    {"ASCII", Kind::ascii},
    {"WINDOWS-1252", Kind::windowsCP1252},
    {"CP1252", Kind::windowsCP1252},
    {"SHIFT_JIS", Kind::shiftJIS},
    {"SHIFT-JIS", Kind::shiftJIS},
    {"SHIFTJIS", Kind::shiftJIS},
};

// The head of a file as text: ASCII or UTF-8 as they stand, anything else read as
// ISO Latin 1, which every byte sequence is.
std::string headText(std::string_view bytes) {
    if (Platform::UTF8::isValid(bytes)) return std::string(bytes);
    std::string text;
    // Each byte is appended as the character with the same number, so the result is valid UTF-8
    // and the declaration's ASCII parts can still be found.
    for (unsigned char byte : bytes) Platform::UTF8::append(text, byte);
    return text;
}

} // namespace

DetectedEncoding::DetectedEncoding(Kind kind) : kind_(kind) {}

DetectedEncoding DetectedEncoding::other(std::string name) { return DetectedEncoding(Kind::other, std::move(name)); }

DetectedEncoding DetectedEncoding::named(std::string_view name) {
    // Matching is exact against the caller's upper-cased text. "ISO-8859-1" gives latin1, while an
    // unlisted label such as "KOI8-R" gives other carrying that label.
    for (const auto& [label, kind] : labels)
        if (label == name) return kind;
    return other(std::string(name));
}

DetectedEncoding::DetectedEncoding(Platform::TextEncoding encoding) : kind_(Kind::other) {
    // A platform encoding that is not in the table leaves the kind as other, with an empty name.
    for (std::size_t i = 0; i < knownEncodings.size(); ++i)
        if (knownEncodings[i].encoding == encoding) kind_ = static_cast<Kind>(i);
}

std::string DetectedEncoding::ianaName() const {
    if (auto encoding = stringEncoding()) return std::string(Platform::ianaName(*encoding));
    return otherName_;
}

std::string DetectedEncoding::displayName() const {
    if (kind_ == Kind::other) return otherName_;
    return knownEncodings[static_cast<std::size_t>(kind_)].displayName;
}

std::optional<Platform::TextEncoding> DetectedEncoding::stringEncoding() const {
    if (kind_ == Kind::other) return std::nullopt;
    return knownEncodings[static_cast<std::size_t>(kind_)].encoding;
}

const std::vector<DetectedEncoding>& DetectedEncoding::commonEncodings() {
    // Built once, on the first call. UTF-32 in both byte orders is left out of the offered list.
    static const std::vector<DetectedEncoding> common = {Kind::utf8,      Kind::utf16BE,   Kind::utf16LE,
                                                         Kind::latin1,    Kind::isoLatin2, Kind::ascii,
                                                         Kind::windowsCP1252, Kind::shiftJIS};
    return common;
}

DetectedEncoding EncodingDetector::detect(std::string_view data) {
    if (auto mark = detectBOM(data)) return *mark;
    if (auto units = codeUnitsOf(data)) return *units;
    if (auto declared = declaredEncoding(data)) {
        // The declaration was read in single bytes, so the text is not in a form of
        // two or four bytes a character, whatever it says.
        if (declared->stringEncoding() && Platform::codeUnitSize(*declared->stringEncoding()) > 1) return Kind::utf8;
        return *declared;
    }
    return Kind::utf8;
}

std::optional<DetectedEncoding> EncodingDetector::codeUnitsOf(std::string_view data) {
    // A document begins with "<", and no text in a form of single bytes holds a zero
    // byte; where the "<" stands among zeros gives the width and the byte order.
    auto startsWith = [&](std::initializer_list<unsigned char> head) {
        if (data.size() < head.size()) return false;
        return std::equal(head.begin(), head.end(), data.begin(), [](unsigned char expected, char actual) {
            return expected == static_cast<unsigned char>(actual);
        });
    };
    // Four-byte patterns are tried first. "<",0,0,0 also starts with the two-byte pattern "<",0,
    // and 0,"<",0,0 starts with 0,"<". Data shorter than a pattern never matches it.
    if (startsWith({0, 0, 0, '<'})) return Kind::utf32BE;
    if (startsWith({'<', 0, 0, 0})) return Kind::utf32LE;
    if (startsWith({0, 0, '<', 0})) return DetectedEncoding::other("UCS-4-2143");
    if (startsWith({0, '<', 0, 0})) return DetectedEncoding::other("UCS-4-3412");
    if (startsWith({0, '<'})) return Kind::utf16BE;
    if (startsWith({'<', 0})) return Kind::utf16LE;
    if (startsWith({0x4C, 0x6F, 0xA7, 0x94})) return DetectedEncoding::other("EBCDIC");
    return std::nullopt;
}

std::optional<DetectedEncoding> EncodingDetector::detectBOM(std::string_view data) {
    auto startsWith = [&](std::string_view mark) { return data.starts_with(mark); };
    // Fewer than two bytes cannot hold any mark.
    if (data.size() < 2) return std::nullopt;
    // These marks are built with an explicit length because they contain zero bytes, where a plain
    // literal would end. They are checked before the two-byte marks because one of them begins
    // with one.
    if (startsWith(std::string_view("\xFF\xFE\x00\x00", 4))) return Kind::utf32LE;
    if (startsWith(std::string_view("\x00\x00\xFE\xFF", 4))) return Kind::utf32BE;
    if (startsWith("\xEF\xBB\xBF")) return Kind::utf8;
    if (startsWith("\xFE\xFF")) return Kind::utf16BE;
    if (startsWith("\xFF\xFE")) return Kind::utf16LE;
    return std::nullopt;
}

std::optional<DetectedEncoding> EncodingDetector::declaredEncoding(std::string_view data) {
    // Only the first 200 bytes are searched. A declaration whose closing quote lies beyond them
    // yields nothing.
    const std::string text = headText(data.substr(0, 200));
    if (!text.starts_with("<?xml")) return std::nullopt;
    // The first occurrence of "encoding" in the head is taken; the 8 skipped is the length of that
    // word.
    std::size_t at = text.find("encoding");
    if (at == std::string::npos) return std::nullopt;
    at += 8;

    auto skipWhiteSpace = [&] {
        while (at < text.size()) {
            std::size_t next = at;
            // next advances a copy of the index past one character, so at moves forward only over
            // white space.
            if (!Platform::Unicode::isWhiteSpace(Platform::UTF8::next(text, next))) return;
            at = next;
        }
    };
    skipWhiteSpace();
    if (at >= text.size() || text[at] != '=') return std::nullopt;
    ++at;
    skipWhiteSpace();
    if (at >= text.size() || (text[at] != '"' && text[at] != '\'')) return std::nullopt;
    // The value ends at the next quote of the same kind as the opening one.
    std::size_t close = text.find(text[at], at + 1);
    if (close == std::string::npos) return std::nullopt;
    // Example: encoding = 'utf-16le' is upper-cased to "UTF-16LE" and gives utf16LE.
    return DetectedEncoding::named(Platform::Unicode::uppercased(std::string_view(text).substr(at + 1, close - at - 1)));
}

} // namespace XMLEngine
