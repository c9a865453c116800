/*
 * Tests SchemaImportResolver against schema text held in memory. MemoryFiles supplies a loader
 * that records each URL it is asked for and serves text by file path, and resolve wraps
 * resolveImports and gathers its log records into a Resolution. The tests cover which directives
 * are followed, the order of the imported list, and the id and namespace of each entry. They also
 * cover cycles and repeated files, how locations are read against the URL of the schema naming
 * them, and how failures are logged and skipped. A final test runs the sandboxed file loader on
 * real files.
 */
#include "ResolverTestSupport.h"
#include "Support/ScratchFolder.h"

#include "Platform/FileURL.h"
#include "Platform/Sandbox.h"
#include "SchemaEngine/MultiSchemaTypeResolver.h"
#include "SchemaEngine/SchemaImportError.h"
#include "SchemaEngine/SchemaImportResolver.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

using namespace SchemaEngine;
using namespace XMLApiKit;
using vimbo_test::schemaText;
namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

// Schema files held in memory, by path, with every URL the loader was asked for.
struct MemoryFiles {
    // Keyed by native file path, such as "/base/a.xsd".
    std::map<std::string, std::string> files;
    Names requested;

    // The loader captures this by pointer, so MemoryFiles must outlive the resolution. The URL is
    // recorded before the lookup, so failed reads also appear in requested. A URL that gives no
    // file path, such as an http one, or a path missing from files, throws "no such file", and
    // that text shows up in the resolver's log message.
    SchemaImportResolver::Loader loader() {
        return [this](const std::string& url) {
            requested.push_back(url);
            const auto path = Platform::filePath(url);
            const auto file = path ? files.find(path->native()) : files.end();
            if (file == files.end()) throw std::runtime_error("no such file");
            return file->second;
        };
    }
};

// The arguments are pasted in unescaped, so they must not contain double quotes.
std::string importOf(std::string_view namespaceName, std::string_view location) {
    return "<xs:import namespace=\"" + std::string(namespaceName) + "\" schemaLocation=\"" + std::string(location) +
           "\"/>";
}

std::string includeOf(std::string_view location) {
    return "<xs:include schemaLocation=\"" + std::string(location) + "\"/>";
}

// Holds the resolved set with every log record emitted while resolving; ids and messages flatten
// these for comparison.
struct Resolution {
    ResolvedSchemaSet set;
    std::vector<Platform::LogRecord> log;

    Names ids() const {
        Names ids;
        for (const auto& entry : set.imported) ids.push_back(entry.id);
        return ids;
    }
    Names messages() const {
        Names messages;
        for (const auto& record : log) messages.push_back(record.message);
        return messages;
    }
};

Resolution resolve(const std::string& primaryText, MemoryFiles& files, const fs::path& base = "/base") {
    Resolution resolution;
    SchemaImportResolver resolver(
        [&resolution](const Platform::LogRecord& record) { resolution.log.push_back(record); });
    resolution.set = resolver.resolveImports(XSDParser::parse(primaryText), base, files.loader()).get();
    return resolution;
}

} // namespace

// An import with no schemaLocation is not followed: nothing is requested or logged, and the
// primary comes back as parsed.
TEST(SchemaImportResolver, ASchemaWithoutDirectivesReadsNothing) {
    MemoryFiles files;
    const auto primary = schemaText("urn:p", R"(<xs:import namespace="urn:n"/><xs:element name="e"/>)");
    auto resolution = resolve(primary, files);
    EXPECT_EQ(resolution.set.primary, XSDParser::parse(primary));
    EXPECT_TRUE(resolution.set.imported.empty());
    EXPECT_TRUE(files.requested.empty());
    EXPECT_TRUE(resolution.log.empty());
}

// A imports with an include of B, so B is listed before A. B's id is its location, since an
// include declares no namespace, and it takes urn:a from its includer even though its own file has
// none.
TEST(SchemaImportResolver, IncludesOfAnImportComeFirstAndTakeItsNamespace) {
    MemoryFiles files;
    files.files["/base/a.xsd"] = schemaText("urn:a", includeOf("b.xsd") + R"(<xs:element name="a"/>)");
    files.files["/base/b.xsd"] = schemaText("", R"(<xs:element name="b"/>)");
    auto resolution = resolve(schemaText("urn:p", importOf("urn:a", "a.xsd")), files);

    ASSERT_EQ(resolution.set.imported.size(), 2u);
    const auto& b = resolution.set.imported[0];
    EXPECT_EQ(b.id, "b.xsd");
    EXPECT_EQ(b.namespaceName, "urn:a");
    EXPECT_EQ(b.displayName, "b.xsd");
    EXPECT_EQ(b.sourceURL, "file:///base/b.xsd");
    EXPECT_EQ(b.schema, XSDParser::parse(files.files["/base/b.xsd"]));
    const auto& a = resolution.set.imported[1];
    EXPECT_EQ(a.id, "urn:a");
    EXPECT_EQ(a.namespaceName, "urn:a");
    EXPECT_EQ(a.displayName, "a.xsd");
    EXPECT_EQ(a.sourceURL, "file:///base/a.xsd");
    EXPECT_EQ(files.requested, (Names{"file:///base/a.xsd", "file:///base/b.xsd"}));

    // Both land under urn:a, so a lookup reaches B's declarations through A's namespace.
    const MultiSchemaTypeResolver set(resolution.set, StringDictionary{{"a", "urn:a"}});
    EXPECT_EQ(set.element("a:b")->name, "b");
}

// Each case resolves one directive. The id is the import's declared namespace, else the location.
// The namespace is the directive's, else for an include the includer's non-empty namespace, else
// the file's own, else none.
TEST(SchemaImportResolver, RecordsTheNamespaceOfTheDirectiveOrElseOfTheFile) {
    struct Case {
        const char* primaryNamespace;
        std::string directive;
        const char* id;
        std::optional<std::string> namespaceName;
    };
    const Case cases[] = {
        {"urn:p", "<xs:import schemaLocation=\"x.xsd\"/>", "x.xsd", "urn:x"}, // no namespace declared
        {"urn:p", importOf("urn:declared", "x.xsd"), "urn:declared", "urn:declared"},
        {"urn:p", includeOf("x.xsd"), "x.xsd", "urn:p"}, // as a chameleon include would be
        {"", includeOf("x.xsd"), "x.xsd", "urn:x"},
        {"", includeOf("none.xsd"), "none.xsd", std::nullopt},
    };
    for (const auto& c : cases) {
        MemoryFiles files;
        files.files["/base/x.xsd"] = schemaText("urn:x", "");
        files.files["/base/none.xsd"] = schemaText("", "");
        auto resolution = resolve(schemaText(c.primaryNamespace, c.directive), files);
        ASSERT_EQ(resolution.set.imported.size(), 1u) << c.directive;
        EXPECT_EQ(resolution.set.imported[0].id, c.id) << c.directive;
        EXPECT_EQ(resolution.set.imported[0].namespaceName, c.namespaceName) << c.directive;
    }
}

// The primary names inc, m1, m2 in that order, yet the list is deep, m1, m2, inc. Each schema
// comes after what it leads to, and imports are handled before includes whatever their order in
// the document.
TEST(SchemaImportResolver, ListsEverySchemaAfterWhatItLeadsToImportsBeforeIncludes) {
    MemoryFiles files;
    files.files["/base/inc.xsd"] = schemaText("urn:p", "");
    files.files["/base/m1.xsd"] = schemaText("urn:m1", importOf("urn:deep", "deep.xsd"));
    files.files["/base/m2.xsd"] = schemaText("urn:m2", "");
    files.files["/base/deep.xsd"] = schemaText("urn:deep", "");
    auto resolution = resolve(
        schemaText("urn:p", includeOf("inc.xsd") + importOf("urn:m1", "m1.xsd") + importOf("urn:m2", "m2.xsd")), files);
    EXPECT_EQ(resolution.ids(), (Names{"urn:deep", "urn:m1", "urn:m2", "inc.xsd"}));
}

// a.xsd is named as "a.xsd", "sub/../a.xsd" and, from b, "../base/./a.xsd". These normalise to one
// URL, so it is read once. other.xsd is a different file in urn:a, which yields the second urn:a
// entry.
TEST(SchemaImportResolver, FollowsEachFileOnceEndingCycles) {
    MemoryFiles files;
    files.files["/base/a.xsd"] = schemaText("urn:a", importOf("urn:b", "b.xsd") + R"(<xs:element name="a"/>)");
    files.files["/base/b.xsd"] = schemaText("urn:b", importOf("urn:a", "../base/./a.xsd") +
                                                         importOf("urn:p", "p.xsd"));
    files.files["/base/p.xsd"] = schemaText("urn:p", importOf("urn:a", "a.xsd"));
    files.files["/base/other.xsd"] = schemaText("urn:a", "");
    auto resolution = resolve(schemaText("urn:p", importOf("urn:a", "a.xsd") + importOf("urn:a", "sub/../a.xsd") +
                                                      importOf("urn:a", "other.xsd")),
                              files);
    // The primary's own file is not known to be visited, so it is listed once among the
    // imports; two locations of one namespace give two entries of the same id.
    EXPECT_EQ(resolution.ids(), (Names{"urn:p", "urn:b", "urn:a", "urn:a"}));
    EXPECT_EQ(resolution.set.imported[0].sourceURL, "file:///base/p.xsd");
    EXPECT_EQ(resolution.set.imported[3].sourceURL, "file:///base/other.xsd");
    // The four reads are a, b, p and other; p.xsd's import of a.xsd and the repeats of a.xsd make
    // no request.
    EXPECT_EQ(files.requested.size(), 4u);
    EXPECT_TRUE(resolution.log.empty());
}

// Locations are URI references read against the URL of the schema that holds them:
// relative paths, absolute paths and URLs all name what they say.
TEST(SchemaImportResolver, LocationsAreReferencesAgainstTheSchemaThatNamesThem) {
    MemoryFiles files;
    files.files["/base/sub/x.xsd"] = schemaText("urn:x", includeOf("y.xsd"));
    files.files["/base/sub/y.xsd"] = schemaText("urn:x", "");
    files.files["/etc/abs.xsd"] = schemaText("", includeOf("inner/i.xsd"));
    files.files["/etc/inner/i.xsd"] = schemaText("", "");
    files.files["/lib/url.xsd"] = schemaText("urn:url", "");
    files.files["/base/my schema.xsd"] = schemaText("urn:space", "");
    auto resolution = resolve(schemaText("", importOf("urn:x", "sub/x.xsd") + importOf("urn:url", "file:///lib/url.xsd") +
                                                 importOf("urn:space", "my schema.xsd") + includeOf("/etc/abs.xsd") +
                                                 includeOf("http://example.com/remote.xsd") + includeOf("")),
                              files);
    // y.xsd resolves against x's URL, giving /base/sub/y.xsd, and abs.xsd's "inner/i.xsd" resolves
    // against /etc/. The space is percent-encoded, and the absolute path reads as a file URL. The
    // http URL is requested and fails in the loader, while the empty location yields no URL and is
    // never requested.
    EXPECT_EQ(files.requested,
              (Names{"file:///base/sub/x.xsd", "file:///base/sub/y.xsd", "file:///lib/url.xsd",
                     "file:///base/my%20schema.xsd", "file:///etc/abs.xsd", "file:///etc/inner/i.xsd",
                     "http://example.com/remote.xsd"}));
    // Each include is listed under its location, after what it leads to; the failed remote and
    // empty includes are absent.
    EXPECT_EQ(resolution.ids(), (Names{"y.xsd", "urn:x", "urn:url", "urn:space", "i.xsd", "abs.xsd"}));
    // displayName keeps the location as written, with its space, while the requested URL is
    // encoded.
    EXPECT_EQ(resolution.set.imported[3].displayName, "my schema.xsd");
    // The remote schema could not be loaded and the empty location names nothing:
    // both are logged, neither stops the rest.
    EXPECT_EQ(resolution.log.size(), 2u);
}

TEST(SchemaImportResolver, AnEmptyBaseFolderIsTheWorkingFolder) {
    // The folder of a schema given by its bare file name.
    MemoryFiles files;
    // fs::path("p.xsd").parent_path() is empty, and the resolver reads that as the current working
    // folder.
    const auto here = fs::current_path();
    files.files[(here / "a.xsd").native()] = schemaText("urn:a", "");
    auto resolution = resolve(schemaText("urn:p", importOf("urn:a", "a.xsd")), files, fs::path("p.xsd").parent_path());
    EXPECT_EQ(files.requested, Names{Platform::fileURL(here / "a.xsd")});
    EXPECT_EQ(resolution.ids(), Names{"urn:a"});
    EXPECT_TRUE(resolution.log.empty());
}

TEST(SchemaImportResolver, AFileThatCannotBeReadOrParsedIsLoggedAndSkipped) {
    MemoryFiles files;
    files.files["/base/broken.xsd"] = "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>";
    files.files["/base/sub/holder.xsd"] = schemaText("urn:h", includeOf("../missing.xsd") + includeOf("ok.xsd"));
    files.files["/base/sub/ok.xsd"] = schemaText("urn:h", "");
    auto resolution = resolve(schemaText("urn:p", includeOf("missing.xsd") + includeOf("broken.xsd") +
                                                      includeOf("missing.xsd") + importOf("urn:h", "sub/holder.xsd")),
                              files);
    EXPECT_EQ(resolution.ids(), (Names{"ok.xsd", "urn:h"}));
    ASSERT_EQ(resolution.log.size(), 2u); // the same file again is skipped silently
    for (const auto& record : resolution.log) {
        EXPECT_EQ(record.subsystem, "com.tarvik.XMLVimbo.SchemaEngine");
        EXPECT_EQ(record.category, "SchemaImportResolver");
        EXPECT_EQ(record.level, Platform::LogLevel::error);
    }
    // Imports are followed first: the holder's "../missing.xsd" is the first failure.
    EXPECT_EQ(resolution.log[0].message,
              "Failed to resolve schema import '../missing.xsd' from file:///base/sub/holder.xsd: no such file");
    // The primary has no URL of its own, so failures in it name the base folder's URL; the
    // parser's text after the colon is not checked.
    EXPECT_TRUE(resolution.log[1].message.starts_with("Failed to resolve schema import 'broken.xsd' from file:///base/: "))
        << resolution.log[1].message;
    EXPECT_EQ(files.requested, (Names{"file:///base/sub/holder.xsd", "file:///base/missing.xsd",
                                      "file:///base/sub/ok.xsd", "file:///base/broken.xsd"}));
}

TEST(SchemaImportResolver, TheSandboxedLoaderReadsOnlyWhatTheSandboxGrants) {
    // Only the "granted" folder is readable: a.xsd loads, and its include reaching into the
    // sibling "private" folder is logged and never returned.
    vimbo_test::ScratchFolder scratch;
    const fs::path& root = scratch.path();
    scratch.write("granted/a.xsd", schemaText("urn:a", includeOf("../private/secret.xsd")));
    scratch.write("private/secret.xsd", schemaText("urn:a", R"(<xs:element name="secret"/>)"));
    Platform::Sandbox sandbox;
    sandbox.grantFolder(root / "granted");

    std::vector<Platform::LogRecord> log;
    SchemaImportResolver resolver([&log](const Platform::LogRecord& record) { log.push_back(record); });
    auto set = resolver
                   .resolveImports(XSDParser::parse(schemaText("urn:p", importOf("urn:a", "a.xsd"))), root / "granted",
                                   SchemaImportResolver::sandboxedFileLoader(sandbox))
                   .get();
    ASSERT_EQ(set.imported.size(), 1u);
    EXPECT_EQ(set.imported[0].sourceURL, Platform::fileURL(root / "granted" / "a.xsd"));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].message.find("'../private/secret.xsd' from " + Platform::fileURL(root / "granted" / "a.xsd")), std::string::npos)
        << log[0].message;
    EXPECT_NE(log[0].message.find("the sandbox does not allow reading it"), std::string::npos) << log[0].message;

    // Called directly rather than through the resolver, the loader throws instead of logging. A
    // non-file URL is refused with fileNotAccessible and not fetched.
    try {
        SchemaImportResolver::sandboxedFileLoader(sandbox)("http://example.com/a.xsd");
        ADD_FAILURE() << "a remote URL was read";
    } catch (const SchemaImportError& error) {
        EXPECT_EQ(error, SchemaImportError::fileNotAccessible("http://example.com/a.xsd"));
    }
}

