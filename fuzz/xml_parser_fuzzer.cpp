// Any bytes either parse or throw XMLDOMParserError; a parse is deterministic, every
// element's range stays inside the text, and noting what a strict reader would
// refuse changes nothing about the tree and points only inside the text.

#include "Platform/TextOffsets.h"
#include "XMLApiKit/XMLDOMParser.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        auto document = XMLApiKit::XMLDOMParser::parseData(text);
        auto again = XMLApiKit::XMLDOMParser::parseData(text);
        if (!(document == again)) std::abort();
        auto scalars = static_cast<std::int64_t>(Platform::TextOffsets::scalarCount(text));
        std::vector<XMLApiKit::XMLDOMParserError> leniencies;
        if (!(XMLApiKit::XMLDOMParser::parse(text, leniencies) == document)) std::abort();
        for (const auto& leniency : leniencies)
            if (leniency.location().offset < 0 || leniency.location().offset >= scalars) std::abort();
        std::vector<const XMLApiKit::XMLElement*> pending{document.root.get()};
        while (!pending.empty()) {
            const auto* element = pending.back();
            pending.pop_back();
            const auto& range = element->range();
            if (range.openingTagStart.offset < 0 || range.closingTagEnd.offset >= scalars ||
                range.openingTagStart.offset > range.closingTagEnd.offset)
                std::abort();
            for (const auto& child : element->children())
                if (const auto* e = child.asElement()) pending.push_back(e);
        }
    } catch (const XMLApiKit::XMLDOMParserError&) {
    }
    return 0;
}
