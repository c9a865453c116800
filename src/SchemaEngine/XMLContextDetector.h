#pragma once

#include "SchemaEngine/XMLEditingContext.h"

#include <cstdint>
#include <string_view>

namespace SchemaEngine {

// Tells what is being typed at a caret position of raw document text: an element
// name, a close tag, an attribute name or value, text content, or something where
// completion does not apply (a comment, a CDATA section, a declaration, a processing
// instruction); with it the open elements around the caret, the attributes already in
// the start tag, the elements already closed at the current level and the name
// characters typed so far.
//
// It reads unfinished and ill-formed markup as it stands and never fails. Quotation
// marks are not tracked, so a "<", ">" or "=" inside an attribute value counts like
// one outside. Name characters are XML's (XMLApiKit::XMLName::isNameCharacter), in
// every script; any other character ends a name.
//
// Every call scans from the start of the text up to the caret; nothing is kept
// between calls.
class XMLContextDetector {
public:
    // `text` is valid UTF-8; the caret and the prefix start are in UTF-16 code units. A
    // caret beyond the end stands for the end; one below 1 gives text content at 0.
    static XMLEditingContext detectContext(std::string_view text, std::int64_t utf16Offset);
};

} // namespace SchemaEngine
