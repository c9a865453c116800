/*
 * Finds OASIS XML catalog files and reads their entries into four lists, then answers lookups from
 * them. load fills the lists through loadCatalogs, returns nothing if all are empty, and then
 * builds the longest-first index of rewrite entries that resolve uses. loadCatalogs keeps a stack
 * of open catalogs, so a nextCatalog is read in place, depth first. A set of standardized paths
 * ensures each file is read once. Relative values are resolved against the folder of the catalog
 * that holds them.
 */
#include "SchemaEngine/XMLCatalogResolver.h"

#include "Platform/AppFolders.h"
#include "Platform/FileIO.h"
#include "Platform/FileURL.h"
#include "Platform/Paths.h"

#include "XMLApiKit/XMLDOMParser.h"

#include <algorithm>
#include <set>

namespace SchemaEngine {

namespace fs = std::filesystem;

namespace {

// A catalog value made a file: an absolute path or a "file://" URL as it stands,
// anything else (a "http://…" value too) a path below the catalog's folder.
fs::path resolveRelative(const std::string& value, const fs::path& folder) {
    // An absolute path is returned as written, without standardizing.
    if (value.starts_with('/')) return value;
    if (value.starts_with("file://")) {
        // When the URL cannot be turned into a path, the value is joined below the catalog's
        // folder.
        if (auto path = Platform::filePath(value)) return *path;
        return folder / value;
    }
    return Platform::standardizedPath(folder / value);
}

// One catalog being read: its element entries and how far reading has got.
struct OpenCatalog {
    fs::path file;
    fs::path folder;
    // Only the root's child elements, so nested entries are never seen. `next` indexes the entry
    // to handle next.
    std::vector<XMLApiKit::XMLElementRef> entries;
    std::size_t next = 0;
};

std::optional<fs::path> firstNamed(const std::vector<XMLCatalogResolver::URIEntry>& entries, std::string_view name) {
    for (const auto& entry : entries)
        if (entry.name == name) return entry.uri;
    return std::nullopt;
}

bool anythingAt(const fs::path& path) {
    // The error_code overload makes an unreadable location count as absent instead of throwing.
    std::error_code error;
    return fs::exists(path, error);
}

} // namespace

// A function-local static, built once on first use even when several threads ask at once.
const Platform::Logger& XMLCatalogResolver::sharedLogger() {
    static const Platform::Logger logger("com.tarvik.XMLVimbo.SchemaEngine", "XMLCatalogResolver");
    return logger;
}

std::vector<fs::path> XMLCatalogResolver::discoverCatalogs(const std::optional<fs::path>& primaryFolder,
                                                           const std::optional<fs::path>& secondaryFolder,
                                                           const std::vector<fs::path>& userCatalogPaths) {
    std::vector<fs::path> catalogs;
    // The data folder is always tried; a folder passed as nullopt is skipped.
    for (const auto& folder : {primaryFolder, secondaryFolder, std::optional(Platform::AppFolders::data())})
        if (folder && anythingAt(*folder / "catalog.xml")) catalogs.push_back(*folder / "catalog.xml");
    for (const auto& file : userCatalogPaths)
        if (anythingAt(file)) catalogs.push_back(file);
    return catalogs;
}

std::optional<XMLCatalogResolver> XMLCatalogResolver::load(const std::vector<fs::path>& catalogURLs,
                                                           const Platform::Sandbox& sandbox,
                                                           const Platform::Logger& logger) {
    XMLCatalogResolver resolver;
    resolver.loadCatalogs(catalogURLs, sandbox, logger);
    if (resolver.uriEntries_.empty() && resolver.systemEntries_.empty() && resolver.publicEntries_.empty() &&
        resolver.rewriteEntries_.empty())
        return std::nullopt;
    // Indices rather than reordered entries keep rewriteEntries() in reading order. The stable
    // sort keeps the first-read entry first among prefixes of equal length.
    for (std::size_t i = 0; i < resolver.rewriteEntries_.size(); ++i) resolver.rewritesLongestFirst_.push_back(i);
    std::stable_sort(resolver.rewritesLongestFirst_.begin(), resolver.rewritesLongestFirst_.end(),
                     [&](std::size_t a, std::size_t b) {
                         return resolver.rewriteEntries_[a].uriStartString.size() >
                                resolver.rewriteEntries_[b].uriStartString.size();
                     });
    return resolver;
}

void XMLCatalogResolver::loadCatalogs(const std::vector<fs::path>& catalogURLs, const Platform::Sandbox& sandbox,
                                      const Platform::Logger& logger) {
    std::set<fs::path> visited;
    auto open = [&](const fs::path& file, bool referenced) -> std::optional<OpenCatalog> {
        auto path = Platform::standardizedPath(file);
        // The path is marked before the existence check and the parse, so a missing or broken
        // catalog is not retried when named again.
        if (!visited.insert(path).second) return std::nullopt;
        if (!anythingAt(path)) {
            logger.debug("Catalog file not found: " + path.string());
            return std::nullopt;
        }
        try {
            // Top-level catalogs are read directly; catalogs named by nextCatalog go through the
            // sandbox.
            auto bytes = referenced ? sandbox.readFile(path) : Platform::readFile(path);
            auto document = XMLApiKit::XMLDOMParser::parse(bytes);
            return OpenCatalog{path, path.parent_path(), document.root->childElements()};
        } catch (const std::exception&) {
            logger.error("Failed to parse catalog: " + path.string());
            return std::nullopt;
        }
    };

    // A nextCatalog is read where it stands, depth first; an explicit stack keeps a
    // long chain of catalogs off the call stack.
    std::vector<OpenCatalog> reading;
    for (const auto& catalogURL : catalogURLs) {
        if (auto catalog = open(catalogURL, false)) reading.push_back(std::move(*catalog));
        while (!reading.empty()) {
            auto& catalog = reading.back();
            if (catalog.next == catalog.entries.size()) {
                // The counts are running totals across every catalog read so far, not this
                // catalog's own.
                logger.debug("Loaded catalog: " + catalog.file.string() + " (" + std::to_string(uriEntries_.size()) +
                             " uri, " + std::to_string(systemEntries_.size()) + " system)");
                reading.pop_back();
                continue;
            }
            // The index advances before the entry is handled, so a skipped entry is not met again.
            const auto& entry = *catalog.entries[catalog.next++];
            // Copied because pushing a nextCatalog onto `reading` may reallocate the stack and
            // leave `catalog` dangling.
            const fs::path folder = catalog.folder;
            auto value = [&](std::string_view name) { return entry.attribute(name); };
            const std::string& kind = entry.localName();
            if (kind == "uri" || kind == "system" || kind == "public") {
                const std::string* name = value(kind == "uri" ? "name" : kind == "system" ? "systemId" : "publicId");
                const std::string* uri = value("uri");
                // An entry that lacks either attribute is skipped without logging.
                if (!name || !uri) continue;
                auto& entries = kind == "uri" ? uriEntries_ : kind == "system" ? systemEntries_ : publicEntries_;
                // Duplicates are kept; lookups return the first one read.
                entries.push_back({*name, resolveRelative(*uri, folder)});
            } else if (kind == "rewriteURI") {
                const std::string* start = value("uriStartString");
                const std::string* prefix = value("rewritePrefix");
                if (start && prefix) rewriteEntries_.push_back({*start, resolveRelative(*prefix, folder)});
            } else if (kind == "nextCatalog") {
                if (const std::string* next = value("catalog"))
                    if (auto named = open(resolveRelative(*next, folder), true)) reading.push_back(std::move(*named));
            }
        }
    }
}

std::optional<fs::path> XMLCatalogResolver::resolve(std::string_view uri) const {
    // An exact uri entry wins over any rewrite.
    if (auto file = firstNamed(uriEntries_, uri)) return file;
    for (std::size_t index : rewritesLongestFirst_) {
        const auto& entry = rewriteEntries_[index];
        if (!uri.starts_with(entry.uriStartString)) continue;
        std::string_view rest = uri.substr(entry.uriStartString.size());
        if (rest.empty()) return entry.rewritePrefix;
        return fs::path(entry.rewritePrefix.native() + "/" + std::string(rest));
    }
    return std::nullopt;
}

std::optional<fs::path> XMLCatalogResolver::resolveSystem(std::string_view systemID) const {
    return firstNamed(systemEntries_, systemID);
}

std::optional<fs::path> XMLCatalogResolver::resolvePublic(std::string_view publicID) const {
    return firstNamed(publicEntries_, publicID);
}

} // namespace SchemaEngine
