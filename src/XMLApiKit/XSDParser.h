#pragma once

#include "XMLApiKit/XMLDocument.h"
#include "XMLApiKit/XMLSchema.h"
#include "XMLApiKit/XSDParserError.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace XMLApiKit {

// Reads one XML Schema document into the schema model in a single descent over the
// tree. It resolves nothing: names, references, prefixes and locations are kept as
// written, includes and imports are only listed. It checks only what the model
// cannot do without (a declaration's name, a derivation's base, a group's
// compositor, a simple type's variety) and passes over every construct it does not
// read. XSD elements are recognised by local name alone, whatever their prefix.
//
// Every error ends the parse; there is no partial result. Stateless: parses may run
// on any thread at the same time. The tree it is given is never changed.
class XSDParser {
public:
    // The descent recurses once per level of nesting, so declarations nested deeper
    // than this below the schema element are refused with unsupportedFeature rather
    // than allowed to exhaust the stack. Real schemas stay far below it.
    static constexpr std::size_t maximumNestingDepth = 1000;

    // The document's root element is read; the rest of the document is not looked at.
    static XMLSchema parse(const XMLDocument& document);
    // XML errors (XMLDOMParserError) reach the caller unchanged.
    static XMLSchema parse(std::string_view text);
    // The bytes as UTF-8 whatever the XML declaration says; other bytes throw
    // XMLDOMParserError malformedXML "Input data is not valid UTF-8.".
    static XMLSchema parseData(std::string_view bytes);

    // The occurrence attributes; null stands for an absent attribute. minOccurs is a
    // signed 64-bit decimal (an optional sign, digits and nothing else); maxOccurs is
    // the same or exactly "unbounded". Anything else gives no value, which callers
    // read as the defaults 1 and bounded(1).
    static std::optional<std::int64_t> parseMinOccurs(const std::string* text);
    static std::optional<XSDOccurrence> parseMaxOccurs(const std::string* text);
};

} // namespace XMLApiKit
