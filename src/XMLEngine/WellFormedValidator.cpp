/*
 * Checks well-formedness by running two readers over the same text and merging what they find. The
 * program's DOM parser runs first: each leniency it allowed becomes an error, and the error that
 * halts it is recorded as `stop`. An optional check then compares the declared encoding with the
 * stored one. The library's check runs last, and its errors are dropped where the parser already
 * spoke. Everything is then stable-sorted by position.
 */
#include "XMLEngine/WellFormedValidator.h"

#include "XMLEngine/EncodingDetector.h"
#include "XMLEngine/ProcessingErrorDiagnostics.h"

#include "XMLApiKit/WellFormednessCheck.h"
#include "XMLApiKit/XMLDOMParser.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <set>

namespace XMLEngine {

namespace {

// Builds a message for each parser error kind at the error's location; a missing root is placed at
// 1:1, and kinds not named in the switch fall back to the error's own description.
Diagnostic parserDiagnostic(const XMLApiKit::XMLDOMParserError& error) {
    using Kind = XMLApiKit::XMLDOMParserError::Kind;
    const auto& at = error.location();
    switch (error.kind()) {
    case Kind::missingRootElement: return errorDiagnostic("No root element found in XML document.", 1, 1);
    case Kind::unexpectedEOF:
        return errorDiagnostic("Unexpected end of file, expected " + error.expected() + ".", at.line, at.column);
    case Kind::unexpectedCharacter:
        return errorDiagnostic("Unexpected character '" + error.found() + "', expected " + error.expected() + ".",
                               at.line, at.column);
    case Kind::malformedXML: return errorDiagnostic("Malformed XML: " + error.message(), at.line, at.column);
    case Kind::mismatchedClosingTag:
        return errorDiagnostic("Mismatched closing tag: expected </" + error.expected() + "> but found </" +
                                   error.found() + ">.",
                               at.line, at.column);
    }
    return errorDiagnostic(error.description(), 1, 1);
}

// A thrown parser error or other exception becomes `stop`, which is appended after the leniencies
// and also handed back to the caller for de-duplication.
std::vector<Diagnostic> parserDiagnostics(const std::string& text, std::optional<Diagnostic>& stop) {
    std::vector<Diagnostic> diagnostics;
    try {
        std::vector<XMLApiKit::XMLDOMParserError> leniencies;
        XMLApiKit::XMLDOMParser::parse(text, leniencies);
        for (const auto& leniency : leniencies) diagnostics.push_back(parserDiagnostic(leniency));
    } catch (const XMLApiKit::XMLDOMParserError& error) {
        stop = parserDiagnostic(error);
    } catch (const std::exception& error) {
        stop = errorDiagnostic(error.what(), 1, 1);
    }
    if (stop) diagnostics.push_back(*stop);
    return diagnostics;
}

// If the library check itself throws, that single placeless error is the only finding returned.
std::vector<Diagnostic> libraryDiagnostics(const std::string& text) {
    std::vector<Diagnostic> diagnostics;
    XMLApiKit::WellFormednessCheck::Verdict verdict;
    try {
        verdict = XMLApiKit::WellFormednessCheck::check(text);
    } catch (const std::exception& error) {
        diagnostics.push_back(errorDiagnostic(error.what()));
        return diagnostics;
    }
    for (auto& finding : verdict.findings)
        diagnostics.push_back(errorDiagnostic(std::move(finding.message), finding.line, finding.column));
    if (verdict.stoppedShort) {
        // A bound, not a fault of the document: the program's own reader checked it.
        auto note = errorDiagnostic(*verdict.stoppedShort + " Only the program's own reader checked the rest.");
        // A warning, so this note alone never makes isValid() false.
        note.severity = Diagnostic::Severity::warning;
        diagnostics.push_back(std::move(note));
    }
    return diagnostics;
}

// Applies only to text stored in one-byte units whose declaration names a known encoding with
// wider units; an unrecognized declared name yields nothing.
std::optional<Diagnostic> declarationContradicting(const std::string& text, Platform::TextEncoding stored) {
    if (Platform::codeUnitSize(stored) > 1) return std::nullopt;
    auto declared = EncodingDetector::declaredEncoding(text);
    if (!declared || !declared->stringEncoding() || Platform::codeUnitSize(*declared->stringEncoding()) == 1)
        return std::nullopt;
    const EncodingDetector::DetectedEncoding storedAs(stored);
    return errorDiagnostic("The XML declaration names the encoding " + declared->ianaName() +
                               ", but the document is stored as " + storedAs.ianaName() + ".",
                           1, 1);
}

} // namespace

ValidationResult WellFormedValidator::validate(const std::string& text) const {
    ValidationResult result;
    std::optional<Diagnostic> stop; // the parser's error that stopped it
    result.diagnostics = parserDiagnostics(text, stop);
    if (storedEncoding_)
        if (auto contradiction = declarationContradicting(text, *storedEncoding_))
            result.diagnostics.push_back(std::move(*contradiction));
    // Lines of the parser and encoding findings, used to drop library findings that repeat them.
    std::set<std::int64_t> reportedLines;
    for (const auto& diagnostic : result.diagnostics)
        if (diagnostic.line) reportedLines.insert(*diagnostic.line);
    // A missing line sorts after every line, and a missing column counts as 0.
    auto position = [](const Diagnostic& d) { return std::pair(d.line.value_or(INT64_MAX), d.column.value_or(0)); };
    for (auto& diagnostic : libraryDiagnostics(text)) {
        // A library error on a line the parser reports, or at or after the place
        // where the parser stopped, is the parser's finding told again.
        const bool isError = diagnostic.severity == Diagnostic::Severity::error;
        const bool told = isError && ((diagnostic.line && reportedLines.contains(*diagnostic.line)) ||
                                      (stop && position(diagnostic) >= position(*stop)));
        if (!told) result.diagnostics.push_back(std::move(diagnostic));
    }
    // In the order they stand in the text; findings without a place last.
    std::stable_sort(result.diagnostics.begin(), result.diagnostics.end(),
                     [&](const Diagnostic& a, const Diagnostic& b) { return position(a) < position(b); });
    return result;
}

} // namespace XMLEngine
