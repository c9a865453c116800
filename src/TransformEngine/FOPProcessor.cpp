/*
 * Turns XSL-FO text into a PDF by running the FOP launcher confined, on a pool thread, and
 * answering on the main queue. The launcher's path, Java home, temporary folder and confinement
 * are copied into a FOPRun at each call, so the background work never touches the processor. The
 * rendering writes the XSL-FO into a fresh work folder, runs FOP with the PDF handed over and
 * bounded, moves a non-empty PDF onto the output, and returns FOP's warning lines. The pipeline
 * variant runs the XSLT processor first and passes its content to the same rendering, joining both
 * sets of findings.
 */
#include "TransformEngine/FOPProcessor.h"

#include "TransformEngine/ToolMessages.h"
#include "TransformEngine/TransformError.h"
#include "TransformEngine/WorkFolder.h"

#include "Platform/ConcurrentExecutor.h"
#include "Platform/FileIO.h"
#include "Platform/MainQueue.h"
#include "Platform/UUID.h"

namespace TransformEngine {

namespace {

using Diagnostics = std::vector<TransformDiagnostic>;

// Everything one background rendering needs, held by value, so it stays valid however long the
// pool takes to start it.
struct FOPRun {
    ProcessRunner runner;
    std::filesystem::path fop;
    std::optional<std::filesystem::path> javaHome;
    std::filesystem::path temporaryFolder;
    Confinement confinement;
};

// The PDF FOP made in its work folder takes the output's place in one step; a reader
// never sees half of it.
void deliver(const std::filesystem::path& made, const std::filesystem::path& output) {
    std::error_code error;
    std::filesystem::rename(made, output, error);
    // A cross-device error means the work folder and the output are on different file systems; any
    // other error is thrown, and success returns.
    if (error != std::errc::cross_device_link) {
        if (error) throw std::filesystem::filesystem_error("Cannot write the PDF", made, output, error);
        return;
    }
    // The copy goes to a sibling such as "report.pdf.partial-<uuid>", on the output's file system,
    // so the final rename still replaces the output in one step.
    auto partial = output;
    partial += ".partial-" + Platform::UUID::random().string();
    try {
        std::filesystem::copy_file(made, partial);
        std::filesystem::rename(partial, output);
    } catch (...) {
        // Cleanup reports into `error`, so a failing removal never hides the exception being
        // rethrown.
        std::filesystem::remove(partial, error);
        throw;
    }
}

Diagnostics render(const FOPRun& fop, const std::string& foText, const std::filesystem::path& output,
                   const Platform::CancellationToken& cancellation) {
    std::error_code ignored;
    // Checked before the work folder is made, so a missing launcher leaves nothing on disk.
    if (!std::filesystem::exists(fop.fop, ignored))
        throw TransformError::toolNotAvailable("Apache FOP not found at " + fop.fop.string());

    WorkFolder folder(fop.temporaryFolder, "xmlvimbo-fop-");
    const auto input = folder / "input.fo";
    const auto pdf = folder / "output.pdf";
    Platform::writeFileAtomically(input, foText);

    // A copy, so each run's grants and handed-over file never build up in the processor's own
    // confinement.
    Confinement confinement = fop.confinement;
    confinement.allowReadingTool(fop.fop);
    confinement.handOver(pdf, FOPProcessor::pdfSizeLimit);
    ProcessRunner::Environment environment;
    if (fop.javaHome) {
        environment["JAVA_HOME"] = fop.javaHome->string();
        // Granting the java program lets allowReadingTool widen the grant to the runtime home when
        // that home holds a "release" file.
        confinement.allowReadingTool(*fop.javaHome / "bin" / "java");
    }
    ProcessResult run = fop.runner.runConfined(confinement, folder.path(), fop.fop,
                                               {"-fo", input.string(), "-pdf", pdf.string()}, environment,
                                               FOPProcessor::timeLimit, cancellation);
    // FOP's standard error travels with the exit code, so the caller sees FOP's own explanation.
    if (run.exitCode != 0) throw TransformError::processExitCode(run.exitCode, std::move(run.standardError));
    // The file is there from the start; a run that wrote nothing into it made no PDF.
    std::error_code missing;
    // A missing or empty PDF is not delivered: the output stays as it was, and FOP's warnings are
    // still returned.
    if (auto size = std::filesystem::file_size(pdf, missing); !missing && size > 0) deliver(pdf, output);
    return FOPProcessor::parseWarnings(run.standardError);
}

} // namespace

FOPProcessor::FOPProcessor(std::filesystem::path fopPath, std::optional<std::filesystem::path> javaHome,
                           std::shared_ptr<const XSLTProcessor> xsltProcessor, std::filesystem::path temporaryFolder,
                           Confinement confinement)
    : fopPath_(std::move(fopPath)), javaHome_(std::move(javaHome)), xsltProcessor_(std::move(xsltProcessor)),
      temporaryFolder_(std::move(temporaryFolder)), confinement_(std::move(confinement)) {}

bool FOPProcessor::isAvailable() const {
    std::error_code ignored;
    return std::filesystem::exists(fopPath_, ignored);
}

void FOPProcessor::renderPDF(std::string fo, std::filesystem::path output, Platform::CancellationToken cancellation,
                             Completion completion) const {
    Platform::ConcurrentExecutor::shared().post(
        [main = Platform::MainQueue::shared(),
         run = FOPRun{processRunner_, fopPath_, javaHome_, temporaryFolder_, confinement_}, fo = std::move(fo),
         output = std::move(output), cancellation, completion = std::move(completion)] {
            // Whatever render throws becomes the Outcome's error instead of escaping the pool
            // thread.
            auto outcome = Outcome<Diagnostics>::capture([&] { return render(run, fo, output, cancellation); });
            main->post([completion, outcome = std::move(outcome)]() mutable { completion(std::move(outcome)); });
        });
}

void FOPProcessor::renderPDF(TransformInput input, std::filesystem::path output,
                             Platform::CancellationToken cancellation, Completion completion) const {
    if (!xsltProcessor_) {
        Platform::MainQueue::shared()->post([completion = std::move(completion)] {
            completion(std::make_exception_ptr(
                TransformError::toolNotAvailable("No XSLT processor configured for FOP pipeline")));
        });
        return;
    }
    // The stylesheet run answers on the main queue; the rendering starts from there
    // and answers on the same queue.
    xsltProcessor_->transform(
        std::move(input), cancellation,
        [fop = *this, output = std::move(output), cancellation,
         completion = std::move(completion)](Outcome<TransformOutput> transformed) mutable {
            if (!transformed.hasValue()) return completion(transformed.error());
            TransformOutput result = std::move(transformed).value();
            fop.renderPDF(std::move(result.content), std::move(output), cancellation,
                          [first = std::move(result.diagnostics), completion](Outcome<Diagnostics> rendered) {
                              if (!rendered.hasValue()) return completion(rendered.error());
                              // The stylesheet's findings come first, then FOP's, in the order
                              // each reported them.
                              Diagnostics all = first;
                              for (const auto& diagnostic : rendered.value()) all.push_back(diagnostic);
                              completion(std::move(all));
                          });
        });
}

std::vector<TransformDiagnostic> FOPProcessor::parseWarnings(std::string_view standardError) {
    Diagnostics diagnostics;
    for (std::string_view line : splitAtLineBreaks(standardError)) {
        // Blank lines are skipped, and the match ignores case, so "WARNING: font missing" and
        // "Warning ..." both count.
        if (trimmedBlanks(line).empty() || !containsIgnoringCase(line, "warning")) continue;
        diagnostics.push_back(TransformDiagnostic::make(TransformDiagnostic::Severity::warning, std::string(line)));
    }
    return diagnostics;
}

} // namespace TransformEngine
