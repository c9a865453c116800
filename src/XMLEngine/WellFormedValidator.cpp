#include "XMLEngine/WellFormedValidator.h"

#include "XMLEngine/ProcessingErrorDiagnostics.h"

#include "XMLApiKit/XMLDOMParser.h"

namespace XMLEngine {

namespace {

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

} // namespace

ValidationResult WellFormedValidator::validate(const std::string& text) const {
    ValidationResult result;
    try {
        std::vector<XMLApiKit::XMLDOMParserError> leniencies;
        XMLApiKit::XMLDOMParser::parse(text, leniencies);
        for (const auto& leniency : leniencies) result.diagnostics.push_back(parserDiagnostic(leniency));
    } catch (const XMLApiKit::XMLDOMParserError& error) {
        result.diagnostics.push_back(parserDiagnostic(error));
    } catch (const std::exception& error) {
        result.diagnostics.push_back(errorDiagnostic(error.what(), 1, 1));
    }
    return result;
}

} // namespace XMLEngine
