#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace XMLApiKit {

// One violation libxml2 reported while validating a document. Line and column are
// the library's own (the column counts bytes); `offset` is the byte offset in the
// validated bytes that they designate.
struct XSDValidationError {
    std::string message;
    std::optional<std::int64_t> line;
    std::optional<std::int64_t> column;
    std::optional<std::int64_t> offset;

    // The message and the present positions: "M, line 3, column 4, offset 20".
    std::string description() const;
    friend bool operator==(const XSDValidationError&, const XSDValidationError&) = default;
};

} // namespace XMLApiKit
