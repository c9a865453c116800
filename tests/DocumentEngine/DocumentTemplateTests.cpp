/*
 * Checks the built-in document templates against a local table of expected records, and parses
 * each markup boilerplate with the DOM parser. It tests how DocumentTemplate::custom and the full
 * constructor fill fields they are not given, and how equality and std::hash cover every field. It
 * also checks that the suggested extensions and the default symbol agree with FileType and the
 * symbol list. The table is compared with builtInTemplates() index by index, so its order matters.
 */
#include "DocumentEngine/DocumentTemplate.h"

#include "XMLApiKit/XMLDOMParser.h"

#include <gtest/gtest.h>

#include <regex>

using namespace DocumentEngine;

namespace {

// The fields follow the table's column order; in the constructor call, boilerplate comes before
// fileExtension, with isBuiltIn between them.
struct BuiltIn {
    const char* id;
    FileType fileType;
    const char* displayName;
    const char* description;
    const char* symbolName;
    const char* fileExtension;
    const char* boilerplate;
};

// Listed in the order builtInTemplates() returns them. cml reuses FileType::xml with the xml
// extension.
const BuiltIn expectedBuiltIns[] = {
    {"xml", FileType::xml, "XML", "Empty XML document", "doc.text", "xml",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n</root>"},
    {"xsd", FileType::xsd, "XSD", "XML Schema Definition", "doc.badge.gearshape", "xsd",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
     "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" elementFormDefault=\"qualified\">\n"
     "    <xs:element name=\"root\" type=\"xs:string\"/>\n"
     "</xs:schema>"},
    {"xsl", FileType::xsl, "XSL", "XSLT Stylesheet", "doc.badge.arrow.up", "xsl",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
     "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
     "    <xsl:output method=\"xml\" indent=\"yes\"/>\n"
     "\n"
     "    <xsl:template match=\"/\">\n"
     "        <xsl:apply-templates/>\n"
     "    </xsl:template>\n"
     "</xsl:stylesheet>"},
    {"xslt", FileType::xslt, "XSLT", "XSLT 2.0 Stylesheet", "doc.badge.arrow.up", "xslt",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
     "<xsl:stylesheet version=\"2.0\"\n"
     "    xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"\n"
     "    xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
     "    <xsl:output method=\"xml\" indent=\"yes\"/>\n"
     "\n"
     "    <xsl:template match=\"/\">\n"
     "        <xsl:apply-templates/>\n"
     "    </xsl:template>\n"
     "</xsl:stylesheet>"},
    {"xhtml", FileType::xhtml, "XHTML", "XHTML document", "globe", "xhtml",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
     "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"\n"
     "    \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
     "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n"
     "<head>\n"
     "    <title>Untitled</title>\n"
     "</head>\n"
     "<body>\n"
     "</body>\n"
     "</html>"},
    {"svg", FileType::svg, "SVG", "Scalable Vector Graphics", "photo", "svg",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"300\" viewBox=\"0 0 400 300\">\n"
     "</svg>"},
    {"html", FileType::html, "HTML", "HTML document", "globe", "html",
     "<!DOCTYPE html>\n"
     "<html lang=\"en\">\n"
     "<head>\n"
     "    <meta charset=\"UTF-8\"/>\n"
     "    <title>Untitled</title>\n"
     "</head>\n"
     "<body>\n"
     "</body>\n"
     "</html>"},
    {"rss", FileType::rss, "RSS", "RSS Feed", "doc.text", "rss",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
     "<rss version=\"2.0\">\n"
     "    <channel>\n"
     "        <title>Feed Title</title>\n"
     "        <link>http://example.com</link>\n"
     "        <description>Feed description</description>\n"
     "    </channel>\n"
     "</rss>"},
    {"plist", FileType::plist, "Plist", "Property List", "list.bullet.rectangle", "plist",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
     "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\"\n"
     "    \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
     "<plist version=\"1.0\">\n"
     "<dict>\n"
     "</dict>\n"
     "</plist>"},
    {"dtd", FileType::dtd, "DTD", "Document Type Definition", "doc.text", "dtd",
     "<!-- Document Type Definition -->\n"
     "<!ELEMENT root (#PCDATA)>"},
    {"fo", FileType::fo, "XSL-FO", "XSL Formatting Objects", "doc.text", "fo",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
     "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\">\n"
     "    <fo:layout-master-set>\n"
     "        <fo:simple-page-master master-name=\"page\"\n"
     "            page-height=\"297mm\" page-width=\"210mm\"\n"
     "            margin=\"20mm\">\n"
     "            <fo:region-body/>\n"
     "        </fo:simple-page-master>\n"
     "    </fo:layout-master-set>\n"
     "    <fo:page-sequence master-reference=\"page\">\n"
     "        <fo:flow flow-name=\"xsl-region-body\">\n"
     "            <fo:block>Hello World</fo:block>\n"
     "        </fo:flow>\n"
     "    </fo:page-sequence>\n"
     "</fo:root>"},
    {"cml", FileType::xml, "CML", "Chemical Markup Language", "doc.text", "xml",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
     "<cml xmlns=\"http://www.xml-cml.org/schema\"\n"
     "    xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
     "    <molecule id=\"mol1\">\n"
     "        <atomArray>\n"
     "        </atomArray>\n"
     "        <bondArray>\n"
     "        </bondArray>\n"
     "    </molecule>\n"
     "</cml>"},
};

} // namespace

TEST(DocumentTemplate, TheTwelveBuiltInsAreExactlyAsShippedWithoutFinalLineFeed) {
    const auto& builtIns = DocumentTemplate::builtInTemplates();
    ASSERT_EQ(builtIns.size(), std::size(expectedBuiltIns));
    for (std::size_t i = 0; i < builtIns.size(); ++i) {
        const BuiltIn& expected = expectedBuiltIns[i];
        const DocumentTemplate& actual = builtIns[i];
        // isBuiltIn is passed as true for every built-in.
        EXPECT_EQ(actual, DocumentTemplate(expected.id, expected.fileType, expected.displayName,
                                           expected.description, expected.symbolName, expected.boilerplate, true,
                                           expected.fileExtension))
            << expected.id;
        EXPECT_EQ(actual.boilerplate, expected.boilerplate) << expected.id; // shows the first differing byte
        EXPECT_FALSE(actual.boilerplate.ends_with('\n')) << expected.id;
        // Only the html and dtd boilerplates lack an XML declaration; every other one must start
        // with one.
        EXPECT_EQ(actual.boilerplate.starts_with("<?xml "), actual.id != "html" && actual.id != "dtd") << actual.id;
    }
    // The same address on a second call shows that the list is built once and not per call.
    EXPECT_EQ(&DocumentTemplate::builtInTemplates(), &builtIns); // built once
}

TEST(DocumentTemplate, EveryMarkupBoilerplateIsWellFormed) {
    for (const auto& builtIn : DocumentTemplate::builtInTemplates()) {
        // The dtd boilerplate holds declarations rather than a document, so it is skipped. The
        // html one is parsed, so it must be well-formed XML too.
        if (builtIn.fileType == FileType::dtd) continue;
        EXPECT_NO_THROW(XMLApiKit::XMLDOMParser::parse(builtIn.boilerplate)) << builtIn.id;
    }
}

TEST(DocumentTemplate, ACustomTemplateFillsWhatItIsNotGiven) {
    struct Case {
        std::optional<FileType> fileType;
        std::string extension;
        FileType expected;
    };
    // With no type given, the type comes from the extension, ignoring case, and falls back to xml
    // for an unknown or empty extension. A given type is kept even when the extension disagrees,
    // and the extension is stored as given.
    const Case cases[] = {
        {std::nullopt, "XSD", FileType::xsd},
        {std::nullopt, "dbk", FileType::docbook},
        {std::nullopt, "txt", FileType::xml},
        {std::nullopt, "", FileType::xml},
        {FileType::svg, "xml", FileType::svg}, // a given type wins
    };
    for (const auto& c : cases) {
        auto record =
            DocumentTemplate::custom({.fileType = c.fileType, .displayName = "Mine", .fileExtension = c.extension});
        EXPECT_EQ(record.fileType, c.expected) << c.extension;
        EXPECT_EQ(record.fileExtension, c.extension);
    }

    auto record =
        DocumentTemplate::custom({.displayName = "Invoice", .boilerplate = "<invoice/>", .fileExtension = "xml"});
    // A missing description becomes the display name followed by " Custom Template", and the
    // symbol defaults to doc.text.
    EXPECT_EQ(record.description, "Invoice Custom Template");
    EXPECT_EQ(record.symbolName, "doc.text");
    EXPECT_FALSE(record.isBuiltIn);
    // The id is a fresh UUID string in upper case.
    EXPECT_TRUE(std::regex_match(record.id, std::regex("[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}")));
    // Two records with the same name still get different ids.
    EXPECT_NE(record.id, DocumentTemplate::custom({.displayName = "Invoice"}).id);
    // An explicit empty description is kept; only an absent one is filled.
    EXPECT_EQ(DocumentTemplate::custom({.displayName = "Invoice", .description = ""}).description, "");

    // The full constructor derives a missing extension from the file type.
    DocumentTemplate docbook("id", FileType::docbook, "Book", "", "doc.text", "", false, std::nullopt);
    // docbook derives "docbook", not the "dbk" that it is recognised from.
    EXPECT_EQ(docbook.fileExtension, "docbook");
}

TEST(DocumentTemplate, RecordsWithOneIdDifferingInOneFieldAreUnequalAndHashApart) {
    DocumentTemplate base("same", FileType::xml, "Name", "Text", "doc.text", "<a/>", false, "xml");
    std::hash<DocumentTemplate> hash;
    // Seven copies, each with one field changed and the id kept, must each compare unequal and
    // hash differently, so neither equality nor the hash can rest on the id alone.
    auto variants = std::vector<DocumentTemplate>(7, base);
    variants[0].fileType = FileType::xsd;
    variants[1].displayName = "Other";
    variants[2].description = "Other";
    variants[3].symbolName = "globe";
    variants[4].boilerplate = "<b/>";
    variants[5].isBuiltIn = true;
    variants[6].fileExtension = "xsd";
    for (const auto& variant : variants) {
        EXPECT_NE(variant, base);
        EXPECT_NE(hash(variant), hash(base));
    }
    // A copy hashes the same as its original.
    EXPECT_EQ(hash(DocumentTemplate(base)), hash(base));
}

TEST(DocumentTemplate, EverySuggestedExtensionIsAKnownKind) {
    // fromFileExtension must give a type for each suggested extension, so none of them falls back
    // to the xml default.
    for (std::string_view extension : DocumentTemplate::commonFileExtensions())
        EXPECT_TRUE(FileType::fromFileExtension(extension)) << extension;
    // The default symbol is the first in the list.
    EXPECT_EQ(DocumentTemplate::availableSymbolNames().front(), DocumentTemplate::defaultSymbolName);
}
