// Any bytes either give a DTD model or throw DTDParserError; the same text gives the
// same model.

#include "XMLApiKit/DTDParser.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        auto model = XMLApiKit::DTDParser::parseData(text);
        if (!(model == XMLApiKit::DTDParser::parseData(text))) std::abort();
    } catch (const XMLApiKit::DTDParserError&) {
    }
    return 0;
}
