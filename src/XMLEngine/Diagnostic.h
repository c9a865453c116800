#pragma once

#include "Platform/UUID.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace XMLEngine {

// An operation the user can start from a finding, such as granting access to a folder.
struct DiagnosticAction {
    std::string label;             // the caption of its button
    std::function<void()> handler; // may be handed between threads; call it on the main thread
};

// One finding of a check. Identified by `id` alone: a copy equals its original, and two
// findings with the same text and place are still two findings, so lists of them can
// be diffed and used as row keys without comparing texts.
struct Diagnostic {
    enum class Severity { error, warning, info };

    Platform::UUID id;                 // every creator passes a fresh Platform::UUID::random()
    Severity severity;
    std::string message;               // complete in itself
    std::optional<std::int64_t> line;   // from 1; absent when the source gives no position
    std::optional<std::int64_t> column; // from 1; meaningful only with a line
    std::optional<DiagnosticAction> action;

    friend bool operator==(const Diagnostic& a, const Diagnostic& b) { return a.id == b.id; }
};

} // namespace XMLEngine

template <>
struct std::hash<XMLEngine::Diagnostic> {
    std::size_t operator()(const XMLEngine::Diagnostic& diagnostic) const noexcept {
        return std::hash<Platform::UUID>{}(diagnostic.id);
    }
};
