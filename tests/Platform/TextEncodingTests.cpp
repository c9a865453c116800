#include "Platform/TextEncoding.h"
#include "Support/Bytes.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Platform;
using Direction = TextEncodingError::Direction;
using vimbo_test::bytes;

namespace {

// The error a conversion throws, or nothing when it succeeds.
template <class Conversion>
std::optional<TextEncodingError> failure(Conversion conversion) {
    try {
        conversion();
    } catch (const TextEncodingError& error) {
        return error;
    }
    return std::nullopt;
}

} // namespace

TEST(TextEncoding, EveryEncodingRoundTripsTheTextsItCanHold) {
    const std::string ascii = "<r a=\"1\">x &amp; y\\~</r>\n";
    const struct {
        TextEncoding encoding;
        std::string text;
    } cases[] = {
        {TextEncoding::utf8, ascii + "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80"},
        {TextEncoding::utf16BigEndian, ascii + "caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80"},
        {TextEncoding::utf16LittleEndian, ascii + "caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80"},
        {TextEncoding::utf32BigEndian, ascii + "caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80"},
        {TextEncoding::utf32LittleEndian, ascii + "caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80"},
        {TextEncoding::isoLatin1, ascii + "caf\xC3\xA9 \xC3\xBF \xC2\xA0"},
        {TextEncoding::isoLatin2, ascii + "\xC5\x91 \xC5\xA1 \xC4\x8D"},   // ő š č
        {TextEncoding::ascii, ascii},
        {TextEncoding::windowsCP1252, ascii + "\xE2\x82\xAC \xE2\x80\x9C \xC3\xA9"}, // € “ é
        {TextEncoding::shiftJIS, ascii + "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xEF\xBD\xB1"}, // 日本語 ｱ
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ianaName(c.encoding)));
        std::string encoded = encode(c.text, c.encoding);
        std::string decoded = decode(encoded, c.encoding);
        // Decoding keeps the byte-order mark that encoding added to the UTF-16 and UTF-32 forms.
        if (decoded.starts_with("\xEF\xBB\xBF") && c.encoding != TextEncoding::utf8) decoded.erase(0, 3);
        EXPECT_EQ(decoded, c.text);
    }
}

TEST(TextEncoding, KnownByteForms) {
    EXPECT_EQ(encode("\xE2\x82\xAC", TextEncoding::windowsCP1252), "\x80");
    EXPECT_EQ(encode("\xC3\xA9", TextEncoding::isoLatin1), "\xE9");
    EXPECT_EQ(encode("\xC5\x91", TextEncoding::isoLatin2), "\xF5");
    EXPECT_EQ(encode("\xE6\x97\xA5", TextEncoding::shiftJIS), "\x93\xFA");
    // 0x5C and 0x7E are the backslash and the tilde, not the yen sign and overline.
    EXPECT_EQ(decode("\\~", TextEncoding::shiftJIS), "\\~");
    EXPECT_EQ(encode("<", TextEncoding::utf16BigEndian), bytes({0xFE, 0xFF, 0x00, '<'}));
    EXPECT_EQ(encode("<", TextEncoding::utf32LittleEndian), bytes({0xFF, 0xFE, 0, 0, '<', 0, 0, 0}));
}

TEST(TextEncoding, ByteOrderMarksSurviveAndAreNeverDoubled) {
    const std::string file = bytes({0xFF, 0xFE, '<', 0, 'r', 0, '/', 0, '>', 0});
    std::string text = decode(file, TextEncoding::utf16LittleEndian);
    EXPECT_EQ(text, "\xEF\xBB\xBF<r/>");
    EXPECT_EQ(encode(text, TextEncoding::utf16LittleEndian), file);
    // UTF-8 keeps a mark when there is one and adds none.
    EXPECT_EQ(decode("\xEF\xBB\xBF<r/>", TextEncoding::utf8), "\xEF\xBB\xBF<r/>");
    EXPECT_EQ(encode("<r/>", TextEncoding::utf8), "<r/>");
    // Asked to, the wider forms hold exactly the text's characters: a mark only when it has one.
    EXPECT_EQ(encode("<", TextEncoding::utf16BigEndian, ByteOrderMark::asInText), bytes({0, '<'}));
    EXPECT_EQ(encode("<", TextEncoding::utf32LittleEndian, ByteOrderMark::asInText), bytes({'<', 0, 0, 0}));
    EXPECT_EQ(encode(text, TextEncoding::utf16LittleEndian, ByteOrderMark::asInText), file);
    EXPECT_EQ(codeUnitSize(TextEncoding::utf8), 1u);
    EXPECT_EQ(codeUnitSize(TextEncoding::shiftJIS), 1u);
    EXPECT_EQ(codeUnitSize(TextEncoding::utf16LittleEndian), 2u);
    EXPECT_EQ(codeUnitSize(TextEncoding::utf32BigEndian), 4u);
}

TEST(TextEncoding, CharactersTheEncodingCannotHoldAreErrors) {
    const struct {
        const char* name;
        TextEncoding encoding;
        std::string text;
        std::size_t offset;
    } cases[] = {
        {"euro in Latin 1", TextEncoding::isoLatin1, "a\xE2\x82\xAC", 1},
        {"kanji in Windows-1252", TextEncoding::windowsCP1252, "ab\xE6\x97\xA5", 2},
        {"e acute in ASCII", TextEncoding::ascii, "caf\xC3\xA9", 3},
        {"emoji in Latin 2", TextEncoding::isoLatin2, "\xF0\x9F\x98\x80", 0},
        {"euro in Shift_JIS", TextEncoding::shiftJIS, "x\xE2\x82\xAC", 1},
        // Written as 0x5C, which reads back as a backslash: no form of its own.
        {"yen sign in Shift_JIS", TextEncoding::shiftJIS, "12\xC2\xA5", 2},
    };
    for (const auto& c : cases) {
        auto error = failure([&] { encode(c.text, c.encoding); });
        ASSERT_TRUE(error.has_value()) << c.name;
        EXPECT_EQ(error->encoding(), c.encoding) << c.name;
        EXPECT_EQ(error->direction(), Direction::encoding) << c.name;
        EXPECT_EQ(error->offset(), c.offset) << c.name;
    }
    auto euro = failure([] { encode("\xE2\x82\xAC", TextEncoding::isoLatin1); });
    ASSERT_TRUE(euro.has_value());
    EXPECT_STREQ(euro->description(), "The text holds a character that ISO-8859-1 cannot represent (byte 0 of the text).");
}

TEST(TextEncoding, BytesNotValidInTheEncodingAreErrors) {
    const struct {
        const char* name;
        TextEncoding encoding;
        std::string bytes;
        std::size_t offset;
    } cases[] = {
        {"not UTF-8", TextEncoding::utf8, "ab\xC3(", 2},
        {"UTF-8 surrogate", TextEncoding::utf8, "\xED\xA0\x80", 0},
        {"odd UTF-16 length", TextEncoding::utf16LittleEndian, bytes({'<', 0, 'r'}), 2},
        {"lone UTF-16 surrogate", TextEncoding::utf16BigEndian, bytes({0, '<', 0xD8, 0x00, 0, '>'}), 2},
        {"UTF-32 above U+10FFFF", TextEncoding::utf32BigEndian, bytes({0, 0x11, 0, 0}), 0},
        {"high byte in ASCII", TextEncoding::ascii, "a\x80", 1},
        {"unassigned Windows-1252 byte", TextEncoding::windowsCP1252, "ab\x81", 2},
        {"cut-off Shift_JIS pair", TextEncoding::shiftJIS, "a\x93", 1},
    };
    for (const auto& c : cases) {
        auto error = failure([&] { decode(c.bytes, c.encoding); });
        ASSERT_TRUE(error.has_value()) << c.name;
        EXPECT_EQ(error->direction(), Direction::decoding) << c.name;
        EXPECT_EQ(error->offset(), c.offset) << c.name;
    }
}
