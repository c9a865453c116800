#pragma once

#include "TransformEngine/TransformDiagnostic.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace TransformEngine {

// Why a transformation, or an external program run for one, did not give a result.
// The description is the text of the one console row that shows the error.
class TransformError : public std::exception {
public:
    enum class Kind { transformFailed, processExitCode, toolNotAvailable, ioError, timeout, confinementFailed,
                      outputLimitExceeded };

    static TransformError transformFailed(std::vector<TransformDiagnostic> diagnostics,
                                          std::vector<std::string> failedAccesses);
    static TransformError processExitCode(std::int32_t code, std::string standardError);
    static TransformError toolNotAvailable(std::string tool);
    static TransformError ioError(std::string message);
    static TransformError timeout();
    // An external program that was not run because its confinement could not be set
    // up; `reason` says why.
    static TransformError confinementFailed(std::string reason);
    // An external program that wrote more than `limit` bytes to `stream` ("standard
    // output", "standard error" or "result file " and the file's name) and was
    // stopped for it.
    static TransformError outputLimitExceeded(std::string stream, std::size_t limit);

    Kind kind() const { return kind_; }
    // Of transformFailed; empty for the other cases.
    const std::vector<TransformDiagnostic>& diagnostics() const { return diagnostics_; }
    const std::vector<std::string>& failedAccesses() const { return failedAccesses_; }
    // Of processExitCode; 0 for the other cases.
    std::int32_t exitCode() const { return exitCode_; }
    // The standard error text of processExitCode, the tool of toolNotAvailable, the
    // message of ioError, the reason of confinementFailed, the stream of
    // outputLimitExceeded; empty for the other cases.
    const std::string& text() const { return text_; }

    const std::string& description() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

private:
    TransformError(Kind kind, std::string description);
    Kind kind_;
    std::vector<TransformDiagnostic> diagnostics_;
    std::vector<std::string> failedAccesses_;
    std::int32_t exitCode_ = 0;
    std::string text_;
    std::string description_;
};

} // namespace TransformEngine
