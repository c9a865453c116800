/*
 * Tests the built-in XSLT 1.0 processor in three groups: the static choice of content type from a
 * stylesheet's output method or from the result, the static turning of XMLProcessingError values
 * into findings with a source and line, and whole runs through the fixture. Runs are asynchronous;
 * the fixture's transform hands the processor's completion to await and returns the outcome it
 * delivers, while other tests drive the main queue themselves with runUntil. Later tests cover
 * timeouts, cancellation, parameter-name checks, failed file loads and reading a DTD from a folder
 * the sandbox has been opened to.
 */
#include "TransformEngine/BuiltInXSLTProcessor.h"

#include "TransformTestSupport.h"

#include "XMLApiKit/XMLDOMParser.h"

#include "Platform/FileURL.h"
#include "Platform/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using namespace TransformEngine;
using XMLApiKit::XMLProcessingError;
using ContentType = TransformOutput::ContentType;
using Source = TransformDiagnostic::Source;

namespace {

// Wraps `body` in an XSLT 1.0 stylesheet element, with `output` placed before it, so
// stylesheet("<t/>", "<o/>") gives the opening element, then "<o/>", then "<t/>", then the closing
// tag.
std::string stylesheet(const std::string& body, const std::string& output = "") {
    return R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">)" + output + body +
           "</xsl:stylesheet>";
}

// The fixture's transform always passes an empty second argument, so its runs cannot be cancelled;
// the cancellation test calls the processor directly instead.
class BuiltInXSLTProcessorTest : public vimbo_test::MainQueueTest {
protected:
    Outcome<TransformOutput> transform(TransformInput input) {
        return await<TransformOutput>([&](auto completion) { processor.transform(std::move(input), {}, completion); });
    }

    BuiltInXSLTProcessor processor;
};

// The display names set here are the ones the diagnostics tests expect back as sourceDisplayName
// for XML and XSLT findings.
TransformInput named(std::string xml, std::string xslt) {
    return TransformInput{.xmlContent = std::move(xml),
                          .xsltContent = std::move(xslt),
                          .xmlDisplayName = "doc.xml",
                          .xsltDisplayName = "style.xsl"};
}

} // namespace

// An explicit method decides, in any letter case, with xhtml counting as html and an empty method
// as xml, even when the result is plainly HTML. Without a method, only the result decides: a
// leading HTML doctype or html element, after white space, gives html; anything else, including
// empty output, gives xml.
TEST(BuiltInXSLTProcessorContentTypeTest, FollowsTheOutputMethodThenTheResult) {
    const std::string html = "<html><body/></html>";
    struct Case {
        std::string stylesheet;
        std::string output;
        ContentType type;
    };
    // Pushing the method attribute past a limit of about 2000 characters hides it, so the result
    // decides instead and the HTML result gives html.
    const std::string padding(2000, ' ');
    const std::vector<Case> cases = {
        {R"(<xsl:output method="HTML"/>)", "<a/>", ContentType::html},
        {R"(<xsl:output method='xhtml'/>)", "<a/>", ContentType::html},
        {R"(<xsl:output method="text"/>)", "<a/>", ContentType::text},
        {R"(<xsl:output method="xml"/>)", html, ContentType::xml},
        {R"(<xsl:output method=""/>)", html, ContentType::xml},
        {"<xsl:output/>", "\n\n  <!DOCTYPE HTML>\n<html/>", ContentType::html},
        {"<xsl:output/>", "  <HTML lang=\"en\"/>", ContentType::html},
        {"<xsl:output/>", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", ContentType::xml},
        {"<xsl:output/>", "", ContentType::xml},
        {padding + R"(<xsl:output method="text"/>)", html, ContentType::html},
        {std::string(1990, ' ') + R"(method="text"/>)", html, ContentType::html}, // closing quote past the limit
    };
    // The failure message shows only the first 60 characters of the stylesheet, which would
    // otherwise be mostly padding.
    for (const auto& [xslt, output, type] : cases)
        EXPECT_EQ(BuiltInXSLTProcessor::outputContentType(output, xslt), type) << xslt.substr(0, 60) << " / " << output;

    // The limit counts characters, not bytes.
    std::string wide;
    // Each appended sequence is two bytes but one character, as the trailing comment states.
    for (int i = 0; i < 1980; ++i) wide += "\xC3\xA9"; // 1980 characters, 3960 bytes
    // Counted in characters the closing quote sits at 1992, inside the limit; counted in bytes it
    // would sit at 3972, past it, so text here shows characters are counted, while the 1990-space
    // case above puts it at 2002, past the limit.
    EXPECT_EQ(BuiltInXSLTProcessor::outputContentType("<a/>", wide + R"(method="text")"), ContentType::text);
}

TEST(BuiltInXSLTProcessorDiagnosticsTest, GroupsCompileErrorsIntoFindingsOfTheStylesheet) {
    auto input = named("<a/>", "<xsl:stylesheet/>");
    auto diagnostics = BuiltInXSLTProcessor::makeDiagnostics(
        XMLProcessingError::xsltParseFailed({"line 7: XPath error : Invalid expression",
                                             "compilation error: element value-of", "line 9: another"}),
        input);
    ASSERT_EQ(diagnostics.size(), 2u);
    EXPECT_EQ(diagnostics[0].message, "line 7: XPath error : Invalid expression\ncompilation error: element value-of");
    EXPECT_EQ(diagnostics[0].line, 7);
    // Compile messages carry only a line, so no column is read.
    EXPECT_EQ(diagnostics[0].column, std::nullopt);
    EXPECT_EQ(diagnostics[0].source, Source::xslt);
    EXPECT_EQ(diagnostics[0].sourceDisplayName, "style.xsl");
    EXPECT_EQ(diagnostics[0].severity, TransformDiagnostic::Severity::error);
    EXPECT_EQ(diagnostics[1].line, 9);
    EXPECT_EQ(diagnostics[1].source, Source::xslt);
}

// Each case is one run-time message line and the location expected from it; a file name ending in
// .xsl or .xslt points at the stylesheet, white space around the number is allowed, and a bare
// "line N:" gives the number with no known source.
TEST(BuiltInXSLTProcessorDiagnosticsTest, ReadsTheLocationOfRunTimeErrors) {
    struct Case {
        std::string line;
        std::optional<std::int64_t> number;
        Source source;
        std::optional<std::string> displayName;
    };
    const std::vector<Case> cases = {
        {"data.xml:3: error", 3, Source::xml, "doc.xml"},
        {"style.xsl:12: error", 12, Source::xslt, "style.xsl"},
        {"style.xslt: 4 :x", 4, Source::xslt, "style.xsl"},
        {"runtime error: something", std::nullopt, Source::unknown, std::nullopt},
        {"line  +5 : bad", 5, Source::unknown, std::nullopt},
        {"line x: 6: y", 6, Source::xml, "doc.xml"}, // no integer after "line": "line x" is the file
        {"file:///tmp/s.xsl:8: error", std::nullopt, Source::unknown, std::nullopt},
        {"a.xml:99999999999999999999: big", std::nullopt, Source::unknown, std::nullopt},
        {"Line 5: capitalised", std::nullopt, Source::unknown, std::nullopt},
    };
    for (const auto& [line, number, source, displayName] : cases) {
        auto diagnostics = BuiltInXSLTProcessor::makeDiagnostics(XMLProcessingError::xsltTransformationFailed({line}),
                                                                 named("<a/>", "<s/>"));
        ASSERT_EQ(diagnostics.size(), 1u) << line;
        EXPECT_EQ(diagnostics[0].line, number) << line;
        EXPECT_EQ(diagnostics[0].source, source) << line;
        EXPECT_EQ(diagnostics[0].sourceDisplayName, displayName) << line;
    }
}

TEST(BuiltInXSLTProcessorDiagnosticsTest, InfersTheLineFromAQuotedExpressionOrPattern) {
    const std::string xslt = "<s>\n<a select=\"foo(\"/>\n<t match=\"b/c\"/>\n</s>";
    struct Case {
        std::vector<std::string> lines;
        std::optional<std::int64_t> line;
    };
    const std::vector<Case> cases = {
        {{"XPath error: expression 'foo('"}, 2},
        {{"runtime error", "xsl:template: could not compile match 'b/c'"}, 3},
        {{"expression 'nowhere('"}, std::nullopt},
        {{"expression ''"}, std::nullopt},
        {{"expression 'unclosed"}, std::nullopt},
    };
    for (const auto& [lines, line] : cases) {
        auto diagnostics =
            BuiltInXSLTProcessor::makeDiagnostics(XMLProcessingError::xsltTransformationFailed(lines), named("", xslt));
        ASSERT_EQ(diagnostics.size(), 1u) << lines.front();
        EXPECT_EQ(diagnostics[0].line, line) << lines.front();
    }
}

// Errors that carry no message lines get a fixed description; parse messages are joined with " |
// "; none of these has a source or line.
TEST(BuiltInXSLTProcessorDiagnosticsTest, DescribesTheCasesWithoutMessages) {
    struct Case {
        XMLProcessingError error;
        std::string message;
    };
    const std::vector<Case> cases = {
        {XMLProcessingError::xsltSerializationFailed(-2), "Serialization failed with code -2"},
        {XMLProcessingError::invalidUTF8Output(), "Output is not valid UTF-8"},
        {XMLProcessingError::invalidInput("XML input is empty."), "Invalid input: XML input is empty."},
        {XMLProcessingError::xmlParseFailed({"a", "b"}), "XML parse failed: a | b"},
    };
    for (const auto& [error, message] : cases) {
        auto diagnostics = BuiltInXSLTProcessor::makeDiagnostics(error, named("", ""));
        ASSERT_EQ(vimbo_test::messagesOf(diagnostics), std::vector<std::string>{message});
        EXPECT_EQ(diagnostics[0].source, Source::unknown);
        EXPECT_EQ(diagnostics[0].line, std::nullopt);
    }
}

// The parameter value holds both quote kinds yet arrives as plain text, and the escaped ampersand
// stays escaped in the HTML serialization.
TEST_F(BuiltInXSLTProcessorTest, TransformsWithParametersAndTellsTheContentType) {
    auto xslt = stylesheet(R"(<xsl:param name="title"/><xsl:template match="/">)"
                           R"(<html><body><h1><xsl:value-of select="$title"/></h1><xsl:value-of select="/a"/></body></html>)"
                           R"(</xsl:template>)",
                           R"(<xsl:output method="html"/>)");
    auto outcome = transform(TransformInput{.xmlContent = "<a>x &amp; y</a>",
                                            .xsltContent = xslt,
                                            .parameters = {{"title", "It's \"quoted\""}}});
    const TransformOutput& output = outcome.value();
    EXPECT_EQ(output.contentType, ContentType::html);
    EXPECT_NE(output.content.find("<h1>It's \"quoted\"</h1>"), std::string::npos) << output.content;
    EXPECT_NE(output.content.find("x &amp; y"), std::string::npos) << output.content;
    EXPECT_TRUE(output.diagnostics.empty());
    EXPECT_TRUE(output.failedAccesses.empty());
}

// The stylesheet is written to disk only so that its file URL gives document() a base; each
// unloadable file is reported as a file URL beside it, in the order the run asked for them.
TEST_F(BuiltInXSLTProcessorTest, ReportsTheFilesTheRunCouldNotLoadInOrder) {
    vimbo_test::ScratchFolder folder;
    auto xslt = stylesheet(R"~(<xsl:template match="/"><r><xsl:value-of select="count(document('missing-1.xml'))"/>)~"
                           R"~(<xsl:value-of select="count(document('missing-2.xml'))"/></r></xsl:template>)~");
    auto stylesheetFile = folder.write("style.xsl", xslt);
    auto outcome = transform(TransformInput{.xmlContent = "<a/>", .xsltContent = xslt, .xsltFileURL = stylesheetFile});
    ASSERT_TRUE(outcome.hasValue());
    EXPECT_EQ(outcome.value().failedAccesses, (std::vector<std::string>{Platform::fileURL(folder / "missing-1.xml"),
                                                                        Platform::fileURL(folder / "missing-2.xml")}));
}

// Empty XML or XSLT input fails before any processing, as a TransformError of kind transformFailed
// whose description prefixes its single finding with "Transform failed: ".
TEST_F(BuiltInXSLTProcessorTest, ReportsFailuresAsFindings) {
    struct Case {
        std::string xml;
        std::string xslt;
        std::string firstMessage;
    };
    const std::vector<Case> cases = {
        {"", stylesheet(""), "Invalid input: XML input is empty."},
        {"<a/>", "", "Invalid input: XSLT input is empty."},
    };
    for (const auto& [xml, xslt, firstMessage] : cases) {
        auto error = vimbo_test::errorOf<TransformError>(transform(named(xml, xslt)));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), TransformError::Kind::transformFailed);
        ASSERT_EQ(vimbo_test::messagesOf(error->diagnostics()), std::vector<std::string>{firstMessage});
        EXPECT_EQ(error->diagnostics()[0].source, Source::unknown);
        EXPECT_EQ(error->description(), "Transform failed: " + firstMessage);
    }

    auto broken = vimbo_test::errorOf<TransformError>(
        transform(named("<a/>", stylesheet("\n\n<xsl:template match=\"/\"><xsl:value-of select=\"1 +\"/></xsl:template>"))));
    ASSERT_TRUE(broken);
    ASSERT_FALSE(broken->diagnostics().empty());
    EXPECT_EQ(broken->diagnostics()[0].source, Source::xslt);
    EXPECT_EQ(broken->diagnostics()[0].sourceDisplayName, "style.xsl");
    EXPECT_EQ(broken->diagnostics()[0].line, 3) << broken->description();
}

// A root template that writes nothing is a success with empty content, not an error.
TEST_F(BuiltInXSLTProcessorTest, AnEmptyResultIsAnEmptyOutput) {
    auto outcome = transform(named("<a/>", stylesheet(R"(<xsl:template match="/"/>)")));
    EXPECT_EQ(outcome.value().content, "");
}

// A non-ASCII character serialized as ISO-8859-1 is not valid UTF-8, and that failure comes back
// as an XMLProcessingError rather than being wrapped in a TransformError.
TEST_F(BuiltInXSLTProcessorTest, HandsBackOutputThatIsNotUTF8AsItsOwnError) {
    auto xslt = stylesheet(R"(<xsl:template match="/"><r>&#233;</r></xsl:template>)",
                           R"(<xsl:output method="xml" encoding="ISO-8859-1"/>)");
    auto error = vimbo_test::errorOf<XMLProcessingError>(transform(named("<a/>", xslt)));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), XMLProcessingError::Kind::invalidUTF8Output);
}

// Three runs start without waiting; no completion may run before the main queue is driven, hence
// the empty check right after.
TEST_F(BuiltInXSLTProcessorTest, AnswersOnTheMainQueueAndRunsOverlappingCalls) {
    auto xslt = stylesheet(R"(<xsl:output method="text"/><xsl:template match="/"><xsl:value-of select="/a"/></xsl:template>)");
    std::vector<std::string> results;
    std::thread::id answeredOn;
    for (const char* xml : {"<a>1</a>", "<a>2</a>", "<a>3</a>"})
        processor.transform(TransformInput{.xmlContent = xml, .xsltContent = xslt}, {},
                            [&](Outcome<TransformOutput> outcome) {
                                results.push_back(outcome.value().content);
                                answeredOn = std::this_thread::get_id();
                            });
    EXPECT_TRUE(results.empty());
    ASSERT_TRUE(main->runUntil([&] { return results.size() == 3; }, std::chrono::seconds(30)));
    // Sorting lets the runs finish in any order.
    std::sort(results.begin(), results.end());
    EXPECT_EQ(results, (std::vector<std::string>{"1", "2", "3"}));
    // The completion ran on the test's own thread, which drives the main queue.
    EXPECT_EQ(answeredOn, std::this_thread::get_id());
    EXPECT_EQ(processor.name(), "Built-in (XSLT 1.0)");
    EXPECT_TRUE(processor.isAvailable());
}

// A single bad name among valid parameters fails the whole run with one finding naming it; a
// non-ASCII name is accepted.
TEST_F(BuiltInXSLTProcessorTest, RefusesParameterNamesThatAreNotQualifiedNames) {
    auto xslt = stylesheet(R"(<xsl:output method="text"/><xsl:param name="ok"/><xsl:template match="/">[<xsl:value-of select="$ok"/>]</xsl:template>)");
    for (const std::string name : {"", "1st", "a b", "{urn:x}y", "a:", ":a", "a:b:c", "$x"}) {
        auto error = vimbo_test::errorOf<TransformError>(
            transform(TransformInput{.xmlContent = "<a/>", .xsltContent = xslt, .parameters = {{"ok", "1"}, {name, "v"}}}));
        ASSERT_TRUE(error) << name;
        EXPECT_EQ(error->kind(), TransformError::Kind::transformFailed);
        EXPECT_EQ(vimbo_test::messagesOf(error->diagnostics()),
                  std::vector<std::string>{"Invalid parameter name \"" + name +
                                           "\": a parameter name must be an XML qualified name."});
    }
    auto fine = transform(TransformInput{.xmlContent = "<a/>", .xsltContent = xslt, .parameters = {{"ok", "1"}, {"d\xC3\xA9j\xC3\xA0", "2"}}});
    EXPECT_EQ(fine.value().content, "[1]");
}

namespace {

// Each call with n above 0 calls itself twice with n - 1, starting at 40, so a full run makes 2^41
// - 1 calls, far more than any limit in these tests allows.
const std::string endlessRecursion = stylesheet(R"(
  <xsl:template match="/"><xsl:call-template name="f"><xsl:with-param name="n" select="40"/></xsl:call-template></xsl:template>
  <xsl:template name="f"><xsl:param name="n"/>
    <xsl:if test="$n &gt; 0">
      <xsl:call-template name="f"><xsl:with-param name="n" select="$n - 1"/></xsl:call-template>
      <xsl:call-template name="f"><xsl:with-param name="n" select="$n - 1"/></xsl:call-template>
    </xsl:if>
  </xsl:template>)");

} // namespace

// This processor is given a 300 millisecond limit; the run must end as a timeout well within 10
// seconds, described as the external processors describe theirs.
TEST_F(BuiltInXSLTProcessorTest, AnEndlessRunTimesOutAsTheExternalProcessorsDo) {
    BuiltInXSLTProcessor limited(std::chrono::milliseconds(300));
    auto started = std::chrono::steady_clock::now();
    auto error = vimbo_test::errorOf<TransformError>(await<TransformOutput>(
        [&](auto completion) { limited.transform(named("<a/>", endlessRecursion), {}, completion); }));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), TransformError::Kind::timeout);
    EXPECT_EQ(error->description(), "Process timed out");
    // The library is free again at once.
    auto after = transform(named("<a>1</a>", stylesheet(R"(<xsl:output method="text"/><xsl:template match="/"><xsl:value-of select="/a"/></xsl:template>)")));
    EXPECT_EQ(after.value().content, "1");
}

TEST_F(BuiltInXSLTProcessorTest, ACancelledRunEndsWithACancellation) {
    Platform::CancellationSource source;
    std::optional<Outcome<TransformOutput>> outcome;
    processor.transform(named("<a/>", endlessRecursion), source.token(),
                        [&](Outcome<TransformOutput> arrived) { outcome.emplace(std::move(arrived)); });
    // The always-false predicate just pumps the main queue for 200 milliseconds so the run is
    // under way before the cancellation.
    main->runUntil([] { return false; }, std::chrono::milliseconds(200));
    source.cancel();
    ASSERT_TRUE(main->runUntil([&] { return outcome.has_value(); }, std::chrono::seconds(10)));
    EXPECT_THROW(outcome->value(), Platform::CancellationError);
}

// The DTD named in the doctype is resolved against baseURL; its entity supplies "Ada" and its
// attribute default supplies "memo".
TEST_F(BuiltInXSLTProcessorTest, TheDocumentsDTDIsReadFromItsFolder) {
    vimbo_test::ScratchFolder folder;
    folder.write("note.dtd", R"(<!ENTITY who "Ada"><!ATTLIST note kind CDATA "memo">)");
    // Sandbox access is opened for the folder only for the length of the run.
    Platform::Sandbox::shared().startAccessing(folder.path());
    auto xslt = stylesheet(R"(<xsl:output method="text"/><xsl:template match="/"><xsl:value-of select="/note"/>/<xsl:value-of select="/note/@kind"/></xsl:template>)");
    auto outcome = transform(TransformInput{.xmlContent = "<!DOCTYPE note SYSTEM \"note.dtd\">\n<note>For &who;</note>",
                                            .xsltContent = xslt,
                                            .baseURL = folder.path()});
    Platform::Sandbox::shared().stopAccessing(folder.path());
    ASSERT_TRUE(outcome.hasValue());
    EXPECT_EQ(outcome.value().content, "For Ada/memo");
    EXPECT_TRUE(outcome.value().failedAccesses.empty());
}
