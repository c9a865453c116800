#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace XMLApiKit {

// A failure of the bridge to the system XML libraries, shared by validation and
// transformation.
class XMLProcessingError : public std::exception {
public:
    enum class Kind {
        invalidInput,
        xmlParseFailed,
        xsdParseFailed,
        xsdValidationFailed,
        xsltParseFailed,
        xsltTransformationFailed,
        xsltSerializationFailed,
        invalidUTF8Output,
        // A bound on the work stopped it: the time limit, the size of the output, the
        // memory a run may take, the attributes of one element.
        limitExceeded,
    };

    static XMLProcessingError invalidInput(std::string message);
    static XMLProcessingError xmlParseFailed(std::vector<std::string> messages);
    static XMLProcessingError xsdParseFailed(std::vector<std::string> messages);
    static XMLProcessingError xsdValidationFailed(std::vector<std::string> messages);
    static XMLProcessingError xsltParseFailed(std::vector<std::string> messages);
    static XMLProcessingError xsltTransformationFailed(std::vector<std::string> messages);
    static XMLProcessingError xsltSerializationFailed(std::int32_t code);
    static XMLProcessingError invalidUTF8Output();
    // `message` says which bound stopped the work; it is also the description.
    static XMLProcessingError limitExceeded(std::string message);
    static XMLProcessingError timedOut(std::chrono::milliseconds limit);

    Kind kind() const { return kind_; }
    // Of limitExceeded: whether the bound was the time limit.
    bool isTimeout() const { return kind_ == Kind::limitExceeded && code_ == timeoutCode; }
    // The one message of invalidInput and limitExceeded, the list of the message-carrying cases, empty otherwise.
    const std::vector<std::string>& messages() const { return messages_; }
    std::int32_t code() const { return code_; }

    // The user-facing text: the case's own words, then its messages joined by " | ".
    const std::string& description() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

    friend bool operator==(const XMLProcessingError& a, const XMLProcessingError& b) {
        return a.kind_ == b.kind_ && a.messages_ == b.messages_ && a.code_ == b.code_;
    }

private:
    static constexpr std::int32_t timeoutCode = 1;
    XMLProcessingError(Kind kind, std::vector<std::string> messages, std::int32_t code);
    Kind kind_;
    std::vector<std::string> messages_;
    std::int32_t code_ = 0;
    std::string description_;
};

} // namespace XMLApiKit
