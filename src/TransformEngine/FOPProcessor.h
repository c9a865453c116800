#pragma once

#include "TransformEngine/ProcessRunner.h"
#include "TransformEngine/XSLTProcessor.h"

#include "Platform/AppFolders.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TransformEngine {

// Renders XSL-FO to PDF with the FOP launcher, optionally making the XSL-FO first with
// an XSLT processor. Each rendering writes the XSL-FO into a work folder of its own
// ("xmlvimbo-fop-" and a UUID in `temporaryFolder`), runs FOP under a 120-second
// limit, and removes the folder when it ends; the PDF goes straight to the file the
// caller names. Renderings go to the shared pool and may overlap.
//
// Both renderings hand their outcome to the completion on the main queue (taken when
// they are called): the warnings FOP wrote, as findings, or the error.
class FOPProcessor {
public:
    using Completion = std::function<void(Outcome<std::vector<TransformDiagnostic>>)>;

    static constexpr ProcessRunner::Duration timeLimit = std::chrono::seconds(120);

    // Nothing on disk is looked at here.
    FOPProcessor(std::filesystem::path fopPath, std::optional<std::filesystem::path> javaHome,
                 std::shared_ptr<const XSLTProcessor> xsltProcessor,
                 std::filesystem::path temporaryFolder = Platform::AppFolders::temporary());

    // Whether something exists at `fopPath`, looked up on every call.
    bool isAvailable() const;

    // Errors: TransformError::toolNotAvailable "Apache FOP not found at <path>" when
    // nothing is at `fopPath` (nothing is created); TransformError::processExitCode
    // when FOP fails; the runner's and the file system's errors unchanged. With
    // `javaHome`, FOP runs with JAVA_HOME set to it.
    void renderPDF(std::string fo, std::filesystem::path output, Platform::CancellationToken cancellation,
                   Completion completion) const;
    // The stylesheet run's result rendered as XSL-FO, whatever its content type. The
    // findings are the stylesheet run's, then FOP's. Errors: toolNotAvailable "No
    // XSLT processor configured for FOP pipeline" without a processor; the stylesheet
    // run's error unchanged (FOP is not started); then those of the rendering.
    void renderPDF(TransformInput input, std::filesystem::path output, Platform::CancellationToken cancellation,
                   Completion completion) const;

    // The lines of FOP's standard error that mention a warning, each as it stands.
    static std::vector<TransformDiagnostic> parseWarnings(std::string_view standardError);

private:
    ProcessRunner processRunner_;
    std::filesystem::path fopPath_;
    std::optional<std::filesystem::path> javaHome_;
    std::shared_ptr<const XSLTProcessor> xsltProcessor_;
    std::filesystem::path temporaryFolder_;
};

} // namespace TransformEngine
