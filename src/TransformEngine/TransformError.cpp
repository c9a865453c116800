/*
 * Builds each kind of TransformError through a named factory. Each factory composes the one-line
 * description shown to the user, then fills only the fields its kind reports; the rest stay at
 * their empty or zero defaults. The constructor is private and sets only kind and description, so
 * every error is made through these factories.
 */
#include "TransformEngine/TransformError.h"

namespace TransformEngine {

TransformError::TransformError(Kind kind, std::string description)
    : kind_(kind), description_(std::move(description)) {}

TransformError TransformError::transformFailed(std::vector<TransformDiagnostic> diagnostics,
                                               std::vector<std::string> failedAccesses) {
    std::string description = "Transform failed: ";
    // The messages are joined with "; ": diagnostics "a" and "b" give "Transform failed: a; b",
    // and none gives "Transform failed: " alone.
    for (std::size_t i = 0; i < diagnostics.size(); ++i) {
        if (i > 0) description += "; ";
        description += diagnostics[i].message;
    }
    TransformError error(Kind::transformFailed, std::move(description));
    // The diagnostics are moved only after the loop above has read their messages into the
    // description.
    error.diagnostics_ = std::move(diagnostics);
    error.failedAccesses_ = std::move(failedAccesses);
    return error;
}

TransformError TransformError::processExitCode(std::int32_t code, std::string standardError) {
    // The standard error text goes into the description as well as into text_.
    TransformError error(Kind::processExitCode, "Process exited with code " + std::to_string(code) + ": " + standardError);
    error.exitCode_ = code;
    error.text_ = std::move(standardError);
    return error;
}

TransformError TransformError::toolNotAvailable(std::string tool) {
    TransformError error(Kind::toolNotAvailable, tool + " is not available");
    error.text_ = std::move(tool);
    return error;
}

TransformError TransformError::ioError(std::string message) {
    TransformError error(Kind::ioError, message);
    error.text_ = std::move(message);
    return error;
}

TransformError TransformError::timeout() { return TransformError(Kind::timeout, "Process timed out"); }

TransformError TransformError::confinementFailed(std::string reason) {
    TransformError error(Kind::confinementFailed,
                         "The external program was not run: its confinement could not be set up: " + reason);
    error.text_ = std::move(reason);
    return error;
}

TransformError TransformError::outputLimitExceeded(std::string stream, std::size_t limit) {
    // A limit that is a whole multiple of 2^20 is shown in MB: 8388608 gives "8 MB", while 1000
    // gives "1000 bytes". A limit of 0 also passes the test and reads "0 MB".
    const std::string size = limit % (std::size_t{1} << 20) == 0 ? std::to_string(limit >> 20) + " MB"
                                                                   : std::to_string(limit) + " bytes";
    TransformError error(Kind::outputLimitExceeded,
                         "The external program was stopped: it wrote more than " + size + " to its " + stream);
    error.text_ = std::move(stream);
    return error;
}

} // namespace TransformEngine
