#pragma once

#include "XMLEngine/Diagnostic.h"

#include "XMLApiKit/XMLProcessingError.h"

#include <string>
#include <vector>

namespace XMLEngine {

// A failure of the bridge as the user sees it: errors without position, one per
// library message ("XSD parse error: " before each of a schema that did not
// compile), or the failure's description for the cases without messages of their own.
std::vector<Diagnostic> diagnostics(const XMLApiKit::XMLProcessingError& error);

// One error diagnostic; every finding of the validators is made here.
Diagnostic errorDiagnostic(std::string message, std::optional<std::int64_t> line = std::nullopt,
                           std::optional<std::int64_t> column = std::nullopt);

} // namespace XMLEngine
