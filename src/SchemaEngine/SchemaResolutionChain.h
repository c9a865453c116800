#pragma once

#include "SchemaEngine/SchemaCacheManager.h"
#include "SchemaEngine/XMLCatalogResolver.h"

#include "Platform/Logger.h"
#include "Platform/Sandbox.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace SchemaEngine {

// Turns a schema location, as a document names it, into a schema file. It tries, in
// this order: a local file (the location read against the referring document's
// folder), the user's XML catalogs, the standard schemas shipped with the
// application, and an http or https download kept in the schema cache.
//
// Holds nothing that changes: the catalogs, the cache, the download setting and the
// built-in lookup are fixed at construction (a changed setting counts from the next
// launch). Safe to call from any thread; calls block while a download runs, so they
// never run on the main thread.
class SchemaResolutionChain {
public:
    // The application's lookup among the standard schemas it ships: a location or
    // namespace text to the file of a shipped schema, or nothing. It reads no file,
    // never fails and may be called from any thread; the chain takes its answer as it
    // stands, without looking for the file.
    using BuiltInLookup = std::function<std::optional<std::filesystem::path>(std::string_view location)>;

    struct Resolved {
        std::filesystem::path url; // the schema file
    };
    struct DownloadFailed {
        std::exception_ptr error; // exactly as the cache raised it
        std::string description;
    };
    struct NotFound {};
    // An http or https location, downloads are off and the cache holds no copy.
    struct DownloadDisabled {};
    // No source gave a schema the program may read, and this file is where the
    // location or a catalog entry points, outside what the sandbox grants. Whether
    // anything is there was not looked at, so the answer is the same for a file
    // that exists and one that does not; granting its folder may help.
    struct SandboxRefused {
        std::filesystem::path path;
    };
    using ResolveResult = std::variant<Resolved, DownloadFailed, NotFound, DownloadDisabled, SandboxRefused>;

    // `sandbox` decides which referenced files may be read; `logSink` stands in for
    // the system log in tests.
    SchemaResolutionChain(std::optional<XMLCatalogResolver> catalogResolver,
                          std::shared_ptr<SchemaCacheManager> cacheManager, bool remoteDownloadEnabled,
                          BuiltInLookup builtInLookup, const Platform::Sandbox& sandbox = Platform::Sandbox::shared(),
                          Platform::Logger::Sink logSink = {});

    // The first answer of the four sources; never fails. `baseFolder` is the folder
    // of the referring document, absent for a document that has no file (an empty
    // path is the working folder, as for any relative path). A file the sandbox
    // does not let the program read is never looked at: the chain goes on with the
    // next source, and answers SandboxRefused with the first such file only where it
    // would otherwise answer NotFound.
    ResolveResult resolve(std::string_view location, const std::optional<std::filesystem::path>& baseFolder) const;

    // The location read as a URI reference against the base folder, when that names
    // a regular file; SandboxRefused, without looking, for a path outside the
    // sandbox. Without a base only a location with a scheme ("file:…") can.
    std::optional<ResolveResult> resolveLocalFile(std::string_view location,
                                                  const std::optional<std::filesystem::path>& baseFolder) const;
    // The catalogs' file for the location, when it is a regular file; SandboxRefused,
    // without looking, for a file outside the sandbox.
    std::optional<ResolveResult> resolveViaCatalog(std::string_view location) const;
    // An http or https location through the cache: a fresh copy or a download, or,
    // with downloads off, any copy the cache holds, however old.
    ResolveResult resolveRemote(std::string_view location) const;

    // The catalogs' file for a namespace or location when the sandbox lets the
    // program read it and it is a regular file, else the built-in lookup's answer.
    // Writes nothing to the log.
    std::optional<std::filesystem::path> catalogURL(std::string_view text) const;

    // The bytes of the schema at a URL (a "file:" URL, or http or https), for the
    // import resolver's loader. The first source that gives bytes wins: a local file
    // at the URL itself; the catalogs' file for the whole URL, then for its last path
    // component; the same two asks of the built-in lookup; then, for http and https
    // only, a fresh cached copy or, with downloads on, a download. Local files are
    // read only where the sandbox allows, and one that cannot be read is passed
    // over. Fails with SchemaImportError fileNotAccessible when no source gives
    // bytes; a download's failure, or a failure to read the file it wrote, is passed
    // on unchanged.
    std::string loadSchemaData(const std::string& url) const;

    const std::optional<XMLCatalogResolver>& catalogResolver() const { return catalogResolver_; }
    const std::shared_ptr<SchemaCacheManager>& cacheManager() const { return cacheManager_; }
    bool remoteDownloadEnabled() const { return remoteDownloadEnabled_; }

private:
    // Resolved when the sandbox lets the program read the file and it is a regular
    // file, SandboxRefused when the sandbox does not, nothing otherwise.
    std::optional<ResolveResult> answerForFile(std::string_view location, const std::filesystem::path& file,
                                               std::string_view source) const;

    std::optional<XMLCatalogResolver> catalogResolver_;
    std::shared_ptr<SchemaCacheManager> cacheManager_;
    bool remoteDownloadEnabled_;
    BuiltInLookup builtInLookup_;
    const Platform::Sandbox& sandbox_;
    Platform::Logger logger_;
};

} // namespace SchemaEngine
