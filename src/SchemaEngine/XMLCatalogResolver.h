#pragma once

#include "Platform/Logger.h"
#include "Platform/Sandbox.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace SchemaEngine {

// The user's OASIS XML catalogs, read once: which local file stands for a namespace
// URI or a schema location, so that schemas need not be downloaded. It reads the
// `uri`, `system`, `public`, `rewriteURI` and `nextCatalog` entries directly under
// each catalog's root element and never writes a catalog. An immutable value: any
// thread may read it.
class XMLCatalogResolver {
public:
    struct URIEntry {
        std::string name;           // the URI, system or public identifier as written
        std::filesystem::path uri;  // the file it maps to
        friend bool operator==(const URIEntry&, const URIEntry&) = default;
    };
    struct RewriteEntry {
        std::string uriStartString;          // the prefix to match, as written
        std::filesystem::path rewritePrefix; // what replaces it
        friend bool operator==(const RewriteEntry&, const RewriteEntry&) = default;
    };

    // The catalog files to read, in this order, each only when a file is there:
    // "catalog.xml" in `primaryFolder`, then in `secondaryFolder`, then in the
    // application-support folder (~/.local/share/XMLVimbo), then each of
    // `userCatalogPaths`. A file named twice is listed twice; loading reads it once.
    static std::vector<std::filesystem::path> discoverCatalogs(
        const std::optional<std::filesystem::path>& primaryFolder,
        const std::optional<std::filesystem::path>& secondaryFolder,
        const std::vector<std::filesystem::path>& userCatalogPaths);

    // Reads the catalogs in order, each file once, a `nextCatalog` being read where
    // it stands. The given files are the user's own; a catalog that one of them names
    // is a referenced resource, read only where `sandbox` allows. A catalog that is
    // missing, unreadable, not UTF-8 or not well-formed is logged and skipped.
    // Nothing when the catalogs together hold no entry.
    static std::optional<XMLCatalogResolver> load(const std::vector<std::filesystem::path>& catalogURLs,
                                                  const Platform::Sandbox& sandbox = Platform::Sandbox::shared(),
                                                  const Platform::Logger& logger = sharedLogger());

    // The file of the first `uri` entry named exactly `uri`; else the longest
    // `rewriteURI` prefix that begins it, replaced by its rewrite prefix (the first
    // read among prefixes of equal length). Whether the file exists is not checked.
    std::optional<std::filesystem::path> resolve(std::string_view uri) const;
    // The file of the first `system` (`public`) entry with exactly that identifier.
    std::optional<std::filesystem::path> resolveSystem(std::string_view systemID) const;
    std::optional<std::filesystem::path> resolvePublic(std::string_view publicID) const;

    // The entries in reading order.
    const std::vector<URIEntry>& uriEntries() const { return uriEntries_; }
    const std::vector<URIEntry>& systemEntries() const { return systemEntries_; }
    const std::vector<URIEntry>& publicEntries() const { return publicEntries_; }
    const std::vector<RewriteEntry>& rewriteEntries() const { return rewriteEntries_; }

    // Subsystem "com.tarvik.XMLVimbo.SchemaEngine", category "XMLCatalogResolver".
    static const Platform::Logger& sharedLogger();

private:
    XMLCatalogResolver() = default;
    void loadCatalogs(const std::vector<std::filesystem::path>& catalogURLs, const Platform::Sandbox& sandbox,
                      const Platform::Logger& logger);

    std::vector<URIEntry> uriEntries_;
    std::vector<URIEntry> systemEntries_;
    std::vector<URIEntry> publicEntries_;
    std::vector<RewriteEntry> rewriteEntries_;
    std::vector<std::size_t> rewritesLongestFirst_; // indices into rewriteEntries_
};

} // namespace SchemaEngine
