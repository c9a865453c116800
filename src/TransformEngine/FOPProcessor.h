#pragma once

#include "TransformEngine/Confinement.h"
#include "TransformEngine/ProcessRunner.h"
#include "TransformEngine/XSLTProcessor.h"

#include "Platform/AppFolders.h"

#include <cstdint>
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
// limit, and removes the folder when it ends. Renderings go to the shared pool and
// may overlap.
//
// XSL-FO names images, fonts and other files by URL, so FOP runs inside
// `confinement`: it reads the system's runtime, the launcher's folder, the Java home
// it is given and what the confinement's Sandbox grants, reaches no network, and
// writes nothing that outlives the run but the PDF, of at most `pdfSizeLimit` bytes,
// in its work folder; the finished PDF then takes the place of the file the caller
// names.
//
// Both renderings hand their outcome to the completion on the main queue (taken when
// they are called): the warnings FOP wrote, as findings, or the error.
class FOPProcessor {
public:
    using Completion = std::function<void(Outcome<std::vector<TransformDiagnostic>>)>;

    static constexpr ProcessRunner::Duration timeLimit = std::chrono::seconds(120);
    static constexpr std::uint64_t pdfSizeLimit = std::uint64_t{1} << 30;

    // Nothing on disk is looked at here.
    FOPProcessor(std::filesystem::path fopPath, std::optional<std::filesystem::path> javaHome,
                 std::shared_ptr<const XSLTProcessor> xsltProcessor,
                 std::filesystem::path temporaryFolder = Platform::AppFolders::temporary(),
                 Confinement confinement = {});

    // Whether something exists at `fopPath`, looked up on every call.
    bool isAvailable() const;

    // Errors: TransformError::toolNotAvailable "Apache FOP not found at <path>" when
    // nothing is at `fopPath` (nothing is created); TransformError::processExitCode
    // when FOP fails; the runner's (ProcessRunner::runConfined) and the file system's
    // errors unchanged. With `javaHome`, FOP runs with JAVA_HOME set to it, on top of
    // the confinement's minimal environment.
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
    Confinement confinement_;
};

} // namespace TransformEngine
