/*
 * Exercises XSLTTransformer's static entry points end to end: transform returns raw bytes,
 * transformText insists on UTF-8, transformDocument takes a parsed tree, transformFiles takes
 * paths, and transformTrackingAccesses also reports the URLs a run refused to load. Most cases
 * wrap a template in the local stylesheet helper and compare the output exactly, while failures
 * are caught with processingError and checked for kind, description and captured messages.
 * TemporaryFolder, GrantedFolder and LoopbackListener give the tests readable and unreadable files
 * and a local http URL, so they can tell allowed reads from refused ones and confirm that nothing
 * was written or fetched. One test changes libxml2's global xmlIndentTreeOutput, so it saves the
 * value and puts it back.
 */
#include "BridgeTestSupport.h"

#include "XMLApiKit/XMLDOMParser.h"
#include "XMLApiKit/XSLTTransformer.h"

#include "Platform/FileIO.h"

#include <libxml/globals.h>

#include <gtest/gtest.h>

using namespace XMLApiKit;
using vimbo_test::GrantedFolder;
using vimbo_test::LoopbackListener;
using vimbo_test::TemporaryFolder;
using vimbo_test::processingError;

namespace {

// Wraps body in an XSLT 1.0 stylesheet with text output, declaring the EXSLT common namespace as
// an extension prefix. The extra argument is spliced into the opening tag, so it must be attribute
// text. An empty body still gives a well-formed stylesheet, which the failure table uses when only
// the document should be at fault.
std::string stylesheet(const std::string& body, const std::string& extra = "") {
    return R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:exsl="http://exslt.org/common" extension-element-prefixes="exsl" )" + extra + R"(>
  <xsl:output method="text"/>
  )" + body + "\n</xsl:stylesheet>";
}

// The error a tracked run throws, with what it recorded.
struct TrackedFailure {
    std::optional<XMLProcessingError> error;
    std::vector<std::string> failedAccesses;
};

// Runs a tracked transform that is expected to fail and unpacks the TransformTrackingError. The
// refused URLs come from failedAccesses(), and the wrapped exception is rethrown so an
// XMLProcessingError can be copied out. Any other underlying exception type propagates to the
// caller. If the run succeeds, the test is marked failed and an empty result comes back, with no
// error and no URLs.
TrackedFailure trackedFailure(const std::string& xml, const std::string& xslt, const std::optional<std::string>& base) {
    try {
        XSLTTransformer::transformTrackingAccesses(xml, xslt, {}, base);
    } catch (const TransformTrackingError& failure) {
        TrackedFailure result{std::nullopt, failure.failedAccesses()->urls()};
        try {
            std::rethrow_exception(failure.underlying());
        } catch (const XMLProcessingError& error) {
            result.error = error;
        }
        return result;
    }
    ADD_FAILURE() << "the run succeeded";
    return {};
}

} // namespace

// Parameters go in as string values, not XPath expressions. Quotes, an attempt to close the string
// and call concat, arithmetic, the empty string and multi-byte UTF-8 all come out unchanged, and n
// = "2*3" prints as text rather than 6.
TEST(XSLTTransformer, ParametersArriveAsStringValuesVerbatim) {
    const std::string xslt = stylesheet(R"(<xsl:param name="label"/><xsl:param name="n"/>
  <xsl:template match="/">[<xsl:value-of select="$label"/>|<xsl:value-of select="$n"/>]</xsl:template>)");
    struct Case { std::string label; };
    const Case cases[] = {{"it's \"quoted\""}, {"'), concat('injected"}, {"1 + 1"}, {""}, {"d\xC3\xA9j\xC3\xA0 \xE2\x82\xAC"}};
    for (const auto& c : cases) {
        EXPECT_EQ(XSLTTransformer::transform("<doc/>", xslt, {{"label", c.label}, {"n", "2*3"}}),
                  "[" + c.label + "|2*3]");
    }
    // With no parameters passed, both xsl:param elements lack a select, so each value is the empty
    // string and the output is "[|]".
    EXPECT_EQ(XSLTTransformer::transform("<doc/>", xslt), "[|]");
}

// The output method the stylesheet declares decides the serialization: text, indented XML without
// a declaration, or nothing at all.
TEST(XSLTTransformer, SerializesAsTheStylesheetAsksAndAnEmptyResultIsEmptyOutput) {
    const std::string xml = "<list><item>a</item><item>b</item></list>";
    EXPECT_EQ(XSLTTransformer::transform(xml, stylesheet(R"(<xsl:template match="/"><xsl:for-each select="//item"><xsl:value-of select="."/>,</xsl:for-each></xsl:template>)")),
              "a,b,");
    const std::string indented = R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" indent="yes" omit-xml-declaration="yes"/>
  <xsl:template match="/"><out><xsl:copy-of select="//item"/></out></xsl:template>
</xsl:stylesheet>)";
    // indent="yes" puts each copied item on its own line, indented by two spaces, and the
    // serialized document ends with a newline.
    EXPECT_EQ(XSLTTransformer::transform(xml, indented), "<out>\n  <item>a</item>\n  <item>b</item>\n</out>\n");
    // EXSLT is there: node-set turns a result tree fragment into nodes.
    EXPECT_EQ(XSLTTransformer::transform(xml, stylesheet(R"~(<xsl:variable name="v"><x>1</x><x>2</x></xsl:variable>
  <xsl:template match="/"><xsl:value-of select="count(exsl:node-set($v)/x)"/></xsl:template>)~")),
              "2");
    // A root template that produces nothing yields an empty string from both transform and
    // transformText, not an error.
    EXPECT_EQ(XSLTTransformer::transform(xml, stylesheet(R"(<xsl:template match="/"/>)")), "");
    EXPECT_EQ(XSLTTransformer::transformText(xml, stylesheet(R"(<xsl:template match="/"/>)")), "");
}

// Each failing input is paired with the error kind it must produce. Empty inputs are rejected as
// invalidInput, malformed XML on either side is xmlParseFailed, well-formed XML that is not a
// usable stylesheet is xsltParseFailed, and errors raised while running are
// xsltTransformationFailed.
TEST(XSLTTransformer, FailuresNameTheirCause) {
    struct Case {
        const char* name;
        std::string xml;
        std::string xslt;
        XMLProcessingError::Kind kind;
        const char* inMessages;
    };
    const Case cases[] = {
        {"empty document", "", "", XMLProcessingError::Kind::invalidInput, "XML input is empty."},
        {"empty stylesheet", "<a/>", "", XMLProcessingError::Kind::invalidInput, "XSLT input is empty."},
        {"broken document", "<a>", stylesheet(""), XMLProcessingError::Kind::xmlParseFailed, ""},
        {"broken stylesheet", "<a/>", "<xsl:stylesheet", XMLProcessingError::Kind::xmlParseFailed, ""},
        {"stylesheet that does not compile", "<a/>",
         stylesheet(R"(<xsl:template match="/"><xsl:value-of select="1 +"/></xsl:template>)"),
         XMLProcessingError::Kind::xsltParseFailed, "could not compile select expression '1 +'"},
        {"stylesheet with a misspelt top-level element", "<a/>", stylesheet("<xsl:templat match=\"/\"/>"),
         XMLProcessingError::Kind::xsltParseFailed, "templat"},
        {"not a stylesheet", "<a/>", "<a/>", XMLProcessingError::Kind::xsltParseFailed, ""},
        {"terminating message", "<a/>",
         stylesheet(R"(<xsl:template match="/"><xsl:message terminate="yes">stopped here</xsl:message></xsl:template>)"),
         XMLProcessingError::Kind::xsltTransformationFailed, "stopped here"},
        {"undefined variable", "<a/>", stylesheet(R"(<xsl:template match="/"><xsl:value-of select="$nope"/></xsl:template>)"),
         XMLProcessingError::Kind::xsltTransformationFailed, "nope"},
    };
    for (const auto& c : cases) {
        auto error = processingError([&] { XSLTTransformer::transform(c.xml, c.xslt); });
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->kind(), c.kind) << c.name << ": " << error->description();
        // find of an empty inMessages returns 0, so the cases with "" only check the kind.
        EXPECT_NE(error->description().find(c.inMessages), std::string::npos) << c.name << ": " << error->description();
        // Every failure must carry at least one captured message, and none of them may be empty.
        ASSERT_FALSE(error->messages().empty()) << c.name;
        for (const auto& message : error->messages()) EXPECT_FALSE(message.empty()) << c.name;
    }
    // Non-UTF-8 bytes are fine as bytes and refused as text.
    const std::string latin1 = R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text" encoding="ISO-8859-1"/><xsl:template match="/">caf&#233;</xsl:template></xsl:stylesheet>)";
    // The ISO-8859-1 output encoding turns character 233 into the single byte 0xE9. transform
    // returns that byte as it is, while transformText refuses it with invalidUTF8Output because a
    // lone 0xE9 is not valid UTF-8.
    EXPECT_EQ(XSLTTransformer::transform("<a/>", latin1), "caf\xE9");
    EXPECT_EQ(processingError([&] { XSLTTransformer::transformText("<a/>", latin1); }),
              XMLProcessingError::invalidUTF8Output());
}

TEST(XSLTTransformer, CapturedMessagesArePrefixedWithTheirLineAndCut) {
    const std::string twoLines = stylesheet(R"(<xsl:template match="/">
<xsl:message>first</xsl:message>
<xsl:message terminate="yes">second</xsl:message></xsl:template>)");
    auto error = processingError([&] { XSLTTransformer::transform("<a/>", twoLines); });
    ASSERT_TRUE(error);
    // Each xsl:message becomes one entry of messages() in emission order, so the non-terminating
    // "first" leads.
    EXPECT_EQ(error->messages().front(), "first");
    EXPECT_NE(std::find(error->messages().begin(), error->messages().end(), "second"), error->messages().end());

    // Library errors get their place written before their text.
    TemporaryFolder folder;
    GrantedFolder granted(folder.path());
    folder.write("broken.xml", "<b>\n<unclosed>\n</b>");
    auto parse = processingError([&] {
        XSLTTransformer::transform("<a/>", stylesheet(R"~(<xsl:template match="/"><xsl:value-of select="document('broken.xml')"/>
<xsl:message terminate="yes">gave up</xsl:message></xsl:template>)~"), {}, folder.url("main.xsl"));
    });
    ASSERT_TRUE(parse);
    const auto& lines = parse->messages();
    // The failed document() load does not stop the run; the terminating message ends it. The parse
    // error therefore comes first, prefixed with the file's URL, its line number and ": ", and
    // "gave up" comes last.
    EXPECT_TRUE(lines.front().starts_with(folder.url("broken.xml") + ":3: ")) << parse->description();
    EXPECT_NE(lines.front().find("Opening and ending tag mismatch"), std::string::npos) << parse->description();
    EXPECT_EQ(lines.back(), "gave up");

    // Far more output than the capture holds is cut, never overflowing.
    const std::string chatty = stylesheet(R"(<xsl:template match="/"><xsl:for-each select="(//node() | //@* | //namespace::*)[position() &lt; 2]">
<xsl:call-template name="say"><xsl:with-param name="n" select="3000"/></xsl:call-template></xsl:for-each>
<xsl:message terminate="yes">end</xsl:message></xsl:template>
<xsl:template name="say"><xsl:param name="n"/><xsl:if test="$n &gt; 0"><xsl:message>0123456789</xsl:message>
<xsl:call-template name="say"><xsl:with-param name="n" select="$n - 1"/></xsl:call-template></xsl:if></xsl:template>)");
    // The for-each selects only the first node, which calls say recursively 3000 times and emits
    // 3000 ten-character messages, roughly 33000 bytes with separators. Counting one separator
    // byte per message, the captured total must stay at or below 16384 bytes yet reach 16000, so
    // the capture is cut at its limit rather than dropped.
    auto flood = processingError([&] { XSLTTransformer::transform("<a/>", chatty); });
    ASSERT_TRUE(flood);
    std::size_t bytes = 0;
    for (const auto& message : flood->messages()) bytes += message.size() + 1;
    EXPECT_LE(bytes, 16383u + 1);
    EXPECT_GE(bytes, 16000u);
}

// Each way a stylesheet could write a file must fail the run as xsltTransformationFailed, even
// inside a granted folder. The three cases are exsl:document to an existing folder, exsl:document
// to a new subfolder, and XSLT 1.1's xsl:document.
TEST(XSLTTransformer, StylesheetsCannotWriteFiles) {
    TemporaryFolder folder;
    GrantedFolder granted(folder.path());
    const auto target = folder.path() / "written.txt";
    struct Case { const char* name; std::string xslt; };
    const Case cases[] = {
        {"exsl:document", stylesheet(R"(<xsl:template match="/"><exsl:document href=")" + target.string() +
                                     R"(" method="text">leaked</exsl:document>done</xsl:template>)")},
        {"exsl:document into a new folder",
         stylesheet(R"(<xsl:template match="/"><exsl:document href=")" + (folder.path() / "new" / "x.txt").string() +
                    R"(" method="text">leaked</exsl:document>done</xsl:template>)")},
        {"xsl:document", R"(<xsl:stylesheet version="1.1" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:template match="/"><xsl:document href=")" + target.string() + R"(" method="text">leaked</xsl:document>done</xsl:template>
</xsl:stylesheet>)"},
    };
    for (const auto& c : cases) {
        auto error = processingError([&] { XSLTTransformer::transform("<a/>", c.xslt); });
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->kind(), XMLProcessingError::Kind::xsltTransformationFailed) << c.name;
        // Both paths are checked after every case, so a file or folder left behind by an earlier
        // case would also be caught.
        EXPECT_FALSE(std::filesystem::exists(target)) << c.name;
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "new")) << c.name;
    }
}

TEST(XSLTTransformer, TrackedRunsRecordWhatTheyCouldNotLoadAndNeverFetchRemotely) {
    // The listener supplies local http URLs and records whether anything connected. The secrets
    // folder is never granted, so its file URLs lie outside what a run may read.
    LoopbackListener listener;
    TemporaryFolder folder, secrets;
    GrantedFolder granted(folder.path());
    secrets.write("secret.xml", "<s>TOPSECRET-4711</s>");

    // An http import: refused and recorded, also though compiling then fails.
    const std::string importing = R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href=")" + listener.url("base.xsl") + R"("/>
</xsl:stylesheet>)";
    auto failure = trackedFailure("<a/>", importing, folder.url("main.xsl"));
    ASSERT_TRUE(failure.error);
    EXPECT_EQ(failure.error->kind(), XMLProcessingError::Kind::xsltParseFailed);
    // Exactly one URL, the import's href, is recorded.
    EXPECT_EQ(failure.failedAccesses, std::vector<std::string>{listener.url("base.xsl")});

    // document() of a remote URL and of a file outside the grant: nothing comes back.
    const std::string reading = stylesheet(R"(<xsl:template match="/">[<xsl:value-of select="document(')" +
                                           secrets.url("secret.xml") + "')\"/>]</xsl:template>");
    // document() on a file outside the grant does not fail the run. It yields an empty node-set,
    // the brackets enclose nothing, and the URL appears in the successful result's failedAccesses.
    auto tracked = XSLTTransformer::transformTrackingAccesses("<a/>", reading, {}, folder.url("main.xsl"));
    EXPECT_EQ(tracked.output, "[]");
    EXPECT_EQ(tracked.failedAccesses->urls(), std::vector<std::string>{secrets.url("secret.xml")});

    const std::string remote = stylesheet(R"(<xsl:template match="/">[<xsl:value-of select="document(')" +
                                          listener.url("data.xml") + "')\"/>]</xsl:template>");
    // A remote document() makes the run fail instead, but the URL is still recorded, and
    // hadConnection shows that no request reached the listener.
    auto remoteFailure = trackedFailure("<a/>", remote, folder.url("main.xsl"));
    EXPECT_EQ(remoteFailure.failedAccesses, std::vector<std::string>{listener.url("data.xml")});
    EXPECT_FALSE(listener.hadConnection());

    // A relative import inside the granted folder is read.
    folder.write("base.xsl", stylesheet(R"(<xsl:template match="/">from base</xsl:template>)"));
    // The relative href resolves against the base URL main.xsl, which lies in the granted folder.
    // A successful load records no failed access.
    auto imported = XSLTTransformer::transformTrackingAccesses(
        "<a/>", R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="base.xsl"/></xsl:stylesheet>)", {}, folder.url("main.xsl"));
    EXPECT_EQ(imported.output, "from base");
    EXPECT_TRUE(imported.failedAccesses->urls().empty());
    // transformFiles gets what folder.write returns for each file, and the stylesheet's own
    // location serves as the base for its relative import.
    EXPECT_EQ(XSLTTransformer::transformFiles(folder.write("doc.xml", "<a/>"), folder.write("main.xsl", R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="base.xsl"/></xsl:stylesheet>)")), "from base");
}

// Zeroes libxml2's global xmlIndentTreeOutput and checks that neither a successful run nor a
// failing one leaves it changed. The value found on entry is restored at the end so later tests
// see it unchanged.
TEST(XSLTTransformer, LibraryStateIsRestoredAfterEachCall) {
    int indentBefore = xmlIndentTreeOutput;
    xmlIndentTreeOutput = 0;
    XSLTTransformer::transform("<a/>", stylesheet(R"(<xsl:template match="/">x</xsl:template>)"));
    EXPECT_EQ(xmlIndentTreeOutput, 0);
    processingError([] { XSLTTransformer::transform("<a/>", "<a/>"); });
    EXPECT_EQ(xmlIndentTreeOutput, 0);
    xmlIndentTreeOutput = indentBefore;
}

TEST(XSLTTransformer, TransformsTreesAsTheirCompactText) {
    auto document = XMLDOMParser::parse("<list b=\"2\" a=\"1\">\n  <item>x</item>\n</list>");
    const std::string copy = R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" omit-xml-declaration="yes"/>
  <xsl:template match="/"><xsl:copy-of select="."/></xsl:template>
</xsl:stylesheet>)";
    // The tree is serialized before the transform. The result lists attribute a before b although
    // the source had b first, and the whitespace text node between the elements survives.
    EXPECT_EQ(XSLTTransformer::transformDocument(document, copy), "<list a=\"1\" b=\"2\">\n  <item>x</item>\n</list>\n");
}

TEST(XSLTTransformer, TextIsReadAsUTF8WhateverItsDeclarationNames) {
    const std::string xslt = stylesheet(R"x(<xsl:template match="/"><xsl:value-of select="string-length(c)"/>:<xsl:value-of select="c"/></xsl:template>)x");
    const std::string document = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><c>\xC3\xA9</c>";
    // Although the declaration names ISO-8859-1, the two bytes inside c are read as one UTF-8
    // character: string-length gives 1, and the bytes come back unchanged.
    EXPECT_EQ(XSLTTransformer::transformText(document, xslt), "1:\xC3\xA9");
}
