#pragma once

#include "TransformEngine/Confinement.h"
#include "TransformEngine/ProcessRunner.h"
#include "TransformEngine/XSLTProcessor.h"

#include "Platform/AppFolders.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TransformEngine {

// XSLT 2.0 and 3.0 through the Saxon processor, run by a Java runtime from its JAR.
// Each run writes the document and the stylesheet into a work folder of its own
// ("xmlvimbo-saxon-" and a UUID in `temporaryFolder`), runs Saxon on them under a
// 120-second limit and reads its result back; the folder is gone when the run ends.
// Runs go to the shared pool and may overlap.
//
// A stylesheet can ask for any file or URL (unparsed-text(), doc(), an external
// entity, xsl:result-document), so Saxon runs inside `confinement`: it reads the
// system's runtime, the folders of Java and of the JAR and what the confinement's
// Sandbox grants, reaches no network, and writes nothing that outlives the run but
// its result, which is stopped at the size the built-in processor allows
// (XMLApiKit::RunLimits::defaultOutputLimit).
//
// Outcome errors: TransformError::toolNotAvailable when Java or the JAR is missing
// (nothing is created); TransformError::transformFailed for a parameter name that is
// not an XML qualified name, and for a failed run whose standard error holds error
// messages, which become findings; TransformError::processExitCode for a failed run
// without them; TransformError::ioError for a document whose declaration names an
// encoding it cannot be written in; the runner's errors (ProcessRunner::runConfined:
// TransformError::confinementFailed when Saxon cannot be confined) and file errors
// unchanged.
class SaxonProcessor final : public XSLTProcessor {
public:
    static constexpr ProcessRunner::Duration timeLimit = std::chrono::seconds(120);

    // Nothing on disk is looked at here.
    SaxonProcessor(std::filesystem::path javaPath, std::filesystem::path saxonJarPath,
                   std::filesystem::path temporaryFolder = Platform::AppFolders::temporary(),
                   Confinement confinement = {});

    // Parameters go to Saxon as "name=value" arguments, each one argument, so a value
    // with blanks or a leading "-" arrives whole. Each file is written in the
    // encoding its XML declaration names (UTF-8 when it names none), so that Saxon
    // reads the characters the text holds.
    void transform(TransformInput input, Platform::CancellationToken cancellation,
                   Completion completion) const override;
    // Whether something exists at both paths, looked up on every call.
    bool isAvailable() const override;
    std::string name() const override { return "Saxon (XSLT 2.0/3.0)"; }

    const std::filesystem::path& javaPath() const { return javaPath_; }
    const std::filesystem::path& saxonJarPath() const { return saxonJarPath_; }

    // Saxon's messages (a line, and the indented lines that follow it) that mention an
    // error or are fatal, each an error finding with the line, column and input
    // ("line 12", "column 5", "of stylesheet.xsl") it names.
    static std::vector<TransformDiagnostic> parseErrors(std::string_view standardError,
                                                        const std::optional<std::string>& xmlDisplayName,
                                                        const std::optional<std::string>& xsltDisplayName);
    // The messages that mention a warning and no error, each a warning finding with
    // the line it names.
    static std::vector<TransformDiagnostic> parseWarnings(std::string_view standardError);

private:
    ProcessRunner processRunner_;
    std::filesystem::path javaPath_;
    std::filesystem::path saxonJarPath_;
    std::filesystem::path temporaryFolder_;
    Confinement confinement_;
};

} // namespace TransformEngine
