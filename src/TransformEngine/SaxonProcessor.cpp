/*
 * Runs an XSLT transformation through an external Saxon process and turns what Saxon writes back
 * into a result and findings. transform() copies the processor's settings and its availability
 * into a SaxonRun on the calling thread, runs perform() on the shared executor, and posts the
 * outcome, value or error, to the main queue for the completion. perform() writes the document and
 * the stylesheet into a fresh work folder, builds Saxon's arguments, widens a copy of the
 * confinement for Java, the JAR and the result file, then runs Saxon confined. A failed exit
 * becomes findings from standard error; a successful one reads the result file or standard output
 * and attaches the warnings. parseErrors() and parseWarnings() share splitMessages() and
 * parseLocation().
 */
#include "TransformEngine/SaxonProcessor.h"

#include "TransformEngine/BuiltInXSLTProcessor.h"
#include "TransformEngine/ToolMessages.h"
#include "TransformEngine/TransformError.h"
#include "TransformEngine/WorkFolder.h"

#include "XMLEngine/EncodingDetector.h"

#include "XMLApiKit/RunLimits.h"
#include "XMLApiKit/XMLDOMParser.h"

#include "Platform/ConcurrentExecutor.h"
#include "Platform/FileIO.h"
#include "Platform/MainQueue.h"
#include "Platform/ReferencedFile.h"
#include "Platform/TextEncoding.h"
#include "Platform/UTF8.h"
#include "Platform/Unicode.h"

#include <cerrno>

namespace TransformEngine {

namespace {

// Each part is absent when the message names none, and each is found on its own, so they may come
// from different places in one message.
struct Location {
    std::optional<std::int64_t> line;
    std::optional<std::int64_t> column;
    std::optional<std::string> file;
};

// The text's bytes in the encoding its XML declaration names, UTF-8 when it names
// none, so that a reader decodes the characters the text holds. A leading byte-order
// mark is left to the encoder.
std::string bytesAsDeclared(std::string_view text) {
    // The UTF-8 byte-order mark is dropped before the declaration is looked for, and it stays
    // dropped in the text returned unconverted below.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    auto declared = XMLEngine::EncodingDetector::declaredEncoding(text);
    if (!declared) return std::string(text);
    auto encoding = declared->stringEncoding();
    // A declared name with no matching string encoding stops the run here with the name quoted,
    // before the file in question is written.
    if (!encoding)
        throw TransformError::ioError("Cannot write a file in the encoding its XML declaration names: " +
                                      declared->otherName());
    return Platform::encode(text, *encoding);
}

// Saxon's standard error as messages: a line, and the lines indented below it.
std::vector<std::string> splitMessages(std::string_view text) {
    std::vector<std::string> messages;
    for (std::string_view piece : splitAtLineBreaks(text)) {
        if (piece.empty()) continue;
        std::size_t index = 0;
        bool continues = Platform::Unicode::isWhiteSpace(Platform::UTF8::next(piece, index));
        if (continues && !messages.empty())
            messages.back().append("\n").append(piece);
        else
            messages.emplace_back(piece);
    }
    return messages;
}

// The number after the first `word` that digits follow ("line 12"); absent when
// there is none or it is out of range.
std::optional<std::int64_t> numberAfter(std::string_view message, std::string_view word) {
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // Each occurrence of `word` is tried in turn; there is no check for a word boundary before it.
    for (auto at = message.find(word); at != std::string_view::npos; at = message.find(word, at + 1)) {
        std::size_t start = at + word.size();
        std::size_t end = start;
        while (end < message.size() && isDigit(message[end])) ++end;
        if (end > start) return decimalInteger(message.substr(start, end - start));
    }
    return std::nullopt;
}

// The name after the first " of " up to a colon or white space ("of stylesheet.xsl:").
std::optional<std::string> fileName(std::string_view message) {
    constexpr std::string_view marker = " of ";
    // An occurrence followed at once by a colon or white space names nothing, and the search moves
    // on to the next " of ".
    for (auto at = message.find(marker); at != std::string_view::npos; at = message.find(marker, at + 1)) {
        std::size_t start = at + marker.size();
        std::size_t end = start;
        while (end < message.size()) {
            std::size_t next = end;
            char32_t c = Platform::UTF8::next(message, next);
            if (c == U':' || Platform::Unicode::isWhiteSpace(c)) break;
            end = next;
        }
        if (end > start) return std::string(message.substr(start, end - start));
    }
    return std::nullopt;
}

// Both numbers are looked for after "line " and "column " with the trailing space, so "lines" or
// "columnX" do not count.
Location parseLocation(std::string_view message) {
    return {numberAfter(message, "line "), numberAfter(message, "column "), fileName(message)};
}

// The result Saxon wrote, as UTF-8 text of at most the size the built-in processor
// hands back: a stylesheet can write far more within the time limit than a user
// could look at, and reading it whole would fill memory first.
std::string readResult(const std::filesystem::path& file) {
    constexpr auto limit = XMLApiKit::RunLimits::defaultOutputLimit;
    std::string bytes;
    try {
        // Reading is bounded by the limit; a longer file is reported as a FileError with EFBIG.
        bytes = Platform::readReferencedFile(file, limit);
    } catch (const Platform::FileError& error) {
        // Any other file error reaches the caller unchanged.
        if (error.code() != EFBIG) throw;
        // The size is shown in whole megabytes, rounded down by the shift.
        throw TransformError::transformFailed(
            {TransformDiagnostic::make(TransformDiagnostic::Severity::error,
                                       "Transformation output exceeds " + std::to_string(limit >> 20) + " MB.")},
            {});
    }
    // Code 0 marks an error that comes from the content, not from the system.
    if (!Platform::UTF8::isValid(bytes)) throw Platform::FileError(file, 0, "the text is not valid UTF-8");
    return bytes;
}

// Everything perform() needs, copied on the calling thread, so the worker's task holds its own
// values and does not refer to the processor. `isAvailable` is taken once, when transform() is
// called.
struct SaxonRun {
    ProcessRunner runner;
    std::filesystem::path java;
    std::filesystem::path jar;
    std::filesystem::path temporaryFolder;
    Confinement confinement;
    bool isAvailable;
};

TransformOutput perform(const SaxonRun& saxon, const TransformInput& input,
                        const Platform::CancellationToken& cancellation) {
    // Checked first, so nothing is written when the tool is missing.
    if (!saxon.isAvailable) throw TransformError::toolNotAvailable("Saxon requires Java and Saxon JAR");
    if (auto invalid = invalidParameterNames(input.parameters); !invalid.empty())
        throw TransformError::transformFailed(std::move(invalid), {});

    // Each run gets its own folder with a unique name, so runs that overlap never share files.
    WorkFolder folder(saxon.temporaryFolder, "xmlvimbo-saxon-");
    const auto document = folder / "input.xml";
    const auto stylesheet = folder / "stylesheet.xsl";
    const auto result = folder / "output";
    Platform::writeFileAtomically(document, bytesAsDeclared(input.xmlContent));
    Platform::writeFileAtomically(stylesheet, bytesAsDeclared(input.xsltContent));

    // Saxon's "-s:", "-xsl:" and "-o:" options each take their path in the same argument, with no
    // quoting, since the runner starts the program without a shell.
    std::vector<std::string> arguments = {"-jar", saxon.jar.string(), "-s:" + document.string(),
                                          "-xsl:" + stylesheet.string(), "-o:" + result.string()};
    // A parameter p with the value "a b" becomes the one argument "p=a b".
    for (const auto& [name, value] : input.parameters) arguments.push_back(name + "=" + value);

    // A copy, so the grants added for this run never reach the processor's own confinement or
    // another run.
    Confinement confinement = saxon.confinement;
    confinement.allowReadingTool(saxon.java);
    confinement.allowReadingTool(saxon.jar);
    // Writing past what would be read back is stopped at once.
    confinement.handOver(result, XMLApiKit::RunLimits::defaultOutputLimit);
    // The empty map leaves Saxon only the confinement's minimal environment; the work folder is
    // its current folder.
    ProcessResult run = saxon.runner.runConfined(confinement, folder.path(), saxon.java, arguments, {},
                                                 SaxonProcessor::timeLimit, cancellation);
    if (run.exitCode != 0) {
        auto diagnostics = SaxonProcessor::parseErrors(run.standardError, input.xmlDisplayName, input.xsltDisplayName);
        // Standard error with no error-like message is handed on raw with the exit status.
        if (diagnostics.empty()) throw TransformError::processExitCode(run.exitCode, std::move(run.standardError));
        throw TransformError::transformFailed(std::move(diagnostics), {});
    }
    // The file is there from the start; Saxon writes the result to standard output
    // when it writes nothing into it.
    std::error_code missing;
    // The error_code form does not throw: a missing file counts like an empty one.
    const auto size = std::filesystem::file_size(result, missing);
    // A result file of zero bytes falls back to standard output, which may itself be empty.
    std::string content = !missing && size > 0 ? readResult(result) : run.standardOutput;
    // The content type is chosen the same way as for the built-in processor, from the result and
    // the stylesheet.
    auto type = BuiltInXSLTProcessor::outputContentType(content, input.xsltContent);
    // Warnings are read even from a successful run's standard error.
    return TransformOutput{std::move(content), type, SaxonProcessor::parseWarnings(run.standardError), {}};
}

} // namespace

SaxonProcessor::SaxonProcessor(std::filesystem::path javaPath, std::filesystem::path saxonJarPath,
                               std::filesystem::path temporaryFolder, Confinement confinement)
    : javaPath_(std::move(javaPath)), saxonJarPath_(std::move(saxonJarPath)),
      temporaryFolder_(std::move(temporaryFolder)), confinement_(std::move(confinement)) {}

// The error_code form makes a failed lookup count as absent instead of throwing.
bool SaxonProcessor::isAvailable() const {
    std::error_code ignored;
    return std::filesystem::exists(javaPath_, ignored) && std::filesystem::exists(saxonJarPath_, ignored);
}

void SaxonProcessor::transform(TransformInput input, Platform::CancellationToken cancellation,
                               Completion completion) const {
    // The copy is taken before posting, so later changes to the processor do not affect a run
    // already queued.
    SaxonRun saxon{processRunner_, javaPath_, saxonJarPath_, temporaryFolder_, confinement_, isAvailable()};
    Platform::ConcurrentExecutor::shared().post([main = Platform::MainQueue::shared(), saxon = std::move(saxon),
                                                 input = std::move(input), cancellation,
                                                 completion = std::move(completion)] {
        // Whatever perform() throws is kept in the outcome and reaches the completion as an error.
        auto outcome = Outcome<TransformOutput>::capture([&] { return perform(saxon, input, cancellation); });
        // The completion always runs on the main queue; the lambda is mutable so that the outcome
        // can be moved into it.
        main->post([completion, outcome = std::move(outcome)]() mutable { completion(std::move(outcome)); });
    });
}

std::vector<TransformDiagnostic> SaxonProcessor::parseErrors(std::string_view standardError,
                                                             const std::optional<std::string>& xmlDisplayName,
                                                             const std::optional<std::string>& xsltDisplayName) {
    std::vector<TransformDiagnostic> diagnostics;
    for (auto& message : splitMessages(standardError)) {
        // The match ignores case and looks at every line of the message, continuation lines
        // included.
        if (!containsIgnoringCase(message, "error") && !containsIgnoringCase(message, "fatal")) continue;
        Location location = parseLocation(message);
        auto source = TransformDiagnostic::Source::unknown;
        std::optional<std::string> displayName;
        // The name is matched in this order: one containing "stylesheet" or ending in ".xsl" or
        // ".xslt" is the stylesheet, so "input.xsl" counts as the stylesheet. Any other name
        // leaves the source unknown and the display name absent.
        if (const auto& file = location.file) {
            if (file->find("stylesheet") != std::string::npos || file->ends_with(".xsl") || file->ends_with(".xslt")) {
                source = TransformDiagnostic::Source::xslt;
                displayName = xsltDisplayName;
            } else if (file->find("input") != std::string::npos || file->ends_with(".xml")) {
                source = TransformDiagnostic::Source::xml;
                displayName = xmlDisplayName;
            }
        }
        // Line and column are kept even when the source stays unknown.
        diagnostics.push_back(TransformDiagnostic::make(TransformDiagnostic::Severity::error, std::move(message), source,
                                                        std::move(displayName), location.line, location.column));
    }
    return diagnostics;
}

std::vector<TransformDiagnostic> SaxonProcessor::parseWarnings(std::string_view standardError) {
    std::vector<TransformDiagnostic> diagnostics;
    for (auto& message : splitMessages(standardError)) {
        // A message that mentions "error" is left to parseErrors(); one that mentions "warning"
        // and "fatal" but not "error" is reported by both.
        if (!containsIgnoringCase(message, "warning") || containsIgnoringCase(message, "error")) continue;
        // Only the line is attached: no column, file or display name.
        auto line = parseLocation(message).line;
        diagnostics.push_back(TransformDiagnostic::make(TransformDiagnostic::Severity::warning, std::move(message),
                                                        TransformDiagnostic::Source::unknown, std::nullopt, line));
    }
    return diagnostics;
}

} // namespace TransformEngine
