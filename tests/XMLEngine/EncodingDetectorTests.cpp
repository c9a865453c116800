/*
 * Checks how the encoding of raw XML bytes is found: first a byte order mark, then the shape of
 * the first bytes when it shows a two- or four-byte form, then the encoding declaration read from
 * the first 200 bytes, and otherwise UTF-8. It also checks what a detected encoding reports of
 * itself: its IANA name, its display name and its platform text encoding, the lookup back by
 * upper-cased name, equality, hashing and the list of common encodings. Declared names outside the
 * known kinds come back as other, keeping their upper-cased text.
 */
#include "Support/Bytes.h"
#include "XMLEngine/EncodingDetector.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace XMLEngine;
using DetectedEncoding = EncodingDetector::DetectedEncoding;
using Kind = DetectedEncoding::Kind;
using vimbo_test::bytes;

namespace XMLEngine {
// Google Test finds PrintTo by argument-dependent lookup, so it sits in XMLEngine beside
// DetectedEncoding; a failure then prints the IANA name and numeric kind.
inline void PrintTo(const DetectedEncoding& encoding, std::ostream* os) {
    *os << encoding.ianaName() << " (" << static_cast<int>(encoding.kind()) << ")";
}
} // namespace XMLEngine

TEST(EncodingDetector, ByteOrderMarks) {
    const struct {
        const char* name;
        std::string data;
        std::optional<DetectedEncoding> mark;
    } cases[] = {
        {"UTF-8", "\xEF\xBB\xBF<r/>", Kind::utf8},
        {"UTF-16 BE", bytes({0xFE, 0xFF, 0, '<'}), Kind::utf16BE},
        {"UTF-16 LE", bytes({0xFF, 0xFE, '<', 0}), Kind::utf16LE},
        {"UTF-32 BE", bytes({0, 0, 0xFE, 0xFF}), Kind::utf32BE},
        {"UTF-32 LE", bytes({0xFF, 0xFE, 0, 0}), Kind::utf32LE},
        {"UTF-16 LE mark alone", bytes({0xFF, 0xFE}), Kind::utf16LE},
        {"UTF-16 LE then one zero", bytes({0xFF, 0xFE, 0}), Kind::utf16LE},
        {"a single FF", bytes({0xFF}), std::nullopt},
        {"cut-off UTF-8 mark", "\xEF\xBB", std::nullopt},
        {"zero then other bytes", bytes({0, 0, 0, '<'}), std::nullopt},
        {"no mark", "<?xml version='1.0'?>", std::nullopt},
    };
    // FF FE counts as UTF-32 LE only when both of the next two bytes are zero; with nothing or a
    // single zero after it, the mark stays UTF-16 LE. Three zeros before "<" are no mark, though
    // detect reads the same bytes as UTF-32 BE further down.
    for (const auto& c : cases) EXPECT_EQ(EncodingDetector::detectBOM(c.data), c.mark) << c.name;
}

TEST(EncodingDetector, DeclaredEncodings) {
    const struct {
        const char* name;
        std::string data;
        std::optional<DetectedEncoding> declared;
    } cases[] = {
        {"double quotes", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r/>", Kind::latin1},
        {"blanks, apostrophes, lower case", "<?xml version='1.0' encoding = 'windows-1252' ?>", Kind::windowsCP1252},
        {"UTF-16 means big-endian", "<?xml version='1.0' encoding='utf-16'?>", Kind::utf16BE},
        {"UTF-32 means big-endian", "<?xml encoding='UTF-32'?>", Kind::utf32BE},
        {"Shift_JIS", "<?xml version='1.0' encoding='Shift_JIS'?>", Kind::shiftJIS},
        {"latin2 label", "<?xml encoding='latin-2'?>", Kind::isoLatin2},
        {"ascii label", "<?xml encoding='ascii'?>", Kind::ascii},
        {"utf8 without hyphen", "<?xml version='1.0' encoding='utf8'?>", DetectedEncoding::other("UTF8")},
        {"empty value", "<?xml version='1.0' encoding=''?>", DetectedEncoding::other("")},
        {"unknown, upper-cased", "<?xml encoding='koi8-r'?>", DetectedEncoding::other("KOI8-R")},
        {"in a later comment", "<?xml version='1.0'?><!-- encoding='latin1' --><r/>", Kind::latin1},
        {"no encoding", "<?xml version='1.0'?><r/>", std::nullopt},
        {"no closing quote", "<?xml version='1.0' encoding='UTF-16", std::nullopt},
        {"no equals sign", "<?xml encoding 'UTF-16'?>", std::nullopt},
        {"value not quoted", "<?xml encoding=UTF-16?>", std::nullopt},
        {"runs out after the name", "<?xml encoding", std::nullopt},
        {"blank before the declaration", " <?xml version='1.0' encoding='ISO-8859-1'?>", std::nullopt},
        {"mark before the declaration", "\xEF\xBB\xBF<?xml encoding='ISO-8859-1'?>", std::nullopt},
        {"upper-case XML", "<?XML encoding='ISO-8859-1'?>", std::nullopt},
        // Bytes that are not UTF-8 are read as ISO Latin 1.
        {"Latin 1 bytes", "<?xml encoding='ISO-8859-1'?><r>caf\xE9</r>", Kind::latin1},
    };
    // The value is upper-cased before lookup, so "utf8" comes back as other("UTF8") and "koi8-r"
    // as other("KOI8-R"), while plain UTF-16 and UTF-32 mean big-endian. A declaration counts only
    // when a lower-case "<?xml" starts at the very first byte. It needs the "=" and both quotes,
    // allows blanks around "=", and also takes an encoding= found later, even inside a comment.
    for (const auto& c : cases) EXPECT_EQ(EncodingDetector::declaredEncoding(c.data), c.declared) << c.name;
}

TEST(EncodingDetector, OnlyTheFirst200BytesAreRead) {
    // The closing quote is byte 202: cut off, so nothing is declared.
    EXPECT_EQ(EncodingDetector::declaredEncoding("<?xml " + std::string(180, ' ') + "encoding='latin1'?>"),
              std::nullopt);
    EXPECT_EQ(EncodingDetector::declaredEncoding("<?xml " + std::string(170, ' ') + "encoding='latin1'?>"),
              DetectedEncoding(Kind::latin1));
}

TEST(EncodingDetector, MarkThenDeclarationThenUTF8) {
    // A mark outranks a declaration: the UTF-8 mark wins over the declared ISO-8859-1.
    EXPECT_EQ(EncodingDetector::detect("\xEF\xBB\xBF<?xml version='1.0' encoding='ISO-8859-1'?><r/>"),
              DetectedEncoding(Kind::utf8));
    // FF FE followed by two zeros gives UTF-32 LE, while FF FE followed by "<" and one zero gives
    // UTF-16 LE.
    EXPECT_EQ(EncodingDetector::detect(bytes({0xFF, 0xFE, 0, 0, '<', 0, 0, 0})), DetectedEncoding(Kind::utf32LE));
    EXPECT_EQ(EncodingDetector::detect(bytes({0xFF, 0xFE, 0x3C, 0})), DetectedEncoding(Kind::utf16LE));
    EXPECT_EQ(EncodingDetector::detect("<?xml version='1.0' encoding='latin2'?>"), DetectedEncoding(Kind::isoLatin2));
    EXPECT_EQ(EncodingDetector::detect("<?xml encoding='utf8'?>"), DetectedEncoding::other("UTF8"));
    // A lone FF, empty input and a declaration after a leading line break all fall back to UTF-8.
    EXPECT_EQ(EncodingDetector::detect(bytes({0xFF})), DetectedEncoding(Kind::utf8));
    EXPECT_EQ(EncodingDetector::detect(""), DetectedEncoding(Kind::utf8));
    EXPECT_EQ(EncodingDetector::detect("\n<?xml version='1.0' encoding='ISO-8859-1'?>"), DetectedEncoding(Kind::utf8));
}

// Without a mark, the first bytes show the forms of two and four bytes a character.
TEST(EncodingDetector, FirstBytesWithoutAMark) {
    // Widens each character to width bytes filled with zeros, putting the character in the last
    // byte for big-endian and in the first for little-endian.
    auto wide = [](std::string_view text, int width, bool bigEndian) {
        std::string out;
        for (char c : text) {
            std::string unit(static_cast<std::size_t>(width), '\0');
            unit[bigEndian ? unit.size() - 1 : 0] = c;
            out += unit;
        }
        return out;
    };
    const std::string declaration = "<?xml version='1.0' encoding='UTF-16'?><r/>";
    const struct {
        const char* name;
        std::string data;
        DetectedEncoding detected;
    } cases[] = {
        {"UTF-16 LE declared UTF-16", wide(declaration, 2, false), Kind::utf16LE},
        {"UTF-16 BE declared UTF-16", wide(declaration, 2, true), Kind::utf16BE},
        {"UTF-16 LE without a declaration", wide("<r/>", 2, false), Kind::utf16LE},
        {"UTF-16 BE whose declaration says LE", wide("<?xml encoding='UTF-16LE'?>", 2, true), Kind::utf16BE},
        {"UTF-32 LE", wide("<?xml version='1.0'?><r/>", 4, false), Kind::utf32LE},
        {"UTF-32 BE", wide("<r/>", 4, true), Kind::utf32BE},
        {"UCS-4 in an unusual order", bytes({0, 0, '<', 0, 0, 0, '?', 0}), DetectedEncoding::other("UCS-4-2143")},
        {"EBCDIC", bytes({0x4C, 0x6F, 0xA7, 0x94}), DetectedEncoding::other("EBCDIC")},
        // Read from single bytes, a declaration of a wider form contradicts the bytes.
        {"single bytes declared UTF-16", declaration, Kind::utf8},
        {"single bytes declared UTF-32LE", "<?xml version='1.0' encoding='UTF-32LE'?><r/>", Kind::utf8},
        {"single bytes in an encoding none of the ten",
         "<?xml version='1.0' encoding='ISO-2022-JP'?><r>\x1B$B$3$s\x1B(B</r>", DetectedEncoding::other("ISO-2022-JP")},
        {"the mark still comes first", bytes({0xFE, 0xFF, '<', 0}), Kind::utf16BE},
        {"a lone \"<\"", "<", Kind::utf8},
    };
    // The byte form outranks what the declaration says: UTF-16 LE bytes declared as plain UTF-16
    // stay LE, and big-endian bytes declared UTF-16LE stay BE. Single-byte text declaring a wider
    // form gives UTF-8, while a declared single-byte encoding outside the known kinds comes back
    // as other under its upper-cased name.
    for (const auto& c : cases) EXPECT_EQ(EncodingDetector::detect(c.data), c.detected) << c.name;
}

TEST(EncodingDetector, NamesOfEveryCase) {
    const struct {
        DetectedEncoding encoding;
        const char* ianaName;
        const char* displayName;
        std::optional<Platform::TextEncoding> stringEncoding;
    } cases[] = {
        {Kind::utf8, "UTF-8", "UTF-8", Platform::TextEncoding::utf8},
        {Kind::utf16BE, "UTF-16BE", "UTF-16 BE", Platform::TextEncoding::utf16BigEndian},
        {Kind::utf16LE, "UTF-16LE", "UTF-16 LE", Platform::TextEncoding::utf16LittleEndian},
        {Kind::utf32BE, "UTF-32BE", "UTF-32 BE", Platform::TextEncoding::utf32BigEndian},
        {Kind::utf32LE, "UTF-32LE", "UTF-32 LE", Platform::TextEncoding::utf32LittleEndian},
        {Kind::latin1, "ISO-8859-1", "ISO Latin 1", Platform::TextEncoding::isoLatin1},
        {Kind::isoLatin2, "ISO-8859-2", "ISO Latin 2", Platform::TextEncoding::isoLatin2},
        {Kind::ascii, "US-ASCII", "US-ASCII", Platform::TextEncoding::ascii},
        {Kind::windowsCP1252, "Windows-1252", "Windows 1252", Platform::TextEncoding::windowsCP1252},
        {Kind::shiftJIS, "Shift_JIS", "Shift JIS", Platform::TextEncoding::shiftJIS},
        {DetectedEncoding::other("EBCDIC-US"), "EBCDIC-US", "EBCDIC-US", std::nullopt},
    };
    // Each case is checked for its IANA name, display name and platform text encoding; an other
    // encoding has no platform encoding and shows its own name as its display name.
    for (const auto& c : cases) {
        EXPECT_EQ(c.encoding.ianaName(), c.ianaName);
        EXPECT_EQ(c.encoding.displayName(), c.displayName);
        EXPECT_EQ(c.encoding.stringEncoding(), c.stringEncoding) << c.ianaName;
        // Cases without a platform encoding cannot make the round trips below.
        if (!c.stringEncoding) continue;
        // Building a DetectedEncoding from the platform encoding gives the same kind back.
        EXPECT_EQ(DetectedEncoding(*c.stringEncoding), c.encoding) << c.ianaName;
        // Every IANA name reads back as its own case once upper-cased, as declarations are.
        std::string upper = c.ianaName;
        // Upper-cased, "Windows-1252" becomes "WINDOWS-1252" and "Shift_JIS" becomes "SHIFT_JIS",
        // and named must still map each one to its kind.
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(DetectedEncoding::named(upper), c.encoding) << c.ianaName;
    }
}

TEST(EncodingDetector, EqualityHashingAndTheCommonList) {
    // Other encodings compare by name, and an other named "UTF-8" is not the UTF-8 kind.
    EXPECT_EQ(DetectedEncoding::other("X"), DetectedEncoding::other("X"));
    EXPECT_NE(DetectedEncoding::other("X"), DetectedEncoding::other("Y"));
    EXPECT_NE(DetectedEncoding::other("UTF-8"), DetectedEncoding(Kind::utf8));
    std::unordered_set<DetectedEncoding> set{Kind::utf8, Kind::utf8, DetectedEncoding::other("X"),
                                             DetectedEncoding::other("X"), DetectedEncoding::other("Y")};
    // Five inserts, two of them repeats, leave three entries, so hashing agrees with equality.
    EXPECT_EQ(set.size(), 3u);

    // The common list holds eight kinds in this order and leaves out both UTF-32 forms.
    const std::vector<DetectedEncoding> common = {Kind::utf8,  Kind::utf16BE,       Kind::utf16LE, Kind::latin1,
                                                  Kind::isoLatin2, Kind::ascii, Kind::windowsCP1252, Kind::shiftJIS};
    EXPECT_EQ(DetectedEncoding::commonEncodings(), common);
}
