// Formatting never fails and ends with exactly one line ending; on a document that
// parses, it keeps the tree's content (text compared without its white space, except
// where xml:space="preserve" or a stylesheet's text element keeps it) and formatting
// its result changes nothing.

#include "Support/TreeContent.h"
#include "XMLApiKit/XMLDOMParser.h"
#include "XMLEngine/XMLFormatter.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using XMLEngine::XMLFormatter;

namespace {

// The texts whose white space counts, exactly as they stand, in document order: those
// of elements under xml:space="preserve" (until an xml:space="default") and of
// stylesheet text elements.
std::string keptTexts(const XMLApiKit::XMLElement& root) {
    std::string out;
    std::vector<std::pair<const XMLApiKit::XMLElement*, bool>> pending{{&root, false}};
    while (!pending.empty()) {
        auto [element, preserve] = pending.back();
        pending.pop_back();
        if (const std::string* space = element->attribute("xml:space"))
            preserve = *space == "preserve" || (*space != "default" && preserve);
        std::string_view name = element->name();
        bool kept = preserve || (element->namespaceURI() == "http://www.w3.org/1999/XSL/Transform" &&
                                 name.substr(name.find(':') + 1) == "text");
        std::vector<std::pair<const XMLApiKit::XMLElement*, bool>> children;
        out += kept ? "<" : "(";
        for (const auto& child : element->children()) {
            if (child.kind() == XMLApiKit::XMLNode::Kind::element)
                children.emplace_back(child.element().get(), preserve);
            else if (kept && child.kind() == XMLApiKit::XMLNode::Kind::text)
                out += "[" + child.string() + "]";
        }
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(*it);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the options, the rest is the text.
    const std::uint8_t choice = data[0];
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    XMLFormatter formatter({(choice & 1) ? XMLFormatter::IndentStyle::tabs() : XMLFormatter::IndentStyle::spaces(choice % 5),
                            (choice & 2) ? XMLFormatter::LineEnding::crlf : XMLFormatter::LineEnding::lf,
                            (choice & 4) != 0, (choice & 8) != 0});
    const std::string_view newline = (choice & 2) ? "\r\n" : "\n";

    std::string formatted = formatter.format(text);
    if (!formatted.ends_with(newline) || formatted.substr(0, formatted.size() - newline.size()).ends_with("\n"))
        std::abort();

    XMLApiKit::XMLElementRef before;
    try {
        before = XMLApiKit::XMLDOMParser::parse(text).root;
    } catch (const XMLApiKit::XMLDOMParserError&) {
        return 0;
    }
    if (formatter.format(formatted) != formatted) std::abort();
    // A DOCTYPE is read by the formatter as XML writes one (quoted literals, an
    // internal subset whose literals and comments may hold "]" and ">") and by the
    // parser more loosely (its subset ends at the first "]"); on malformed DOCTYPEs
    // the two part ways, so the content is compared only without one.
    if (text.find("<!DOCTYPE") != std::string_view::npos || text.find("<!doctype") != std::string_view::npos)
        return 0;
    auto after = XMLApiKit::XMLDOMParser::parse(formatted).root; // throws, and so fails, if formatting broke it
    using vimbo_test::TextRule;
    if (vimbo_test::treeContent(*after, TextRule::collapse) != vimbo_test::treeContent(*before, TextRule::collapse))
        std::abort();
    if (keptTexts(*after) != keptTexts(*before)) std::abort();
    return 0;
}
