/*
 * Tests SchemaResolutionChain, which turns a schema location into a file. It tries the local file,
 * an XML catalog, a built-in lookup of shipped schemas, and then a download cache fed by a
 * loopback HTTP server. ChainFixture builds a scratch tree in which each source holds its own
 * "types.xsd", so the path returned shows which source answered. chain() assembles a chain from
 * any subset of sources, with the fixture's sandbox and log sink. The tests cover resolve's
 * results and debug lines, locations read against the document folder, sandbox refusals, the
 * download switch, and loadSchemaData, which returns bytes for a URL or throws.
 */
#include "SchemaEngine/SchemaCacheError.h"
#include "SchemaEngine/SchemaEngineModule.h"
#include "SchemaEngine/SchemaImportError.h"
#include "SchemaEngine/SchemaImportResolver.h"
#include "SchemaEngine/SchemaResolutionChain.h"

#include "SchemaEngineTestSupport.h"
#include "Support/LoopbackHTTPServer.h"
#include "Support/ScratchFolder.h"

#include "Platform/FileIO.h"
#include "Platform/FileURL.h"

#include "XMLApiKit/XSDParser.h"

#include <gtest/gtest.h>

#include <map>

using namespace SchemaEngine;
using SchemaEngineTestSupport::LogCollector;
using vimbo_test::ScratchFolder;
using TestSupport::LoopbackHTTPServer;
namespace fs = std::filesystem;
using Chain = SchemaResolutionChain;

namespace {

// Seconds in a day; the cache clock is moved forward in multiples of it.
constexpr double day = 86400;

// How a result reads in a failure message and in the tables below.
std::string describe(const Chain::ResolveResult& result) {
    if (auto resolved = std::get_if<Chain::Resolved>(&result)) return "resolved " + resolved->url.string();
    if (auto failed = std::get_if<Chain::DownloadFailed>(&result)) return "downloadFailed " + failed->description;
    if (std::holds_alternative<Chain::NotFound>(result)) return "notFound";
    if (auto refused = std::get_if<Chain::SandboxRefused>(&result)) return "sandboxRefused " + refused->path.string();
    return "downloadDisabled";
}

std::string resolved(const fs::path& file) { return "resolved " + file.string(); }

// A document folder with schemas beside it, a catalog, the shipped schemas, a cache
// and a server, each of which knows "types.xsd" and the server's URL of it.
struct ChainFixture : ::testing::Test {
    ScratchFolder root;
    LogCollector log;
    // The cache clock reads this through cache() on each call, so raising it ages copies that are
    // already stored.
    double now = 757382400;
    std::mutex serverMutex;
    // Answers by request path, with 404 for paths it does not know. The server's handler reads it
    // under serverMutex, so tests must hold the mutex when adding entries.
    std::map<std::string, LoopbackHTTPServer::Answer> answers{{"/types.xsd", {200, "downloaded"}}};
    LoopbackHTTPServer server{[this](const std::string& path) {
        std::lock_guard lock(serverMutex);
        auto answer = answers.find(path);
        return answer != answers.end() ? answer->second : LoopbackHTTPServer::Answer{404, "not here"};
    }};
    // Members initialise in declaration order, so server exists before its URL is taken here.
    const std::string remote = server.url("/types.xsd");
    // Keys are locations, URLs or namespaces. types.xsd, remote.xsd and namespace.xsd are never
    // written, yet the tests still expect those paths back from the built-in source.
    std::map<std::string, fs::path> shipped;
    Platform::Sandbox sandbox;

    fs::path documents() const { return root / "p/docs"; }

    // Lays out p/docs as the document folder, beside p/common and p/x.xsd, and a catalog folder
    // whose catalog.xml maps names to files next to it. The catalog's gone.xsd file is never
    // written, and folder.xsd maps to "." and is also created as a directory under docs, so names
    // can match things that are not schema files.
    void SetUp() override {
        root.write("p/docs/types.xsd", "local");
        root.write("p/docs/my schema.xsd", "local with a space");
        root.write("p/common/types.xsd", "common");
        root.write("p/x.xsd", "absolute");
        fs::create_directories(root / "p/docs/folder.xsd");
        root.write("catalog/types.xsd", "catalog");
        root.write("catalog/remote.xsd", "catalog of the remote");
        root.write("shipped/gone.xsd", "shipped");
        root.write("shipped/whole.xsd", "shipped by its URL");
        root.write("catalog/catalog.xml", "<catalog>"
                                          "<uri name=\"types.xsd\" uri=\"types.xsd\"/>"
                                          "<uri name=\"" + remote + "\" uri=\"remote.xsd\"/>"
                                          "<uri name=\"gone.xsd\" uri=\"gone.xsd\"/>"
                                          "<uri name=\"folder.xsd\" uri=\".\"/>"
                                          "</catalog>");
        shipped = {{"types.xsd", root / "shipped/types.xsd"},
                   {remote, root / "shipped/remote.xsd"},
                   {"gone.xsd", root / "shipped/gone.xsd"},
                   {"urn:shipped", root / "shipped/namespace.xsd"},
                   {"http://shipped.example/whole.xsd", root / "shipped/whole.xsd"}};
        // The whole scratch root is granted; tests use a second ScratchFolder for anything outside
        // the sandbox.
        sandbox.grantFolder(root.path());
    }

    // Every call makes a new manager over the same cache folder; its clock reads now each time it
    // is asked, not when it is built.
    std::shared_ptr<SchemaCacheManager> cache() {
        return std::make_shared<SchemaCacheManager>(
            1, 15, SchemaCacheManager::Environment{root / "cache", [this] { return Platform::Date{now}; }});
    }

    // catalogs and builtIn switch those sources on; a null cacheManager leaves the chain without a
    // cache, and downloads allows or forbids fetching.
    Chain chain(bool catalogs, bool builtIn, std::shared_ptr<SchemaCacheManager> cacheManager,
                bool downloads = true) {
        auto lookup = [this](std::string_view location) -> std::optional<fs::path> {
            auto entry = shipped.find(std::string(location));
            if (entry == shipped.end()) return std::nullopt;
            return entry->second;
        };
        // The catalog is loaded when chain() is called, so a test that rewrites catalog.xml first
        // sees its new entries.
        return Chain(catalogs ? XMLCatalogResolver::load({root / "catalog/catalog.xml"}) : std::nullopt,
                     std::move(cacheManager), downloads, builtIn ? Chain::BuiltInLookup(lookup) : nullptr,
                     sandbox, log.sink());
    }

    std::size_t requests() const { return server.requests().size(); }
};

} // namespace

TEST(SchemaEngineModule, HasItsVersion) { EXPECT_STREQ(SchemaEngineModule::version, "0.1.0"); }

// Each case takes one source away. With p as base there is no p/types.xsd, so the catalog answers.
// The remote URL is in the catalog, and gone.xsd's catalog file is missing, so the built-in source
// answers for it.
TEST_F(ChainFixture, TriesTheLocalFileTheCatalogTheShippedSchemasThenTheCache) {
    auto cacheManager = cache();
    auto everything = chain(true, true, cacheManager);
    struct Case {
        const char* step;
        Chain& chain;
        std::string location;
        std::optional<fs::path> base;
        std::string result;
        std::string logged;
    } cases[] = {
        {"local file", everything, "types.xsd", documents(), resolved(documents() / "types.xsd"),
         "debug: Resolved via local file: types.xsd"},
        {"catalog", everything, "types.xsd", root / "p", resolved(root / "catalog/types.xsd"),
         "debug: Resolved via catalog: types.xsd"},
        {"catalog", everything, remote, documents(), resolved(root / "catalog/remote.xsd"),
         "debug: Resolved via catalog: " + remote},
        {"built-in after a catalog entry whose file is gone", everything, "gone.xsd", documents(),
         resolved(root / "shipped/gone.xsd"), "debug: Resolved via built-in: gone.xsd"},
    };
    for (const auto& c : cases) {
        // Taken before each resolve, so the check below shows exactly one line was logged.
        auto lines = log.lines().size();
        EXPECT_EQ(describe(c.chain.resolve(c.location, c.base)), c.result) << c.step;
        ASSERT_EQ(log.lines().size(), lines + 1) << c.step;
        EXPECT_EQ(log.lines().back(), c.logged) << c.step;
    }

    auto withoutCatalogs = chain(false, true, cacheManager);
    EXPECT_EQ(describe(withoutCatalogs.resolve(remote, documents())), resolved(root / "shipped/remote.xsd"));
    EXPECT_EQ(log.lines().back(), "debug: Resolved via built-in: " + remote);

    // The cache: a fresh copy is served without a request, a missing or stale one
    // is downloaded.
    auto cacheOnly = chain(false, false, cacheManager);
    // Stored at the current now, so the first resolve finds it fresh.
    auto file = cacheManager->storeSchema("cached", remote);
    EXPECT_EQ(describe(cacheOnly.resolve(remote, documents())), resolved(file));
    EXPECT_EQ(Platform::readFile(file), "cached");
    EXPECT_EQ(requests(), 0u);
    EXPECT_EQ(log.lines().back(), "debug: Resolved via cache/download: " + remote);

    // Two days on, the copy is stale: resolve downloads it again into the same file and makes one
    // request.
    now += 2 * day;
    EXPECT_EQ(describe(cacheOnly.resolve(remote, documents())), resolved(file));
    EXPECT_EQ(Platform::readFile(file), "downloaded");
    EXPECT_EQ(requests(), 1u);
}

// Percent escapes are decoded and fragments dropped before the lookup, and the result must be an
// existing regular file. Without a base, only a file URL resolves.
TEST_F(ChainFixture, ALocationIsAReferenceReadAgainstTheDocumentsFolderAndMustNameAFile) {
    auto plain = chain(false, false, cache());
    struct Case {
        std::string location;
        std::optional<fs::path> base;
        std::string result;
    } cases[] = {
        {"types.xsd", documents(), resolved(documents() / "types.xsd")},
        {"./types.xsd", documents(), resolved(documents() / "types.xsd")},
        {"../common/types.xsd", documents(), resolved(root / "p/common/types.xsd")},
        {(root / "p/x.xsd").string(), documents(), resolved(root / "p/x.xsd")},
        {Platform::fileURL(root / "p/x.xsd"), documents(), resolved(root / "p/x.xsd")},
        {Platform::fileURL(root / "p/x.xsd"), std::nullopt, resolved(root / "p/x.xsd")},
        {"my schema.xsd", documents(), resolved(documents() / "my schema.xsd")},
        {"my%20schema.xsd", documents(), resolved(documents() / "my schema.xsd")},
        {"types.xsd#part", documents(), resolved(documents() / "types.xsd")},
        // Not a schema file: the folder itself, a folder, nothing at all.
        {"", documents(), "notFound"},
        {".", documents(), "notFound"},
        {"folder.xsd", documents(), "notFound"},
        {"missing.xsd", documents(), "notFound"},
        {"types.xsd", root / "nowhere", "notFound"},
        // Without a document folder only a URL stands on its own.
        {"types.xsd", std::nullopt, "notFound"},
        {(root / "p/x.xsd").string(), std::nullopt, "notFound"},
    };
    // "." names the document folder itself and folder.xsd names a directory, so neither counts as
    // found.
    for (const auto& c : cases)
        EXPECT_EQ(describe(plain.resolve(c.location, c.base)), c.result)
            << "'" << c.location << "' in " << (c.base ? c.base->string() : "no folder");
}

TEST_F(ChainFixture, AnEmptyDocumentFolderIsTheWorkingFolder) {
    // The folder of a document given by its bare file name.
    struct InFolder {
        // The destructor restores the old working folder even when an expectation fails.
        fs::path before = fs::current_path();
        explicit InFolder(const fs::path& folder) { fs::current_path(folder); }
        ~InFolder() { fs::current_path(before); }
    } inDocuments(documents());
    auto plain = chain(false, false, cache());
    // An empty path, which the chain reads as the working folder, here documents().
    const auto base = fs::path("doc.xml").parent_path();
    EXPECT_EQ(describe(plain.resolve("types.xsd", base)), resolved(documents() / "types.xsd"));
    EXPECT_EQ(describe(plain.resolve("missing.xsd", base)), "notFound");
}

TEST_F(ChainFixture, AFileOutsideTheSandboxIsNeverConfirmedToExist) {
    ScratchFolder outside; // not granted to the sandbox
    const auto secret = outside.write("secret.xsd", "secret");
    const auto ghost = outside.path() / "ghost.xsd"; // nothing there
    outside.write("types.xsd", "outside");
    // Rewritten before chain() loads it, so two entries point into the folder that was not
    // granted.
    root.write("catalog/catalog.xml", "<catalog>"
                                      "<uri name=\"secret.xsd\" uri=\"" + Platform::fileURL(secret) + "\"/>"
                                      "<uri name=\"ghost.xsd\" uri=\"" + Platform::fileURL(ghost) + "\"/>"
                                      "<uri name=\"types.xsd\" uri=\"types.xsd\"/>"
                                      "</catalog>");
    auto catalogs = chain(true, false, cache());
    struct Case {
        std::string location;
        std::optional<fs::path> base;
        std::string result;
    } cases[] = {
        // A catalog entry and a local path outside: the same answer whether or not a file is there.
        {"secret.xsd", std::nullopt, "sandboxRefused " + secret.string()},
        {"ghost.xsd", std::nullopt, "sandboxRefused " + ghost.string()},
        {secret.string(), documents(), "sandboxRefused " + secret.string()},
        {ghost.string(), documents(), "sandboxRefused " + ghost.string()},
        {"/etc/passwd", documents(), "sandboxRefused /etc/passwd"},
        {"../../../../../../../../etc/passwd", documents(), "sandboxRefused /etc/passwd"},
        {"secret.xsd", outside.path(), "sandboxRefused " + secret.string()},
        // A later source that knows the location still answers.
        {"types.xsd", outside.path(), resolved(root / "catalog/types.xsd")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(catalogs.resolve(c.location, c.base)), c.result) << c.location;
    // No refused location may produce a "Resolved" debug line; only the types.xsd lookup may.
    for (const auto& line : log.lines())
        EXPECT_TRUE(!line.starts_with("debug: Resolved") || line.ends_with("types.xsd")) << line;

    // catalogURL also withholds catalog entries that lie outside the sandbox.
    EXPECT_EQ(catalogs.catalogURL("secret.xsd"), std::nullopt);
    EXPECT_EQ(catalogs.catalogURL("ghost.xsd"), std::nullopt);
}

TEST_F(ChainFixture, ACatalogEntryCountsOnlyWhenItsFileIsThere) {
    auto catalogs = chain(true, false, cache());
    // gone.xsd's catalog file is missing and folder.xsd's entry names a directory, so neither
    // resolves from the catalog alone.
    EXPECT_EQ(describe(catalogs.resolve("gone.xsd", std::nullopt)), "notFound");
    EXPECT_EQ(describe(catalogs.resolve("folder.xsd", std::nullopt)), "notFound");
    EXPECT_EQ(describe(catalogs.resolve("types.xsd", std::nullopt)), resolved(root / "catalog/types.xsd"));

    // catalogURL: the catalog's file when it is there, else the shipped schema.
    auto both = chain(true, true, cache());
    // catalogURL logs nothing, so this count must be unchanged at the end.
    auto lines = log.lines().size();
    EXPECT_EQ(both.catalogURL("types.xsd"), root / "catalog/types.xsd");
    EXPECT_EQ(both.catalogURL("gone.xsd"), root / "shipped/gone.xsd");
    // urn:shipped is only a built-in key, and its file was never written.
    EXPECT_EQ(both.catalogURL("urn:shipped"), root / "shipped/namespace.xsd");
    EXPECT_EQ(both.catalogURL("urn:unknown"), std::nullopt);
    EXPECT_EQ(chain(false, false, cache()).catalogURL("types.xsd"), std::nullopt);
    EXPECT_EQ(log.lines().size(), lines);
}

// For a 404 the chain returns DownloadFailed, holding the cache's exception and its description.
// It logs one error line and leaves no file in the cache.
TEST_F(ChainFixture, AFailedDownloadIsReportedWithTheCachesError) {
    auto chainWithCache = chain(false, false, cache());
    const std::string missing = server.url("/missing.xsd");
    auto result = chainWithCache.resolve(missing, documents());
    auto failed = std::get_if<Chain::DownloadFailed>(&result);
    ASSERT_TRUE(failed) << describe(result);
    // If the stored exception is some other type it escapes the catch, and the test is reported as
    // failed.
    try {
        std::rethrow_exception(failed->error);
    } catch (const SchemaCacheError& error) {
        EXPECT_EQ(error, SchemaCacheError::downloadFailed(missing, 404));
        EXPECT_EQ(failed->description, error.description());
    }
    EXPECT_EQ(log.lines().back(), "error: Download failed for " + missing + ": " + failed->description);
    EXPECT_FALSE(fs::exists(root / "cache" / SchemaCacheManager::cacheFileName(missing)));
}

// With downloads off and nothing cached, the result is DownloadDisabled and nothing is logged. A
// copy once stored is served thirty days later, unchanged and without a request.
TEST_F(ChainFixture, WithDownloadsOffOnlyACachedCopyOfAnyAgeIsUsed) {
    auto cacheManager = cache();
    auto offline = chain(false, false, cacheManager, false);
    EXPECT_TRUE(std::holds_alternative<Chain::DownloadDisabled>(offline.resolve(remote, documents())));
    EXPECT_TRUE(log.lines().empty());

    auto file = cacheManager->storeSchema("stale copy", remote);
    now += 30 * day;
    EXPECT_EQ(describe(offline.resolve(remote, documents())), resolved(file));
    EXPECT_EQ(log.lines().back(), "debug: Resolved via cache (download disabled): " + remote);
    EXPECT_EQ(Platform::readFile(file), "stale copy");
    EXPECT_EQ(requests(), 0u);

    // Locations that are no download are not found, whatever the setting.
    EXPECT_EQ(describe(offline.resolve("missing.xsd", documents())), "notFound");
}

TEST_F(ChainFixture, OnlyHTTPAndHTTPSLocationsReachTheCache) {
    {
        std::lock_guard lock(serverMutex);
        answers["/UPPER.xsd"] = {200, "upper"};
    }
    auto chainWithCache = chain(false, false, cache());
    // Swaps the leading "http" for "HTTP", which relies on server.url returning an http URL; the
    // scheme check ignores case.
    std::string capitals = server.url("/UPPER.xsd").replace(0, 4, "HTTP");
    auto result = chainWithCache.resolve(capitals, std::nullopt);
    ASSERT_TRUE(std::holds_alternative<Chain::Resolved>(result)) << describe(result);
    EXPECT_EQ(Platform::readFile(std::get<Chain::Resolved>(result).url), "upper");

    // A URN, another scheme, a host with a space and a bare name without a base are all notFound,
    // each with a debug line.
    for (const char* location : {"urn:x", "ftp://h/x.xsd", "http://a b/x.xsd", "x.xsd"}) {
        EXPECT_EQ(describe(chainWithCache.resolve(location, std::nullopt)), "notFound") << location;
        EXPECT_EQ(log.lines().back(), std::string("debug: Schema not resolved: ") + location);
    }

    // Without a cache an http location is not found, or needs the download that is off.
    auto lines = log.lines().size();
    EXPECT_EQ(describe(chain(false, false, nullptr, true).resolve(remote, std::nullopt)), "notFound");
    EXPECT_EQ(describe(chain(false, false, nullptr, false).resolve(remote, std::nullopt)), "downloadDisabled");
    EXPECT_EQ(log.lines().size(), lines);
    // The one request is the UPPER.xsd download; neither chain without a cache contacts the server
    // or logs.
    EXPECT_EQ(requests(), 1u);
}

namespace {

// The URL that loadSchemaData fails for with fileNotAccessible, or what else it threw.
std::string notAccessible(const Chain& chain, const std::string& url) {
    try {
        return "bytes: " + chain.loadSchemaData(url);
    } catch (const SchemaImportError& error) {
        return error == SchemaImportError::fileNotAccessible(url) ? "fileNotAccessible" : error.description();
    }
}

} // namespace

// loadSchemaData takes a URL. It reads a file URL directly, else tries the catalog and then the
// shipped schemas, first by the whole URL and then by its last path component, and last of all the
// cache.
TEST_F(ChainFixture, LoadsSchemaBytesFromTheFileTheCatalogsTheShippedSchemasThenTheCache) {
    auto cacheManager = cache();
    auto everything = chain(true, true, cacheManager);
    struct Case {
        const char* source;
        std::string url;
        std::string bytes;
    } cases[] = {
        {"the file itself", Platform::fileURL(documents() / "types.xsd"), "local"},
        {"the catalog, by the whole URL", remote, "catalog of the remote"},
        {"the catalog, by the last path component", Platform::fileURL(root / "elsewhere/types.xsd"), "catalog"},
        {"the shipped schemas, by the whole URL", "http://shipped.example/whole.xsd", "shipped by its URL"},
        // The catalog's file for it is gone, so the shipped one is read.
        {"the shipped schemas, by the last path component", Platform::fileURL(root / "elsewhere/gone.xsd"),
         "shipped"},
    };
    for (const auto& c : cases) EXPECT_EQ(everything.loadSchemaData(c.url), c.bytes) << c.source;
    EXPECT_EQ(requests(), 0u);

    // The cache: a fresh copy, else a download while downloads are on.
    auto cacheOnly = chain(false, false, cacheManager);
    cacheManager->storeSchema("cached", remote);
    EXPECT_EQ(cacheOnly.loadSchemaData(remote), "cached");
    EXPECT_EQ(requests(), 0u);
    now += 2 * day;
    // Stale and with downloads off, no source gives bytes, so fileNotAccessible is thrown; the
    // downloading chain then fetches it with one request.
    EXPECT_EQ(notAccessible(chain(false, false, cacheManager, false), remote), "fileNotAccessible");
    EXPECT_EQ(cacheOnly.loadSchemaData(remote), "downloaded");
    EXPECT_EQ(requests(), 1u);
}

TEST_F(ChainFixture, LoadingFailsWhenNoSourceGivesBytes) {
    ScratchFolder outside; // not granted to the sandbox
    auto secret = outside.write("secret.xsd", "secret");
    auto plain = chain(true, true, cache());
    // A file outside the sandbox, a missing file, a folder URL, a URN and the empty string all
    // give fileNotAccessible.
    for (const std::string& url : {Platform::fileURL(secret), Platform::fileURL(documents() / "missing.xsd"),
                                   Platform::folderURL(documents()), std::string("urn:x"), std::string("")})
        EXPECT_EQ(notAccessible(plain, url), "fileNotAccessible") << url;
    // Without a cache an http URL has no source, so fileNotAccessible is thrown.
    EXPECT_EQ(notAccessible(chain(false, false, nullptr), remote), "fileNotAccessible");

    // A failed download is passed on as the cache raised it.
    const std::string missing = server.url("/missing.xsd");
    // A download error is passed on as it is and is not turned into fileNotAccessible.
    try {
        plain.loadSchemaData(missing);
        ADD_FAILURE() << "no error";
    } catch (const SchemaCacheError& error) {
        EXPECT_EQ(error, SchemaCacheError::downloadFailed(missing, 404));
    }
}

// loadSchemaData serves as the resolver's loader. documents()/imported.xsd does not exist, so the
// catalog finds the file by its last path component.
TEST_F(ChainFixture, ImportsAreLoadedThroughTheChain) {
    // The primary schema's import is not beside it: the catalog knows it by name.
    root.write("catalog/imported.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" )"
                                       R"(targetNamespace="urn:imported"><xs:element name="i"/></xs:schema>)");
    root.write("catalog/catalog.xml", R"(<catalog><uri name="imported.xsd" uri="imported.xsd"/></catalog>)");
    auto chainWithCatalog = chain(true, false, cache());
    auto primary = XMLApiKit::XSDParser::parse(
        R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:p">)"
        R"(<xs:import namespace="urn:imported" schemaLocation="imported.xsd"/></xs:schema>)");
    // Built with no log sink.
    SchemaImportResolver resolver;
    auto set = resolver
                   .resolveImports(primary, documents(),
                                   [&](const std::string& url) { return chainWithCatalog.loadSchemaData(url); })
                   .get();
    ASSERT_EQ(set.imported.size(), 1u);
    EXPECT_EQ(set.imported[0].id, "urn:imported");
    EXPECT_EQ(set.imported[0].schema.targetNamespace, "urn:imported");
}
