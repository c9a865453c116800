/*
 * Implements the value rules shared by the parser, the results and the evaluator. It builds
 * element string values from a tree walk, reads numbers with strtod_l in the C locale, and formats
 * numbers for output.
 */
#include "XMLApiKit/XPathValues.h"

#include "XMLApiKit/TreeWalk.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>

namespace XMLApiKit {

std::string stringValue(const XMLElement& element) {
    std::string value;
    forEachNodeBelow(element, [&](const XMLNode& node) {
        if (node.kind() == XMLNode::Kind::text || node.kind() == XMLNode::Kind::cdata) value += node.string();
        return true;
    });
    return value;
}

bool stringValueEquals(const XMLElement& element, std::string_view value) {
    // Piece by piece, so that a large element is rejected without building its value.
    std::size_t matched = 0;
    bool equal = true;
    forEachNodeBelow(element, [&](const XMLNode& node) {
        if (node.kind() != XMLNode::Kind::text && node.kind() != XMLNode::Kind::cdata) return true;
        const std::string& piece = node.string();
        // Each text piece must fit in the rest of `value` and match it there; the callback returns
        // `equal`, so a mismatch ends the walk. For value "ab" and pieces "a" and "b", matched
        // goes 0, 1, 2 and the final check passes; a single piece "a" leaves matched at 1 and
        // fails.
        equal = value.size() - matched >= piece.size() && value.compare(matched, piece.size(), piece) == 0;
        matched += piece.size();
        return equal;
    });
    return equal && matched == value.size();
}

std::optional<double> readXPathNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    switch (text.front()) {
    // strtod would skip leading blanks, so they are rejected here to keep the whole-text rule.
    case ' ': case '\t': case '\n': case '\v': case '\f': case '\r': return std::nullopt;
    default: break;
    }
    // strtod follows the process locale; numbers are read in the C locale whatever
    // the user's settings.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const std::string terminated(text);
    char* end = nullptr;
    double value = strtod_l(terminated.c_str(), &end, cLocale);
    // This also rejects text with an embedded NUL, since strtod stops there.
    if (end != terminated.c_str() + terminated.size()) return std::nullopt;
    return value;
}

std::string xpathNumberText(double number) {
    if (std::isnan(number)) return "NaN";
    if (std::isinf(number)) return number > 0 ? "Infinity" : "-Infinity";
    constexpr double int64Limit = 9223372036854775808.0; // 2^63
    const bool inRange = number >= -int64Limit && number < int64Limit;
    // Integral values in range convert exactly through int64, so 3.0 gives "3" and -0.0 gives "0".
    // 2^63 itself is excluded because it does not fit.
    if (inRange && number == std::trunc(number)) return std::to_string(static_cast<std::int64_t>(number));
    // 0.5 stays "0.5", 0.00001 becomes "1e-05", and 1e20, beyond the int64 range, becomes "1e+20".
    auto format = inRange && std::fabs(number) >= 0.0001 ? std::chars_format::fixed : std::chars_format::scientific;
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, number, format);
    return std::string(text, result.ptr);
}

} // namespace XMLApiKit
