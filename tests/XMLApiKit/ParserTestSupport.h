#pragma once

#include "XMLApiKit/XMLDOMParser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <ostream>

namespace XMLApiKit {
inline void PrintTo(const XMLDOMParserError& error, std::ostream* os) { *os << error.description(); }
inline void PrintTo(const SourceLocation& location, std::ostream* os) { *os << location.description(); }
} // namespace XMLApiKit

namespace vimbo_test {

// The error a document parse throws, or nothing when it succeeds.
inline std::optional<XMLApiKit::XMLDOMParserError> documentError(std::string_view text) {
    try {
        XMLApiKit::XMLDOMParser::parse(text);
    } catch (const XMLApiKit::XMLDOMParserError& error) {
        return error;
    }
    return std::nullopt;
}

// `depth` elements named `name`, each inside the one before, with `inner` in the
// innermost: deeper than any call stack could recurse through.
inline std::string nested(std::string_view name, int depth, std::string_view inner) {
    std::string text;
    for (int i = 0; i < depth; ++i) text.append("<").append(name).append(">");
    text += inner;
    for (int i = 0; i < depth; ++i) text.append("</").append(name).append(">");
    return text;
}

inline XMLApiKit::SourceLocation at(std::int64_t line, std::int64_t column, std::int64_t offset) {
    return {line, column, offset};
}

} // namespace vimbo_test
