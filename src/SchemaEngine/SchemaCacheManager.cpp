/*
 * Keeps the on-disk schema cache, where each URL maps by digest to a schema file and a JSON
 * freshness record beside it. fetchSchema checks freshness under the files_ lock, downloads
 * outside it, then calls storeSchema, which takes the lock again to write both files. Reads,
 * purges and the size count take the same lock, and the private isFresh relies on its caller
 * already holding it.
 */
#include "SchemaEngine/SchemaCacheManager.h"

#include "SchemaEngine/SchemaCacheError.h"

#include "Platform/FileIO.h"
#include "Platform/SHA256.h"
#include "Platform/URIReference.h"

#include <nlohmann/json.hpp>

namespace SchemaEngine {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view metadataSuffix = ".meta.json";

// "<digest>.xsd" gives "<digest>.xsd.meta.json"; purgeExpired reverses this by cutting the suffix
// off.
fs::path metadataFile(const fs::path& schemaFile) {
    return schemaFile.parent_path() / (schemaFile.filename().string() + std::string(metadataSuffix));
}

} // namespace

// With downloadedAt 1000 and a time to live of 600, now 1600 gives age 600 and is fresh, while now
// 1601 is stale. A negative age, from a clock set back, is also fresh.
bool SchemaCacheManager::CacheMetadata::isFresh(Platform::Date now) const {
    double age = now.secondsSinceReferenceDate - downloadedAt.secondsSinceReferenceDate;
    return age < 0 || age <= ttlSeconds;
}

std::string SchemaCacheManager::CacheMetadata::json() const {
    // The entry is found by the digest of the full URL; the record only names it, so a
    // password in the URL is not written to disk.
    return nlohmann::json{{"url", Platform::redactedURL(url)}, {"downloadedAt", downloadedAt.secondsSinceReferenceDate},
                          {"ttlSeconds", ttlSeconds}}
        .dump();
}

std::optional<SchemaCacheManager::CacheMetadata> SchemaCacheManager::CacheMetadata::fromJSON(std::string_view text) {
    // With exceptions off, malformed text parses to a discarded value, which fails the object
    // test, so a bad record yields nothing instead of throwing.
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    auto url = json.find("url");
    auto downloadedAt = json.find("downloadedAt");
    auto ttlSeconds = json.find("ttlSeconds");
    if (url == json.end() || !url->is_string() || downloadedAt == json.end() || !downloadedAt->is_number() ||
        ttlSeconds == json.end() || !ttlSeconds->is_number())
        return std::nullopt;
    return CacheMetadata{url->get<std::string>(), Platform::Date{downloadedAt->get<double>()},
                         ttlSeconds->get<double>()};
}

SchemaCacheManager::SchemaCacheManager(int ttlDays, double downloadTimeout)
    : SchemaCacheManager(ttlDays, downloadTimeout, Environment{}) {}

SchemaCacheManager::SchemaCacheManager(int ttlDays, double downloadTimeout, Environment environment)
    : cacheDirectory_(std::move(environment.cacheDirectory)), now_(std::move(environment.now)),
      ttlSeconds_(ttlDays * 86400.0), client_(downloadTimeout, 2 * downloadTimeout, maximumSchemaSize),
      logger_("com.tarvik.XMLVimbo.SchemaEngine", "SchemaCacheManager", std::move(environment.logSink)) {}

std::string SchemaCacheManager::cacheFileName(std::string_view url) {
    std::string extension;
    if (auto reference = Platform::URIReference::parse(url)) extension = reference->pathExtension();
    return Platform::sha256Hex(url) + "." + (extension.empty() ? "xsd" : extension);
}

fs::path SchemaCacheManager::cacheFileURL(const std::string& url) const { return cacheDirectory_ / cacheFileName(url); }

std::optional<SchemaCacheManager::CacheMetadata> SchemaCacheManager::readMetadata(const fs::path& schemaFile) const {
    try {
        // A missing record throws FileError and becomes nothing, so a schema file without its
        // record is never fresh.
        return CacheMetadata::fromJSON(Platform::readFile(metadataFile(schemaFile)));
    } catch (const Platform::FileError&) {
        return std::nullopt;
    }
}

// Does not lock, because files_ is not recursive; each caller locks around it.
bool SchemaCacheManager::isFresh(const std::string& url) const {
    auto file = cacheFileURL(url);
    if (!Platform::isRegularFile(file)) return false;
    auto metadata = readMetadata(file);
    return metadata && metadata->isFresh(now_());
}

fs::path SchemaCacheManager::fetchSchema(const std::string& url) {
    auto reference = Platform::URIReference::parse(url);
    // The scheme is checked before any lock or file access, so a non-remote URL touches nothing.
    if (!reference || !(reference->hasScheme("http") || reference->hasScheme("https")))
        throw SchemaCacheError::notRemoteURL(url);
    {
        // The lock covers only the freshness check and is released before the download.
        // storeSchema locks files_ itself, and locking this std::mutex twice on one thread is
        // undefined.
        std::lock_guard lock(files_);
        if (isFresh(url)) {
            logger_.debug("Cache hit for " + Platform::redactedURL(url));
            return cacheFileURL(url);
        }
    }
    logger_.info("Downloading schema: " + Platform::redactedURL(url));
    auto response = client_.get(url);
    // A failing status throws before storeSchema runs, so any earlier entry stays as it was.
    if (response.statusCode < 200 || response.statusCode > 299)
        throw SchemaCacheError::downloadFailed(url, response.statusCode);
    auto file = storeSchema(response.body, url);
    logger_.info("Cached schema: " + Platform::redactedURL(url) + " \u2192 " + file.filename().string());
    return file;
}

fs::path SchemaCacheManager::storeSchema(std::string_view bytes, const std::string& url) {
    std::lock_guard lock(files_);
    auto file = cacheFileURL(url);
    // Each file replaces its predecessor in one step, and the record follows the
    // schema: a write cut off half-way leaves the earlier entry whole, never a
    // partial schema that the cache would later serve.
    Platform::writeFileAtomically(file, bytes);
    Platform::writeFileAtomically(metadataFile(file), CacheMetadata{url, now_(), ttlSeconds()}.json());
    return file;
}

// No record is read, so a stale or record-less entry still gives its path.
std::optional<fs::path> SchemaCacheManager::cachedFileURL(const std::string& url) const {
    std::lock_guard lock(files_);
    auto file = cacheFileURL(url);
    if (!Platform::isRegularFile(file)) return std::nullopt;
    return file;
}

std::optional<std::string> SchemaCacheManager::cachedData(const std::string& url) const {
    std::lock_guard lock(files_);
    // The check and the read happen under one lock, so a concurrent store or purge cannot replace
    // the file between them.
    if (!isFresh(url)) return std::nullopt;
    try {
        return Platform::readFile(cacheFileURL(url));
    } catch (const Platform::FileError&) {
        return std::nullopt;
    }
}

void SchemaCacheManager::purgeExpired() {
    std::lock_guard lock(files_);
    std::error_code error;
    fs::directory_iterator entries(cacheDirectory_, error);
    if (error) return;
    // Paths are gathered first and removed afterwards, since deleting entries during a
    // directory_iterator walk leaves its later results unspecified.
    std::vector<fs::path> records;
    for (const auto& entry : entries)
        if (entry.path().filename().string().ends_with(metadataSuffix)) records.push_back(entry.path());
    auto now = now_();
    for (const auto& record : records) {
        std::optional<CacheMetadata> metadata;
        try {
            metadata = CacheMetadata::fromJSON(Platform::readFile(record));
        } catch (const Platform::FileError&) {
        }
        // An unreadable record names no schema to pair with, so it is removed alone.
        if (!metadata) {
            fs::remove(record, error);
            continue;
        }
        if (metadata->isFresh(now)) continue;
        std::string name = record.filename().string();
        fs::remove(record, error);
        // Cutting the 10-character suffix off the record's name gives its schema file in the same
        // folder.
        fs::remove(record.parent_path() / name.substr(0, name.size() - metadataSuffix.size()), error);
        logger_.debug("Purged expired cache entry: " + Platform::redactedURL(metadata->url));
    }
}

void SchemaCacheManager::purgeAll() {
    {
        std::lock_guard lock(files_);
        std::error_code error;
        // Failures in either step are ignored. The log line is written after the lock is released.
        fs::remove_all(cacheDirectory_, error);
        fs::create_directories(cacheDirectory_, error);
    }
    logger_.info("Purged all cached schemas");
}

std::uintmax_t SchemaCacheManager::cacheSize() const {
    std::lock_guard lock(files_);
    std::error_code error;
    fs::directory_iterator entries(cacheDirectory_, error);
    if (error) return 0;
    std::uintmax_t total = 0;
    for (const auto& entry : entries) {
        // The listing is not recursive. Entries whose size cannot be read, such as subfolders, are
        // left out of the total.
        auto size = entry.file_size(error);
        if (!error) total += size;
    }
    return total;
}

} // namespace SchemaEngine
