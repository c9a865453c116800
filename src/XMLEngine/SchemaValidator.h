#pragma once

#include "XMLEngine/XMLValidator.h"

#include "XMLApiKit/ResourceLoaderScope.h"

#include <optional>
#include <string>

namespace XMLEngine {

// XSD validation of a document against schema bytes (UTF-8) through libxml2.
//
// With a resource loader, remote resources come from it, and every resource the
// validation could not load (refused remote URLs, files outside what the sandbox
// grants, missing files) is reported in `failedAccesses`, also when the validation
// then fails: the refusal is often why.
class SchemaValidator final : public XMLValidator {
public:
    explicit SchemaValidator(std::string xsdData, std::optional<std::string> xmlBaseURL = std::nullopt,
                             std::optional<std::string> xsdBaseURL = std::nullopt,
                             XMLApiKit::ResourceLoader resourceLoader = {});

    ValidationResult validate(const std::string& text) const override;
    // Stops at the limits with one finding that says why (or that it was cancelled).
    ValidationResult validate(const std::string& text, const XMLApiKit::RunLimits& limits) const override;

    const std::string& xsdData() const { return xsdData_; }
    const std::optional<std::string>& xmlBaseURL() const { return xmlBaseURL_; }
    const std::optional<std::string>& xsdBaseURL() const { return xsdBaseURL_; }
    const XMLApiKit::ResourceLoader& resourceLoader() const { return resourceLoader_; }

private:
    std::string xsdData_;
    std::optional<std::string> xmlBaseURL_;
    std::optional<std::string> xsdBaseURL_;
    XMLApiKit::ResourceLoader resourceLoader_;
};

} // namespace XMLEngine
