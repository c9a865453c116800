/*
 * Runs a library validation call inside a recording resource-loader scope. Its errors, its
 * exceptions and any failed resource accesses are all turned into one ValidationResult.
 */
#include "XMLEngine/LibraryValidation.h"

#include "Platform/CancellationToken.h"

namespace XMLEngine {

namespace {

void run(ValidationResult& result, const std::function<std::vector<XMLApiKit::XSDValidationError>()>& call) {
    try {
        // Each library error becomes an error finding with its position. A thrown error replaces
        // whatever was collected with findings of its own.
        for (const auto& error : call()) result.diagnostics.push_back(errorDiagnostic(error.message, error.line, error.column));
    } catch (const XMLApiKit::XMLProcessingError& error) {
        result.diagnostics = diagnostics(error);
    } catch (const Platform::CancellationError&) {
        result.diagnostics = {errorDiagnostic("Validation was cancelled.")};
    } catch (const std::exception& error) {
        result.diagnostics = {errorDiagnostic(error.what())};
    }
}

} // namespace

ValidationResult validateThroughLibrary(const XMLApiKit::ResourceLoader& loader,
                                        const std::function<std::vector<XMLApiKit::XSDValidationError>()>& call) {
    ValidationResult result;
    // Every validation records what it could not load; without a loader nothing
    // remote is supplied, and each remote URL is one of those.
    XMLApiKit::ResourceLoaderScope scope(loader, XMLApiKit::ResourceLoaderScope::Recording::on);
    run(result, call);
    // The failures are read after run, so accesses recorded before a throw are still reported. A
    // failure with an empty reason adds only its URL.
    for (const auto& failure : scope.failedAccesses()->failures()) {
        result.failedAccesses.push_back(failure.url);
        if (!failure.reason.empty())
            result.diagnostics.push_back(errorDiagnostic("Cannot read " + failure.url + ": " + failure.reason + "."));
    }
    return result;
}

} // namespace XMLEngine
