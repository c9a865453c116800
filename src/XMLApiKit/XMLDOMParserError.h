#pragma once

#include "XMLApiKit/SourceLocation.h"

#include <exception>
#include <string>

namespace XMLApiKit {

// The first well-formedness problem the parser met, with where it stands.
class XMLDOMParserError : public std::exception {
public:
    enum class Kind { missingRootElement, unexpectedEOF, unexpectedCharacter, malformedXML, mismatchedClosingTag };

    static XMLDOMParserError missingRootElement(SourceLocation at);
    static XMLDOMParserError unexpectedEOF(std::string expected, SourceLocation at);
    // `found` is the single character at the cursor.
    static XMLDOMParserError unexpectedCharacter(std::string found, std::string expected, SourceLocation at);
    static XMLDOMParserError malformedXML(std::string message, SourceLocation at);
    static XMLDOMParserError mismatchedClosingTag(std::string expected, std::string found, SourceLocation at);

    Kind kind() const { return kind_; }
    const SourceLocation& location() const { return at_; }
    // The expected text (unexpectedEOF, unexpectedCharacter) or the expected name (mismatchedClosingTag).
    const std::string& expected() const { return expected_; }
    // The character (unexpectedCharacter) or the name (mismatchedClosingTag) found.
    const std::string& found() const { return found_; }
    // The message of malformedXML.
    const std::string& message() const { return message_; }

    const std::string& description() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

    friend bool operator==(const XMLDOMParserError& a, const XMLDOMParserError& b) {
        return a.kind_ == b.kind_ && a.at_ == b.at_ && a.expected_ == b.expected_ && a.found_ == b.found_ &&
               a.message_ == b.message_;
    }

private:
    XMLDOMParserError(Kind kind, SourceLocation at, std::string expected, std::string found, std::string message);
    Kind kind_;
    SourceLocation at_;
    std::string expected_;
    std::string found_;
    std::string message_;
    std::string description_;
};

} // namespace XMLApiKit
