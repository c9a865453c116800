// A document, then edits applied one after another: every incremental re-parse
// gives exactly the document (or the error) of a whole parse of the edited text.
//
// Input: the document's bytes, a zero byte, then edit records of four bytes and a
// replacement: start (two bytes, little-endian, taken modulo the scalar count plus
// one), length removed (one byte, modulo what remains), replacement length (one
// byte, modulo 9), then that many replacement bytes (any bytes, also invalid UTF-8).

#include "Platform/TextOffsets.h"
#include "XMLApiKit/IncrementalParser.h"
#include "XMLApiKit/XMLDOMParser.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace XMLApiKit;

std::optional<XMLDocument> parsed(const std::string& text, std::optional<XMLDOMParserError>& error) {
    try {
        return XMLDOMParser::parse(text);
    } catch (const XMLDOMParserError& e) {
        error = e;
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Platform::TextOffsets;
    using Platform::TextUnit;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t split = input.find('\0');
    if (split == std::string_view::npos) return 0;
    std::string text(input.substr(0, split));
    std::string_view edits = input.substr(split + 1);

    std::optional<XMLDOMParserError> ignored;
    std::optional<XMLDocument> document = parsed(text, ignored);
    while (document && edits.size() >= 4) {
        auto scalars = static_cast<std::int64_t>(TextOffsets::scalarCount(text));
        auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(edits[i]); };
        std::int64_t start = (byte(0) | (byte(1) << 8)) % (scalars + 1);
        std::int64_t end = start + byte(2) % (scalars - start + 1);
        std::size_t length = std::min<std::size_t>(byte(3) % 9, edits.size() - 4);
        std::string replacement(edits.substr(4, length));
        edits.remove_prefix(4 + length);

        std::size_t from = TextOffsets::convert(text, static_cast<std::size_t>(start), TextUnit::scalar, TextUnit::byte);
        std::size_t to = TextOffsets::convert(text, static_cast<std::size_t>(end), TextUnit::scalar, TextUnit::byte);
        std::string newText = text.substr(0, from) + replacement + text.substr(to);
        std::optional<XMLDOMParserError> expectedError;
        std::optional<XMLDocument> expected = parsed(newText, expectedError);
        try {
            XMLDocument result = IncrementalParser::reparse(*document, text, start, end, replacement);
            if (!expected || !(result == *expected)) std::abort();
            document = std::move(result);
        } catch (const XMLDOMParserError& error) {
            if (!expectedError || !(error == *expectedError)) std::abort();
            document.reset();
        }
        text = std::move(newText);
    }
    return 0;
}
