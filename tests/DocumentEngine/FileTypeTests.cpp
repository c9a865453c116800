/*
 * Checks the FileType tables: which file extensions map to which type and the order they are
 * listed in, how a path's last extension is matched, the raw value, display name and symbol of
 * each case, and which uniform type each case reports. Registries built from explicit lists let
 * the tests compare a registry that knows a declared identifier with one that does not.
 */
#include "DocumentEngine/FileType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace DocumentEngine;
using Platform::UniformType;
using Platform::UniformTypeRegistry;

// The table checks each lookup and also fixes the order of supportedExtensions. Several extensions
// share one type, and the project and data file extensions from csproj on all map to plain xml.
TEST(FileType, TheFiftyExtensionsMapAsListedAndInThisOrder) {
    const std::vector<std::pair<std::string, FileType>> table = {
        {"xml", FileType::xml},      {"xsd", FileType::xsd},       {"xsl", FileType::xsl},
        {"xslt", FileType::xslt},    {"xhtml", FileType::xhtml},   {"xht", FileType::xhtml},
        {"svg", FileType::svg},      {"fo", FileType::fo},         {"fop", FileType::fo},
        {"dtd", FileType::dtd},      {"html", FileType::html},     {"htm", FileType::html},
        {"rss", FileType::rss},      {"atom", FileType::atom},     {"rng", FileType::rng},
        {"sch", FileType::sch},      {"plist", FileType::plist},   {"pom", FileType::pom},
        {"ant", FileType::ant},      {"wsdl", FileType::wsdl},     {"fxml", FileType::fxml},
        {"xaml", FileType::xaml},    {"opml", FileType::opml},     {"mml", FileType::mml},
        {"ttml", FileType::ttml},    {"dita", FileType::dita},     {"docbook", FileType::docbook},
        {"dbk", FileType::docbook},  {"csproj", FileType::xml},    {"vbproj", FileType::xml},
        {"fsproj", FileType::xml},   {"vcxproj", FileType::xml},   {"targets", FileType::xml},
        {"props", FileType::xml},    {"nuspec", FileType::xml},    {"iml", FileType::xml},
        {"jrxml", FileType::xml},    {"xmi", FileType::xml},       {"xul", FileType::xml},
        {"manifest", FileType::xml}, {"appxmanifest", FileType::xml}, {"resx", FileType::xml},
        {"xliff", FileType::xml},    {"xlf", FileType::xml},       {"gpx", FileType::xml},
        {"kml", FileType::xml},      {"gml", FileType::xml},       {"musicxml", FileType::xml},
        {"mei", FileType::xml},      {"cml", FileType::xml},
    };
    ASSERT_EQ(table.size(), 50u);
    std::vector<std::string> expectedOrder;
    for (const auto& [extension, type] : table) {
        expectedOrder.push_back(extension);
        EXPECT_EQ(FileType::fromFileExtension(extension), type) << extension;
    }
    EXPECT_EQ(FileType::supportedExtensions(), expectedOrder);
}

// Only a whole extension matched without regard to letter case counts: a leading dot, a trailing
// space or extra bytes after the letters give nullopt, as does the empty string.
TEST(FileType, ExtensionLookupIgnoresLetterCaseAndFindsNothingElse) {
    const std::pair<const char*, std::optional<FileType>> cases[] = {
        {"XSD", FileType::xsd}, {"Xht", FileType::xhtml}, {"DbK", FileType::docbook},
        {"", std::nullopt},     {"txt", std::nullopt},    {".xml", std::nullopt},
        {"xml ", std::nullopt}, {"XML\xC3\xA9", std::nullopt},
    };
    for (const auto& [extension, type] : cases) EXPECT_EQ(FileType::fromFileExtension(extension), type) << extension;
}

// Only the text after the last dot of the final path component is looked up: archive.tar.dbk is
// docbook, a dot in a folder name is ignored, and a name ending in a dot has an empty extension
// that matches nothing.
TEST(FileType, AURLCountsOnlyItsLastExtension) {
    const std::pair<const char*, std::optional<FileType>> cases[] = {
        {"/docs/archive.tar.dbk", FileType::docbook},
        {"/docs/Report.XSD", FileType::xsd},
        {"/docs/project.csproj", FileType::xml},
        {"/docs/notes.txt", std::nullopt},
        {"/docs/README", std::nullopt},
        {"/docs.xsd/README", std::nullopt},
        {"/docs/trailing.", std::nullopt},
    };
    for (const auto& [url, type] : cases) EXPECT_EQ(FileType::fromURL(url), type) << url;
}

// The 24 cases have lower-case raw values equal to their case names in declaration order;
// raw-value lookup is case-sensitive and does not accept alternate extensions such as dbk.
TEST(FileType, RawValuesAreTheCaseNamesInDeclarationOrder) {
    const std::vector<std::string> names = {"xml",  "xsd", "xsl",  "xslt", "xhtml", "svg",  "fo",  "dtd",
                                            "html", "rss", "atom", "rng",  "sch",   "plist", "pom", "ant",
                                            "wsdl", "fxml", "xaml", "opml", "mml",   "ttml", "dita", "docbook"};
    ASSERT_EQ(FileType::allCases().size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        FileType type = FileType::allCases()[i];
        EXPECT_EQ(type.rawValue(), names[i]);
        EXPECT_EQ(FileType::fromRawValue(names[i]), type);
    }
    EXPECT_EQ(FileType::fromRawValue("XML"), std::nullopt);
    EXPECT_EQ(FileType::fromRawValue("dbk"), std::nullopt); // extensions are not raw values
    EXPECT_EQ(FileType(FileType::rng).displayName(), "RelaxNG Schema");
    EXPECT_EQ(FileType(FileType::wsdl).symbolName(), "network");
}

// An empty registry stands for a system that declares none of the extra identifiers: dtd then
// falls back to plain text, while types that map to a built-in uniform type get it from either
// registry.
TEST(FileType, UniformTypeFallsBackWhenItsIdentifierIsUnknown) {
    UniformTypeRegistry systemOnly({});
    UniformType dtdType{"com.w3c.dtd", "application/xml-dtd"};
    UniformTypeRegistry withDTD({dtdType});

    EXPECT_EQ(FileType(FileType::dtd).utType(systemOnly), UniformType::plainText());
    EXPECT_EQ(FileType(FileType::dtd).utType(withDTD), dtdType);
    EXPECT_EQ(FileType(FileType::xsd).utType(systemOnly), UniformType::xml());
    EXPECT_EQ(FileType(FileType::svg).utType(systemOnly), UniformType::svg());
    EXPECT_EQ(FileType(FileType::plist).utType(systemOnly), UniformType::propertyList());
    // The two stylesheet kinds share one type.
    EXPECT_EQ(FileType(FileType::xsl).utType().identifier, "com.w3c.xsl");
    EXPECT_EQ(FileType(FileType::xslt).utType(), FileType(FileType::xsl).utType());

    // There are seven entries. Against the empty registry the last two fall back to xml and plain
    // text, while the default call reports their declared xhtml and dtd identifiers.
    auto fallbacks = FileType::readableContentTypes(systemOnly);
    EXPECT_EQ(fallbacks, (std::vector<UniformType>{UniformType::xml(), UniformType::html(), UniformType::svg(),
                                                   UniformType::propertyList(), UniformType::plainText(),
                                                   UniformType::xml(), UniformType::plainText()}));
    auto declared = FileType::readableContentTypes();
    ASSERT_EQ(declared.size(), 7u);
    EXPECT_EQ(declared[5].identifier, "public.xhtml");
    EXPECT_EQ(declared[6].identifier, "com.w3c.dtd");
}
