#pragma once

#include "XMLApiKit/XSDParser.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace XMLApiKit {
inline void PrintTo(const XSDParserError& error, std::ostream* os) { *os << error.description(); }
inline void PrintTo(const XSDOccurrence& occurrence, std::ostream* os) {
    if (occurrence.isUnbounded())
        *os << "unbounded";
    else
        *os << "bounded(" << *occurrence.bound() << ")";
}
} // namespace XMLApiKit

namespace vimbo_test {

// A schema document around the given declarations, with the usual "xs" binding.
inline std::string xsd(std::string_view declarations) {
    return "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">" + std::string(declarations) + "</xs:schema>";
}

// The schema error a parse throws, or nothing when it succeeds.
inline std::optional<XMLApiKit::XSDParserError> schemaError(std::string_view text) {
    try {
        XMLApiKit::XSDParser::parse(text);
    } catch (const XMLApiKit::XSDParserError& error) {
        return error;
    }
    return std::nullopt;
}

} // namespace vimbo_test
