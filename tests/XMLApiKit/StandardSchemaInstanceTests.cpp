// Our own schemas for XSLT 2.0 and CML core against real documents: what they accept,
// and the mistakes they catch.
#include "XMLApiKit/XSDValidator.h"

#include "Platform/FileIO.h"
#include "Platform/FileURL.h"
#include "Platform/ResourceLocator.h"

#include <gtest/gtest.h>

#include <string>

using XMLApiKit::XSDValidator;

namespace {

// Both folders are computed once at static initialisation. VIMBO_TEST_DATA must be defined by the
// build as a path. The schemas come from the resource locator's folder, not from the test data.
const std::filesystem::path schemas = Platform::ResourceLocator::resourceFolder() / "Schemas";
const std::filesystem::path data = std::filesystem::path(VIMBO_TEST_DATA) / "StandardSchemas";

std::string listed(const std::vector<XMLApiKit::XSDValidationError>& errors) {
    std::string all;
    for (const auto& error : errors) all += "line " + std::to_string(error.line.value_or(0)) + ": " + error.message + "\n";
    return all;
}

// One wrong fragment and a piece of text that the first error's message must contain.
struct Mistake {
    std::string content;  // put inside the root element
    std::string expected; // a piece of the first error's message
};

// Each mistake, alone inside a root that is valid without it, is reported.
void expectEachCaught(const std::string& schemaName, const std::string& start, const std::string& end,
                      const std::vector<Mistake>& mistakes) {
    // The schema text and its file URL are read once and reused for every mistake. The instance
    // has no URL of its own, which is why std::nullopt is passed.
    const auto schema = schemas / schemaName;
    const std::string schemaText = Platform::readFile(schema);
    const std::string schemaURL = Platform::fileURL(schema);
    // The bare root must validate first; otherwise an error caused by the wrapper could pass for
    // one caused by a mistake.
    EXPECT_EQ(listed(XSDValidator::validationErrors(start + end, schemaText, std::nullopt, schemaURL)), "");
    for (const auto& mistake : mistakes) {
        // Labels any failure below with the fragment under test.
        SCOPED_TRACE(mistake.content);
        auto errors = XSDValidator::validationErrors(start + mistake.content + end, schemaText, std::nullopt, schemaURL);
        // A fatal assertion here returns from this helper only, which skips the remaining
        // mistakes. It also keeps front() off an empty vector.
        ASSERT_FALSE(errors.empty());
        // Only the first error is checked, and only by substring, so later follow-on errors do not
        // matter.
        EXPECT_NE(errors.front().message.find(mistake.expected), std::string::npos) << errors.front().message;
    }
}

} // namespace

// Validates a stylesheet from the test data against the XSLT 2.0 schema, given both as file paths.
TEST(StandardSchemaInstances, AnXSLT20StylesheetUsingItsNewInstructionsIsValid) {
    // Functions, grouping, regular expressions, several result documents, sequences,
    // tunnel parameters, character maps and literal result elements in and out of a
    // namespace.
    EXPECT_EQ(listed(XSDValidator::validationErrorsOfFiles(data / "catalog-report.xsl", schemas / "schema-for-xslt20.xsd")),
              "");
}

TEST(StandardSchemaInstances, TheDocBookStylesheetsForHTMLAreValidXSLT) {
    // Real XSLT 1.0 stylesheets, in the same namespace: extension elements, keys,
    // modes and named templates in large numbers.
    const std::filesystem::path folder = "/usr/share/xml/docbook/stylesheet/docbook-xsl/html";
    // Stops the test with a hint when the system stylesheets are not installed, so it does not
    // pass with nothing checked.
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << "docbook-xsl (scripts/install-deps.sh) brings it";
    const std::string schemaText = Platform::readFile(schemas / "schema-for-xslt20.xsd");
    // Counts only the files that are actually validated.
    int checked = 0;
    // The iteration is not recursive and its order is unspecified; each file is checked on its
    // own.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // The old chunker writes with xsl:document href, a draft of XSLT 1.1 that XSLT
        // 2.0 did not take over.
        if (entry.path().extension() != ".xsl" || entry.path().filename() == "oldchunker.xsl") continue;
        ++checked;
        // Both the stylesheet's and the schema's file URLs are passed. Streaming the path into the
        // failure names the file that failed.
        EXPECT_EQ(listed(XSDValidator::validationErrors(Platform::readFile(entry.path()), schemaText,
                                                        Platform::fileURL(entry.path()),
                                                        Platform::fileURL(schemas / "schema-for-xslt20.xsd"))),
                  "")
            << entry.path();
    }
    // Guards against a folder that exists but holds few stylesheets, where the loop alone would
    // pass with little checked.
    EXPECT_GT(checked, 40);
}

TEST(StandardSchemaInstances, StylesheetMistakesAreCaught) {
    // The wrapper binds the my prefix so that xsl:function can take a qualified name. The mistakes
    // cover misspelt elements and attributes, missing required attributes, children out of their
    // allowed order, a value outside an enumeration, and an unqualified top-level element.
    expectEachCaught("schema-for-xslt20.xsd",
                     "<xsl:stylesheet version='2.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'"
                     " xmlns:my='urn:my'>",
                     "</xsl:stylesheet>",
                     {
                         {"<xsl:template match='/'><xsl:fro-each select='*'/></xsl:template>", "fro-each"},
                         {"<xsl:template match='/'><xsl:value-of selct='.'/></xsl:template>", "selct"},
                         {"<xsl:template match='/'><xsl:for-each/></xsl:template>", "'select' is required"},
                         {"<xsl:template match='/'><xsl:template name='inner'/></xsl:template>", "template"},
                         {"<xsl:template match='/'><b/><xsl:param name='late'/></xsl:template>", "param"},
                         {"<xsl:template match='/'><xsl:for-each select='*'><b/><xsl:sort/></xsl:for-each>"
                          "</xsl:template>",
                          "sort"},
                         {"<xsl:template match='/'><xsl:choose><xsl:otherwise/><xsl:when test='1'/></xsl:choose>"
                          "</xsl:template>",
                          "when"},
                         {"<xsl:output indent='maybe'/>", "maybe"},
                         {"<xsl:template match='/'/><xsl:import href='late.xsl'/>", "import"},
                         {"<data/>", "data"}, // top-level elements need a namespace
                         {"<xsl:function name='my:f'><xsl:sequence/></xsl:function>", "'select' is required"},
                         {"<xsl:template match='/'><xsl:analyze-string select='.'><xsl:non-matching-substring/>"
                          "<xsl:matching-substring/></xsl:analyze-string></xsl:template>",
                          "'regex' is required"},
                     });
}

TEST(StandardSchemaInstances, ACMLDocumentIsValid) {
    // The sample document in the test data must validate against the CML core schema with no
    // errors at all.
    EXPECT_EQ(listed(XSDValidator::validationErrorsOfFiles(data / "ethanol.cml", schemas / "cmlCore.xsd")), "");
}

TEST(StandardSchemaInstances, CMLMistakesAreCaught) {
    // The default namespace puts every element of a mistake in the CML core namespace, so the
    // errors come from content rather than from an unknown namespace. The mistakes are: a bad
    // element type, wrong value kinds, a list of the wrong length, an order outside its values, an
    // element in the wrong parent, a misspelt element and a missing required attribute.
    expectEachCaught("cmlCore.xsd", "<cml xmlns='http://www.xml-cml.org/schema/cml2/core'>", "</cml>",
                     {
                         {"<molecule><atomArray><atom id='a1' elementType='Xx'/></atomArray></molecule>", "Xx"},
                         {"<molecule><atomArray><atom id='a1' x2='left'/></atomArray></molecule>", "left"},
                         {"<molecule><bondArray><bond atomRefs2='a1'/></bondArray></molecule>", "length"},
                         {"<molecule><bondArray><bond atomRefs2='a1 a2' order='7'/></bondArray></molecule>", "'7'"},
                         {"<molecule><atomArray><bond atomRefs2='a1 a2'/></atomArray></molecule>", "bond"},
                         {"<molecule><atomArray elementType='C Q'/></molecule>", "Q"},
                         {"<molecul/>", "molecul"},
                         {"<molecule><formula concise='C two'/></molecule>", "concise"},
                         {"<crystal><cellParameter>1 2 3</cellParameter></crystal>", "'type' is required"},
                     });
}
