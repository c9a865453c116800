#include "XMLEngine/LibraryValidation.h"

namespace XMLEngine {

namespace {

void run(ValidationResult& result, const std::function<std::vector<XMLApiKit::XSDValidationError>()>& call) {
    try {
        for (const auto& error : call()) result.diagnostics.push_back(errorDiagnostic(error.message, error.line, error.column));
    } catch (const XMLApiKit::XMLProcessingError& error) {
        result.diagnostics = diagnostics(error);
    } catch (const std::exception& error) {
        result.diagnostics = {errorDiagnostic(error.what())};
    }
}

} // namespace

ValidationResult validateThroughLibrary(const XMLApiKit::ResourceLoader& loader,
                                        const std::function<std::vector<XMLApiKit::XSDValidationError>()>& call) {
    ValidationResult result;
    if (!loader) {
        run(result, call);
        return result;
    }
    XMLApiKit::ResourceLoaderScope scope(loader, XMLApiKit::ResourceLoaderScope::Recording::on);
    run(result, call);
    result.failedAccesses = scope.failedAccesses()->urls();
    return result;
}

} // namespace XMLEngine
