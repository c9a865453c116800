#pragma once

#include "Platform/Logger.h"
#include "Platform/Sandbox.h"
#include "Platform/SerialExecutor.h"
#include "SchemaEngine/ResolvedSchemaSet.h"
#include "XMLApiKit/XMLSchema.h"

#include <filesystem>
#include <functional>
#include <future>
#include <string>

namespace SchemaEngine {

// Follows a schema's imports and includes, and theirs in turn, into a schema set. It
// reads nothing itself: every schema comes through the loader it is given.
//
// Each directive's schemaLocation is read as a URI reference against the URL of the
// schema that holds it (the primary's folder for the primary), so relative paths,
// absolute paths, file: and http: URLs all name what they say, and the resulting URL
// is handed to the loader. Every URL is followed at most once per call, which ends
// import cycles; the walk keeps its own
// stack, so however long a chain of schemas is, the call stack does not grow with it.
//
// The entries come out depth first, each schema after everything reached through it:
// for one schema, its imports' schemas in document order, then its includes'. An
// import's entry is identified by and filed under the namespace its directive
// declares; an include's under the includer's target namespace when it has one, as a
// schema without a namespace of its own would be included.
//
// A schema that cannot be loaded or parsed is logged under "SchemaImportResolver" and
// skipped, with whatever it would have led to; the rest goes on. The call never fails.
//
// A serial engine object: a fresh one serves each request, and a request's directives
// are followed one at a time on its worker.
class SchemaImportResolver {
public:
    // The bytes of the schema at a URL (a file URL, or another scheme the loader may
    // refuse); throws what went wrong. Called on the
    // resolver's worker, where it may block.
    using Loader = std::function<std::string(const std::string& url)>;

    // Log records go to `logSink` instead of the system log when one is given.
    explicit SchemaImportResolver(Platform::Logger::Sink logSink = {});

    // The schema (unchanged) with every schema reached from it. `baseFolder` is the
    // folder of the schema's own file.
    std::future<ResolvedSchemaSet> resolveImports(XMLApiKit::XMLSchema schema, std::filesystem::path baseFolder,
                                                  Loader loader);

    // Reads local files through the sandbox: a refusal or a missing file reaches the
    // log as the sandbox's FileError, a URL that names no local file as
    // SchemaImportError fileNotAccessible. `sandbox` must outlive the loader.
    static Loader sandboxedFileLoader(const Platform::Sandbox& sandbox = Platform::Sandbox::shared());

private:
    Platform::Logger::Sink logSink_;
    Platform::SerialExecutor executor_; // last: its worker is joined before the sink goes
};

} // namespace SchemaEngine
