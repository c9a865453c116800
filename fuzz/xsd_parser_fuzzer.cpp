// Any bytes either read into a schema model or throw one of the two reading errors;
// a read is deterministic, so two reads of the same bytes give equal models.

#include "XMLApiKit/XMLDOMParserError.h"
#include "XMLApiKit/XSDParser.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        auto schema = XMLApiKit::XSDParser::parseData(bytes);
        if (!(schema == XMLApiKit::XSDParser::parseData(bytes))) std::abort();
    } catch (const XMLApiKit::XSDParserError&) {
    } catch (const XMLApiKit::XMLDOMParserError&) {
    }
    return 0;
}
