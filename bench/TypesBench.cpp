// vimbo-bench types: builds the resolver for a real schema set (by default the DocBook 5
// schemas) and times the lookups completion makes for every global element.

#include "BenchSupport.h"
#include "DocBookSupport.h"

#include "SchemaEngine/MultiSchemaTypeResolver.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>

namespace {

// Number of timed passes; only the fastest is reported.
constexpr int rounds = 5;

// Totals for one pass over all global elements: the time spent in each lookup kind, the slowest
// single lookup, and the summed result counts.
struct Round {
    double childMilliseconds = 0;
    double attributeMilliseconds = 0;
    double slowestMilliseconds = 0;
    std::size_t children = 0;
    std::size_t attributes = 0;
};

// Times childElements and attributes separately for each element. slowestMilliseconds is the
// maximum over both, so it is the single slowest call of the pass.
Round timeLookups(const SchemaEngine::TypeResolving& resolver, const std::vector<XMLApiKit::XSDElement>& elements) {
    Round round;
    for (const auto& element : elements) {
        auto start = std::chrono::steady_clock::now();
        round.children += resolver.childElements(element).size();
        double children = bench::millisecondsSince(start);
        start = std::chrono::steady_clock::now();
        round.attributes += resolver.attributes(element).size();
        double attributes = bench::millisecondsSince(start);
        round.childMilliseconds += children;
        round.attributeMilliseconds += attributes;
        round.slowestMilliseconds = std::max({round.slowestMilliseconds, children, attributes});
    }
    return round;
}

int run(const std::vector<std::string>& arguments) {
    // More than one argument is a usage error with status 2; no argument selects the default
    // DocBook schema.
    if (arguments.size() > 1) {
        std::fprintf(stderr, "usage: vimbo-bench types [SCHEMA.xsd]\n");
        return 2;
    }
    const std::filesystem::path schemaPath = arguments.empty() ? bench::docbookSchema : arguments[0];
    // The build time covers reading, parsing and import resolution in resolvedSchemaSet, plus
    // constructing the resolver.
    auto start = std::chrono::steady_clock::now();
    SchemaEngine::ResolvedSchemaSet set;
    try {
        set = bench::resolvedSchemaSet(schemaPath);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", schemaPath.c_str(), error.what());
        if (arguments.empty()) std::fprintf(stderr, "(the default schema set comes with Debian's docbook5-xml)\n");
        return 1;
    }
    const SchemaEngine::MultiSchemaTypeResolver resolver(std::move(set));
    const double buildMilliseconds = bench::millisecondsSince(start);

    const auto elements = resolver.globalElements();
    std::printf("schema set: %s with %zu imported and included, %zu global elements\n", schemaPath.c_str(),
                resolver.schemaSet().imported.size(), elements.size());
    std::printf("read, parse and resolve imports: %.1f ms\n", buildMilliseconds);
    // With no elements the count would be 0 and the means would divide by zero, so it prints a
    // mean of 0 and stops.
    if (elements.empty()) {
        std::printf("mean_ms 0\n");
        return 0;
    }

    // The first pass seeds best, and passes are compared by combined time, so the printed child
    // and attribute figures come from one pass; passes totalling 12, 9 and 10 ms keep the 9.
    Round best = timeLookups(resolver, elements);
    for (int i = 1; i < rounds; ++i) {
        Round round = timeLookups(resolver, elements);
        if (round.childMilliseconds + round.attributeMilliseconds < best.childMilliseconds + best.attributeMilliseconds)
            best = round;
    }
    const double count = static_cast<double>(elements.size());
    std::printf("childElements(of:): %zu children, mean %.4f ms\n", best.children, best.childMilliseconds / count);
    std::printf("attributes(of:):    %zu attributes, mean %.4f ms\n", best.attributes,
                best.attributeMilliseconds / count);
    std::printf("slowest lookup: %.4f ms (best of %d rounds)\n", best.slowestMilliseconds, rounds);
    // Each element gets two lookups, hence 2 * count: 400 elements and 6 ms in total give 6 / 800
    // = 0.0075 ms.
    std::printf("mean_ms %.4f\n", (best.childMilliseconds + best.attributeMilliseconds) / (2 * count));
    return 0;
}

bench::Registration registration(
    {"types", "[SCHEMA.xsd]  resolve a schema set (default: DocBook 5) and time child and attribute lookups", run});

} // namespace
