/*
 * Tests percent-encoding and the conversion of paths to file URLs. percentEncoded keeps letters,
 * digits and the given bytes and writes every other byte as %XX in upper-case hex. percentDecoded
 * reverses this, accepts lower-case hex, and returns nullopt for a broken escape or a result that
 * is not valid UTF-8.
 */
#include "Platform/FileURL.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Platform;

namespace {
// What a project file keeps unencoded in a path besides letters and digits.
constexpr std::string_view pathKept = "!$&'()*,-./:=@_~";
} // namespace

TEST(PercentEncoding, KeepsOnlyTheGivenBytes) {
    struct Case {
        std::string_view text;
        std::string_view encoded;
    } cases[] = {
        {"a b/c+d;e.xml", "a%20b/c%2Bd%3Be.xml"},
        {"caf\xC3\xA9.xml", "caf%C3%A9.xml"},
        {"%41", "%2541"},
        {"?#[]", "%3F%23%5B%5D"},
        {"AZaz09!$&'()*,-./:=@_~", "AZaz09!$&'()*,-./:=@_~"},
        {"\x7F\x01", "%7F%01"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(percentEncoded(c.text, pathKept), c.encoded) << c.text;
        // Every case round-trips: decoding the encoded form gives back the original text.
        EXPECT_EQ(percentDecoded(c.encoded), std::string(c.text)) << c.encoded;
    }
}

TEST(PercentEncoding, DecodingRefusesBrokenEscapesAndNonUTF8) {
    struct Case {
        std::string_view text;
        std::optional<std::string> decoded;
    } cases[] = {
        {"a%20b", "a b"},
        {"%c3%A9", "\xC3\xA9"},
        {"a+b", "a+b"},
        {"50%", std::nullopt},
        {"%4", std::nullopt},
        {"%zz", std::nullopt},
        {"%G1", std::nullopt},
        {"%FF", std::nullopt},       // a lone byte that is not UTF-8
        {"%C3", std::nullopt},       // a cut-off sequence
        {"%ED%A0%80", std::nullopt}, // a UTF-16 surrogate
    };
    for (const auto& c : cases) EXPECT_EQ(percentDecoded(c.text), c.decoded) << c.text;
}

// A trailing slash in the input is dropped for the file URL and always present in the folder URL,
// and .. is resolved before encoding.
TEST(FileURL, FoldersEndInASlashSoThatReferencesStayInside) {
    struct Case {
        const char* path;
        const char* file;
        const char* folder;
    } cases[] = {
        {"/p/docs", "file:///p/docs", "file:///p/docs/"},
        {"/p/docs/", "file:///p/docs", "file:///p/docs/"},
        {"/p/my docs/../x", "file:///p/x", "file:///p/x/"},
        {"/", "file:///", "file:///"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fileURL(c.path), c.file) << c.path;
        EXPECT_EQ(folderURL(c.path), c.folder) << c.path;
    }
    // filePath decodes the %20 and keeps the trailing slash of the folder URL.
    EXPECT_EQ(filePath(folderURL("/p/my docs")), std::filesystem::path("/p/my docs/"));
}
