/*
 * Builds requests from files and checks parameter names: invalidParameterNames runs each name
 * through isParameterName.
 */
#include "TransformEngine/TransformInput.h"

#include "XMLApiKit/XMLName.h"

#include "Platform/FileIO.h"
#include "Platform/UTF8.h"

namespace TransformEngine {

TransformInput TransformInput::fromFiles(const std::filesystem::path& xmlURL, const std::filesystem::path& xsltURL,
                                         Parameters parameters) {
    std::string xml = Platform::readTextFile(xmlURL);
    std::string xslt = Platform::readTextFile(xsltURL);
    // baseURL is the document's parent folder, so the document's own relative references resolve
    // beside it.
    return TransformInput{.xmlContent = std::move(xml),
                          .xsltContent = std::move(xslt),
                          .parameters = std::move(parameters),
                          .baseURL = xmlURL.parent_path()};
}

bool isParameterName(std::string_view name) {
    // UTF-8 validity is tested first, so the qualified-name check only sees valid text.
    return Platform::UTF8::isValid(name) && XMLApiKit::XMLName::isQualifiedName(name);
}

std::vector<TransformDiagnostic> invalidParameterNames(const TransformInput::Parameters& parameters) {
    std::vector<TransformDiagnostic> diagnostics;
    // A std::map iterates by name, so the findings come in name order.
    for (const auto& [name, value] : parameters) {
        if (isParameterName(name)) continue;
        diagnostics.push_back(TransformDiagnostic::make(
            TransformDiagnostic::Severity::error,
            "Invalid parameter name \"" + name + "\": a parameter name must be an XML qualified name."));
    }
    return diagnostics;
}

} // namespace TransformEngine
