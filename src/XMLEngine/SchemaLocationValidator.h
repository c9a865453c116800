#pragma once

#include "XMLEngine/XMLValidator.h"

#include "XMLApiKit/ResourceLoaderScope.h"

#include <optional>
#include <string>

namespace XMLEngine {

// XSD validation by the document's own xsi:schemaLocation and
// xsi:noNamespaceSchemaLocation hints, resolved against `xmlBaseURL`. Resources and
// failed accesses as in SchemaValidator.
class SchemaLocationValidator final : public XMLValidator {
public:
    explicit SchemaLocationValidator(std::optional<std::string> xmlBaseURL = std::nullopt,
                                     XMLApiKit::ResourceLoader resourceLoader = {});

    ValidationResult validate(const std::string& text) const override;
    // Stops at the limits with one finding that says why (or that it was cancelled).
    ValidationResult validate(const std::string& text, const XMLApiKit::RunLimits& limits) const override;

    const std::optional<std::string>& xmlBaseURL() const { return xmlBaseURL_; }
    const XMLApiKit::ResourceLoader& resourceLoader() const { return resourceLoader_; }

private:
    std::optional<std::string> xmlBaseURL_;
    XMLApiKit::ResourceLoader resourceLoader_;
};

} // namespace XMLEngine
