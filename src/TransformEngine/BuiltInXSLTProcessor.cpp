#include "TransformEngine/BuiltInXSLTProcessor.h"

#include "TransformEngine/ToolMessages.h"
#include "TransformEngine/TransformError.h"

#include "XMLApiKit/ScalarText.h"
#include "XMLApiKit/XSLTTransformer.h"

#include "Platform/ConcurrentExecutor.h"
#include "Platform/FileURL.h"
#include "Platform/MainQueue.h"
#include "Platform/TextOffsets.h"
#include "Platform/UTF8.h"
#include "Platform/Unicode.h"

#include <algorithm>
#include <optional>

namespace TransformEngine {

namespace {

using XMLApiKit::XMLProcessingError;

// The library's location prefixes carry a line and perhaps a file, never a column.
struct Location {
    std::optional<std::int64_t> line;
    std::optional<std::string> file;
};

// The lines of the failure, and whether the stylesheet did not compile (every
// finding is then the stylesheet's).
struct ErrorLines {
    std::vector<std::string> lines;
    bool isCompileFailure = false;
};

ErrorLines errorMessages(const XMLProcessingError& error) {
    switch (error.kind()) {
    case XMLProcessingError::Kind::xsltParseFailed: return {error.messages(), true};
    case XMLProcessingError::Kind::xsltTransformationFailed: return {error.messages(), false};
    case XMLProcessingError::Kind::xsltSerializationFailed:
        return {{"Serialization failed with code " + std::to_string(error.code())}, false};
    case XMLProcessingError::Kind::invalidUTF8Output: return {{"Output is not valid UTF-8"}, false};
    case XMLProcessingError::Kind::limitExceeded: return {error.messages(), false};
    default: return {{error.description()}, false};
    }
}

// libxslt writes the detail of an error on lines of their own after the line that
// carries the location.
bool isContinuation(std::string_view line) {
    const std::string lower = Platform::Unicode::lowercased(line);
    return lower.starts_with("compilation error:") || lower.starts_with("xsl:") || lower.starts_with("xslt:") ||
           lower.find("could not compile") != std::string::npos;
}

std::vector<std::vector<std::string>> groupMessages(const std::vector<std::string>& lines) {
    std::vector<std::vector<std::string>> groups;
    for (const auto& line : lines) {
        if (groups.empty() || !isContinuation(line))
            groups.push_back({line});
        else
            groups.back().push_back(line);
    }
    return groups;
}

// At most four pieces between colons, empty ones left out; the last keeps the rest of
// the line, colons and all.
std::vector<std::string_view> colonPieces(std::string_view line) {
    constexpr std::size_t maximumSplits = 3;
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t at = 0; at < line.size() && pieces.size() < maximumSplits; ++at) {
        if (line[at] != ':') continue;
        if (at > start) pieces.push_back(line.substr(start, at - start));
        start = at + 1;
    }
    if (start < line.size()) pieces.push_back(line.substr(start));
    return pieces;
}

// The location prefix the bridge writes before a library error: "line 7: " when the
// error names no file, "name.xsl:7: " when it does.
Location parseLocation(std::string_view line) {
    if (line.starts_with("line ")) {
        std::string_view rest = line.substr(5);
        if (auto colon = rest.find(':'); colon != std::string_view::npos)
            if (auto number = decimalInteger(trimmedBlanks(rest.substr(0, colon)))) return {number, std::nullopt};
    }
    auto pieces = colonPieces(line);
    if (pieces.size() < 3) return {};
    auto number = decimalInteger(trimmedBlanks(pieces[1]));
    if (!number) return {};
    std::string_view file = trimmedBlanks(pieces[0]);
    return {number, file.empty() ? std::nullopt : std::optional<std::string>(file)};
}

// The stylesheet line on which the fragment quoted after `marker` first stands.
std::optional<std::int64_t> lineOfQuotedFragment(std::string_view line, std::string_view marker,
                                                 std::string_view stylesheet) {
    auto at = line.find(marker);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = line.substr(at + marker.size());
    auto close = rest.find('\'');
    if (close == std::string_view::npos || close == 0) return std::nullopt;
    auto found = stylesheet.find(rest.substr(0, close));
    if (found == std::string_view::npos) return std::nullopt;
    return static_cast<std::int64_t>(std::count(stylesheet.begin(), stylesheet.begin() + found, '\n')) + 1;
}

std::optional<std::int64_t> inferLine(const std::vector<std::string>& group, std::string_view stylesheet) {
    for (const auto& line : group) {
        if (auto number = lineOfQuotedFragment(line, "expression '", stylesheet)) return number;
        if (auto number = lineOfQuotedFragment(line, "match '", stylesheet)) return number;
    }
    return std::nullopt;
}

bool isStylesheetFile(std::string_view file) { return file.ends_with(".xsl") || file.ends_with(".xslt"); }

std::string joined(const std::vector<std::string>& lines) {
    std::string text = lines.front();
    for (std::size_t i = 1; i < lines.size(); ++i) text += "\n" + lines[i];
    return text;
}

// Lower-cased ASCII letters, every other byte as it is. That is exact for the words
// compared here: no other character lower-cases to one of their letters, and the
// texts need not be valid UTF-8.
std::string lowercasedASCII(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// A refusal with a reason of its own (a FIFO, a file past the size bound) is told
// with its reason; the others are the failed accesses the application reports.
std::vector<TransformDiagnostic> refusalReasons(const XMLApiKit::FailedAccessCollector& failed) {
    std::vector<TransformDiagnostic> diagnostics;
    for (const auto& failure : failed.failures())
        if (!failure.reason.empty())
            diagnostics.push_back(TransformDiagnostic::make(TransformDiagnostic::Severity::warning,
                                                            "Cannot read " + failure.url + ": " + failure.reason + "."));
    return diagnostics;
}

// The bridge's failure as the processor reports it: a time limit as every processor
// reports one, a cancellation as itself, everything else as findings.
[[noreturn]] void rethrowFailure(const XMLProcessingError& error, const TransformInput& input,
                                 std::vector<std::string> failedAccesses) {
    if (error.isTimeout()) throw TransformError::timeout();
    throw TransformError::transformFailed(BuiltInXSLTProcessor::makeDiagnostics(error, input), std::move(failedAccesses));
}

TransformOutput perform(const TransformInput& input, const XMLApiKit::RunLimits& limits) {
    using XMLApiKit::TransformTrackingError;
    // libxslt would keep a parameter with such a name where no stylesheet can reach it.
    if (auto invalid = invalidParameterNames(input.parameters); !invalid.empty())
        throw TransformError::transformFailed(std::move(invalid), {});
    XMLApiKit::XSLTTransformer::TrackedOutput tracked;
    try {
        std::optional<std::string> base, documentBase;
        if (input.xsltFileURL) base = Platform::fileURL(*input.xsltFileURL);
        // The document's DTD and inclusions are named relative to its folder.
        if (input.baseURL) documentBase = Platform::folderURL(*input.baseURL);
        tracked = XMLApiKit::XSLTTransformer::transformTrackingAccesses(input.xmlContent, input.xsltContent,
                                                                        input.parameters, base, limits, documentBase);
    } catch (const TransformTrackingError& failure) {
        try {
            std::rethrow_exception(failure.underlying());
        } catch (const XMLProcessingError& error) {
            rethrowFailure(error, input, failure.failedAccesses()->urls());
        }
    } catch (const XMLProcessingError& error) {
        rethrowFailure(error, input, {});
    }
    if (!Platform::UTF8::isValid(tracked.output)) throw XMLProcessingError::invalidUTF8Output();
    auto type = BuiltInXSLTProcessor::outputContentType(tracked.output, input.xsltContent);
    return TransformOutput{std::move(tracked.output), type, refusalReasons(*tracked.failedAccesses),
                           tracked.failedAccesses->urls()};
}

} // namespace

void BuiltInXSLTProcessor::transform(TransformInput input, Platform::CancellationToken cancellation,
                                     Completion completion) const {
    Platform::ConcurrentExecutor::shared().post(
        [main = Platform::MainQueue::shared(), input = std::move(input), completion = std::move(completion),
         limits = XMLApiKit::RunLimits{timeLimit_, std::move(cancellation)}] {
            auto outcome = Outcome<TransformOutput>::capture([&] { return perform(input, limits); });
            main->post([completion, outcome = std::move(outcome)]() mutable { completion(std::move(outcome)); });
        });
}

std::vector<TransformDiagnostic> BuiltInXSLTProcessor::makeDiagnostics(const XMLProcessingError& error,
                                                                       const TransformInput& input) {
    auto [lines, isCompileFailure] = errorMessages(error);
    // The library's text is cut at a fixed size and may quote raw bytes.
    for (auto& line : lines) line = repairedUTF8(line);
    std::vector<TransformDiagnostic> diagnostics;
    for (const auto& group : groupMessages(lines)) {
        Location location = parseLocation(group.front());
        auto source = TransformDiagnostic::Source::unknown;
        std::optional<std::string> displayName;
        if (isCompileFailure || (location.file && isStylesheetFile(*location.file))) {
            source = TransformDiagnostic::Source::xslt;
            displayName = input.xsltDisplayName;
        } else if (location.file) {
            source = TransformDiagnostic::Source::xml;
            displayName = input.xmlDisplayName;
        }
        diagnostics.push_back(TransformDiagnostic::make(TransformDiagnostic::Severity::error, joined(group), source,
                                                        std::move(displayName),
                                                        location.line ? location.line : inferLine(group, input.xsltContent)));
    }
    return diagnostics;
}

TransformOutput::ContentType BuiltInXSLTProcessor::outputContentType(std::string_view output,
                                                                     std::string_view stylesheet) {
    using ContentType = TransformOutput::ContentType;
    std::string_view head = stylesheet.substr(
        0, Platform::TextOffsets::convert(stylesheet, 2000, Platform::TextUnit::scalar, Platform::TextUnit::byte));
    char quote = '"';
    auto at = head.find("method=\"");
    if (at == std::string_view::npos) {
        quote = '\'';
        at = head.find("method='");
    }
    if (at != std::string_view::npos) {
        std::string_view rest = head.substr(at + 8);
        if (auto close = rest.find(quote); close != std::string_view::npos) {
            std::string value = lowercasedASCII(rest.substr(0, close));
            if (value == "html" || value == "xhtml") return ContentType::html;
            return value == "text" ? ContentType::text : ContentType::xml;
        }
    }
    constexpr std::string_view doctype = "<!doctype html";
    std::string start = lowercasedASCII(
        XMLApiKit::trimScalars(output, XMLApiKit::isWhiteSpaceOrLineBreak).substr(0, doctype.size()));
    return start.starts_with(doctype) || start.starts_with("<html") ? ContentType::html : ContentType::xml;
}

} // namespace TransformEngine
