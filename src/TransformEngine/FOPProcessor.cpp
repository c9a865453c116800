#include "TransformEngine/FOPProcessor.h"

#include "TransformEngine/ToolMessages.h"
#include "TransformEngine/TransformError.h"
#include "TransformEngine/WorkFolder.h"

#include "Platform/ConcurrentExecutor.h"
#include "Platform/FileIO.h"
#include "Platform/MainQueue.h"

namespace TransformEngine {

namespace {

using Diagnostics = std::vector<TransformDiagnostic>;

struct FOPRun {
    ProcessRunner runner;
    std::filesystem::path fop;
    std::optional<std::filesystem::path> javaHome;
    std::filesystem::path temporaryFolder;
};

Diagnostics render(const FOPRun& fop, const std::string& foText, const std::filesystem::path& output,
                   const Platform::CancellationToken& cancellation) {
    std::error_code ignored;
    if (!std::filesystem::exists(fop.fop, ignored))
        throw TransformError::toolNotAvailable("Apache FOP not found at " + fop.fop.string());

    WorkFolder folder(fop.temporaryFolder, "xmlvimbo-fop-");
    const auto input = folder / "input.fo";
    Platform::writeFileAtomically(input, foText);

    std::optional<ProcessRunner::Environment> environment;
    if (fop.javaHome) environment = ProcessRunner::Environment{{"JAVA_HOME", fop.javaHome->string()}};
    ProcessResult run = fop.runner.run(fop.fop, {"-fo", input.string(), "-pdf", output.string()}, environment,
                                       std::nullopt, FOPProcessor::timeLimit, cancellation);
    if (run.exitCode != 0) throw TransformError::processExitCode(run.exitCode, std::move(run.standardError));
    return FOPProcessor::parseWarnings(run.standardError);
}

} // namespace

FOPProcessor::FOPProcessor(std::filesystem::path fopPath, std::optional<std::filesystem::path> javaHome,
                           std::shared_ptr<const XSLTProcessor> xsltProcessor, std::filesystem::path temporaryFolder)
    : fopPath_(std::move(fopPath)), javaHome_(std::move(javaHome)), xsltProcessor_(std::move(xsltProcessor)),
      temporaryFolder_(std::move(temporaryFolder)) {}

bool FOPProcessor::isAvailable() const {
    std::error_code ignored;
    return std::filesystem::exists(fopPath_, ignored);
}

void FOPProcessor::renderPDF(std::string fo, std::filesystem::path output, Platform::CancellationToken cancellation,
                             Completion completion) const {
    Platform::ConcurrentExecutor::shared().post(
        [main = Platform::MainQueue::shared(), run = FOPRun{processRunner_, fopPath_, javaHome_, temporaryFolder_},
         fo = std::move(fo), output = std::move(output), cancellation, completion = std::move(completion)] {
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
                              Diagnostics all = first;
                              for (const auto& diagnostic : rendered.value()) all.push_back(diagnostic);
                              completion(std::move(all));
                          });
        });
}

std::vector<TransformDiagnostic> FOPProcessor::parseWarnings(std::string_view standardError) {
    Diagnostics diagnostics;
    for (std::string_view line : splitAtLineBreaks(standardError)) {
        if (trimmedBlanks(line).empty() || !containsIgnoringCase(line, "warning")) continue;
        diagnostics.push_back(TransformDiagnostic::make(TransformDiagnostic::Severity::warning, std::string(line)));
    }
    return diagnostics;
}

} // namespace TransformEngine
