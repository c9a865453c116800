// vimbo-bench complete: completion requests at evenly spread caret positions of a large
// generated DocBook 5 book, against the DocBook schemas, each as the editor makes it:
// the editor's text and caret handed to a tab's completion coordinator, which finds the
// context at the caret and the document's namespace declarations, asks the completion
// engine with the schema provider and answers on the main queue.

#include "BenchSupport.h"
#include "DocBookSupport.h"

#include "App/Workflows/CompletionCoordinator.h"

#include "SchemaEngine/CompletionEngine.h"
#include "SchemaEngine/XMLContextDetector.h"
#include "SchemaEngine/XSDCompletionProvider.h"
#include "XMLEngine/SchemaValidator.h"

#include "Platform/FileIO.h"
#include "Platform/FileURL.h"
#include "Platform/MainQueue.h"
#include "Platform/Sandbox.h"
#include "Platform/TextOffsets.h"
#include "XMLApiKit/XMLDOMParser.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <map>

namespace {

using SchemaEngine::XMLEditingContext;

// These labels become keys of the tally map in run, so the summary lists the kinds alphabetically
// by label. "?" covers a value outside the enumeration.
const char* locationName(XMLEditingContext::Location::Kind kind) {
    switch (kind) {
    case XMLEditingContext::Location::Kind::attributeName: return "attribute name";
    case XMLEditingContext::Location::Kind::attributeValue: return "attribute value";
    case XMLEditingContext::Location::Kind::elementName: return "element name";
    case XMLEditingContext::Location::Kind::closeTag: return "close tag";
    case XMLEditingContext::Location::Kind::textContent: return "text content";
    case XMLEditingContext::Location::Kind::noCompletion: return "no completion";
    }
    return "?";
}

// Rounds to the nearest rank of a sorted, non-empty vector. For example, 1000 samples at 0.9 give
// index 0.9 × 999 + 0.5 = 899.6, truncated to 899.
double percentile(const std::vector<double>& sorted, double fraction) {
    auto index = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(index, sorted.size() - 1)];
}

// Both arguments are optional. A non-number makes stoull throw, which ends in the usage line and
// exit code 2. Zero positions are refused because the caret formula divides by the count and the
// percentiles need at least one sample.
int run(const std::vector<std::string>& arguments) {
    std::size_t bytes = 4u << 20;
    std::size_t positions = 1000;
    try {
        if (arguments.size() > 2) throw std::invalid_argument("too many arguments");
        if (arguments.size() >= 1) bytes = std::stoull(arguments[0]);
        if (arguments.size() == 2) positions = std::stoull(arguments[1]);
        if (positions == 0) throw std::invalid_argument("no positions");
    } catch (const std::exception&) {
        std::fprintf(stderr, "usage: vimbo-bench complete [DOCUMENT_BYTES [POSITIONS]]\n");
        return 2;
    }

    // The schemas are loaded before the document is generated, so a machine without the DocBook
    // files fails fast, with exit code 1.
    SchemaEngine::ResolvedSchemaSet set;
    std::string schemaText;
    try {
        set = bench::resolvedSchemaSet(bench::docbookSchema);
        schemaText = Platform::readFile(bench::docbookSchema);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n(the DocBook schemas come with Debian's docbook5-xml)\n", bench::docbookSchema,
                     error.what());
        return 1;
    }
    const std::string document = bench::docbookDocument(bytes);

    // The book must be one a user could really be editing.
    Platform::Sandbox::shared().grantFolder(std::filesystem::path(bench::docbookSchema).parent_path());
    // An invalid book stops the run and prints its diagnostics, so the timings always come from a
    // document that passes validation.
    auto verdict = XMLEngine::SchemaValidator(schemaText, std::nullopt, Platform::fileURL(bench::docbookSchema))
                       .validate(document);
    std::printf("document: %s generated DocBook 5 book, %s against %s\n", bench::formatMegabytes(document.size()).c_str(),
                verdict.isValid() ? "valid" : "invalid", bench::docbookSchema);
    if (!verdict.isValid()) {
        for (const auto& diagnostic : verdict.diagnostics) std::fprintf(stderr, "%s\n", diagnostic.message.c_str());
        return 1;
    }
    // The root's namespace declarations go to the XSD provider, so prefixes resolve as they do for
    // the editor's document.
    const auto namespaces = XMLApiKit::XMLDOMParser::parse(document).root->namespaceDeclarations();

    // The coordinator answers on the installed main queue. The loop turns that queue by hand with
    // runUntil until the callback has fired, so each timing covers the whole path from request to
    // answer. If no answer comes, value_or counts no proposals.
    auto main = std::make_shared<Platform::ManualMainQueue>();
    Platform::MainQueue::install(main);
    std::vector<double> milliseconds;
    std::map<std::string, std::size_t> kinds;
    std::size_t proposals = 0;
    {
        // The block ends the coordinator's life before the main queue is uninstalled below.
        App::CompletionCoordinator coordinator(std::make_unique<SchemaEngine::CompletionEngine>(
            SchemaEngine::CompletionEngine::Providers{
                std::make_shared<const SchemaEngine::XSDCompletionProvider>(set, namespaces)},
            SchemaEngine::CompletionEngine::standardTimeout));
        // The conversion is done once, outside the loop, so it is never timed.
        const QString text = QString::fromStdString(document);
        // Carets are counted in UTF-16 units, as a QString counts them. The book holds non-ASCII
        // text, so this count differs from its byte size.
        const auto length = Platform::TextOffsets::utf16Count(document);
        for (std::size_t i = 0; i < positions; ++i) {
            // Puts each caret at the midpoint of one of `positions` equal slices. With length 1000
            // and 4 positions, the carets are 125, 375, 625 and 875, never 0 or the end.
            const auto caret = static_cast<std::int64_t>((2 * i + 1) * length / (2 * positions));
            const auto start = std::chrono::steady_clock::now();
            std::optional<std::size_t> answered;
            coordinator.completionItems(caret, text, [&](auto items) { answered = static_cast<std::size_t>(items.size()); });
            main->runUntil([&] { return answered.has_value(); }, std::chrono::hours(1));
            proposals += answered.value_or(0);
            milliseconds.push_back(bench::millisecondsSince(start));
            // The context is detected again only to tally the kinds, after the time has been
            // taken, so it adds nothing to the figures.
            ++kinds[locationName(SchemaEngine::XMLContextDetector::detectContext(document, caret).location.kind())];
        }
    }
    Platform::MainQueue::install(nullptr);

    std::printf("%zu caret positions:", positions);
    for (const auto& [kind, count] : kinds) std::printf(" %zu %s,", count, kind.c_str());
    std::printf(" %zu proposals in all\n", proposals);
    std::sort(milliseconds.begin(), milliseconds.end());
    // The vector is sorted, so back() is the slowest request.
    std::printf("median_ms %.3f\np90_ms %.3f\nmax_ms %.3f\n", percentile(milliseconds, 0.5), percentile(milliseconds, 0.9),
                milliseconds.back());
    std::printf("p99_ms %.3f\n", percentile(milliseconds, 0.99));
    return 0;
}

// This static object adds "complete" to the registry before main runs.
bench::Registration registration(
    {"complete", "[BYTES [POSITIONS]]  completion at caret positions of a DocBook 5 book (default 4 MB, 1000)", run});

} // namespace
