/*
 * Tests the catalog resolver by writing catalog files into a scratch folder, loading them with
 * XMLCatalogResolver::load, and checking what resolve, resolveSystem and resolvePublic return. It
 * also checks which entries and log lines the load leaves behind. The cases cover how uri,
 * rewriteURI and nextCatalog entries are read, how the sandbox limits catalogs named by other
 * catalogs, and how broken or missing files are logged and skipped. They also cover when load
 * gives no resolver at all, and the order in which discoverCatalogs lists candidate files.
 * EnvironmentVariable points XDG_DATA_HOME at the scratch folder for the discovery test.
 */
#include "SchemaEngine/XMLCatalogResolver.h"

#include "SchemaEngineTestSupport.h"
#include "Support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace SchemaEngine;
using SchemaEngineTestSupport::LogCollector;
using vimbo_test::ScratchFolder;
namespace fs = std::filesystem;

namespace {

// The entries go inside the catalog element as given, so a test can place foreign-namespace or
// unexpected markup there.
std::string catalog(const std::string& entries) {
    return "<?xml version=\"1.0\"?>\n"
           "<!DOCTYPE catalog PUBLIC \"-//OASIS//DTD XML Catalogs V1.1//EN\" "
           "\"http://www.oasis-open.org/committees/entity/release/1.1/catalog.dtd\">\n"
           "<catalog xmlns=\"urn:oasis:names:tc:entity:xmlns:xml:catalog\">\n" +
           entries + "\n</catalog>\n";
}

// Sets an environment variable for one test and puts the old value back.
class EnvironmentVariable {
public:
    // The old value is kept only when the variable was set. The final argument 1 makes setenv
    // overwrite any existing value.
    EnvironmentVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    // Puts the saved value back, or removes the variable if it had none, so later tests see the
    // environment as it was.
    ~EnvironmentVariable() {
        if (previous_) ::setenv(name_, previous_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    // Only the pointer is stored, so the name must outlive the object; the string literal used
    // here does.
    const char* name_;
    std::optional<std::string> previous_;
};

// What resolve() gives for a URI.
struct Mapping {
    const char* uri;
    // std::nullopt means resolve() is expected to give no path for the URI.
    std::optional<fs::path> file;
};

std::vector<std::string> names(const std::vector<XMLCatalogResolver::URIEntry>& entries) {
    std::vector<std::string> names;
    // Keeps only the target's file name, e.g. "urn:a -> a.xsd", so the expectations do not depend
    // on where the scratch folder lies.
    for (const auto& entry : entries) names.push_back(entry.name + " -> " + entry.uri.filename().string());
    return names;
}

} // namespace

TEST(XMLCatalogResolver, MapsNamesToFilesReadAgainstTheCatalogsFolder) {
    ScratchFolder root;
    auto file = root.write("c/sub/catalog.xml", catalog(R"(
  <uri name="urn:a" uri="a.xsd"/>
  <uri name="urn:shared" uri="../shared/x.xsd"/>
  <uri name="urn:absolute" uri="/abs/y.xsd"/>
  <uri name="urn:file" uri="file:///q/z%20z.xsd"/>
  <uri name="urn:remote" uri="http://h/x.xsd"/>
  <uri name="urn:a" uri="second.xsd"/>
  <cat:uri xmlns:cat="urn:other" name="urn:prefixed" uri="p.xsd"/>
  <!-- a comment -->
  <group><uri name="urn:grouped" uri="g.xsd"/></group>
  <uri uri="nameless.xsd"/>
  <uri name="urn:targetless"/>
  <URI name="urn:upper" uri="u.xsd"/>
  <delegateURI uriStartString="urn:" catalog="d.xml"/>)"));
    auto resolver = XMLCatalogResolver::load({file});
    ASSERT_TRUE(resolver);
    // Relative targets are read against the catalog's folder c/sub, so ../shared/x.xsd lands in
    // c/shared. Absolute paths stay as they are, and a file: URL becomes its path with %20 turned
    // into a space. A uri element in another namespace still counts. Entries inside group, an
    // upper-case URI element, and an entry missing name or uri give nothing. Lookup is exact:
    // urn:A and a trailing space miss. Of the two urn:a entries, the first wins.
    const Mapping cases[] = {
        {"urn:a", root / "c/sub/a.xsd"},
        {"urn:shared", root / "c/shared/x.xsd"},
        {"urn:absolute", "/abs/y.xsd"},
        {"urn:file", "/q/z z.xsd"},
        {"urn:remote", root / "c/sub/http:/h/x.xsd"}, // a value with a scheme still names a path here
        {"urn:prefixed", root / "c/sub/p.xsd"},
        {"urn:A", std::nullopt},
        {"urn:a ", std::nullopt},
        {"urn:grouped", std::nullopt},
        {"urn:upper", std::nullopt},
        {"urn:targetless", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(resolver->resolve(c.uri), c.file) << c.uri;
    // Seven uri entries are kept: urn:a twice, urn:shared, urn:absolute, urn:file, urn:remote and
    // urn:prefixed. The nameless and targetless ones are dropped.
    EXPECT_EQ(resolver->uriEntries().size(), 7u);
    // delegateURI does not become a rewrite entry, so the rewrite list stays empty.
    EXPECT_TRUE(resolver->rewriteEntries().empty());
}

TEST(XMLCatalogResolver, TheLongestRewritePrefixWinsAndAURIEntryBeatsEveryRewrite) {
    ScratchFolder root;
    auto file = root.write("catalog.xml", catalog(R"(
  <rewriteURI uriStartString="http://x/" rewritePrefix="short"/>
  <rewriteURI uriStartString="http://x/schemas/" rewritePrefix="long"/>
  <rewriteURI uriStartString="http://x/schemas/" rewritePrefix="later"/>
  <rewriteURI uriStartString="http://x/schemas/v1/" rewritePrefix="/elsewhere"/>
  <rewriteURI rewritePrefix="startless"/>
  <uri name="http://x/schemas/exact.xsd" uri="exact.xsd"/>)"));
    auto resolver = XMLCatalogResolver::load({file});
    ASSERT_TRUE(resolver);
    const Mapping cases[] = {
        {"http://x/schemas/a.xsd", root / "long/a.xsd"},
        {"http://x/schemas/deep/b.xsd", root / "long/deep/b.xsd"},
        {"http://x/other/c.xsd", root / "short/other/c.xsd"},
        {"http://x/schemas/v1/d.xsd", "/elsewhere/d.xsd"},
        {"http://x/schemas/", root / "long"},
        {"http://x/schemas/exact.xsd", root / "exact.xsd"},
        {"https://x/schemas/a.xsd", std::nullopt},
        {"http://X/schemas/a.xsd", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(resolver->resolve(c.uri), c.file) << c.uri;
    // Both equal-start entries are kept, but the entry without uriStartString is dropped, leaving
    // four.
    ASSERT_EQ(resolver->rewriteEntries().size(), 4u);
    EXPECT_EQ(resolver->rewriteEntries()[0].uriStartString, "http://x/"); // kept in reading order
}

TEST(XMLCatalogResolver, NextCatalogIsReadWhereItStandsAndCyclesEnd) {
    ScratchFolder root;
    auto main = root.write("main.xml", catalog(R"(
  <uri name="urn:first" uri="first.xsd"/>
  <nextCatalog catalog="next/next.xml"/>
  <uri name="urn:shared" uri="main.xsd"/>)"));
    root.write("next/next.xml", catalog(R"(
  <uri name="urn:shared" uri="next.xsd"/>
  <nextCatalog catalog="../main.xml"/>
  <nextCatalog catalog="next.xml"/>
  <uri name="urn:last" uri="last.xsd"/>)"));
    // The sandbox grants the whole scratch folder, so catalogs named through nextCatalog may be
    // read.
    Platform::Sandbox sandbox;
    sandbox.grantFolder(root.path());
    LogCollector log;
    // The same file twice, and once more by another spelling: each is read once.
    auto resolver =
        XMLCatalogResolver::load({main, main, root / "next/../main.xml"}, sandbox, log.logger("XMLCatalogResolver"));
    ASSERT_TRUE(resolver);
    // nextCatalog is read where it stands: main's first entry, then next.xml's entries, then the
    // rest of main. next.xml's pointers back to main.xml and to itself are skipped. So urn:shared
    // resolves to next.xsd, the first match in this order.
    EXPECT_EQ(names(resolver->uriEntries()), (std::vector<std::string>{"urn:first -> first.xsd",
                                                                       "urn:shared -> next.xsd",
                                                                       "urn:last -> last.xsd",
                                                                       "urn:shared -> main.xsd"}));
    EXPECT_EQ(resolver->resolve("urn:shared"), root / "next/next.xsd");
    // Each file logs one line, when its reading ends, so next.xml comes first. The counts are
    // running totals: 3 when next.xml ends, including urn:first from main, and 4 when main ends.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "debug: Loaded catalog: " + (root / "next/next.xml").string() + " (3 uri, 0 system)",
                               "debug: Loaded catalog: " + main.string() + " (4 uri, 0 system)",
                           }));
}

TEST(XMLCatalogResolver, ACatalogThatAnotherNamesIsReadOnlyWhereTheSandboxAllows) {
    ScratchFolder root;
    auto mine = root.write("mine/catalog.xml", catalog(R"(
  <nextCatalog catalog="../granted/inside.xml"/>
  <nextCatalog catalog="../private/secret.xml"/>
  <uri name="urn:mine" uri="mine.xsd"/>)"));
    root.write("granted/inside.xml", catalog(R"(<uri name="urn:inside" uri="inside.xsd"/>)"));
    root.write("private/secret.xml", catalog(R"(<uri name="urn:secret" uri="secret.xsd"/>)"));
    Platform::Sandbox sandbox;
    // Only the granted folder is in the sandbox, so private/secret.xml is refused and urn:secret
    // resolves to nothing.
    sandbox.grantFolder(root / "granted");
    LogCollector log;
    // The user's own catalog is read although the sandbox does not list it.
    auto resolver = XMLCatalogResolver::load({mine}, sandbox, log.logger("XMLCatalogResolver"));
    ASSERT_TRUE(resolver);
    EXPECT_EQ(resolver->resolve("urn:inside"), root / "granted/inside.xsd");
    EXPECT_EQ(resolver->resolve("urn:secret"), std::nullopt);
    EXPECT_EQ(resolver->resolve("urn:mine"), root / "mine/mine.xsd");
    // The refusal shows up in the log as the same "Failed to parse catalog" error that a malformed
    // file gets.
    auto lines = log.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "error: Failed to parse catalog: " + (root / "private/secret.xml").string()),
              lines.end());
}

TEST(XMLCatalogResolver, BrokenCatalogsAreLoggedAndSkippedWhileTheOthersCount) {
    ScratchFolder root;
    auto good = root.write("good.xml", catalog(R"(<uri name="urn:good" uri="good.xsd"/>)"));
    // The uri element is never closed, so this file is not well-formed XML.
    auto broken = root.write("broken.xml", "<catalog><uri name=\"urn:broken\" uri=\"b.xsd\"></catalog>");
    // The name holds a byte that is not valid UTF-8, which makes the whole file fail to parse.
    auto latin1 = root.write("latin1.xml", "<catalog><uri name=\"urn:caf\xE9\" uri=\"c.xsd\"/></catalog>");
    auto folder = root / "folder.xml";
    // A folder under a catalog's name is logged as a parse failure, not as a missing file.
    fs::create_directory(folder);
    LogCollector log;
    auto resolver = XMLCatalogResolver::load({good, broken, root / "missing.xml", latin1, folder},
                                             Platform::Sandbox::shared(), log.logger("XMLCatalogResolver"));
    ASSERT_TRUE(resolver);
    EXPECT_EQ(names(resolver->uriEntries()), std::vector<std::string>{"urn:good -> good.xsd"});
    // Lines follow the order of the input list. A missing file is logged at debug level, while the
    // three unreadable ones are errors.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "debug: Loaded catalog: " + good.string() + " (1 uri, 0 system)",
                               "error: Failed to parse catalog: " + broken.string(),
                               "debug: Catalog file not found: " + (root / "missing.xml").string(),
                               "error: Failed to parse catalog: " + latin1.string(),
                               "error: Failed to parse catalog: " + folder.string(),
                           }));
}

TEST(XMLCatalogResolver, GivesAResolverOnlyWhenSomeEntryWasRead) {
    ScratchFolder root;
    // The only uri entry sits inside group, which is not read, so this catalog adds no entry.
    auto empty = root.write("empty.xml", catalog("<group><uri name=\"urn:a\" uri=\"a.xsd\"/></group>"));
    auto identifiers = root.write("identifiers.xml", catalog(R"(
  <system systemId="http://x/doc.dtd" uri="doc.dtd"/>
  <public publicId="-//X//DTD Doc//EN" uri="public.dtd"/>
  <system systemId="http://x/doc.dtd" uri="later.dtd"/>)"));
    // An empty list, or catalogs that yield no entry, give a resolver that tests false.
    EXPECT_FALSE(XMLCatalogResolver::load({}));
    EXPECT_FALSE(XMLCatalogResolver::load({empty, root / "missing.xml"}));

    // system and public entries make a resolver, but resolve() consults neither.
    auto resolver = XMLCatalogResolver::load({empty, identifiers});
    ASSERT_TRUE(resolver);
    EXPECT_EQ(resolver->resolve("http://x/doc.dtd"), std::nullopt);
    // Of the two system entries for the same id, the first, doc.dtd, is used. Public and system
    // identifiers are looked up separately, so a system id given to resolvePublic misses.
    EXPECT_EQ(resolver->resolveSystem("http://x/doc.dtd"), root / "doc.dtd");
    EXPECT_EQ(resolver->resolvePublic("-//X//DTD Doc//EN"), root / "public.dtd");
    EXPECT_EQ(resolver->resolvePublic("http://x/doc.dtd"), std::nullopt);
}

TEST(XMLCatalogResolver, DiscoversCatalogsInTheFoldersThenTheApplicationSupportFolderThenTheUsersPaths) {
    ScratchFolder root;
    // With XDG_DATA_HOME set to root/data, data/XMLVimbo/catalog.xml is taken as the
    // application-support catalog.
    EnvironmentVariable dataHome("XDG_DATA_HOME", root / "data");

    auto primary = root.write("one/catalog.xml", catalog(R"(<uri name="urn:x" uri="one.xsd"/>)"));
    auto secondary = root.write("two/catalog.xml", catalog(R"(<uri name="urn:x" uri="two.xsd"/>)"));
    auto support = root.write("data/XMLVimbo/catalog.xml", catalog(R"(<uri name="urn:x" uri="support.xsd"/>)"));
    auto user = root.write("user.xml", catalog(R"(<uri name="urn:x" uri="user.xsd"/>)"));
    fs::create_directories(root / "empty");

    auto found = XMLCatalogResolver::discoverCatalogs(root / "one", root / "two",
                                                      {user, root / "missing.xml", support});
    // The order is catalog.xml from the first folder, then from the second, then the support
    // catalog, then the user's paths in order. missing.xml is dropped, and support appears again
    // because the user list names it.
    EXPECT_EQ(found, (std::vector<fs::path>{primary, secondary, support, user, support}));
    // A missing first folder and a folder without catalog.xml add nothing, leaving only the
    // support catalog.
    EXPECT_EQ(XMLCatalogResolver::discoverCatalogs(std::nullopt, root / "empty", {}), std::vector<fs::path>{support});

    // The application-support catalog listed twice is read once, where it first stands.
    auto resolver = XMLCatalogResolver::load(XMLCatalogResolver::discoverCatalogs(std::nullopt, std::nullopt, found));
    ASSERT_TRUE(resolver);
    EXPECT_EQ(names(resolver->uriEntries()), (std::vector<std::string>{"urn:x -> support.xsd", "urn:x -> one.xsd",
                                                                       "urn:x -> two.xsd", "urn:x -> user.xsd"}));
}
