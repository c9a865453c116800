// A document that parses, written back and read again, has the same tree: exactly
// without indentation, up to the white space between elements with the composer's
// layout. Writing the result again gives the same text, and what stood outside the
// root element is still there. When libxml2 reads the document too, it reads the
// text written without indentation as the same document (the same canonical form).

#include "Support/CanonicalForm.h"
#include "Support/TreeContent.h"
#include "XMLApiKit/XMLDOMParser.h"
#include "XMLApiKit/XMLDocumentSerializer.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

using XMLApiKit::XMLDocumentSerializer;
using XMLApiKit::XMLDOMParser;
using vimbo_test::TextRule;
using vimbo_test::treeContent;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    XMLApiKit::XMLDocument document(nullptr);
    try {
        document = XMLDOMParser::parseData(text);
    } catch (const XMLApiKit::XMLDOMParserError&) {
        return 0;
    }

    const XMLDocumentSerializer::Options bridge{"", "", true, false};
    const std::string exactText = XMLDocumentSerializer::serialize(document, bridge);
    auto exact = XMLDOMParser::parse(exactText);
    if (treeContent(*exact.root) != treeContent(*document.root)) std::abort();
    if (exact.prolog != document.prolog || exact.epilog != document.epilog || exact.dtd != document.dtd) std::abort();
    if (auto meant = vimbo_test::canonicalForm(text); meant && vimbo_test::canonicalForm(exactText) != meant)
        std::abort();

    // Declaration values are written between quotation marks as they are; one that
    // holds a quote or an "=" reads back differently, as it would from any text.
    auto plain = [](const std::optional<std::string>& value) {
        return !value || value->find_first_of("\"'=") == std::string::npos;
    };
    const bool declaration = plain(document.version) && plain(document.encoding);
    const XMLDocumentSerializer::Options composer{"    ", "\n", false, declaration};
    std::string written = XMLDocumentSerializer::serialize(document, composer);
    auto laidOut = XMLDOMParser::parse(written);
    if (treeContent(*laidOut.root, TextRule::dropWhitespace) != treeContent(*document.root, TextRule::dropWhitespace))
        std::abort();
    if (laidOut.prolog != document.prolog || laidOut.epilog != document.epilog) std::abort();
    if (XMLDocumentSerializer::serialize(laidOut, composer) != written) std::abort();
    return 0;
}
