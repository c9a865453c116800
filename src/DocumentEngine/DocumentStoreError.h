#pragma once

#include "Platform/TextEncoding.h"

#include <exception>
#include <string>

namespace DocumentEngine {

// The document store's own failures: a file whose bytes are not text in the encoding
// chosen for them, and a save of a document that has no file.
class DocumentStoreError : public std::exception {
public:
    enum class Kind { encodingError, noFileURL };

    static DocumentStoreError encodingError(Platform::TextEncoding encoding);
    static DocumentStoreError noFileURL();

    Kind kind() const { return kind_; }
    // The encoding of encodingError.
    Platform::TextEncoding encoding() const { return encoding_; }

    const std::string& description() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

private:
    DocumentStoreError(Kind kind, Platform::TextEncoding encoding, std::string description)
        : kind_(kind), encoding_(encoding), description_(std::move(description)) {}

    Kind kind_;
    Platform::TextEncoding encoding_;
    std::string description_;
};

} // namespace DocumentEngine
