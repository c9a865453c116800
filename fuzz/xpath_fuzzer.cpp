// Any bytes as an XPath expression against a small document either evaluate or throw
// XPathError; nothing else escapes, and an error's index lies within the text.

#include "Platform/TextOffsets.h"
#include "XMLApiKit/XMLDOMParser.h"
#include "XMLApiKit/XPathEvaluator.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const XMLApiKit::XMLDocument document = XMLApiKit::XMLDOMParser::parse(
        "<r xmlns:p='urn:p'><a id='1'>x</a><b/><a><c>x<![CDATA[y]]></c><p:d n='2'/></a><a><a/></a></r>");
    std::string_view expression(reinterpret_cast<const char*>(data), size);
    XMLApiKit::XPathEvaluator evaluator(document);
    try {
        XMLApiKit::XPathResult result = evaluator.evaluate(expression);
        result.stringValue();
        result.numberValue();
    } catch (const XMLApiKit::XPathError& error) {
        if (error.position() > Platform::TextOffsets::scalarCount(expression)) std::abort();
    }
    return 0;
}
