#include "SchemaEngine/SchemaImportResolver.h"

#include "Platform/FileURL.h"
#include "Platform/Paths.h"
#include "Platform/URIReference.h"
#include "SchemaEngine/SchemaImportError.h"
#include "SchemaEngine/SchemaLocation.h"
#include "XMLApiKit/XSDParser.h"

#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

namespace SchemaEngine {

using namespace XMLApiKit;
namespace fs = std::filesystem;

namespace {

// One directive to follow.
struct DirectiveContext {
    std::string location;                       // the schemaLocation as written
    std::optional<std::string> id;              // the entry's identity when known in advance
    std::optional<std::string> namespaceName;   // the namespace the directive declares
    std::optional<std::string> parentNamespace; // the target namespace of the schema holding it
};

// Imports first, then includes, each in document order. An import without a
// schemaLocation names nothing to read.
std::vector<DirectiveContext> directivesOf(const XMLSchema& schema) {
    std::vector<DirectiveContext> directives;
    for (const auto& import : schema.imports) {
        if (import.schemaLocation)
            directives.push_back({*import.schemaLocation, import.namespaceName, import.namespaceName, std::nullopt});
    }
    for (const auto& include : schema.includes)
        directives.push_back({include.schemaLocation, std::nullopt, std::nullopt, schema.targetNamespace});
    return directives;
}

// The file name a URL ends in, decoded: "b.xsd" for ".../b.xsd" and for "http://h/b.xsd".
std::string displayNameOf(const std::string& url) {
    if (auto path = Platform::filePath(url)) return path->filename().native();
    auto reference = Platform::URIReference::parse(url);
    std::string last = reference ? reference->lastPathComponent() : url;
    return Platform::percentDecoded(last).value_or(last);
}

// A schema whose directives are being followed; it becomes `entry` once they are all
// done, so that everything reached through it is listed before it.
struct Frame {
    std::string url; // of the schema holding the directives; locations are read against it
    std::vector<DirectiveContext> directives;
    std::size_t next = 0;
    std::optional<ResolvedSchemaSet::ImportedSchema> entry; // absent for the primary
};

ResolvedSchemaSet gather(XMLSchema primary, const fs::path& baseFolder, const SchemaImportResolver::Loader& loader,
                         const Platform::Logger::Sink& logSink) {
    std::vector<ResolvedSchemaSet::ImportedSchema> imported;
    // A URL stays visited whether or not its schema could be read.
    std::unordered_set<std::string> visited;
    std::vector<Frame> frames;
    frames.push_back(Frame{Platform::folderURL(Platform::standardizedPath(baseFolder)), directivesOf(primary), 0,
                           std::nullopt});

    while (!frames.empty()) {
        Frame& frame = frames.back();
        if (frame.next == frame.directives.size()) {
            if (frame.entry) imported.push_back(std::move(*frame.entry));
            frames.pop_back();
            continue;
        }
        const DirectiveContext context = frame.directives[frame.next++];
        const std::string holderURL = frame.url;
        auto logFailure = [&](const std::string& reason) {
            Platform::Logger("com.tarvik.XMLVimbo.SchemaEngine", "SchemaImportResolver", logSink)
                .error("Failed to resolve schema import '" + context.location + "' from " + holderURL + ": " + reason);
        };
        const std::optional<std::string> url = schemaLocationURL(context.location, holderURL);
        if (!url) {
            logFailure("the location is not a URI reference");
            continue;
        }
        if (!visited.insert(*url).second) continue;

        std::optional<XMLSchema> schema;
        try {
            schema = XSDParser::parseData(loader(*url));
        } catch (const std::exception& error) {
            logFailure(error.what());
            continue;
        }

        const std::string fileName = displayNameOf(*url);
        auto directives = directivesOf(*schema);
        auto namespaceName = context.namespaceName    ? context.namespaceName
                             : context.parentNamespace ? context.parentNamespace
                                                       : schema->targetNamespace;
        frames.push_back(Frame{*url, std::move(directives), 0,
                               ResolvedSchemaSet::ImportedSchema{context.id.value_or(fileName), std::move(*schema),
                                                                 std::move(namespaceName), *url, fileName}});
    }
    return ResolvedSchemaSet{std::move(primary), std::move(imported)};
}

} // namespace

SchemaImportResolver::SchemaImportResolver(Platform::Logger::Sink logSink) : logSink_(std::move(logSink)) {}

std::future<ResolvedSchemaSet> SchemaImportResolver::resolveImports(XMLSchema schema, fs::path baseFolder,
                                                                    Loader loader) {
    auto promise = std::make_shared<std::promise<ResolvedSchemaSet>>();
    auto result = promise->get_future();
    executor_.post([this, promise, schema = std::move(schema), baseFolder = std::move(baseFolder),
                    loader = std::move(loader)]() mutable {
        try {
            promise->set_value(gather(std::move(schema), baseFolder, loader, logSink_));
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
    return result;
}

SchemaImportResolver::Loader SchemaImportResolver::sandboxedFileLoader(const Platform::Sandbox& sandbox) {
    return [&sandbox](const std::string& url) {
        const auto path = Platform::filePath(url);
        if (!path) throw SchemaImportError::fileNotAccessible(url);
        return sandbox.readFile(*path);
    };
}

} // namespace SchemaEngine
