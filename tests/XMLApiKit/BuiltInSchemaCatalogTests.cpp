/*
 * Checks BuiltInSchemaCatalog, which maps a namespace, a schema location or a file name to a
 * schema file in one folder, and it checks the shipped schema files themselves. The shipped
 * catalog is tested against a table of seven standards. A catalog built on a scratch folder, or on
 * no folder at all, shows that only regular files present at lookup time are returned. The last
 * test runs each shipped file through the meta-schema check and compares its target namespace with
 * the table.
 */
#include "XMLApiKit/BuiltInSchemaCatalog.h"
#include "XMLApiKit/XSDParser.h"
#include "XMLApiKit/XSDValidator.h"

#include "Platform/FileIO.h"
#include "Platform/ResourceLocator.h"

#include "Support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>

using XMLApiKit::BuiltInSchemaCatalog;

namespace {

// Every expected path below is built from this folder, so the first test asserts that the shipped
// catalog points to the same place.
const std::filesystem::path shippedFolder = Platform::ResourceLocator::resourceFolder() / "Schemas";

struct Standard {
    std::string ns;
    std::string location;
    std::string fileName;
};

// Each row gives a namespace, the location a document would write, and the file's name in the
// folder. The last row's location is the bare file name itself.
const Standard standards[] = {
    {"http://www.w3.org/2001/XMLSchema", "http://www.w3.org/2009/XMLSchema/XMLSchema.xsd", "XMLSchema.xsd"},
    {"http://www.w3.org/XML/1998/namespace", "http://www.w3.org/2001/xml.xsd", "xml.xsd"},
    {"http://www.w3.org/2001/XMLSchema-instance", "http://www.w3.org/2001/XMLSchema-instance",
     "XMLSchema-instance.xsd"},
    {"http://www.w3.org/1999/XSL/Transform", "http://www.w3.org/2007/schema-for-xslt20.xsd", "schema-for-xslt20.xsd"},
    {"http://www.w3.org/1999/XSL/Format", "http://www.w3.org/2007/fop.xsd", "fop.xsd"},
    {"http://www.w3.org/1999/xhtml", "http://www.w3.org/2002/08/xhtml/xhtml1-strict.xsd", "xhtml1-strict.xsd"},
    {"http://www.xml-cml.org/schema/cml2/core", "cmlCore.xsd", "cmlCore.xsd"},
};

} // namespace

TEST(BuiltInSchemaCatalog, EachStandardSchemaIsFoundByNamespaceLocationAndFileName) {
    const auto& catalog = BuiltInSchemaCatalog::shipped();
    // This is an ASSERT because, with another folder, every path comparison in the loop would fail
    // for that reason alone.
    ASSERT_EQ(catalog.schemasFolder(), shippedFolder);
    for (const auto& standard : standards) {
        SCOPED_TRACE(standard.fileName);
        const auto file = shippedFolder / standard.fileName;
        EXPECT_EQ(catalog.lookupNamespace(standard.ns), file);
        EXPECT_EQ(catalog.lookupSchemaLocation(standard.location), file);
        // The "/anywhere/" prefix shows that only the last path component counts.
        EXPECT_EQ(catalog.lookupFileName("/anywhere/" + standard.fileName), file);
    }
}

TEST(BuiltInSchemaCatalog, KeysCompareExactlyOnTheWholeText) {
    const auto& catalog = BuiltInSchemaCatalog::shipped();
    struct Case {
        std::string text;
        std::optional<std::string> byLocation; // the file lookupSchemaLocation gives
        std::optional<std::string> byNamespace;
    };
    // A namespace must match character for character, so a trailing slash or https misses. A
    // location matches when it ends in one of the file names, even with a trailing slash or on
    // another host. Both comparisons are case-sensitive. A leading blank defeats them, and the
    // empty text finds nothing.
    const Case cases[] = {
        {"http://www.w3.org/XML/1998/namespace", std::nullopt, "xml.xsd"},
        {"http://www.w3.org/XML/1998/namespace/", std::nullopt, std::nullopt},
        {"https://www.w3.org/XML/1998/namespace", std::nullopt, std::nullopt},
        // Any location ending in one of the seven file names is its copy.
        {"../x/cmlCore.xsd", "cmlCore.xsd", std::nullopt},
        {"schemas/cmlCore.xsd/", "cmlCore.xsd", std::nullopt},
        {"http://mirror.example/w3c/XMLSchema.xsd", "XMLSchema.xsd", std::nullopt},
        {"XMLSCHEMA.XSD", std::nullopt, std::nullopt},
        {"../x/XMLSCHEMA.XSD", std::nullopt, std::nullopt},
        {" xml.xsd", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    // Turns an expected file name into its shipped path, keeping nullopt so that a miss compares
    // equal to a miss.
    auto inFolder = [](const std::optional<std::string>& name) -> std::optional<std::filesystem::path> {
        if (!name) return std::nullopt;
        return shippedFolder / *name;
    };
    for (const auto& c : cases) {
        EXPECT_EQ(catalog.lookupSchemaLocation(c.text), inFolder(c.byLocation)) << c.text;
        EXPECT_EQ(catalog.lookupNamespace(c.text), inFolder(c.byNamespace)) << c.text;
    }
}

TEST(BuiltInSchemaCatalog, AMissingFileOrFolderGivesNothing) {
    vimbo_test::ScratchFolder scratch;
    scratch.write("xml.xsd", "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'/>");
    std::filesystem::create_directories(scratch / "fop.xsd"); // a folder of that name is no schema
    BuiltInSchemaCatalog partial(scratch.path());
    EXPECT_EQ(partial.lookupNamespace("http://www.w3.org/XML/1998/namespace"), scratch / "xml.xsd");
    EXPECT_EQ(partial.lookupSchemaLocation("http://www.w3.org/2001/xml.xsd"), scratch / "xml.xsd");
    // This location is a known key, but its file is absent here, so the answer is nullopt rather
    // than a path to nothing.
    EXPECT_EQ(partial.lookupSchemaLocation("http://www.w3.org/2001/XMLSchema-instance"), std::nullopt);
    EXPECT_EQ(partial.lookupNamespace("http://www.w3.org/1999/XSL/Format"), std::nullopt);
    EXPECT_EQ(partial.lookupFileName("fop.xsd"), std::nullopt);
    // A file added later is found: nothing is remembered between lookups.
    scratch.write("cmlCore.xsd", "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'/>");
    EXPECT_EQ(partial.lookupSchemaLocation("cmlCore.xsd"), scratch / "cmlCore.xsd");

    // With no folder, every kind of lookup gives nullopt, even for keys that the shipped catalog
    // knows.
    BuiltInSchemaCatalog none(std::nullopt);
    EXPECT_EQ(none.lookupNamespace("http://www.w3.org/XML/1998/namespace"), std::nullopt);
    EXPECT_EQ(none.lookupSchemaLocation("xml.xsd"), std::nullopt);
    EXPECT_EQ(none.lookupFileName("xml.xsd"), std::nullopt);
}

TEST(StandardSchemas, EachIsAValidSchemaOfItsNamespace) {
    for (const auto& standard : standards) {
        SCOPED_TRACE(standard.fileName);
        const auto file = shippedFolder / standard.fileName;
        for (const auto& error : XMLApiKit::XSDValidator::metaSchemaErrorsOfFile(file))
            ADD_FAILURE() << error.message << " at line " << error.line.value_or(0);
        // The declared target namespace must equal the namespace the catalog maps to this file, so
        // the table and the files agree.
        EXPECT_EQ(XMLApiKit::XSDParser::parseData(Platform::readFile(file)).targetNamespace, standard.ns);
        // None reaches out to the network for the XML namespace schema.
        EXPECT_EQ(Platform::readFile(file).find("http://www.w3.org/2001/xml.xsd"), std::string::npos);
    }
}
