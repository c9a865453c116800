#pragma once

#include <exception>
#include <string>

namespace XMLApiKit {

// Why a schema document could not be read into the schema model. The element named
// in a missing-attribute error is the XSD element's qualified name as written.
class XSDParserError : public std::exception {
public:
    enum class Kind { invalidSchema, missingAttribute, unsupportedFeature };

    static XSDParserError invalidSchema(std::string message);
    static XSDParserError missingAttribute(std::string element, std::string attribute);
    static XSDParserError unsupportedFeature(std::string message);

    Kind kind() const { return kind_; }
    // The message of invalidSchema and unsupportedFeature.
    const std::string& message() const { return message_; }
    // The element and the attribute of missingAttribute.
    const std::string& element() const { return element_; }
    const std::string& attribute() const { return attribute_; }

    const std::string& description() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

    friend bool operator==(const XSDParserError& a, const XSDParserError& b) {
        return a.kind_ == b.kind_ && a.message_ == b.message_ && a.element_ == b.element_ && a.attribute_ == b.attribute_;
    }

private:
    XSDParserError(Kind kind, std::string message, std::string element, std::string attribute);
    Kind kind_;
    std::string message_;
    std::string element_;
    std::string attribute_;
    std::string description_;
};

} // namespace XMLApiKit
