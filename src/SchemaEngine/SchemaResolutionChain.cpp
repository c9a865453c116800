/*
 * Resolves schema locations to files through four sources tried in turn, and loads schema bytes
 * for a URL through the same sources. resolve asks resolveLocalFile and resolveViaCatalog, which
 * both pass their candidate through answerForFile for the sandbox and regular-file checks, then
 * the built-in lookup, then resolveRemote. A refusal from the first two is held back and returned
 * only when the remote step ends in NotFound. loadSchemaData and catalogURL consult the same
 * catalogs, lookup and cache but give bytes or a path instead of a ResolveResult.
 */
#include "SchemaEngine/SchemaResolutionChain.h"

#include "SchemaEngine/SchemaImportError.h"
#include "SchemaEngine/SchemaLocation.h"

#include "Platform/FileIO.h"
#include "Platform/FileURL.h"
#include "Platform/Paths.h"
#include "Platform/URIReference.h"

namespace SchemaEngine {

namespace fs = std::filesystem;

// The sandbox is held by reference, so the Sandbox passed in must outlive the chain.
SchemaResolutionChain::SchemaResolutionChain(std::optional<XMLCatalogResolver> catalogResolver,
                                             std::shared_ptr<SchemaCacheManager> cacheManager,
                                             bool remoteDownloadEnabled, BuiltInLookup builtInLookup,
                                             const Platform::Sandbox& sandbox, Platform::Logger::Sink logSink)
    : catalogResolver_(std::move(catalogResolver)), cacheManager_(std::move(cacheManager)),
      remoteDownloadEnabled_(remoteDownloadEnabled), builtInLookup_(std::move(builtInLookup)), sandbox_(sandbox),
      logger_("com.tarvik.XMLVimbo.SchemaEngine", "SchemaResolutionChain", std::move(logSink)) {}

SchemaResolutionChain::ResolveResult SchemaResolutionChain::resolve(std::string_view location,
                                                                    const std::optional<fs::path>& baseFolder) const {
    // Only the first refusal is kept; later ones do not replace it.
    std::optional<SandboxRefused> refused;
    // A refused file is kept for the end: a later source may still know the location.
    auto answered = [&refused](std::optional<ResolveResult> result) {
        if (!result) return false;
        if (const auto* refusal = std::get_if<SandboxRefused>(&*result)) {
            if (!refused) refused = *refusal;
            return false;
        }
        return true;
    };
    if (auto local = resolveLocalFile(location, baseFolder); answered(local)) return *local;
    if (auto catalog = resolveViaCatalog(location); answered(catalog)) return *catalog;
    // The built-in answer is taken without a sandbox or file check, and it wins even when an
    // earlier source was refused.
    if (auto builtIn = builtInLookup_ ? builtInLookup_(location) : std::nullopt) {
        logger_.debug("Resolved via built-in: " + std::string(location));
        return Resolved{*builtIn};
    }
    auto remote = resolveRemote(location);
    // The refusal replaces only NotFound: a relative "x.xsd" outside the sandbox with no catalog
    // entry answers SandboxRefused, while an https location with downloads off still answers
    // DownloadDisabled.
    if (refused && std::holds_alternative<NotFound>(remote)) return *refused;
    return remote;
}

std::optional<SchemaResolutionChain::ResolveResult>
SchemaResolutionChain::resolveLocalFile(std::string_view location, const std::optional<fs::path>& baseFolder) const {
    auto url = schemaLocationURL(location, baseFolder ? std::optional(Platform::folderURL(*baseFolder)) : std::nullopt);
    // When filePath gives no path, this source gives no answer rather than NotFound, and the chain
    // moves on.
    auto path = url ? Platform::filePath(*url) : std::nullopt;
    if (!path) return std::nullopt;
    return answerForFile(location, *path, "local file");
}

std::optional<SchemaResolutionChain::ResolveResult>
SchemaResolutionChain::resolveViaCatalog(std::string_view location) const {
    auto file = catalogResolver_ ? catalogResolver_->resolve(location) : std::nullopt;
    if (!file) return std::nullopt;
    return answerForFile(location, *file, "catalog");
}

// The sandbox is asked before the file system, so that nothing outside it is
// confirmed to exist, not even by a different answer.
std::optional<SchemaResolutionChain::ResolveResult>
SchemaResolutionChain::answerForFile(std::string_view location, const fs::path& file, std::string_view source) const {
    // The standardized path is what is checked, logged, refused and returned.
    const fs::path standardized = Platform::standardizedPath(file);
    if (!sandbox_.canRead(standardized)) {
        logger_.debug("Sandbox: cannot access " + standardized.string() + " for " + std::string(location));
        return SandboxRefused{standardized};
    }
    // A missing file or a directory gives no answer, unlike a refusal, so later sources are still
    // tried.
    if (!Platform::isRegularFile(standardized)) return std::nullopt;
    logger_.debug("Resolved via " + std::string(source) + ": " + std::string(location));
    return Resolved{standardized};
}

SchemaResolutionChain::ResolveResult SchemaResolutionChain::resolveRemote(std::string_view location) const {
    const std::string text(location);
    auto url = Platform::URIReference::parse(location);
    // Unparseable and non-http(s) locations end here as NotFound; URLs are redacted before
    // logging.
    if (!url || !(url->hasScheme("http") || url->hasScheme("https"))) {
        logger_.debug("Schema not resolved: " + Platform::redactedURL(text));
        return NotFound{};
    }
    // Without a cache manager nothing remote can be served: downloads on give NotFound, off give
    // DownloadDisabled.
    if (!cacheManager_) {
        if (remoteDownloadEnabled_) return NotFound{};
        return DownloadDisabled{};
    }
    if (remoteDownloadEnabled_) {
        try {
            auto file = cacheManager_->fetchSchema(text);
            logger_.debug("Resolved via cache/download: " + Platform::redactedURL(text));
            return Resolved{file};
        } catch (const std::exception& error) {
            logger_.error("Download failed for " + Platform::redactedURL(text) + ": " + error.what());
            // The original exception is kept so a caller can rethrow it.
            return DownloadFailed{std::current_exception(), error.what()};
        }
    }
    // With downloads off only a copy already in the cache can serve; nothing is fetched.
    if (auto file = cacheManager_->cachedFileURL(text)) {
        logger_.debug("Resolved via cache (download disabled): " + Platform::redactedURL(text));
        return Resolved{*file};
    }
    return DownloadDisabled{};
}

// Unlike answerForFile, the catalog file is not standardized, and failing either check falls
// through to the built-in lookup instead of a refusal.
std::optional<fs::path> SchemaResolutionChain::catalogURL(std::string_view text) const {
    if (auto file = catalogResolver_ ? catalogResolver_->resolve(text) : std::nullopt)
        if (sandbox_.canRead(*file) && Platform::isRegularFile(*file)) return file;
    return builtInLookup_ ? builtInLookup_(text) : std::nullopt;
}

std::string SchemaResolutionChain::loadSchemaData(const std::string& url) const {
    // A FileError counts as no bytes, so an unreadable or refused file lets the next source be
    // tried; other exceptions propagate.
    auto read = [this](const std::optional<fs::path>& file) -> std::optional<std::string> {
        if (!file) return std::nullopt;
        try {
            return sandbox_.readFile(*file);
        } catch (const Platform::FileError&) {
            return std::nullopt;
        }
    };
    if (auto bytes = read(Platform::filePath(url))) return *bytes;

    // The last component is percent-decoded when possible, else kept as is: ".../my%20schema.xsd"
    // asks for "my schema.xsd".
    auto reference = Platform::URIReference::parse(url);
    std::string lastComponent;
    if (reference) {
        lastComponent = reference->lastPathComponent();
        lastComponent = Platform::percentDecoded(lastComponent).value_or(lastComponent);
    }
    // Each lookup is asked for the whole URL, then for the last component alone when there is one.
    auto ask = [&](const auto& lookup) -> std::optional<std::string> {
        if (auto bytes = read(lookup(url))) return bytes;
        if (lastComponent.empty()) return std::nullopt;
        return read(lookup(lastComponent));
    };
    if (catalogResolver_)
        if (auto bytes = ask([this](std::string_view text) { return catalogResolver_->resolve(text); })) return *bytes;
    if (builtInLookup_)
        if (auto bytes = ask(builtInLookup_)) return *bytes;

    // A cached copy is preferred over a download; errors from fetchSchema or reading its file
    // escape unchanged.
    if (reference && (reference->hasScheme("http") || reference->hasScheme("https")) && cacheManager_) {
        if (auto bytes = cacheManager_->cachedData(url)) return *bytes;
        if (remoteDownloadEnabled_) return Platform::readFile(cacheManager_->fetchSchema(url));
    }
    throw SchemaImportError::fileNotAccessible(url);
}

} // namespace SchemaEngine
