#pragma once

#include <cstddef>
#include <exception>
#include <string>

namespace XMLApiKit {

// Why an XPath expression could not be read. Positions are indexes into the
// expression counted in Unicode scalars from 0, leading blanks included.
class XPathError : public std::exception {
public:
    enum class Kind { invalidSyntax, unsupportedFeature, emptyExpression };

    static XPathError invalidSyntax(std::string message, std::size_t position);
    static XPathError unsupportedFeature(std::string message, std::size_t position);
    static XPathError emptyExpression();

    Kind kind() const { return kind_; }
    // Empty for emptyExpression.
    const std::string& message() const { return message_; }
    // 0 for emptyExpression.
    std::size_t position() const { return position_; }

    const std::string& description() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

    friend bool operator==(const XPathError& a, const XPathError& b) {
        return a.kind_ == b.kind_ && a.message_ == b.message_ && a.position_ == b.position_;
    }

private:
    XPathError(Kind kind, std::string message, std::size_t position);
    Kind kind_;
    std::string message_;
    std::size_t position_;
    std::string description_;
};

} // namespace XMLApiKit
