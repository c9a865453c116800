/*
 * Validates XML text against the stored XSD schema bytes through the library, using the stored
 * base URLs and resource loader. The one-argument overload runs with default limits.
 */
#include "XMLEngine/SchemaValidator.h"

#include "XMLEngine/LibraryValidation.h"

#include "XMLApiKit/XSDValidator.h"

#include "Platform/UTF8.h"

namespace XMLEngine {

SchemaValidator::SchemaValidator(std::string xsdData, std::optional<std::string> xmlBaseURL,
                                 std::optional<std::string> xsdBaseURL, XMLApiKit::ResourceLoader resourceLoader)
    : xsdData_(std::move(xsdData)), xmlBaseURL_(std::move(xmlBaseURL)), xsdBaseURL_(std::move(xsdBaseURL)),
      resourceLoader_(std::move(resourceLoader)) {}

ValidationResult SchemaValidator::validate(const std::string& text) const { return validate(text, {}); }

ValidationResult SchemaValidator::validate(const std::string& text, const XMLApiKit::RunLimits& limits) const {
    // Checked before the library is called, so schema bytes that are not UTF-8 give exactly one
    // error and an empty failedAccesses list.
    if (!Platform::UTF8::isValid(xsdData_)) return {{errorDiagnostic("XSD schema data is not valid UTF-8")}, {}};
    return validateThroughLibrary(resourceLoader_, [&] {
        return XMLApiKit::XSDValidator::validationErrors(text, xsdData_, xmlBaseURL_, xsdBaseURL_, limits);
    });
}

} // namespace XMLEngine
