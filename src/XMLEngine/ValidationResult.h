#pragma once

#include "XMLEngine/Diagnostic.h"

#include <algorithm>
#include <string>
#include <vector>

namespace XMLEngine {

// What one validator run found.
struct ValidationResult {
    // In the order the validator produced them (for libxml2, the order it reported).
    std::vector<Diagnostic> diagnostics;
    // The URLs the validation needed and could not load (included and imported
    // schemas, external entities), one entry per failed attempt.
    std::vector<std::string> failedAccesses;

    // Warnings and notes do not make a document invalid, and neither do failed accesses.
    bool isValid() const {
        return std::none_of(diagnostics.begin(), diagnostics.end(),
                            [](const Diagnostic& d) { return d.severity == Diagnostic::Severity::error; });
    }
};

} // namespace XMLEngine
