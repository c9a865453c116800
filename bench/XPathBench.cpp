// vimbo-bench xpath: typical expressions evaluated by our engine and by libxml2 on
// the same generated document.

#include "BenchSupport.h"

#include "XMLApiKit/XMLDOMParser.h"
#include "XMLEngine/XPathEngine.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <cstdio>

namespace {

constexpr int runs = 5;

// The number of selected elements, or the number a count gives.
double resultSize(const XMLEngine::XPathResult& result) {
    return result.kind() == XMLEngine::XPathResult::Kind::nodes ? static_cast<double>(result.elements().size())
                                                                : result.numberPayload();
}

double resultSize(const xmlXPathObject& result) {
    return result.type == XPATH_NODESET ? (result.nodesetval ? result.nodesetval->nodeNr : 0) : result.floatval;
}

int run(const std::vector<std::string>&) {
    const char* const expressions[] = {"//item[@id]", "/catalog/item[@category='books']/price", "count(//tag)"};
    const std::string text = bench::catalogDocument(bench::standardDocumentBytes);
    std::printf("document: %s, best of %d runs\n", bench::formatMegabytes(text.size()).c_str(), runs);

    const XMLApiKit::XMLDocument ours = XMLApiKit::XMLDOMParser::parse(text);
    xmlInitParser();
    xmlDocPtr theirs = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_NONET);
    xmlXPathContextPtr context = xmlXPathNewContext(theirs);

    double oursTotal = 0, theirsTotal = 0;
    for (const char* expression : expressions) {
        double oursBest = 1e300, theirsBest = 1e300, oursSize = 0, theirsSize = 0;
        for (int run = 0; run < runs; ++run) {
            auto start = std::chrono::steady_clock::now();
            auto result = XMLEngine::XPathEngine::evaluate(expression, ours);
            oursBest = std::min(oursBest, bench::millisecondsSince(start));
            oursSize = resultSize(result);

            start = std::chrono::steady_clock::now();
            xmlXPathObjectPtr object = xmlXPathEval(reinterpret_cast<const xmlChar*>(expression), context);
            theirsBest = std::min(theirsBest, bench::millisecondsSince(start));
            theirsSize = object ? resultSize(*object) : -1;
            xmlXPathFreeObject(object);
        }
        std::printf("%-40s ours %8.2f ms, libxml2 %8.2f ms (%.0f and %.0f results)\n", expression, oursBest, theirsBest,
                    oursSize, theirsSize);
        oursTotal += oursBest;
        theirsTotal += theirsBest;
    }
    xmlXPathFreeContext(context);
    xmlFreeDoc(theirs);
    std::printf("ratio %.2f\n", oursTotal / theirsTotal);
    return 0;
}

bench::Registration registration({"xpath", "XPath evaluation time against libxml2", run});

} // namespace
