/*
 * Exercises SaxonProcessor three ways: with the installed Java and Saxon-HE jar, inside a
 * bubblewrap confinement that grants one scratch folder, and with a shell script named java that
 * logs its arguments and copies its input files before running a chosen body. Each test awaits the
 * asynchronous transform through MainQueueTest::await, which drains the manual main queue, then
 * reads the Outcome with value() or errorOf. Nearly every test ends by checking that the temporary
 * folder is empty, so every run must remove its xmlvimbo-saxon- work folder whether it succeeded
 * or failed. The last two tests call the static parseErrors and parseWarnings directly on standard
 * error text.
 */
#include "TransformEngine/SaxonProcessor.h"

#include "TransformTestSupport.h"

#include "Support/LoopbackHTTPServer.h"

#include "Platform/FileIO.h"
#include "Platform/Sandbox.h"
#include "Platform/TextEncoding.h"

#include <gtest/gtest.h>

using namespace TransformEngine;
using Source = TransformDiagnostic::Source;
using vimbo_test::entriesOf;
using vimbo_test::errorOf;

namespace {

// Fixed install paths; tests that need the real tools assert that both exist, so a machine without
// them fails rather than skips.
const std::filesystem::path realJava = "/usr/bin/java", realSaxonJar = "/usr/share/java/Saxon-HE.jar";

// The third raw string uses the ~ delimiter because its select ends in '|')" and that )" would
// close a plain R"( string. string-join is XPath 2.0, so the sheet needs a 2.0 processor: with
// title "A B", flag "-x" and two i elements x and y it yields "A B|-x|x|y".
const std::string stylesheet20 =
    R"(<xsl:stylesheet version="2.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">)"
    R"(<xsl:param name="title"/><xsl:param name="flag"/><xsl:output method="text"/>)"
    R"~(<xsl:template match="/"><xsl:value-of select="string-join(($title, $flag, //i), '|')"/></xsl:template>)~"
    R"(</xsl:stylesheet>)";

// Two scratch folders per test: folder holds the script, its records and saxon.jar; temporary is
// where SaxonProcessor creates its work folders and must be empty after every run.
class SaxonProcessorTest : public vimbo_test::MainQueueTest {
protected:
    // A stand-in for Java: it writes each argument on a line of "arguments", keeps
    // copies of the document and the stylesheet, then runs `body`, in which $out is
    // the output file Saxon was asked for.
    SaxonProcessor fakeSaxon(const std::string& body) {
        // The path is pasted into the script between single quotes, so the scratch path must
        // contain no single quote for the script to parse.
        std::string record = folder.path().string();
        // printf '%s\n' puts each argument on one line even if it contains spaces. For -s: and
        // -xsl: the ${a#...} expansion strips the prefix to get a path, which is copied; for -o:
        // the path is kept in $out, which body can write to.
        auto java = vimbo_test::script(folder, "java",
                                       "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + record + "/arguments'\n"
                                       "  case \"$a\" in\n"
                                       "    -s:*) cp \"${a#-s:}\" '" + record + "/input-copy' ;;\n"
                                       "    -xsl:*) cp \"${a#-xsl:}\" '" + record + "/stylesheet-copy' ;;\n"
                                       "    -o:*) out=\"${a#-o:}\" ;;\n"
                                       "  esac\n"
                                       "done\n" + body);
        // The jar is just a file holding "jar", enough for the processor to find it;
        // confinementWritingTo lets the confined script write its records into folder.
        return SaxonProcessor(java, folder.write("saxon.jar", "jar"), temporary.path(),
                              vimbo_test::confinementWritingTo(folder));
    }

    // Passes empty options and blocks in await until the completion has run on the main queue, for
    // at most 60 seconds.
    Outcome<TransformOutput> transform(const SaxonProcessor& processor, TransformInput input) {
        return await<TransformOutput>([&](auto completion) { processor.transform(std::move(input), {}, completion); });
    }

    // Keeps only text that ends in '\n', which the script's printf always adds; an argument such
    // as "A B" therefore comes back as one entry.
    std::vector<std::string> recordedArguments() {
        std::vector<std::string> lines;
        // Throws if the script never ran and wrote no arguments file.
        std::string text = Platform::readTextFile(folder / "arguments");
        for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        return lines;
    }

    // Display names let the tests check that diagnostics report doc.xml and style.xsl instead of
    // the work folder's file names.
    static TransformInput input(TransformInput::Parameters parameters = {}) {
        return TransformInput{.xmlContent = "<r/>",
                              .xsltContent = "<xsl:stylesheet/>",
                              .parameters = std::move(parameters),
                              .xmlDisplayName = "doc.xml",
                              .xsltDisplayName = "style.xsl"};
    }

    // Also holds input-copy and stylesheet-copy, which show what was on disk when Java ran.
    vimbo_test::ScratchFolder folder;
    vimbo_test::ScratchFolder temporary; // stands in for the temporary folder
};

} // namespace

// Parameters with a space and with a leading dash must reach the stylesheet as plain values, and
// the text output method must come back as ContentType::text.
TEST_F(SaxonProcessorTest, RunsSaxonForReal) {
    ASSERT_TRUE(std::filesystem::exists(realJava) && std::filesystem::exists(realSaxonJar))
        << "Java and Saxon-HE are installed";
    SaxonProcessor saxon(realJava, realSaxonJar, temporary.path());
    EXPECT_TRUE(saxon.isAvailable());

    auto outcome = transform(saxon, TransformInput{.xmlContent = "<r><i>x</i><i>y</i></r>",
                                                   .xsltContent = stylesheet20,
                                                   .parameters = {{"title", "A B"}, {"flag", "-x"}}});
    // value() throws the stored error if the run failed, which fails the test with its message.
    const TransformOutput& output = outcome.value();
    EXPECT_EQ(output.content, "A B|-x|x|y");
    EXPECT_EQ(output.contentType, TransformOutput::ContentType::text);
    EXPECT_TRUE(entriesOf(temporary.path()).empty());
}

namespace {

// A stylesheet that writes `select`, an XPath expression, as text, and runs
// `instructions` (XSLT 3.0).
std::string stylesheet30(const std::string& select, const std::string& instructions = "") {
    // The select is placed inside a double-quoted attribute, so callers quote XPath string
    // literals with single quotes. separator="|" joins a sequence, for example four booleans into
    // "true|false|false|false".
    return R"(<xsl:stylesheet version="3.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">)"
           R"(<xsl:output method="text"/><xsl:template match="/"><xsl:value-of separator="|" select=")" +
           select + "\"/>" + instructions + "</xsl:template></xsl:stylesheet>";
}

std::string fileURL(const std::filesystem::path& path) { return "file://" + path.string(); }

// Real Saxon runs of hostile stylesheets and documents, with a Sandbox that grants
// one folder; the secret lies outside it.
class ConfinedSaxonTest : public SaxonProcessorTest {
protected:
    // Only granted's folder is given to the sandbox; outside holds a text and an XML secret that
    // no grant covers.
    void SetUp() override {
        SaxonProcessorTest::SetUp();
        ASSERT_TRUE(std::filesystem::exists(realJava) && std::filesystem::exists(realSaxonJar))
            << "Java and Saxon-HE are installed";
        sandbox.grantFolder(granted.path());
        granted.write("shared.txt", "granted text");
        outside.write("secret.txt", "vimbo secret");
        outside.write("secret.xml", "<secret>vimbo secret</secret>");
    }

    // A new processor per call, confined by the standard bubblewrap setup over this fixture's
    // sandbox, so SetUp's grant applies to every run.
    Outcome<TransformOutput> run(std::string document, std::string stylesheet) {
        SaxonProcessor saxon(realJava, realSaxonJar, temporary.path(),
                             Confinement(Confinement::standardBubblewrap, sandbox));
        return transform(saxon,
                         TransformInput{.xmlContent = std::move(document), .xsltContent = std::move(stylesheet)});
    }

    Platform::Sandbox sandbox;
    vimbo_test::ScratchFolder granted, outside;
};

} // namespace

TEST_F(ConfinedSaxonTest, AStylesheetReadsGrantedFilesAndNothingOutside) {
    auto probe = [](const std::string& function, const std::filesystem::path& path) {
        return function + "('" + fileURL(path) + "')";
    };
    // The expected "true|false|false|false" fixes the order: granted text visible; outside text,
    // outside XML and /etc/passwd not visible.
    auto outcome = run("<r/>", stylesheet30(probe("unparsed-text-available", granted / "shared.txt") + ", " +
                                            probe("unparsed-text-available", outside / "secret.txt") + ", " +
                                            probe("doc-available", outside / "secret.xml") + ", " +
                                            probe("unparsed-text-available", "/etc/passwd")));
    // On failure, the streamed message shows why the run produced no value.
    ASSERT_TRUE(outcome.hasValue()) << errorOf<TransformError>(outcome)->description();
    EXPECT_EQ(outcome.value().content, "true|false|false|false");

    // An external entity in the document is read by Saxon's parser.
    auto entity = run("<!DOCTYPE r [<!ENTITY e SYSTEM '" + fileURL(outside / "secret.txt") + "'>]><r>&e;</r>",
                      stylesheet30("/r"));
    // The entity refers to the outside secret. The run must fail, and the error text must not
    // contain the secret, so a parser message cannot echo what it read.
    auto error = errorOf<TransformError>(entity);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description().find("vimbo secret"), std::string::npos) << error->description();
    // Even a failed run removes its work folder.
    EXPECT_TRUE(entriesOf(temporary.path()).empty());
}

TEST_F(ConfinedSaxonTest, AStylesheetWritesNothingOutsideItsWorkFolder) {
    auto writes = [](const std::filesystem::path& path) {
        return "<xsl:result-document href='" + fileURL(path) + "' method='text'>written</xsl:result-document>";
    };
    // Both targets are tried: a folder with no grant, and the granted folder too, because the
    // stylesheet may write only in its own work folder.
    for (const auto& target : {outside / "written.txt", granted / "written.txt"}) {
        // The outcome is ignored; the test only checks that no file appeared.
        run("<r/>", stylesheet30("'done'", writes(target)));
        EXPECT_FALSE(std::filesystem::exists(target)) << target;
    }
    EXPECT_TRUE(entriesOf(temporary.path()).empty());
}

// What a stylesheet writes beside its result stays in memory of bounded size and
// ends with the run; it never reaches the disk.
TEST_F(ConfinedSaxonTest, AStylesheetCannotFillTheDiskFromItsWorkFolder) {
    // Each xsl:text is 49 digits plus one line feed, so 50 bytes. 1,500,000 repetitions ask for
    // 75,000,000 bytes beside the result, more than the work folder can hold.
    const std::string lines = "<xsl:for-each select='1 to 1500000'>"
                              "<xsl:text>0123456789012345678901234567890123456789012345678&#10;</xsl:text>"
                              "</xsl:for-each>";
    auto outcome = run("<r/>", stylesheet30("'done'", "<xsl:result-document href='beside.txt' method='text'>" +
                                                          lines + "</xsl:result-document>"));
    auto error = errorOf<TransformError>(outcome);
    ASSERT_TRUE(error);
    // The operating system's ENOSPC text must appear in the error description.
    EXPECT_NE(error->description().find("No space left on device"), std::string::npos) << error->description();
    EXPECT_TRUE(entriesOf(temporary.path()).empty());
}

TEST_F(ConfinedSaxonTest, AStylesheetReachesNoNetwork) {
    // The server returns 200 "served" to every path. If the stylesheet reached it, the probe would
    // give true and requests() would not be empty.
    TestSupport::LoopbackHTTPServer server(
        [](const std::string&) { return TestSupport::LoopbackHTTPServer::Answer{200, "served"}; });
    auto outcome = run("<r/>", stylesheet30("unparsed-text-available('" + server.url("/x.txt") + "')"));
    ASSERT_TRUE(outcome.hasValue()) << errorOf<TransformError>(outcome)->description();
    EXPECT_EQ(outcome.value().content, "false");
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(SaxonProcessorTest, WhenSaxonCannotBeConfinedItDoesNotRun) {
    // A script named bwrap that prints a namespace error and exits 1, as the confinement tool does
    // when it cannot create namespaces.
    auto bubblewrap =
        vimbo_test::script(folder, "bwrap", "echo 'bwrap: No permissions to create a new namespace' >&2; exit 1");
    SaxonProcessor saxon(realJava, realSaxonJar, temporary.path(),
                         Confinement(bubblewrap, Platform::Sandbox::shared()));
    auto error = errorOf<TransformError>(transform(saxon, input()));
    ASSERT_TRUE(error);
    // A confinement failure gets its own kind, not processExitCode, and text() holds bwrap's
    // stderr without its trailing newline.
    EXPECT_EQ(error->kind(), TransformError::Kind::confinementFailed);
    EXPECT_EQ(error->text(), "bwrap: No permissions to create a new namespace");
    EXPECT_TRUE(entriesOf(temporary.path()).empty());
}

TEST_F(SaxonProcessorTest, WithoutTheJarRefusesAndCreatesNothing) {
    // /bin/sh is given as Java, so only the missing jar makes the processor unavailable.
    SaxonProcessor saxon("/bin/sh", folder / "missing.jar", temporary / "tmp");
    EXPECT_FALSE(saxon.isAvailable());
    auto error = errorOf<TransformError>(transform(saxon, input()));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), TransformError::Kind::toolNotAvailable);
    // That temporary/tmp still does not exist shows the refusal comes before any folder is
    // created.
    EXPECT_EQ(error->text(), "Saxon requires Java and Saxon JAR");
    EXPECT_FALSE(std::filesystem::exists(temporary / "tmp"));
}

TEST_F(SaxonProcessorTest, PassesTheFilesAndEachParameterAsOneArgument) {
    // The body writes <out/> to the -o: path, which the processor reads back as content.
    auto saxon = fakeSaxon("printf '<out/>' > \"$out\"");
    // A value with a space, a value that starts with a dash, and a prefixed name whose value
    // contains '='.
    auto outcome = transform(saxon, input({{"title", "A B"}, {"dash", "-x"}, {"p:q", "a=b"}}));
    EXPECT_EQ(outcome.value().content, "<out/>");

    auto arguments = recordedArguments();
    // -jar, the jar, -s:, -xsl:, -o:, then one name=value argument per parameter, 5 + 3 = 8 in
    // all.
    ASSERT_EQ(arguments.size(), 8u);
    EXPECT_EQ(arguments[0], "-jar");
    EXPECT_EQ(arguments[1], (folder / "saxon.jar").string());
    // substr(3) drops "-s:" to leave the input file's path inside the work folder.
    std::filesystem::path work = arguments[2].substr(3);
    EXPECT_EQ(work.filename(), "input.xml");
    EXPECT_TRUE(arguments[2].starts_with("-s:"));
    // The work folder is a direct child of temporary, and -xsl: and -o: point into that same
    // folder.
    EXPECT_TRUE(work.parent_path().filename().string().starts_with("xmlvimbo-saxon-"));
    EXPECT_EQ(work.parent_path().parent_path(), temporary.path());
    EXPECT_EQ(arguments[3], "-xsl:" + (work.parent_path() / "stylesheet.xsl").string());
    EXPECT_EQ(arguments[4], "-o:" + (work.parent_path() / "output").string());
    // Parameters appear in name order (dash, p:q, title), not the order given; in p:q=a=b the
    // first '=' separates name from value.
    EXPECT_EQ(std::vector<std::string>(arguments.begin() + 5, arguments.end()),
              (std::vector<std::string>{"dash=-x", "p:q=a=b", "title=A B"}));
    // The copies show that both contents were written to disk before the program started.
    EXPECT_EQ(Platform::readFile(folder / "input-copy"), "<r/>");
    EXPECT_EQ(Platform::readFile(folder / "stylesheet-copy"), "<xsl:stylesheet/>");
    EXPECT_TRUE(entriesOf(temporary.path()).empty());
}

TEST_F(SaxonProcessorTest, RejectsParameterNamesThatAreNotQualifiedNames) {
    auto saxon = fakeSaxon("exit 0");
    // Each name breaks the qualified-name rule: empty, a leading digit, a leading dash that could
    // read as an option, a space, '?', braces, an empty local part or prefix, two colons, a
    // leading '!'.
    for (const std::string name : {"", "1st", "-o:/etc/passwd", "a b", "?x", "{urn:x}y", "a:", ":a", "a:b:c", "!indent"}) {
        // A valid "ok" parameter rides along, so one bad name is enough to refuse the whole input.
        auto error = errorOf<TransformError>(transform(saxon, input({{"ok", "1"}, {name, "v"}})));
        ASSERT_TRUE(error) << name;
        EXPECT_EQ(error->kind(), TransformError::Kind::transformFailed);
        EXPECT_EQ(vimbo_test::messagesOf(error->diagnostics()),
                  std::vector<std::string>{"Invalid parameter name \"" + name +
                                           "\": a parameter name must be an XML qualified name."});
    }
    // No arguments file means the script never ran: names are checked before launch.
    EXPECT_FALSE(std::filesystem::exists(folder / "arguments"));
    EXPECT_TRUE(entriesOf(temporary.path()).empty());
}

TEST_F(SaxonProcessorTest, WritesEachFileInTheEncodingItDeclares) {
    auto saxon = fakeSaxon("exit 0");
    auto latin1 = input();
    // The document declares ISO-8859-1, so its bytes \xC3\xA9 must be written as the single byte
    // \xE9.
    latin1.xmlContent = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>caf\xC3\xA9</r>";
    // The declaration says utf-16LE; decoding the written file as UTF-16 little endian must give
    // back the in-memory text byte for byte, its leading bytes included.
    latin1.xsltContent = "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-16LE'?><s>\xC3\xA9</s>";
    ASSERT_TRUE(transform(saxon, latin1).hasValue());
    EXPECT_EQ(Platform::readFile(folder / "input-copy"), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>caf\xE9</r>");
    EXPECT_EQ(Platform::decode(Platform::readFile(folder / "stylesheet-copy"), Platform::TextEncoding::utf16LittleEndian),
              "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-16LE'?><s>\xC3\xA9</s>");

    auto unknown = input();
    // An encoding name the writer does not know ends the run as ioError, with the name in the
    // description.
    unknown.xmlContent = "<?xml version=\"1.0\" encoding=\"EBCDIC-X\"?><r/>";
    auto error = errorOf<TransformError>(transform(saxon, unknown));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), TransformError::Kind::ioError);
    EXPECT_NE(error->description().find("EBCDIC-X"), std::string::npos);

    auto unencodable = input();
    // US-ASCII cannot hold \xC3\xA9, so the Platform::TextEncodingError reaches the outcome
    // unwrapped, not as a TransformError.
    unencodable.xmlContent = "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><r>\xC3\xA9</r>";
    EXPECT_TRUE(errorOf<Platform::TextEncodingError>(transform(saxon, unencodable)));
    EXPECT_TRUE(entriesOf(temporary.path()).empty());
}

TEST_F(SaxonProcessorTest, TurnsAFailedRunIntoFindingsOrItsExitCode) {
    auto failing = fakeSaxon("printf 'Error on line 12 column 5 of stylesheet.xsl:\\n  XTSE0010: bad thing\\n' >&2; exit 2");
    auto error = errorOf<TransformError>(transform(failing, input()));
    ASSERT_TRUE(error);
    ASSERT_EQ(error->kind(), TransformError::Kind::transformFailed);
    ASSERT_EQ(error->diagnostics().size(), 1u);
    const auto& diagnostic = error->diagnostics()[0];
    EXPECT_EQ(diagnostic.message, "Error on line 12 column 5 of stylesheet.xsl:\n  XTSE0010: bad thing");
    EXPECT_EQ(diagnostic.line, 12);
    EXPECT_EQ(diagnostic.column, 5);
    EXPECT_EQ(diagnostic.source, Source::xslt);
    EXPECT_EQ(diagnostic.sourceDisplayName, "style.xsl");
    // A failure parsed from stderr lists no failed accesses.
    EXPECT_TRUE(error->failedAccesses().empty());

    // Stderr that matches no error pattern gives processExitCode, with the code and the raw text
    // in the description.
    auto quiet = fakeSaxon("printf 'something went wrong' >&2; exit 1");
    auto exited = errorOf<TransformError>(transform(quiet, input()));
    ASSERT_TRUE(exited);
    EXPECT_EQ(exited->kind(), TransformError::Kind::processExitCode);
    EXPECT_EQ(exited->description(), "Process exited with code 1: something went wrong");
    EXPECT_TRUE(entriesOf(temporary.path()).empty());
}

TEST_F(SaxonProcessorTest, WithoutAnOutputFileTakesStandardOutputAndKeepsWarnings) {
    // The body never writes $out, so the content is read from standard output. The stderr warning
    // does not fail the run and is kept in the output.
    auto saxon = fakeSaxon("printf '<html><body/></html>'; printf 'Warning at line 4 column 2: something\\n' >&2");
    const TransformOutput output = transform(saxon, input()).value();
    EXPECT_EQ(output.content, "<html><body/></html>");
    // Content that starts with <html> is reported as html.
    EXPECT_EQ(output.contentType, TransformOutput::ContentType::html);
    ASSERT_EQ(output.diagnostics.size(), 1u);
    EXPECT_EQ(output.diagnostics[0].severity, TransformDiagnostic::Severity::warning);
    EXPECT_EQ(output.diagnostics[0].line, 4);
    EXPECT_EQ(output.diagnostics[0].column, std::nullopt);
    EXPECT_EQ(output.diagnostics[0].source, Source::unknown);
    EXPECT_TRUE(entriesOf(temporary.path()).empty());
}

TEST_F(SaxonProcessorTest, AResultPastTheOutputLimitStopsTheRunAndIsNeverRead) {
    // Sparse: it costs nothing to make, and would fill memory if read.
    auto saxon = fakeSaxon("truncate -s 300M \"$out\"");
    auto error = errorOf<TransformError>(transform(saxon, input()));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), TransformError::Kind::outputLimitExceeded);
    EXPECT_EQ(error->description(), "The external program was stopped: it wrote more than 256 MB to its result file output");
    EXPECT_TRUE(entriesOf(temporary.path()).empty());
}

TEST(SaxonProcessorMessagesTest, ReadsErrorMessages) {
    struct Case {
        std::string standardError;
        std::vector<std::string> messages;
        std::optional<std::int64_t> line, column;
        Source source;
    };
    // For each case: the stderr text, the messages expected, and for a single diagnostic its line,
    // column and source. CRLF becomes LF, and a banner and a closing "Transformation failed" are
    // left out while a tab-indented line joins the message. A line number too big for int64 gives
    // no line but still Source::xml. "ERROR in Line" gives no position. A first line that is
    // indented is still a message. Empty stderr gives none.
    const std::vector<Case> cases = {
        {"Error on line 3 of input.xml:\n  SXXP0003: bad\n", {"Error on line 3 of input.xml:\n  SXXP0003: bad"}, 3,
         std::nullopt, Source::xml},
        {"Fatal: out of memory", {"Fatal: out of memory"}, std::nullopt, std::nullopt, Source::unknown},
        {"Error at char 3 in expression in xsl:value-of/@select on line 3 column 29 of bad.xslt:",
         {"Error at char 3 in expression in xsl:value-of/@select on line 3 column 29 of bad.xslt:"}, 3, 29, Source::xslt},
        {"ERROR in Line 5 of data.txt", {"ERROR in Line 5 of data.txt"}, std::nullopt, std::nullopt, Source::unknown},
        {"Error on line 99999999999999999999 of x.xml", {"Error on line 99999999999999999999 of x.xml"}, std::nullopt,
         std::nullopt, Source::xml},
        {"Saxon 9.9\r\nError on line 2\r\n\tdetail\r\nTransformation failed", {"Error on line 2\n\tdetail"}, 2,
         std::nullopt, Source::unknown},
        {"  indented first error line", {"  indented first error line"}, std::nullopt, std::nullopt, Source::unknown},
        {"", {}, std::nullopt, std::nullopt, Source::unknown},
    };
    for (const auto& [standardError, messages, line, column, source] : cases) {
        // The display names stand in for the work files input.xml and stylesheet.xsl named in
        // Saxon's messages.
        auto diagnostics = SaxonProcessor::parseErrors(standardError, "doc.xml", "style.xsl");
        EXPECT_EQ(vimbo_test::messagesOf(diagnostics), messages) << standardError;
        // Position fields are checked only when exactly one diagnostic came back; the empty case
        // stops after the messages.
        if (diagnostics.size() != 1) continue;
        EXPECT_EQ(diagnostics[0].line, line) << standardError;
        EXPECT_EQ(diagnostics[0].column, column) << standardError;
        EXPECT_EQ(diagnostics[0].source, source) << standardError;
        // The display name follows the source: doc.xml for xml, style.xsl for xslt, none
        // otherwise.
        EXPECT_EQ(diagnostics[0].sourceDisplayName,
                  source == Source::xml    ? std::optional<std::string>("doc.xml")
                  : source == Source::xslt ? std::optional<std::string>("style.xsl")
                                           : std::nullopt)
            << standardError;
    }
}

TEST(SaxonProcessorMessagesTest, ReadsWarningsThatAreNoErrors) {
    // Of three warnings only two come back, since "WARNING: error-prone construct" is not kept; "
    // continued" joins the warning before it.
    auto warnings = SaxonProcessor::parseWarnings("Warning at line 4 column 2: something\n"
                                                  "WARNING: error-prone construct\n"
                                                  "Warning: no line\n  continued\n");
    ASSERT_EQ(vimbo_test::messagesOf(warnings),
              (std::vector<std::string>{"Warning at line 4 column 2: something", "Warning: no line\n  continued"}));
    EXPECT_EQ(warnings[0].line, 4);
    EXPECT_EQ(warnings[0].column, std::nullopt);
    EXPECT_EQ(warnings[1].line, std::nullopt);
    // Empty stderr gives no warnings.
    EXPECT_TRUE(SaxonProcessor::parseWarnings("").empty());
}
