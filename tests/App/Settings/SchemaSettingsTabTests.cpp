// The Schemas tab: its settings count from the next launch, the cache's size and
// emptying act at once, catalogs open their folders only while listed, and the
// resolution order shown is the order in which the resolution chain asks.
#include "App/Settings/SettingsTestSupport.h"

#include "App/Settings/SchemaSettingsTab.h"
#include "App/Settings/SettingsForm.h"

#include "SchemaEngine/SchemaCacheManager.h"
#include "SchemaEngine/SchemaResolutionChain.h"
#include "SchemaEngine/XMLCatalogResolver.h"

#include "DocumentEngine/BookmarkManager.h"

#include "Platform/FileIO.h"
#include "Platform/FileURL.h"

#include "Support/LoopbackHTTPServer.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <map>
#include <mutex>

using namespace app_test;
using namespace settings_test;
using Source = App::SchemaSettingsTab::Source;
using DocumentEngine::BookmarkKind;
namespace fs = std::filesystem;

namespace {

const char* const sample = "<catalog>\n  <item/>\n</catalog>\n";

// Builds a catalog with a single uri entry that maps name to file. The file is resolved beside the
// catalog, as the relaunch check in the next-launch test shows.
std::string catalogNaming(const std::string& name, const std::string& file) {
    return "<catalog xmlns=\"urn:oasis:names:tc:entity:xmlns:xml:catalog\"><uri name=\"" + name + "\" uri=\"" + file +
           "\"/></catalog>";
}

// Gives the visible catalog rows as path texts; a row just removed lingers hidden and is skipped.
QStringList catalogRows(QWidget& tab) {
    QStringList paths;
    for (auto* row : shown<App::PathRow>(tab, "catalogRow")) paths << row->label()->text();
    return paths;
}

// One bookmark is expected per catalog folder, not per catalog file.
std::size_t catalogBookmarks(AppHarness& app) { return app.state().bookmarkManager().bookmarks(BookmarkKind::catalogFolder).size(); }

} // namespace

TEST(SchemaSettingsTab, TheResolutionOrderShownIsTheOrderTheChainAsks) {
    AppHarness app;
    // Downloads are off here, and the order shown must still list all five steps unchanged.
    app.defaults->set("remoteSchemaDownloadEnabled", false);
    app.launch({app.write("a.xml", sample)});
    auto& schemas = showTab<App::SchemaSettingsTab>(openSettings(app), "Schemas");
    const auto& order = App::SchemaSettingsTab::resolutionOrder();
    QStringList texts;
    // Reads the five step labels, resolutionStep1 through resolutionStep5, top to bottom.
    for (int step = 1; step <= 5; ++step) texts << child<QLabel>(schemas, QStringLiteral("resolutionStep%1").arg(step))->text();
    EXPECT_EQ(texts, (QStringList{"Local file (relative to document)", "XML Catalog (application data folder, user)",
                                  "Built-in schemas (7 bundled)", "Local cache (previously downloaded)",
                                  "HTTP/HTTPS download (if enabled)"}));
    // Each label must match the text at the same position in resolutionOrder, so what the tab
    // draws and the table the test follows agree.
    for (std::size_t step = 0; step < order.size(); ++step)
        EXPECT_EQ(texts[qsizetype(step)], QString::fromLatin1(order[step].text)); // downloads off changes nothing

    // Each source answers with a file that names it; of two neighbours in the list
    // that both know a location, the chain must take the upper one.
    vimbo_test::ScratchFolder root;
    std::mutex served;
    // The loopback server answers every path with status 200 and the body "download"; the mutex
    // serialises the handler's calls.
    TestSupport::LoopbackHTTPServer server([&](const std::string&) {
        std::lock_guard lock(served);
        return TestSupport::LoopbackHTTPServer::Answer{200, "download"};
    });
    // Each source's file contains that source's name, so the text read back says which source won.
    const std::map<Source, std::string> names{{Source::localFile, "local"},
                                              {Source::catalog, "catalog"},
                                              {Source::builtIn, "builtIn"},
                                              {Source::cache, "cache"},
                                              {Source::download, "download"}};
    // Builds a fresh chain in which only the listed sources can answer, resolves one location and
    // returns the resolved file's text, or "nothing".
    auto answer = [&](std::vector<Source> sources) {
        bool relative = std::find(sources.begin(), sources.end(), Source::localFile) != sources.end();
        // With the local file in play, the location is the relative "types.xsd" against the docs
        // folder; otherwise it is the server's absolute URL, so a download can succeed.
        std::string location = relative ? "types.xsd" : server.url("/types.xsd");
        vimbo_test::ScratchFolder folder;
        Platform::Sandbox sandbox;
        // The sandbox is granted only this scratch folder, which holds every source's files.
        sandbox.grantFolder(folder.path());
        auto has = [&](Source source) { return std::find(sources.begin(), sources.end(), source) != sources.end(); };
        if (has(Source::localFile)) folder.write("docs/types.xsd", "local");
        // The catalog resolver stays empty unless the catalog source is listed.
        std::optional<SchemaEngine::XMLCatalogResolver> catalogs;
        if (has(Source::catalog)) {
            folder.write("catalog/c.xsd", "catalog");
            catalogs = SchemaEngine::XMLCatalogResolver::load(
                {folder.write("catalog/catalog.xml", catalogNaming(location, "c.xsd"))}, sandbox);
        }
        // The built-in lookup stays empty unless listed, and it knows only the exact location
        // asked for.
        SchemaEngine::SchemaResolutionChain::BuiltInLookup builtIn;
        if (has(Source::builtIn)) {
            fs::path shipped = folder.write("shipped/b.xsd", "builtIn");
            builtIn = [shipped, location](std::string_view asked) -> std::optional<fs::path> {
                if (asked == location) return shipped;
                return std::nullopt;
            };
        }
        // Each call gets its own cache folder, so the cache answers only when this call stores a
        // schema in it.
        auto cache = std::make_shared<SchemaEngine::SchemaCacheManager>(
            7, 15, SchemaEngine::SchemaCacheManager::Environment{folder / "cache"});
        if (has(Source::cache)) cache->storeSchema("cache", location);
        // Downloading is enabled only when the download source is listed.
        SchemaEngine::SchemaResolutionChain chain(std::move(catalogs), cache, has(Source::download), builtIn, sandbox);
        auto result = chain.resolve(location, folder / "docs");
        // The result is a variant; get_if gives null for anything other than Resolved, which then
        // yields "nothing".
        const auto* resolved = std::get_if<SchemaEngine::SchemaResolutionChain::Resolved>(&result);
        return resolved ? Platform::readFile(resolved->url) : std::string("nothing");
    };
    // On its own, each source must answer with its own name.
    for (const auto& step : order) EXPECT_EQ(answer({step.source}), names.at(step.source)) << step.text;
    // For each adjacent pair the upper source must win. For example, with local file and catalog
    // both knowing "types.xsd", the result must be "local".
    for (std::size_t upper = 0; upper + 1 < order.size(); ++upper)
        EXPECT_EQ(answer({order[upper].source, order[upper + 1].source}), names.at(order[upper].source))
            << order[upper].text << " before " << order[upper + 1].text;
}

TEST(SchemaSettingsTab, TheSchemaSettingsAreStoredAtOnceAndTakeEffectAtTheNextLaunch) {
    AppHarness app;
    auto catalog = app.write("catalogs/catalog.xml", catalogNaming("urn:example", "example.xsd"));
    app.write("catalogs/example.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>");
    // Queues the catalog as the open panel's answer for the add-catalog click below.
    app.prompts->openAnswers = {{catalog}};
    app.launch({app.write("a.xml", sample)});
    auto& schemas = showTab<App::SchemaSettingsTab>(openSettings(app), "Schemas");

    auto* download = child<QCheckBox>(schemas, "remoteSchemaDownloadToggle");
    EXPECT_TRUE(download->isChecked());
    // Unchecking downloads stores false immediately.
    click(download);
    EXPECT_EQ(app.defaults->boolean("remoteSchemaDownloadEnabled"), false);
    auto* days = child<App::Stepper>(schemas, "cacheExpirationStepper");
    EXPECT_EQ(days->label()->text(), QStringLiteral("Cache expiration: 7 days"));
    // One increment moves the expiration from 7 to 8 days, in the label and in the stored
    // defaults.
    click(days->incrementButton());
    EXPECT_EQ(days->label()->text(), QStringLiteral("Cache expiration: 8 days"));
    EXPECT_EQ(app.defaults->integer("schemaCacheTTLDays"), 8);
    click(child(schemas, "addCatalogButton"));
    // The chosen catalog's path is stored in the userCatalogPaths array.
    EXPECT_EQ(app.defaults->array("userCatalogPaths"), (Platform::DefaultsArray{catalog.string()}));

    // The running engines keep what they were built with.
    EXPECT_TRUE(app.state().schemaResolutionChain().remoteDownloadEnabled());
    // The running engines keep their launch values: downloads on, 7 days as 7 × 86400 seconds, and
    // no catalog that knows urn:example.
    EXPECT_EQ(app.state().schemaCacheManager()->ttlSeconds(), 7 * 86400.0);
    EXPECT_FALSE(app.state().schemaResolutionChain().catalogURL("urn:example"));

    // Quitting and relaunching rebuilds the engines from the stored defaults, so all three changes
    // now apply.
    ASSERT_TRUE(app.quit());
    app.launch({app.write("a.xml", sample)});
    EXPECT_FALSE(app.state().schemaResolutionChain().remoteDownloadEnabled());
    EXPECT_EQ(app.state().schemaCacheManager()->ttlSeconds(), 8 * 86400.0);
    ASSERT_TRUE(app.state().schemaResolutionChain().catalogResolver());
    // The new catalog maps urn:example to example.xsd beside it.
    EXPECT_EQ(app.state().schemaResolutionChain().catalogResolver()->resolve("urn:example"),
              app.scratch / "catalogs/example.xsd");
    // A reopened tab reads the stored values back into its controls.
    auto& reopened = showTab<App::SchemaSettingsTab>(openSettings(app), "Schemas");
    EXPECT_FALSE(child<QCheckBox>(reopened, "remoteSchemaDownloadToggle")->isChecked());
    EXPECT_EQ(catalogRows(reopened), QStringList{QString::fromStdString(catalog.string())});
}

TEST(SchemaSettingsTab, TheCacheExpirationStaysWithinOneToThirtyDays) {
    AppHarness app;
    // 45 lies outside the 1 to 30 range.
    app.defaults->set("schemaCacheTTLDays", 45); // set outside the program
    app.launch({app.write("a.xml", sample)});
    auto& schemas = showTab<App::SchemaSettingsTab>(openSettings(app), "Schemas");
    auto* days = child<App::Stepper>(schemas, "cacheExpirationStepper");
    // The label shows the stored 45 unchanged, but increment is already disabled.
    EXPECT_EQ(days->label()->text(), QStringLiteral("Cache expiration: 45 days"));
    EXPECT_FALSE(days->incrementButton()->isEnabled());
    // One decrement clamps 45 to 30, not 44.
    click(days->decrementButton());
    EXPECT_EQ(app.defaults->integer("schemaCacheTTLDays"), 30);
    EXPECT_EQ(days->label()->text(), QStringLiteral("Cache expiration: 30 days"));
    days->setFocus();
    // Forty Down presses from 30 would pass zero, but the value stops at 1 and decrement is
    // disabled there.
    for (int step = 0; step < 40; ++step) app.press(Qt::Key_Down);
    EXPECT_EQ(app.state().schemaCacheTTLDays(), 1);
    EXPECT_EQ(app.defaults->integer("schemaCacheTTLDays"), 1);
    EXPECT_FALSE(days->decrementButton()->isEnabled());
    // Up from the lower bound works again, giving 2.
    app.press(Qt::Key_Up);
    EXPECT_EQ(app.defaults->integer("schemaCacheTTLDays"), 2);
}

TEST(SchemaSettingsTab, TheCacheSizeIsTheFoldersAndClearingRemovesItsFiles) {
    AppHarness app;
    // A schema and its record, as the cache writes them.
    app.write("cache/0123.xsd", std::string(1500, 's'));
    app.write("cache/0123.xsd.meta.json", std::string(300, 'm'));
    app.launch({app.write("a.xml", sample)});
    std::uintmax_t real = 0;
    for (const auto& entry : fs::directory_iterator(app.scratch / "cache")) real += entry.file_size();
    // Measures the files themselves, so the expected label rests on their real size.
    ASSERT_EQ(real, 1800u);

    auto& schemas = showTab<App::SchemaSettingsTab>(openSettings(app), "Schemas");
    QLabel* size = schemas.cacheSizeLabel();
    // 1800 bytes reads "1.8 kB", counted in units of 1000. The label is polled because it may fill
    // in after the tab appears.
    ASSERT_TRUE(AppHarness::waitFor([&] { return size->text() == QStringLiteral("Cache size: 1.8 kB"); }))
        << size->text().toStdString();

    QPushButton* clear = schemas.clearCacheButton();
    bool disabledByTheClick = false;
    // Qt calls slots in the order they were connected, so this one runs after the tab's own and
    // records whether the click had already disabled the button.
    QObject::connect(clear, &QPushButton::clicked, [&] { disabledByTheClick = !clear->isEnabled(); });
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_TRUE(disabledByTheClick);
    // The button comes back once clearing ends. The label then reads 0 bytes, and the folder still
    // exists but is empty.
    ASSERT_TRUE(AppHarness::waitFor([&] { return clear->isEnabled(); }));
    EXPECT_EQ(size->text(), QStringLiteral("Cache size: 0 bytes"));
    EXPECT_TRUE(fs::is_directory(app.scratch / "cache"));
    EXPECT_TRUE(fs::is_empty(app.scratch / "cache"));
    AppHarness::picture(*schemas.window(), "settings-schemas-cleared.png");
}

TEST(SchemaSettingsTab, ACatalogsFolderIsReadableWhileTheCatalogIsListedThroughOneBookmark) {
    AppHarness app;
    auto first = app.write("catalogs/catalog.xml", catalogNaming("urn:a", "a.xsd"));
    auto second = app.write("catalogs/more.xml", catalogNaming("urn:b", "b.xsd"));
    auto schema = app.write("catalogs/a.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>");
    app.launch({app.write("a.xml", sample)});
    // Before any catalog is listed, the schema beside it cannot be read.
    ASSERT_FALSE(app.sandbox.canRead(schema));
    auto& schemas = showTab<App::SchemaSettingsTab>(openSettings(app), "Schemas");
    EXPECT_TRUE(catalogRows(schemas).isEmpty());

    // Cancelling the panel changes nothing.
    click(child(schemas, "addCatalogButton"));
    ASSERT_EQ(app.prompts->openPanels.size(), 1u);
    EXPECT_EQ(app.prompts->openPanels[0].allowedExtensions, std::vector<std::string>{"xml"});
    EXPECT_FALSE(app.prompts->openPanels[0].allowsOtherFileTypes);
    EXPECT_FALSE(app.prompts->openPanels[0].allowsMultipleSelection);
    EXPECT_FALSE(app.prompts->openPanels[0].canChooseDirectories);
    EXPECT_TRUE(app.state().userCatalogPaths().empty());
    EXPECT_EQ(catalogBookmarks(app), 0u);

    // Queues one answer for each of the next three clicks: the first catalog twice, then the
    // second.
    app.prompts->openAnswers = {{first}, {first}, {second}};
    click(child(schemas, "addCatalogButton"));
    EXPECT_EQ(catalogRows(schemas), QStringList{QString::fromStdString(first.string())});
    EXPECT_EQ(catalogBookmarks(app), 1u);
    // Listing the first catalog bookmarks its folder, so the schema beside it becomes readable.
    EXPECT_TRUE(app.sandbox.canRead(schema));

    // The same file again: listed once, and no second bookmark for its folder.
    click(child(schemas, "addCatalogButton"));
    // The same file again changes neither the path list nor the bookmark count.
    EXPECT_EQ(app.state().userCatalogPaths(), std::vector<std::string>{first.string()});
    EXPECT_EQ(catalogBookmarks(app), 1u);

    // Another catalog of the same folder shares the folder's bookmark.
    click(child(schemas, "addCatalogButton"));
    // The second catalog in the same folder adds a row but shares the existing bookmark.
    EXPECT_EQ(catalogRows(schemas),
              (QStringList{QString::fromStdString(first.string()), QString::fromStdString(second.string())}));
    EXPECT_EQ(catalogBookmarks(app), 1u);
    AppHarness::picture(*schemas.window(), "settings-schemas-catalogs.png");

    // Removing one leaves the folder to the other; removing the last ends the access.
    click(shown<App::PathRow>(schemas, "catalogRow")[0]->removeButton());
    EXPECT_EQ(catalogRows(schemas), QStringList{QString::fromStdString(second.string())});
    EXPECT_TRUE(app.sandbox.canRead(schema));
    // Removing the last row empties the list and the stored array, takes back read access, and
    // leaves no bookmark and no active access.
    click(shown<App::PathRow>(schemas, "catalogRow")[0]->removeButton());
    EXPECT_TRUE(catalogRows(schemas).isEmpty());
    EXPECT_EQ(app.defaults->array("userCatalogPaths"), Platform::DefaultsArray{});
    EXPECT_FALSE(app.sandbox.canRead(schema));
    EXPECT_EQ(catalogBookmarks(app), 0u);
    EXPECT_TRUE(app.state().bookmarkManager().activeAccesses().empty());
}

TEST(SchemaSettingsTab, APathListedTwiceGoesWithOneClick) {
    AppHarness app;
    // The same path is stored twice, set outside the program before launch, so the tab shows two
    // rows.
    app.defaults->set("userCatalogPaths", Platform::DefaultsArray{"/etc/x/catalog.xml", "/etc/x/catalog.xml"});
    app.launch({app.write("a.xml", sample)});
    auto& schemas = showTab<App::SchemaSettingsTab>(openSettings(app), "Schemas");
    ASSERT_EQ(catalogRows(schemas).size(), 2);
    // One click on the second row's remove button clears both entries, leaving no rows and no
    // stored paths.
    click(shown<App::PathRow>(schemas, "catalogRow")[1]->removeButton());
    EXPECT_TRUE(catalogRows(schemas).isEmpty());
    EXPECT_TRUE(app.state().userCatalogPaths().empty());
}
