/*
 * Builds the three kinds of XPath error through static factories over one private constructor,
 * which also composes the text what() returns. Syntax and feature errors put the scalar index
 * before their message, so invalidSyntax("Unterminated string literal.", 7) reads "Invalid XPath
 * syntax at index 7: Unterminated string literal.".
 */
#include "XMLApiKit/XPathError.h"

namespace XMLApiKit {

XPathError::XPathError(Kind kind, std::string message, std::size_t position)
    : kind_(kind), message_(std::move(message)), position_(position) {
    switch (kind_) {
    case Kind::invalidSyntax:
        description_ = "Invalid XPath syntax at index " + std::to_string(position_) + ": " + message_;
        break;
    case Kind::unsupportedFeature:
        description_ = "Unsupported XPath feature at index " + std::to_string(position_) + ": " + message_;
        break;
    // This kind carries no message or position, so its text is fixed.
    case Kind::emptyExpression: description_ = "XPath expression cannot be empty."; break;
    }
}

XPathError XPathError::invalidSyntax(std::string message, std::size_t position) {
    return XPathError(Kind::invalidSyntax, std::move(message), position);
}
XPathError XPathError::unsupportedFeature(std::string message, std::size_t position) {
    return XPathError(Kind::unsupportedFeature, std::move(message), position);
}
XPathError XPathError::emptyExpression() { return XPathError(Kind::emptyExpression, {}, 0); }

} // namespace XMLApiKit
