// vimbo-bench validate: XSD validation through the engine against libxml2 used
// directly (as a command-line check with a schema does it) on the same document and
// schema, and a validation verdict for given files.

#include "BenchSupport.h"

#include "XMLEngine/DocumentProcessingEngine.h"
#include "XMLEngine/SchemaLocationValidator.h"
#include "XMLEngine/SchemaValidator.h"
#include "XMLEngine/WellFormedValidator.h"

#include "XMLApiKit/XMLDOMParser.h"

#include "Platform/FileIO.h"
#include "Platform/FileURL.h"
#include "Platform/MainQueue.h"
#include "Platform/Sandbox.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <cstdio>

namespace {

using XMLEngine::DocumentProcessingEngine;
using XMLEngine::ValidationResult;

constexpr const char* schemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";

// Runs the validators through an engine, as the application does, and waits for the
// results on a main queue of our own.
std::vector<ValidationResult> validateThroughEngine(std::string text, DocumentProcessingEngine::Validators validators) {
    auto main = std::make_shared<Platform::ManualMainQueue>();
    Platform::MainQueue::install(main);
    std::optional<std::vector<ValidationResult>> results;
    {
        DocumentProcessingEngine engine;
        engine.validate(std::move(text), std::move(validators), [&](std::vector<ValidationResult> r) { results = std::move(r); });
        main->runUntil([&] { return results.has_value(); }, std::chrono::hours(1));
    }
    Platform::MainQueue::install(nullptr);
    return results.value_or(std::vector<ValidationResult>{});
}

// Whether the root element names its own schemas.
bool hasSchemaHints(const std::string& text) {
    try {
        auto document = XMLApiKit::XMLDOMParser::parse(text);
        const auto& root = *document.root;
        for (const auto& [name, value] : root.attributes()) {
            auto colon = name.find(':');
            if (colon == std::string::npos) continue;
            std::string local = name.substr(colon + 1);
            if (local != "schemaLocation" && local != "noNamespaceSchemaLocation") continue;
            const std::string* uri = root.namespaceDeclarations().find(name.substr(0, colon));
            if (uri && *uri == schemaInstanceNamespace) return true;
        }
    } catch (const XMLApiKit::XMLDOMParserError&) {
    }
    return false;
}

std::string position(const std::optional<std::int64_t>& value) { return value ? std::to_string(*value) : "-"; }

const char* severityName(XMLEngine::Diagnostic::Severity severity) {
    switch (severity) {
    case XMLEngine::Diagnostic::Severity::error: return "error";
    case XMLEngine::Diagnostic::Severity::warning: return "warning";
    case XMLEngine::Diagnostic::Severity::info: return "info";
    }
    return "error";
}

int checkFile(const std::vector<std::string>& arguments) {
    if (arguments.size() > 2) {
        std::fprintf(stderr, "usage: vimbo-bench validate [DOC [XSD]]\n");
        return 2;
    }
    // The files named here count as chosen by the user; nothing else is granted.
    auto& sandbox = Platform::Sandbox::shared();
    for (const auto& file : arguments) sandbox.grantFile(file);
    std::string text, schema;
    try {
        text = Platform::readFile(arguments[0]);
        if (arguments.size() == 2) schema = Platform::readFile(arguments[1]);
    } catch (const Platform::FileError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
    // Nothing is downloaded: a remote schema counts as one the program could not load.
    XMLApiKit::ResourceLoader noDownloads = [](const std::string&) -> std::optional<std::string> {
        return std::nullopt;
    };
    const std::string documentURL = Platform::fileURL(arguments[0]);
    DocumentProcessingEngine::Validators validators{std::make_shared<XMLEngine::WellFormedValidator>()};
    if (arguments.size() == 2)
        validators.push_back(std::make_shared<XMLEngine::SchemaValidator>(
            schema, documentURL, Platform::fileURL(arguments[1]), noDownloads));
    else if (hasSchemaHints(text))
        validators.push_back(std::make_shared<XMLEngine::SchemaLocationValidator>(documentURL, noDownloads));

    bool valid = true;
    for (const auto& result : validateThroughEngine(text, std::move(validators))) {
        for (const auto& diagnostic : result.diagnostics)
            std::printf("%s %s:%s %s\n", severityName(diagnostic.severity), position(diagnostic.line).c_str(),
                        position(diagnostic.column).c_str(), diagnostic.message.c_str());
        for (const auto& url : result.failedAccesses) std::printf("refused %s\n", url.c_str());
        valid = valid && result.isValid();
    }
    std::printf("%s\n", valid ? "valid" : "invalid");
    return valid ? 0 : 1;
}

// What a command-line check with a schema does: compile the schema, read the
// document with the library's usual options, validate the tree, free it. The engine
// does the same before its result is there.
double validateWithLibxml2(const std::string& document, const std::string& schema) {
    auto start = std::chrono::steady_clock::now();
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewMemParserCtxt(schema.data(), static_cast<int>(schema.size()));
    xmlSchemaPtr compiled = xmlSchemaParse(parser);
    xmlSchemaValidCtxtPtr validation = xmlSchemaNewValidCtxt(compiled);
    xmlDocPtr tree = xmlReadMemory(document.data(), static_cast<int>(document.size()), nullptr, nullptr,
                                   XML_PARSE_COMPACT | XML_PARSE_BIG_LINES);
    int result = xmlSchemaValidateDoc(validation, tree);
    xmlFreeDoc(tree);
    double milliseconds = bench::millisecondsSince(start);
    xmlSchemaFreeValidCtxt(validation);
    xmlSchemaFree(compiled);
    xmlSchemaFreeParserCtxt(parser);
    if (result != 0) std::fprintf(stderr, "libxml2 found the document invalid (%d)\n", result);
    return milliseconds;
}

double validateWithEngine(const std::string& document, const std::string& schema) {
    std::string text = document; // the application hands the engine a copy of its text, too
    auto start = std::chrono::steady_clock::now();
    auto results = validateThroughEngine(std::move(text), {std::make_shared<XMLEngine::SchemaValidator>(schema)});
    double milliseconds = bench::millisecondsSince(start);
    if (results.size() != 1 || !results[0].isValid()) std::fprintf(stderr, "the engine found the document invalid\n");
    return milliseconds;
}

int run(const std::vector<std::string>& arguments) {
    if (!arguments.empty()) return checkFile(arguments);

    const std::string document = bench::catalogDocument(bench::standardDocumentBytes);
    const std::string schema = bench::catalogSchema();
    std::printf("document: %s, schema: %zu bytes\n", bench::formatMegabytes(document.size()).c_str(), schema.size());
    xmlInitParser();

    auto engine = bench::measureInChild([&] { return validateWithEngine(document, schema); });
    auto libxml2 = bench::measureInChild([&] { return validateWithLibxml2(document, schema); });
    bench::printAgainstLibxml2("engine", "validate", engine, libxml2);
    return 0;
}

bench::Registration registration(
    {"validate", "[DOC [XSD]]  XSD validation time against libxml2, or validate one document", run});

} // namespace
