/*
 * Builds the parser's error values. Each of the five named factories fills only the fields its
 * kind uses and leaves the others empty. The one private constructor then writes the readable
 * description once, from the kind and the location.
 */
#include "XMLApiKit/XMLDOMParserError.h"

namespace XMLApiKit {

XMLDOMParserError::XMLDOMParserError(Kind kind, SourceLocation at, std::string expected, std::string found,
                                     std::string message)
    : kind_(kind), at_(at), expected_(std::move(expected)), found_(std::move(found)), message_(std::move(message)) {
    // The location's own description ends every message, so it is built once before the kind is
    // chosen.
    const std::string where = at_.description();
    // The text is fixed here, and what() returns it unchanged. For example,
    // mismatchedClosingTag("a", "b", at) reads "Mismatched closing tag, expected </a> but found
    // </b> at " followed by the location and a full stop.
    switch (kind_) {
    case Kind::missingRootElement: description_ = "No root element found in XML document at " + where + "."; break;
    case Kind::unexpectedEOF:
        description_ = "Unexpected end of file, expected " + expected_ + " at " + where + ".";
        break;
    case Kind::unexpectedCharacter:
        description_ = "Unexpected character '" + found_ + "', expected " + expected_ + " at " + where + ".";
        break;
    case Kind::malformedXML: description_ = "Malformed XML: " + message_ + " at " + where + "."; break;
    case Kind::mismatchedClosingTag:
        description_ = "Mismatched closing tag, expected </" + expected_ + "> but found </" + found_ + "> at " + where + ".";
        break;
    }
}

XMLDOMParserError XMLDOMParserError::missingRootElement(SourceLocation at) {
    return XMLDOMParserError(Kind::missingRootElement, at, {}, {}, {});
}
XMLDOMParserError XMLDOMParserError::unexpectedEOF(std::string expected, SourceLocation at) {
    return XMLDOMParserError(Kind::unexpectedEOF, at, std::move(expected), {}, {});
}
// The factory takes found before expected, while the constructor takes them in the opposite order.
XMLDOMParserError XMLDOMParserError::unexpectedCharacter(std::string found, std::string expected, SourceLocation at) {
    return XMLDOMParserError(Kind::unexpectedCharacter, at, std::move(expected), std::move(found), {});
}
XMLDOMParserError XMLDOMParserError::malformedXML(std::string message, SourceLocation at) {
    return XMLDOMParserError(Kind::malformedXML, at, {}, {}, std::move(message));
}
XMLDOMParserError XMLDOMParserError::mismatchedClosingTag(std::string expected, std::string found, SourceLocation at) {
    return XMLDOMParserError(Kind::mismatchedClosingTag, at, std::move(expected), std::move(found), {});
}

} // namespace XMLApiKit
