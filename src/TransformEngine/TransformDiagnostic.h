#pragma once

#include "XMLEngine/Diagnostic.h"

#include "Platform/UUID.h"

#include <cstdint>
#include <optional>
#include <string>

namespace TransformEngine {

// A command offered beside a finding; its handler runs on the main thread.
using TransformDiagnosticAction = XMLEngine::DiagnosticAction;

// One finding of a transformation, as the transformation console shows it. Like every
// finding it is identified by `id` alone.
struct TransformDiagnostic {
    enum class Severity { error, warning, info };
    // The input the finding refers to.
    enum class Source { xml, xslt, unknown };

    Platform::UUID id;
    Severity severity;
    std::string message;                // may hold several lines separated by "\n"
    std::optional<std::int64_t> line;   // in the input named by `source`, from 1
    std::optional<std::int64_t> column; // in that line
    Source source;
    std::optional<std::string> sourceDisplayName;
    std::optional<TransformDiagnosticAction> action;

    // A finding with a fresh id and no action.
    static TransformDiagnostic make(Severity severity, std::string message, Source source = Source::unknown,
                                    std::optional<std::string> sourceDisplayName = std::nullopt,
                                    std::optional<std::int64_t> line = std::nullopt,
                                    std::optional<std::int64_t> column = std::nullopt) {
        return TransformDiagnostic{Platform::UUID::random(), severity, std::move(message), line, column, source,
                                   std::move(sourceDisplayName), std::nullopt};
    }

    friend bool operator==(const TransformDiagnostic& a, const TransformDiagnostic& b) { return a.id == b.id; }
};

} // namespace TransformEngine

template <>
struct std::hash<TransformEngine::TransformDiagnostic> {
    std::size_t operator()(const TransformEngine::TransformDiagnostic& diagnostic) const noexcept {
        return std::hash<Platform::UUID>{}(diagnostic.id);
    }
};
