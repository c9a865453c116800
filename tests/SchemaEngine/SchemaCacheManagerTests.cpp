#include "SchemaEngine/SchemaCacheError.h"
#include "SchemaEngine/SchemaCacheManager.h"

#include "SchemaEngineTestSupport.h"
#include "Support/LoopbackHTTPServer.h"
#include "Support/ScratchFolder.h"

#include "Platform/FileIO.h"
#include "Platform/SHA256.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ctime>
#include <map>

using namespace SchemaEngine;
using Platform::Date;
using SchemaEngineTestSupport::LogCollector;
using vimbo_test::ScratchFolder;
using TestSupport::LoopbackHTTPServer;
namespace fs = std::filesystem;

namespace {

constexpr double day = 86400;

// A cache in a folder of its own, with a clock the test sets.
struct CacheFixture : ::testing::Test {
    ScratchFolder root;
    double now = 757382400.5; // 2025-01-01 00:00:00.5 UTC
    LogCollector log;

    std::unique_ptr<SchemaCacheManager> manager(int ttlDays = 7, double downloadTimeout = 15) {
        return std::make_unique<SchemaCacheManager>(
            ttlDays, downloadTimeout,
            SchemaCacheManager::Environment{root / "caches/SchemaCache", [this] { return Date{now}; }, log.sink()});
    }
    fs::path folder() const { return root / "caches/SchemaCache"; }

    // The names of the files in the cache folder, sorted.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder(), error)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Serves schemas by path; a test changes an answer between requests.
class SchemaServer {
public:
    SchemaServer()
        : server_([this](const std::string& path) {
              std::lock_guard lock(mutex_);
              auto answer = answers_.find(path);
              return answer != answers_.end() ? answer->second : LoopbackHTTPServer::Answer{404, "not here"};
          }) {}

    void set(const std::string& path, LoopbackHTTPServer::Answer answer) {
        std::lock_guard lock(mutex_);
        answers_[path] = std::move(answer);
    }
    std::string url(const std::string& path) const { return server_.url(path); }
    std::size_t requestCount() const { return server_.requests().size(); }

private:
    std::mutex mutex_;
    std::map<std::string, LoopbackHTTPServer::Answer> answers_;
    LoopbackHTTPServer server_;
};

nlohmann::json record(const fs::path& schemaFile) {
    return nlohmann::json::parse(Platform::readFile(schemaFile.string() + ".meta.json"));
}

} // namespace

TEST(SchemaCacheFileName, IsTheHashOfTheURLTextAsGivenAndThePathsExtension) {
    struct Case {
        const char* url;
        const char* name;
    } named[] = {
        {"http://example.com/schemas/types.xsd", "fd0350d428ad388a02e41b51f689109202bb6a5856dc683217dae412c134505f.xsd"},
        {"HTTP://example.com/schemas/types.xsd", "128ef723ad9923513826a5a65b7b9c183bf25ddbe5c12108aa9dab61e1049f48.xsd"},
        {"https://example.com/schema", "1fbbeb44b20f622c60bd4997559d893ffb4bd668ac55c3ce51006b4461d34d7f.xsd"},
    };
    for (const auto& c : named) EXPECT_EQ(SchemaCacheManager::cacheFileName(c.url), c.name) << c.url;

    struct ExtensionCase {
        const char* url;
        const char* extension;
    } extensions[] = {
        {"http://h/a/TYPES.XSD", "XSD"},
        {"http://h/a.xsd?v=2", "xsd"},
        {"http://h/a.dtd#part", "dtd"},
        {"http://h/a.tar.gz", "gz"},
        {"http://h/schema", "xsd"},
        {"http://h/", "xsd"},
        {"not a url.dtd", "xsd"},
        {"", "xsd"},
    };
    for (const auto& c : extensions)
        EXPECT_EQ(SchemaCacheManager::cacheFileName(c.url), Platform::sha256Hex(c.url) + "." + c.extension) << c.url;
}

TEST_F(CacheFixture, StoresTheSchemaThenItsRecordInTheCacheFolder) {
    auto cache = manager(7);
    const std::string url = "http://example.com/schemas/types.xsd";
    EXPECT_EQ(cache->cacheDirectory(), folder());
    EXPECT_FALSE(fs::exists(folder())); // made by the first store, not before

    auto file = cache->storeSchema("<xs:schema/>", url);
    EXPECT_EQ(file, folder() / "fd0350d428ad388a02e41b51f689109202bb6a5856dc683217dae412c134505f.xsd");
    EXPECT_EQ(cache->cacheFileURL(url), file);
    EXPECT_EQ(Platform::readFile(file), "<xs:schema/>");
    EXPECT_EQ(record(file), (nlohmann::json{{"url", url}, {"downloadedAt", 757382400.5}, {"ttlSeconds", 7 * day}}));
    // Nothing else is left in the folder, no temporary file either.
    EXPECT_EQ(files(), (std::vector<std::string>{file.filename().string(), file.filename().string() + ".meta.json"}));

    cache->setTTLSeconds(60);
    EXPECT_EQ(record(cache->storeSchema("<xs:schema/>", url))["ttlSeconds"], 60);

    // A password in the URL picks the file but is not written down.
    const std::string withPassword = "https://user:secret@example.com/private.xsd";
    auto privateFile = cache->storeSchema("<xs:schema/>", withPassword);
    EXPECT_EQ(privateFile.filename(), SchemaCacheManager::cacheFileName(withPassword));
    EXPECT_EQ(record(privateFile)["url"], "https://user:***@example.com/private.xsd");
}

TEST(SchemaCacheManager, RecordsTheDownloadTimeInSecondsSince2001) {
    ScratchFolder root;
    SchemaCacheManager cache(7, 15, {root / "SchemaCache"});
    auto file = cache.storeSchema("<xs:schema/>", "http://h/a.xsd");
    double expected = static_cast<double>(std::time(nullptr)) - 978307200;
    EXPECT_NEAR(record(file)["downloadedAt"].get<double>(), expected, 5);
}

TEST(SchemaCacheManager, ReadsOnlyRecordsWithTheThreeMembersOfTheirTypes) {
    using Metadata = SchemaCacheManager::CacheMetadata;
    struct Case {
        const char* json;
        std::optional<Metadata> metadata;
    } cases[] = {
        {R"({"url":"http://h/a.xsd","downloadedAt":1.5,"ttlSeconds":60})", Metadata{"http://h/a.xsd", Date{1.5}, 60}},
        {R"({"ttlSeconds":60.0,"other":[1],"downloadedAt":2,"url":"u"})", Metadata{"u", Date{2}, 60}},
        {R"({"url":"u","downloadedAt":1})", std::nullopt},
        {R"({"url":"u","ttlSeconds":1})", std::nullopt},
        {R"({"downloadedAt":1,"ttlSeconds":1})", std::nullopt},
        {R"({"url":1,"downloadedAt":1,"ttlSeconds":1})", std::nullopt},
        {R"({"url":"u","downloadedAt":"2025-01-01","ttlSeconds":1})", std::nullopt},
        {R"({"url":"u","downloadedAt":1,"ttlSeconds":null})", std::nullopt},
        {R"([1,2])", std::nullopt},
        {R"({})", std::nullopt},
        {R"({"url":"u",)", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Metadata::fromJSON(c.json), c.metadata) << c.json;
    Metadata metadata{"http://h/a b.xsd", Date{757382400.123456}, 604800};
    EXPECT_EQ(Metadata::fromJSON(metadata.json()), metadata);
}

TEST_F(CacheFixture, AnEntryIsFreshForItsOwnTimeToLive) {
    auto cache = manager(1);
    const std::string url = "http://h/a.xsd";
    const double written = now;
    cache->storeSchema("schema", url);
    cache->setTTLSeconds(1); // counts only for entries written later

    struct Case {
        double age;
        bool fresh;
    } cases[] = {{0, true}, {day, true}, {day + 0.001, false}, {-3600, true}, {30 * day, false}};
    for (const auto& c : cases) {
        now = written + c.age;
        EXPECT_EQ(cache->cachedData(url), c.fresh ? std::optional<std::string>("schema") : std::nullopt) << c.age;
        EXPECT_EQ(cache->cachedFileURL(url), cache->cacheFileURL(url)) << c.age; // whatever its age
    }

    // A schema without a readable record is found, but never fresh.
    now = written;
    fs::remove(cache->cacheFileURL(url).string() + ".meta.json");
    EXPECT_EQ(cache->cachedData(url), std::nullopt);
    EXPECT_EQ(cache->cachedFileURL(url), cache->cacheFileURL(url));
    EXPECT_EQ(cache->cachedFileURL("http://h/other.xsd"), std::nullopt);
}

TEST_F(CacheFixture, AFreshEntryIsServedWithoutARequestAndAStaleOneIsFetchedAgain) {
    SchemaServer server;
    server.set("/types.xsd", {200, "version 1"});
    auto cache = manager(1);
    const std::string url = server.url("/types.xsd");
    const std::string name = SchemaCacheManager::cacheFileName(url);

    auto file = cache->fetchSchema(url);
    EXPECT_EQ(file, folder() / name);
    EXPECT_EQ(Platform::readFile(file), "version 1");
    EXPECT_EQ(server.requestCount(), 1u);

    server.set("/types.xsd", {200, "version 2"});
    now += day;
    EXPECT_EQ(cache->fetchSchema(url), file);
    EXPECT_EQ(Platform::readFile(file), "version 1");
    EXPECT_EQ(server.requestCount(), 1u);

    now += 1;
    EXPECT_EQ(cache->fetchSchema(url), file);
    EXPECT_EQ(Platform::readFile(file), "version 2");
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(record(file)["downloadedAt"], now);

    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "info: Downloading schema: " + url,
                               "info: Cached schema: " + url + " \u2192 " + name,
                               "debug: Cache hit for " + url,
                               "info: Downloading schema: " + url,
                               "info: Cached schema: " + url + " \u2192 " + name,
                           }));
}

TEST_F(CacheFixture, AnErrorStatusWritesNothingAndKeepsTheEarlierEntry) {
    SchemaServer server;
    auto cache = manager(1);
    for (int status : {404, 500, 301}) {
        const std::string url = server.url("/status-" + std::to_string(status) + ".xsd");
        server.set("/status-" + std::to_string(status) + ".xsd", {status, "error page"});
        try {
            cache->fetchSchema(url);
            ADD_FAILURE() << status;
        } catch (const SchemaCacheError& error) {
            EXPECT_EQ(error, SchemaCacheError::downloadFailed(url, status));
            EXPECT_EQ(error.statusCode(), status);
        }
    }
    EXPECT_FALSE(fs::exists(folder()));

    // A stale entry stays exactly as it was.
    const std::string url = server.url("/status-404.xsd");
    auto file = cache->storeSchema("old schema", url);
    auto oldRecord = Platform::readFile(file.string() + ".meta.json");
    now += 2 * day;
    EXPECT_THROW(cache->fetchSchema(url), SchemaCacheError);
    EXPECT_EQ(Platform::readFile(file), "old schema");
    EXPECT_EQ(Platform::readFile(file.string() + ".meta.json"), oldRecord);
    EXPECT_EQ(files().size(), 2u);
}

TEST_F(CacheFixture, AStalledDownloadIsCutOffAtTheTimeLimitAndWritesNothing) {
    SchemaServer server;
    // Part of the body arrives, then nothing more.
    server.set("/slow.xsd", {200, std::string(1000, 'x'), {}, std::size_t{100}});
    auto cache = manager(1, 0.25);
    EXPECT_EQ(cache->downloadTimeout(), 0.25);
    const std::string url = server.url("/slow.xsd");
    auto file = cache->storeSchema("old schema", url);
    now += 2 * day;
    try {
        cache->fetchSchema(url);
        ADD_FAILURE() << "the stalled download was not cut off";
    } catch (const Platform::HTTPError& error) {
        EXPECT_EQ(error.kind(), Platform::HTTPError::Kind::timedOut);
    }
    EXPECT_EQ(Platform::readFile(file), "old schema");
    EXPECT_EQ(files().size(), 2u);
}

TEST_F(CacheFixture, ADownloadPastTheSchemaSizeLimitStopsThereAndWritesNothing) {
    SchemaServer server;
    // A server that never says how much comes, and sends past the limit.
    server.set("/endless.xsd", {200, "", {}, {}, SchemaCacheManager::maximumSchemaSize + (1 << 20)});
    auto cache = manager(1);
    const std::string url = server.url("/endless.xsd");
    auto file = cache->storeSchema("old schema", url);
    now += 2 * day;
    try {
        cache->fetchSchema(url);
        ADD_FAILURE() << "the download was not cut off";
    } catch (const Platform::HTTPError& error) {
        EXPECT_EQ(error.kind(), Platform::HTTPError::Kind::tooLarge);
        EXPECT_NE(error.description().find("64 MB"), std::string::npos) << error.description();
    }
    EXPECT_EQ(Platform::readFile(file), "old schema");
    EXPECT_EQ(files().size(), 2u);
}

TEST_F(CacheFixture, OnlyHTTPAndHTTPSURLsAreFetched) {
    SchemaServer server;
    auto cache = manager();
    for (const char* url : {"file:///etc/hosts", "ftp://127.0.0.1/a.xsd", "a.xsd", "/p/a.xsd", "http://a b/c.xsd"}) {
        try {
            cache->fetchSchema(url);
            ADD_FAILURE() << url;
        } catch (const SchemaCacheError& error) {
            EXPECT_EQ(error, SchemaCacheError::notRemoteURL(url));
        }
    }
    EXPECT_FALSE(fs::exists(folder()));
    EXPECT_EQ(server.requestCount(), 0u);

    server.set("/a.xsd", {200, "schema"});
    std::string capitals = server.url("/a.xsd").replace(0, 4, "HTTP");
    EXPECT_EQ(Platform::readFile(cache->fetchSchema(capitals)), "schema");
}

TEST_F(CacheFixture, PurgingRemovesExpiredEntriesAndUnreadableRecords) {
    auto cache = manager(1);
    cache->purgeExpired(); // no folder yet: nothing happens
    EXPECT_EQ(cache->cacheSize(), 0u);

    cache->storeSchema("expired", "http://h/expired.xsd");
    now += 2 * day;
    auto fresh = cache->storeSchema("fresh", "http://h/fresh.xsd");
    auto unreadable = cache->storeSchema("unreadable", "http://h/unreadable.xsd");
    Platform::writeFileAtomically(unreadable.string() + ".meta.json", "{}");
    auto orphan = cache->storeSchema("orphan", "http://h/orphan.xsd");
    fs::remove(orphan.string() + ".meta.json");
    Platform::writeFileAtomically(folder() / "notes.json", "{\"note\":1}");

    std::uintmax_t total = 0;
    for (const auto& name : files()) total += fs::file_size(folder() / name);
    EXPECT_EQ(cache->cacheSize(), total);

    cache->purgeExpired();
    std::vector<std::string> left{fresh.filename(), fresh.filename().string() + ".meta.json", "notes.json",
                                  orphan.filename(), unreadable.filename()};
    std::sort(left.begin(), left.end());
    EXPECT_EQ(files(), left);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"debug: Purged expired cache entry: http://h/expired.xsd"});

    cache->purgeAll();
    EXPECT_TRUE(fs::is_directory(folder()));
    EXPECT_TRUE(files().empty());
    EXPECT_EQ(cache->cacheSize(), 0u);
    EXPECT_EQ(log.lines().back(), "info: Purged all cached schemas");
}
