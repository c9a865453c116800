#pragma once

#include "Platform/TextEncoding.h"

#include <exception>
#include <optional>
#include <string>

namespace DocumentEngine {

// The document store's own failures: a file whose bytes are not text in the encoding
// chosen for them (or that is in an encoding no document can be in), and a save of a
// document that has no file.
class DocumentStoreError : public std::exception {
public:
    enum class Kind { encodingError, noFileURL };

    static DocumentStoreError encodingError(Platform::TextEncoding encoding);
    // An encodingError for a file in an encoding that is none of the ten.
    static DocumentStoreError unsupportedEncoding(std::string name);
    static DocumentStoreError noFileURL();

    Kind kind() const { return kind_; }
    // The encoding of encodingError; none when it is none of the ten.
    std::optional<Platform::TextEncoding> encoding() const { return encoding_; }
    // The encoding's name, for every encodingError.
    const std::string& encodingName() const { return encodingName_; }

    const std::string& description() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

private:
    DocumentStoreError(Kind kind, std::optional<Platform::TextEncoding> encoding, std::string encodingName,
                       std::string description)
        : kind_(kind), encoding_(encoding), encodingName_(std::move(encodingName)),
          description_(std::move(description)) {}

    Kind kind_;
    std::optional<Platform::TextEncoding> encoding_;
    std::string encodingName_;
    std::string description_;
};

} // namespace DocumentEngine
