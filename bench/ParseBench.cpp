// vimbo-bench parse: our parser against libxml2 on the same generated document, and
// a well-formedness verdict for given files.

#include "BenchSupport.h"

#include "Platform/FileIO.h"
#include "XMLApiKit/XMLDOMParser.h"

#include <libxml/parser.h>

#include <cstdio>

namespace {

// Gives each error kind its enumerator name for the check output; "unknown" covers any value
// outside the listed cases.
const char* kindName(XMLApiKit::XMLDOMParserError::Kind kind) {
    using Kind = XMLApiKit::XMLDOMParserError::Kind;
    switch (kind) {
    case Kind::missingRootElement: return "missingRootElement";
    case Kind::unexpectedEOF: return "unexpectedEOF";
    case Kind::unexpectedCharacter: return "unexpectedCharacter";
    case Kind::malformedXML: return "malformedXML";
    case Kind::mismatchedClosingTag: return "mismatchedClosingTag";
    }
    return "unknown";
}

// Parses every file even after a failure and prints one line for each: "ok", the error kind with
// line:column, or "unreadable" with the reader's message. The status is 1 if any file failed,
// otherwise 0. For example, three files with one malformed give two ok lines, one error line and
// status 1.
int checkFiles(const std::vector<std::string>& paths) {
    int failures = 0;
    for (const auto& path : paths) {
        try {
            XMLApiKit::XMLDOMParser::parseData(Platform::readFile(path));
            std::printf("%s ok\n", path.c_str());
        } catch (const XMLApiKit::XMLDOMParserError& error) {
            ++failures;
            std::printf("%s error %s %lld:%lld\n", path.c_str(), kindName(error.kind()),
                        static_cast<long long>(error.location().line), static_cast<long long>(error.location().column));
        } catch (const Platform::FileError& error) {
            ++failures;
            std::printf("%s error unreadable %s\n", path.c_str(), error.what());
        }
    }
    return failures ? 1 : 0;
}

// Counts depth-first with an explicit stack, so nesting depth is bounded by heap rather than call
// stack. The root counts, so a lone root gives 1; children that are not elements get null from
// asElement and are skipped.
std::size_t countElements(const XMLApiKit::XMLElement& root) {
    std::size_t count = 0;
    std::vector<const XMLApiKit::XMLElement*> pending{&root};
    while (!pending.empty()) {
        const auto* element = pending.back();
        pending.pop_back();
        ++count;
        for (const auto& child : element->children())
            if (const auto* e = child.asElement()) pending.push_back(e);
    }
    return count;
}

int run(const std::vector<std::string>& arguments) {
    if (!arguments.empty()) return checkFiles(arguments);

    const std::string document = bench::catalogDocument(bench::standardDocumentBytes);
    // An untimed parse that only reports the element count; the measured parses below are
    // separate.
    std::printf("document: %s, %zu elements\n", bench::formatMegabytes(document.size()).c_str(),
                countElements(*XMLApiKit::XMLDOMParser::parse(document).root));
    xmlInitParser();

    auto ours = bench::measureInChild([&] {
        // The clock stops while the tree is still alive, so its destruction at return is outside
        // the time; the libxml2 run likewise reads the clock before xmlFreeDoc, which keeps the
        // two comparable.
        auto start = std::chrono::steady_clock::now();
        auto parsed = XMLApiKit::XMLDOMParser::parse(document);
        return bench::millisecondsSince(start);
    });
    auto libxml2 = bench::measureInChild([&] {
        auto start = std::chrono::steady_clock::now();
        // Only NONET is set, without NOBLANKS, so whitespace-only text nodes are kept.
        xmlDocPtr parsed = xmlReadMemory(document.data(), static_cast<int>(document.size()), nullptr, nullptr,
                                         XML_PARSE_NONET);
        double milliseconds = bench::millisecondsSince(start);
        xmlFreeDoc(parsed);
        return milliseconds;
    });
    bench::printAgainstLibxml2("XMLDOMParser", "parse", ours, libxml2);
    return 0;
}

bench::Registration registration({"parse", "[FILE...]  parse time and memory against libxml2, or check files", run});

} // namespace
