#pragma once

#include "XMLApiKit/DTDModel.h"

#include <cstddef>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

namespace XMLApiKit {

class DTDParserError : public std::exception {
public:
    enum class Kind { invalidSyntax, unexpectedEOF, unsupportedFeature };

    static DTDParserError invalidSyntax(std::string message, std::size_t offset);
    static DTDParserError unexpectedEOF(std::string expected);
    static DTDParserError unsupportedFeature(std::string message);

    Kind kind() const { return kind_; }
    // The message of invalidSyntax and unsupportedFeature, the expected text of unexpectedEOF.
    const std::string& text() const { return text_; }
    // Scalar index into the text given to the parser (invalidSyntax only).
    std::size_t offset() const { return offset_; }

    const std::string& description() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

    friend bool operator==(const DTDParserError& a, const DTDParserError& b) {
        return a.kind_ == b.kind_ && a.text_ == b.text_ && a.offset_ == b.offset_;
    }

private:
    DTDParserError(Kind kind, std::string text, std::size_t offset);
    Kind kind_;
    std::string text_;
    std::size_t offset_;
    std::string description_;
};

// Reads the declarations of a DTD into a DTDModel. No entity processing:
// parameter-entity references and conditional sections end the parse with an error.
class DTDParser {
public:
    static DTDModel parse(std::string_view text);
    // Bytes that are not UTF-8 throw invalidSyntax "Input data is not valid UTF-8.".
    static DTDModel parseData(std::string_view bytes);
    // Reading failures, non-UTF-8 content included, are Platform::FileError.
    static DTDModel parseContentsOf(const std::filesystem::path& path);

    // The declaration loop over a text already split into scalars, from `index`.
    static DTDModel parseDeclarations(std::u32string_view scalars, std::size_t index = 0);
};

} // namespace XMLApiKit
