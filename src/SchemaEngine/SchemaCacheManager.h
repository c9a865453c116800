#pragma once

#include "Platform/AppFolders.h"
#include "Platform/Date.h"
#include "Platform/HTTPClient.h"
#include "Platform/Logger.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace SchemaEngine {

// The store of schemas downloaded from http and https URLs, kept on disk so that
// validation and completion do not go to the network every time. The folder is the
// whole state: per URL a schema file and beside it a JSON record of where it came
// from, when it was downloaded and how long it stays fresh.
//
// The schema file is named by the SHA-256 of the URL text exactly as given (64
// lower-case hexadecimal digits), a dot and the URL path's extension ("xsd" when it
// has none); the record's file is that name with ".meta.json" appended. Both are
// written atomically, the record after the schema, so a cut-off write never leaves
// a partial schema behind or a record without its schema.
//
// Safe to call from any thread; calls block (a download for up to the transfer's
// time limit), so they never run on the main thread. File work is done one call at
// a time; a download runs outside that, so other calls go on meanwhile, and two
// fetches of one URL may both download, the later store replacing the earlier.
class SchemaCacheManager {
public:
    struct CacheMetadata {
        std::string url;             // the URL text the schema was downloaded from
        Platform::Date downloadedAt; // when the download finished
        double ttlSeconds = 0;       // this entry's own time to live

        // Fresh while no more than `ttlSeconds` old; a download time in the future is fresh.
        bool isFresh(Platform::Date now) const;

        // {"url": …, "downloadedAt": seconds since 2001-01-01 UTC, "ttlSeconds": …}
        std::string json() const;
        // Nothing unless the text is a JSON object with the three members of the
        // right types; other members are ignored.
        static std::optional<CacheMetadata> fromJSON(std::string_view text);

        friend bool operator==(const CacheMetadata&, const CacheMetadata&) = default;
    };

    // The most a schema download may bring; past it the download stops.
    static constexpr std::size_t maximumSchemaSize = 64 * 1024 * 1024;

    // What a test replaces: the folder, the clock and where the log goes.
    struct Environment {
        std::filesystem::path cacheDirectory = Platform::AppFolders::cache() / "SchemaCache";
        std::function<Platform::Date()> now = &Platform::Date::now;
        Platform::Logger::Sink logSink{};
    };

    // Entries written from now on stay fresh for `ttlDays` × 86400 seconds. A
    // download waits `downloadTimeout` seconds for each piece of the answer and
    // twice that for the whole. The folder is created when the first schema is stored.
    SchemaCacheManager(int ttlDays, double downloadTimeout);
    SchemaCacheManager(int ttlDays, double downloadTimeout, Environment environment);

    double ttlSeconds() const { return ttlSeconds_.load(); }
    // Only entries written afterwards get the new value.
    void setTTLSeconds(double seconds) { ttlSeconds_.store(seconds); }
    const std::filesystem::path& cacheDirectory() const { return cacheDirectory_; }
    double downloadTimeout() const { return client_.requestTimeout(); }

    // The cache file of an http or https URL: the cached one while it is fresh,
    // otherwise a new download. Fails with SchemaCacheError (notRemoteURL, before
    // anything is touched; downloadFailed for a status outside 200 to 299, leaving
    // any earlier entry as it was), Platform::HTTPError when the transfer fails (kind
    // tooLarge past `maximumSchemaSize`, writing nothing), or
    // Platform::FileError when the files cannot be written. Never falls back to a
    // stale copy: the caller decides that.
    std::filesystem::path fetchSchema(const std::string& url);

    // The cache file when one exists, whatever its age.
    std::optional<std::filesystem::path> cachedFileURL(const std::string& url) const;
    // The cached bytes, only while the entry is fresh.
    std::optional<std::string> cachedData(const std::string& url) const;

    // Removes the entries whose record says they have expired, and records that
    // cannot be read (their schema files stay). Reports nothing.
    void purgeExpired();
    // Empties the cache folder. Reports nothing.
    void purgeAll();
    // The bytes of every file in the cache folder; 0 when it cannot be listed.
    std::uintmax_t cacheSize() const;

    // Where the URL's schema file is or would be.
    std::filesystem::path cacheFileURL(const std::string& url) const;
    // Writes the schema and then its record (the current time, the current time to
    // live); gives the schema file. Fails with Platform::FileError.
    std::filesystem::path storeSchema(std::string_view bytes, const std::string& url);

    // The schema file's name for a URL text.
    static std::string cacheFileName(std::string_view url);

private:
    std::optional<CacheMetadata> readMetadata(const std::filesystem::path& schemaFile) const;
    bool isFresh(const std::string& url) const;
    std::filesystem::path store(std::string_view bytes, const std::string& url);

    std::filesystem::path cacheDirectory_;
    std::function<Platform::Date()> now_;
    std::atomic<double> ttlSeconds_;
    Platform::HTTPClient client_;
    Platform::Logger logger_;
    mutable std::mutex files_;
};

} // namespace SchemaEngine
