#pragma once

#include "TransformEngine/TransformDiagnostic.h"

#include <string>
#include <vector>

namespace TransformEngine {

// The result of one transformation.
struct TransformOutput {
    // How the result is to be shown.
    enum class ContentType { xml, html, text };

    std::string content;
    ContentType contentType = ContentType::xml;
    std::vector<TransformDiagnostic> diagnostics;
    std::vector<std::string> failedAccesses; // URLs the run could not load, in the order recorded
};

} // namespace TransformEngine
