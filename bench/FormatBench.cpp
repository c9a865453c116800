// vimbo-bench format: our formatter against libxml2's re-indenting (read dropping
// blank text, then dump formatted, as its command-line tool formats) on the same
// generated document; or the formatted text of given files.

#include "BenchSupport.h"

#include "Platform/FileIO.h"
#include "XMLEngine/XMLFormatter.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>

namespace {

// Shared by formatFiles and both formatters under test, so the printed output and the measured
// work use one configuration: two-space indent and LF line endings. The two boolean flags are
// positional fields of XMLFormatter::Options.
const XMLEngine::XMLFormatter::Options options{XMLEngine::XMLFormatter::IndentStyle::spaces(2),
                                               XMLEngine::XMLFormatter::LineEnding::lf, false, true};

// Writes each file's formatted text to stdout in argument order. The first unreadable file stops
// the loop with status 1, so later files are never formatted. Only Platform::FileError is caught
// here; anything else the formatter throws leaves this function.
int formatFiles(const std::vector<std::string>& paths) {
    for (const auto& path : paths) {
        try {
            std::fputs(XMLEngine::XMLFormatter(options).format(Platform::readTextFile(path)).c_str(), stdout);
        } catch (const Platform::FileError& error) {
            std::fprintf(stderr, "%s\n", error.what());
            return 1;
        }
    }
    return 0;
}

// Each returns the size of the formatted text, which is released before it returns.
std::size_t formatWithOurs(const std::string& document) {
    return XMLEngine::XMLFormatter(options).format(document).size();
}

// XML_PARSE_NOBLANKS drops whitespace-only text while reading, so the dump with format 1
// re-indents from scratch rather than keeping the old layout. XML_PARSE_NONET keeps the parser off
// the network. The returned count is the byte size that xmlDocDumpFormatMemory reported.
std::size_t formatWithLibxml2(const std::string& document) {
    xmlDocPtr parsed = xmlReadMemory(document.data(), static_cast<int>(document.size()), nullptr, nullptr,
                                     XML_PARSE_NONET | XML_PARSE_NOBLANKS);
    xmlChar* formatted = nullptr;
    int size = 0;
    xmlDocDumpFormatMemory(parsed, &formatted, &size, 1);
    // The buffer and the tree are freed inside the function, so timing it includes releasing the
    // output, as formatWithOurs does when its string is destroyed.
    xmlFree(formatted);
    xmlFreeDoc(parsed);
    return static_cast<std::size_t>(size);
}

int run(const std::vector<std::string>& arguments) {
    if (!arguments.empty()) return formatFiles(arguments);

    const std::string document = bench::catalogDocument(bench::standardDocumentBytes);
    // Called once here, before the size report and the measurements, so every later libxml2 call
    // in this process finds the parser initialised.
    xmlInitParser();
    std::printf("document: %s; formatted: ours %s, libxml2 %s\n", bench::formatMegabytes(document.size()).c_str(),
                bench::formatMegabytes(formatWithOurs(document)).c_str(),
                bench::formatMegabytes(formatWithLibxml2(document)).c_str());

    // Wraps one formatter so the clock starts just before the call, which keeps document
    // generation out of the time. The returned size is discarded.
    auto timed = [&](std::size_t (*format)(const std::string&)) {
        return bench::measureInChild([&] {
            auto start = std::chrono::steady_clock::now();
            format(document);
            return bench::millisecondsSince(start);
        });
    };
    auto ours = timed(formatWithOurs);
    auto libxml2 = timed(formatWithLibxml2);
    bench::printAgainstLibxml2("XMLFormatter", "format", ours, libxml2);
    return 0;
}

bench::Registration registration({"format", "[FILE...]  format time against libxml2, or format files", run});

} // namespace
