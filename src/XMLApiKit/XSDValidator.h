#pragma once

#include "XMLApiKit/RunLimits.h"
#include "XMLApiKit/XMLDocument.h"
#include "XMLApiKit/XSDValidationError.h"
#include "XMLApiKit/XMLProcessingError.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace XMLApiKit {

// XSD validation through libxml2. Texts are UTF-8 and bytes are handed over as they
// are (the library reads their encoding itself), so one function serves both.
// Base URLs are absolute URL texts ("file:///…"); relative schema locations,
// includes, imports and entities resolve against them.
//
// Every resource a document or schema refers to is read through the bridge's input
// handlers: files only where the sandbox allows, remote URLs only from the loader of
// an enclosing ResourceLoaderScope (see there). Each call holds the bridge's
// process-wide lock while it runs, so calls from several threads take turns.
//
// Failures throw XMLProcessingError; empty input is refused before anything else, and
// so is a document with an element of more than maximumAttributesPerElement
// attributes (limitExceeded). A validation stops at its limits (RunLimits): the
// defaults where a form takes none.
struct XSDValidator {
    // Throws xsdValidationFailed when the document is not valid.
    static void validate(std::string_view xml, std::string_view xsd,
                         const std::optional<std::string>& xmlBaseURL = std::nullopt,
                         const std::optional<std::string>& xsdBaseURL = std::nullopt);
    // The document's validity errors in report order; empty when it is valid. Input,
    // reading and schema failures still throw.
    static std::vector<XSDValidationError> validationErrors(std::string_view xml, std::string_view xsd,
                                                            const std::optional<std::string>& xmlBaseURL = std::nullopt,
                                                            const std::optional<std::string>& xsdBaseURL = std::nullopt,
                                                            const RunLimits& limits = {});
    // By the document's own xsi:schemaLocation and xsi:noNamespaceSchemaLocation hints.
    static std::vector<XSDValidationError> validateUsingSchemaLocations(
        std::string_view xml, const std::optional<std::string>& baseURL = std::nullopt, const RunLimits& limits = {});

    // A tree, written out compactly; it has no location of its own.
    static void validate(const XMLDocument& document, std::string_view xsd,
                         const std::optional<std::string>& xsdBaseURL = std::nullopt);
    static std::vector<XSDValidationError> validationErrors(const XMLDocument& document, std::string_view xsd,
                                                            const std::optional<std::string>& xsdBaseURL = std::nullopt);

    // A schema checked against the XML Schema meta-schema shipped in the resources.
    static void validateAgainstMetaSchema(std::string_view xsd);
    static std::vector<XSDValidationError> metaSchemaErrors(std::string_view xsd);

    // The same for files, which are read as given (they are the subject of the call,
    // not something it refers to); their file URLs are the base URLs. Reading
    // failures are Platform::FileError.
    static void validateFiles(const std::filesystem::path& xml, const std::filesystem::path& xsd);
    static std::vector<XSDValidationError> validationErrorsOfFiles(const std::filesystem::path& xml,
                                                                   const std::filesystem::path& xsd);
    static void validateFileAgainstMetaSchema(const std::filesystem::path& xsd);
    static std::vector<XSDValidationError> metaSchemaErrorsOfFile(const std::filesystem::path& xsd);

    // The byte offset that a line and column (both from 1, the column counting bytes)
    // designate in `bytes`; the position just past the last byte counts. Absent for
    // a position the bytes do not have.
    static std::optional<std::int64_t> byteOffset(std::int64_t line, std::int64_t column, std::string_view bytes);
};

} // namespace XMLApiKit
