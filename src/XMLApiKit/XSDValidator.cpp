#include "XMLApiKit/XSDValidator.h"

#include "XMLApiKit/LibraryCall.h"
#include "XMLApiKit/StructuredErrorCollector.h"
#include "XMLApiKit/XMLDocumentSerializer.h"

#include "Platform/FileIO.h"
#include "Platform/FileURL.h"
#include "Platform/ResourceLocator.h"

#include <libxml/xmlschemas.h>

#include <cstring>

namespace XMLApiKit {

namespace {

struct SchemaParserDeleter {
    void operator()(xmlSchemaParserCtxt* context) const { xmlSchemaFreeParserCtxt(context); }
};
struct SchemaDeleter {
    void operator()(xmlSchema* schema) const { xmlSchemaFree(schema); }
};
struct SchemaValidationDeleter {
    void operator()(xmlSchemaValidCtxt* context) const { xmlSchemaFreeValidCtxt(context); }
};
using SchemaParserPointer = std::unique_ptr<xmlSchemaParserCtxt, SchemaParserDeleter>;
using SchemaPointer = std::unique_ptr<xmlSchema, SchemaDeleter>;
using SchemaValidationPointer = std::unique_ptr<xmlSchemaValidCtxt, SchemaValidationDeleter>;

std::vector<std::string> orFallback(std::vector<std::string> messages, std::string fallback) {
    if (messages.empty()) messages.push_back(std::move(fallback));
    return messages;
}

// Line starts of a text, found once, so that every reported error gets its offset
// without walking the text again.
class LineIndex {
public:
    explicit LineIndex(std::string_view bytes) : bytes_(bytes) {}

    std::optional<std::int64_t> offset(std::int64_t line, std::int64_t column) {
        if (line < 1 || column < 1) return std::nullopt;
        if (starts_.empty()) build();
        if (static_cast<std::uint64_t>(line) > starts_.size()) return std::nullopt;
        auto index = static_cast<std::size_t>(line - 1);
        std::size_t start = starts_[index];
        // The last column of a line is its line feed; after the last line, the end.
        std::size_t last = index + 1 < starts_.size() ? starts_[index + 1] - 1 : bytes_.size();
        if (static_cast<std::uint64_t>(column - 1) > last - start) return std::nullopt;
        return static_cast<std::int64_t>(start + static_cast<std::size_t>(column - 1));
    }

private:
    void build() {
        starts_.push_back(0);
        for (const char* at = bytes_.data(); (at = static_cast<const char*>(std::memchr(
                                                   at, '\n', bytes_.size() - static_cast<std::size_t>(at - bytes_.data()))));) {
            ++at;
            starts_.push_back(static_cast<std::size_t>(at - bytes_.data()));
        }
    }

    std::string_view bytes_;
    std::vector<std::size_t> starts_;
};

struct Outcome {
    int result = 0;
    StructuredErrorCollector errors;
};

void checkNotEmpty(std::string_view xml, std::string_view xsd) {
    if (xml.empty()) throw XMLProcessingError::invalidInput("XML input is empty.");
    if (xsd.empty()) throw XMLProcessingError::invalidInput("XSD input is empty.");
}

using Input = LibraryCall::Input;

void validateAgainstSchema(const LibraryCall& call, Outcome& outcome, std::string_view xml, std::string_view xsd,
                           const std::optional<std::string>& xmlBaseURL, const std::optional<std::string>& xsdBaseURL,
                           Input xmlInput, Input xsdInput) {
    checkNotEmpty(xml, xsd);
    DocumentPointer schemaDocument = call.readDocument(xsd, xsdBaseURL, false, xsdInput);
    StructuredErrorCollector parseErrors;
    SchemaParserPointer parser(xmlSchemaNewDocParserCtxt(schemaDocument.get()));
    if (!parser) throw XMLProcessingError::xsdParseFailed({"Unable to create XSD parser context."});
    xmlSchemaSetParserStructuredErrors(parser.get(), StructuredErrorCollector::handler, &parseErrors);
    SchemaPointer schema(xmlSchemaParse(parser.get()));
    if (!schema) throw XMLProcessingError::xsdParseFailed(orFallback(parseErrors.messages(), "No error details provided."));
    SchemaValidationPointer validation(xmlSchemaNewValidCtxt(schema.get()));
    if (!validation) throw XMLProcessingError::xsdParseFailed({"Unable to create XSD validation context."});
    xmlSchemaSetValidStructuredErrors(validation.get(), StructuredErrorCollector::handler, &outcome.errors);
    DocumentPointer document = call.readDocument(xml, xmlBaseURL, true, xmlInput);
    outcome.result = xmlSchemaValidateDoc(validation.get(), document.get());
}



std::string internalErrorMessage(int result) {
    return "Validation internal error (code " + std::to_string(result) + ").";
}

std::vector<XSDValidationError> errorList(const Outcome& outcome, std::string_view xml) {
    std::vector<XSDValidationError> list;
    if (outcome.result == 0) return list;
    LineIndex lines(xml);
    for (const auto& error : outcome.errors.errors()) {
        std::optional<std::int64_t> offset;
        if (error.line && error.column) offset = lines.offset(*error.line, *error.column);
        list.push_back({error.message, error.line, error.column, offset});
    }
    // A failure the library gave no reason for is still a failure.
    if (list.empty())
        list.push_back({outcome.result < 0 ? internalErrorMessage(outcome.result)
                                           : "Validation failed (code " + std::to_string(outcome.result) + ").",
                        std::nullopt, std::nullopt, std::nullopt});
    return list;
}

void throwIfInvalid(const Outcome& outcome) {
    if (outcome.result == 0) return;
    throw XMLProcessingError::xsdValidationFailed(orFallback(
        outcome.errors.messages(), outcome.result > 0 ? "No error details provided." : internalErrorMessage(outcome.result)));
}

struct MetaSchema {
    std::string bytes;
    std::string url;
};

MetaSchema metaSchema() {
    auto path = Platform::ResourceLocator::find("xmlschema", "xsd", "XMLApiKit");
    if (!path) throw XMLProcessingError::invalidInput("W3C XML Schema meta-schema not found in bundle");
    return {Platform::readFile(*path), Platform::fileURL(*path)};
}

void validateThrowing(std::string_view xml, std::string_view xsd, const std::optional<std::string>& xmlBaseURL,
                      const std::optional<std::string>& xsdBaseURL, Input xmlInput, Input xsdInput) {
    LibraryCall call;
    Outcome outcome;
    validateAgainstSchema(call, outcome, xml, xsd, xmlBaseURL, xsdBaseURL, xmlInput, xsdInput);
    throwIfInvalid(outcome);
}

std::vector<XSDValidationError> collectErrors(std::string_view xml, std::string_view xsd,
                                              const std::optional<std::string>& xmlBaseURL,
                                              const std::optional<std::string>& xsdBaseURL, Input xmlInput,
                                              Input xsdInput) {
    LibraryCall call;
    Outcome outcome;
    validateAgainstSchema(call, outcome, xml, xsd, xmlBaseURL, xsdBaseURL, xmlInput, xsdInput);
    return errorList(outcome, xml);
}

} // namespace

void XSDValidator::validate(std::string_view xml, std::string_view xsd, const std::optional<std::string>& xmlBaseURL,
                            const std::optional<std::string>& xsdBaseURL) {
    validateThrowing(xml, xsd, xmlBaseURL, xsdBaseURL, Input::utf8Text, Input::utf8Text);
}

std::vector<XSDValidationError> XSDValidator::validationErrors(std::string_view xml, std::string_view xsd,
                                                               const std::optional<std::string>& xmlBaseURL,
                                                               const std::optional<std::string>& xsdBaseURL) {
    return collectErrors(xml, xsd, xmlBaseURL, xsdBaseURL, Input::utf8Text, Input::utf8Text);
}

std::vector<XSDValidationError> XSDValidator::validateUsingSchemaLocations(std::string_view xml,
                                                                           const std::optional<std::string>& baseURL) {
    LibraryCall call;
    if (xml.empty()) throw XMLProcessingError::invalidInput("XML input is empty.");
    Outcome outcome;
    // Without a schema of its own, the context assembles one from the instance's hints.
    SchemaValidationPointer validation(xmlSchemaNewValidCtxt(nullptr));
    if (!validation) throw XMLProcessingError::xsdParseFailed({"Unable to create XSD validation context."});
    xmlSchemaSetValidStructuredErrors(validation.get(), StructuredErrorCollector::handler, &outcome.errors);
    xmlSchemaSetValidOptions(validation.get(), XML_SCHEMA_VAL_VC_I_CREATE);
    DocumentPointer document = call.readDocument(xml, baseURL, true, Input::utf8Text);
    outcome.result = xmlSchemaValidateDoc(validation.get(), document.get());
    return errorList(outcome, xml);
}

void XSDValidator::validate(const XMLDocument& document, std::string_view xsd,
                            const std::optional<std::string>& xsdBaseURL) {
    validate(compactText(document), xsd, std::nullopt, xsdBaseURL);
}

std::vector<XSDValidationError> XSDValidator::validationErrors(const XMLDocument& document, std::string_view xsd,
                                                               const std::optional<std::string>& xsdBaseURL) {
    return validationErrors(compactText(document), xsd, std::nullopt, xsdBaseURL);
}

void XSDValidator::validateAgainstMetaSchema(std::string_view xsd) {
    MetaSchema meta = metaSchema();
    validateThrowing(xsd, meta.bytes, std::nullopt, meta.url, Input::utf8Text, Input::fileBytes);
}

std::vector<XSDValidationError> XSDValidator::metaSchemaErrors(std::string_view xsd) {
    MetaSchema meta = metaSchema();
    return collectErrors(xsd, meta.bytes, std::nullopt, meta.url, Input::utf8Text, Input::fileBytes);
}

void XSDValidator::validateFiles(const std::filesystem::path& xml, const std::filesystem::path& xsd) {
    validateThrowing(Platform::readFile(xml), Platform::readFile(xsd), Platform::fileURL(xml), Platform::fileURL(xsd),
                     Input::fileBytes, Input::fileBytes);
}

std::vector<XSDValidationError> XSDValidator::validationErrorsOfFiles(const std::filesystem::path& xml,
                                                                      const std::filesystem::path& xsd) {
    return collectErrors(Platform::readFile(xml), Platform::readFile(xsd), Platform::fileURL(xml),
                         Platform::fileURL(xsd), Input::fileBytes, Input::fileBytes);
}

void XSDValidator::validateFileAgainstMetaSchema(const std::filesystem::path& xsd) {
    MetaSchema meta = metaSchema();
    validateThrowing(Platform::readFile(xsd), meta.bytes, std::nullopt, meta.url, Input::fileBytes, Input::fileBytes);
}

std::vector<XSDValidationError> XSDValidator::metaSchemaErrorsOfFile(const std::filesystem::path& xsd) {
    MetaSchema meta = metaSchema();
    return collectErrors(Platform::readFile(xsd), meta.bytes, std::nullopt, meta.url, Input::fileBytes,
                         Input::fileBytes);
}

std::optional<std::int64_t> XSDValidator::byteOffset(std::int64_t line, std::int64_t column, std::string_view bytes) {
    return LineIndex(bytes).offset(line, column);
}

} // namespace XMLApiKit
