/*
 * Builds error findings for the validators. Each one gets a fresh UUID, so repeated messages stay
 * distinct findings.
 */
#include "XMLEngine/ProcessingErrorDiagnostics.h"

namespace XMLEngine {

Diagnostic errorDiagnostic(std::string message, std::optional<std::int64_t> line, std::optional<std::int64_t> column) {
    return Diagnostic{Platform::UUID::random(), Diagnostic::Severity::error, std::move(message), line, column,
                      std::nullopt};
}

std::vector<Diagnostic> diagnostics(const XMLApiKit::XMLProcessingError& error) {
    using Kind = XMLApiKit::XMLProcessingError::Kind;
    std::vector<Diagnostic> result;
    // Input and XML parse failures give one unprefixed finding per message, and schema compile
    // failures prefix each message. Every other kind gives a single finding taken from its
    // description.
    switch (error.kind()) {
    case Kind::invalidInput:
    case Kind::xmlParseFailed:
        for (const auto& message : error.messages()) result.push_back(errorDiagnostic(message));
        break;
    case Kind::xsdParseFailed:
        for (const auto& message : error.messages()) result.push_back(errorDiagnostic("XSD parse error: " + message));
        break;
    default:
        result.push_back(errorDiagnostic(error.description()));
    }
    return result;
}

} // namespace XMLEngine
