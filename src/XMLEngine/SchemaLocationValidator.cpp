/*
 * Validates a text against the schemas its own schema locations name. Those locations are resolved
 * from the optional base URL through the stored loader.
 */
#include "XMLEngine/SchemaLocationValidator.h"

#include "XMLEngine/LibraryValidation.h"

#include "XMLApiKit/XSDValidator.h"

namespace XMLEngine {

SchemaLocationValidator::SchemaLocationValidator(std::optional<std::string> xmlBaseURL,
                                                 XMLApiKit::ResourceLoader resourceLoader)
    : xmlBaseURL_(std::move(xmlBaseURL)), resourceLoader_(std::move(resourceLoader)) {}

// This overload runs with default-constructed limits.
ValidationResult SchemaLocationValidator::validate(const std::string& text) const { return validate(text, {}); }

ValidationResult SchemaLocationValidator::validate(const std::string& text, const XMLApiKit::RunLimits& limits) const {
    // The lambda captures by reference; validateThroughLibrary calls it before returning.
    return validateThroughLibrary(resourceLoader_, [&] {
        return XMLApiKit::XSDValidator::validateUsingSchemaLocations(text, xmlBaseURL_, limits);
    });
}

} // namespace XMLEngine
