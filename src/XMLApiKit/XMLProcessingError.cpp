/*
 * Builds the error values that validation and transformation report. Each factory goes through the
 * private constructor, which stores the case, its messages and a code, then derives the
 * description once from them, so what() returns a pointer into stored text. The code holds the
 * serialization status or marks a time limit; the other factories pass zero.
 */
#include "XMLApiKit/XMLProcessingError.h"

#include <cstdio>

namespace XMLApiKit {

namespace {

// An empty list gives an empty string, one message stands alone, and {"a", "b"} gives "a | b".
std::string joined(const std::vector<std::string>& messages) {
    std::string text;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        if (i > 0) text += " | ";
        text += messages[i];
    }
    return text;
}

// Serialization failure shows only its code, invalid UTF-8 only fixed words, and limitExceeded
// only its messages, with no prefix.
std::string describe(XMLProcessingError::Kind kind, const std::vector<std::string>& messages, std::int32_t code) {
    using Kind = XMLProcessingError::Kind;
    switch (kind) {
    case Kind::invalidInput: return "Invalid input: " + joined(messages);
    case Kind::xmlParseFailed: return "XML parse failed: " + joined(messages);
    case Kind::xsdParseFailed: return "XSD parse failed: " + joined(messages);
    case Kind::xsdValidationFailed: return "XSD validation failed: " + joined(messages);
    case Kind::xsltParseFailed: return "XSLT parse failed: " + joined(messages);
    case Kind::xsltTransformationFailed: return "XSLT transformation failed: " + joined(messages);
    case Kind::xsltSerializationFailed: return "XSLT serialization failed with code " + std::to_string(code) + ".";
    case Kind::invalidUTF8Output: return "Transformation output is not valid UTF-8.";
    case Kind::limitExceeded: return joined(messages);
    }
    // Only a value outside the listed cases gets here, and its description is then empty.
    return {};
}

} // namespace

// describe reads the members, not the parameters, because messages has already been moved into
// messages_; this relies on kind_, messages_ and code_ being declared before description_ and so
// initialized first.
XMLProcessingError::XMLProcessingError(Kind kind, std::vector<std::string> messages, std::int32_t code)
    : kind_(kind), messages_(std::move(messages)), code_(code), description_(describe(kind_, messages_, code_)) {}

XMLProcessingError XMLProcessingError::invalidInput(std::string message) {
    return {Kind::invalidInput, {std::move(message)}, 0};
}
XMLProcessingError XMLProcessingError::xmlParseFailed(std::vector<std::string> messages) {
    return {Kind::xmlParseFailed, std::move(messages), 0};
}
XMLProcessingError XMLProcessingError::xsdParseFailed(std::vector<std::string> messages) {
    return {Kind::xsdParseFailed, std::move(messages), 0};
}
XMLProcessingError XMLProcessingError::xsdValidationFailed(std::vector<std::string> messages) {
    return {Kind::xsdValidationFailed, std::move(messages), 0};
}
XMLProcessingError XMLProcessingError::xsltParseFailed(std::vector<std::string> messages) {
    return {Kind::xsltParseFailed, std::move(messages), 0};
}
XMLProcessingError XMLProcessingError::xsltTransformationFailed(std::vector<std::string> messages) {
    return {Kind::xsltTransformationFailed, std::move(messages), 0};
}
XMLProcessingError XMLProcessingError::xsltSerializationFailed(std::int32_t code) {
    return {Kind::xsltSerializationFailed, {}, code};
}
XMLProcessingError XMLProcessingError::invalidUTF8Output() { return {Kind::invalidUTF8Output, {}, 0}; }
XMLProcessingError XMLProcessingError::limitExceeded(std::string message) {
    return {Kind::limitExceeded, {std::move(message)}, 0};
}
XMLProcessingError XMLProcessingError::timedOut(std::chrono::milliseconds limit) {
    // %g drops trailing zeros: 1500 ms gives "1.5 seconds.", 1000 ms gives "1 second.".
    auto seconds = std::chrono::duration<double>(limit).count();
    char amount[32];
    std::snprintf(amount, sizeof amount, "%g", seconds);
    // timeoutCode is what lets isTimeout tell this case from limitExceeded(message), which passes
    // zero.
    return {Kind::limitExceeded,
            {"Stopped at the time limit of " + std::string(amount) + (seconds == 1 ? " second." : " seconds.")},
            timeoutCode};
}

} // namespace XMLApiKit
