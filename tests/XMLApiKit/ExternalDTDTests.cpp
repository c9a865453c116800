// Documents whose document type names an external DTD: the DTD is loaded (a public
// identifier through the system's XML catalog, everything through the sandbox), its
// entities and default attributes apply, and a DTD that cannot be read is reported.

#include "BridgeTestSupport.h"

#include "XMLApiKit/ResourceLoaderScope.h"
#include "XMLApiKit/XSDValidator.h"
#include "XMLApiKit/XSLTTransformer.h"

#include <gtest/gtest.h>

using namespace XMLApiKit;
using vimbo_test::GrantedFolder;
using vimbo_test::TemporaryFolder;

namespace {

// DocBook 4.5 as a writer starts it: the public identifier, and the DTD's address on
// the web, which is never fetched.
const std::string docbook = R"(<?xml version="1.0"?>
<!DOCTYPE article PUBLIC "-//OASIS//DTD DocBook XML V4.5//EN" "http://www.oasis-open.org/docbook/xml/4.5/docbookx.dtd">
<article><title>T</title><para>A &mdash; B &copy; C</para><literallayout>x</literallayout></article>)";

// The paragraph, then the attributes the layout element has.
const std::string paragraphAndDefaults = R"~(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text" encoding="UTF-8"/>
  <xsl:template match="/"><xsl:value-of select="//para"/>|<xsl:for-each select="//literallayout/@*"><xsl:value-of select="name()"/>=<xsl:value-of select="."/>;</xsl:for-each></xsl:template>
</xsl:stylesheet>)~";

} // namespace

TEST(ExternalDTD, DocBookEntitiesAndDefaultsComeOutOfATransformationAsTheCommandLineToolGivesThem) {
    auto tracked = XSLTTransformer::transformTrackingAccesses(docbook, paragraphAndDefaults, {}, std::nullopt);
    // What the command-line processor prints for the same pair, with the network off.
    EXPECT_EQ(tracked.output, "A \xE2\x80\x94 B \xC2\xA9 C|format=linespecific;class=normal;");
    EXPECT_TRUE(tracked.failedAccesses->urls().empty());
}

TEST(ExternalDTD, ValidationSeesTheDTDsEntitiesAndDefaultAttributes) {
    TemporaryFolder folder;
    GrantedFolder granted(folder.path());
    folder.write("note.dtd", R"(<!ENTITY who "Ada"><!ELEMENT note (#PCDATA)><!ATTLIST note kind CDATA "memo">)");
    const std::string schema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="note"><xs:complexType><xs:simpleContent><xs:extension base="xs:string">
    <xs:attribute name="kind" use="required"><xs:simpleType><xs:restriction base="xs:string">
      <xs:enumeration value="memo"/></xs:restriction></xs:simpleType></xs:attribute>
  </xs:extension></xs:simpleContent></xs:complexType></xs:element>
</xs:schema>)";
    const std::string document = "<!DOCTYPE note SYSTEM \"note.dtd\">\n<note>For &who;</note>";
    ResourceLoaderScope scope({}, ResourceLoaderScope::Recording::on);
    EXPECT_TRUE(XSDValidator::validationErrors(document, schema, folder.url("note.xml")).empty());
    EXPECT_TRUE(scope.failedAccesses()->urls().empty());
}

TEST(ExternalDTD, ADTDThatCannotBeReadIsRecorded) {
    TemporaryFolder documents, elsewhere;
    GrantedFolder granted(documents.path());
    elsewhere.write("secret.dtd", "<!ENTITY who \"Ada\">");
    struct Case {
        const char* name;
        std::string doctype;
        std::string recorded;
    };
    const Case cases[] = {
        {"missing", "<!DOCTYPE note SYSTEM \"missing.dtd\">", documents.url("missing.dtd")},
        {"outside the sandbox", "<!DOCTYPE note SYSTEM \"" + elsewhere.url("secret.dtd") + "\">",
         elsewhere.url("secret.dtd")},
        {"remote, unknown to the catalog", "<!DOCTYPE note PUBLIC \"-//Nobody//DTD Note//EN\" \"http://example.org/note.dtd\">",
         "http://example.org/note.dtd"},
    };
    const std::string copy = R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
      <xsl:output method="text"/><xsl:template match="/"><xsl:value-of select="."/></xsl:template></xsl:stylesheet>)";
    for (const auto& c : cases) {
        const std::string document = c.doctype + "\n<note>For &who;</note>";
        std::vector<std::string> recorded;
        try {
            recorded = XSLTTransformer::transformTrackingAccesses(document, copy, {}, documents.url("style.xsl"))
                           .failedAccesses->urls();
        } catch (const TransformTrackingError& failure) {
            recorded = failure.failedAccesses()->urls();
        }
        // The document is read without a location of its own, so a relative system
        // identifier names no file the run could know; the validator, which knows
        // the document's place, names it.
        EXPECT_EQ(recorded.size(), 1u) << c.name;
        if (std::string(c.name) != "missing") {
            EXPECT_EQ(recorded, std::vector<std::string>{c.recorded}) << c.name;
        }

        ResourceLoaderScope scope({}, ResourceLoaderScope::Recording::on);
        try {
            XSDValidator::validationErrors(document, vimbo_test::countSchema, documents.url("note.xml"));
        } catch (const XMLProcessingError&) {
        }
        EXPECT_EQ(scope.failedAccesses()->urls(), std::vector<std::string>{c.recorded}) << c.name;
    }
}
