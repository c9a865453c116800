/*
 * Tests FOPProcessor, which turns an XSL-FO document into a PDF. The document is given directly or
 * made by running a stylesheet on XML input. The processor launches a FOP script in its own work
 * folder under the temporary folder and then moves output.pdf to the requested path. Most tests
 * swap the launcher for a shell script that records its arguments and a copy of its input, so the
 * command line, environment, warnings read from standard error, output bound and error kinds can
 * be checked. FixedXSLTProcessor gives a canned stylesheet result and counts its calls, to show
 * that the pipeline stops at the first failure. Most tests also check that the temporary folder is
 * left empty.
 */
#include "TransformEngine/BuiltInXSLTProcessor.h"
#include "TransformEngine/FOPProcessor.h"

#include "TransformTestSupport.h"

#include "Platform/FileIO.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace TransformEngine;
using Severity = TransformDiagnostic::Severity;
using vimbo_test::entriesOf;
using vimbo_test::errorOf;
using vimbo_test::messagesOf;

namespace {

// A one-page document with a single block; the recording launcher copies it to input-copy so tests
// can compare the file FOP received byte for byte.
const std::string foDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<fo:root xmlns:fo="http://www.w3.org/1999/XSL/Format">
  <fo:layout-master-set>
    <fo:simple-page-master master-name="page" page-width="100mm" page-height="50mm"><fo:region-body/>
    </fo:simple-page-master>
  </fo:layout-master-set>
  <fo:page-sequence master-reference="page">
    <fo:flow flow-name="xsl-region-body"><fo:block>Hello</fo:block></fo:flow>
  </fo:page-sequence>
</fo:root>
)";

// An XSLT processor that answers with a fixed outcome and counts its calls.
class FixedXSLTProcessor final : public XSLTProcessor {
public:
    explicit FixedXSLTProcessor(Outcome<TransformOutput> answer) : answer_(std::move(answer)) {}

    // The answer is posted to the main queue, so completion runs later and never inside transform
    // itself; the counter is raised on the calling thread before that.
    void transform(TransformInput, Platform::CancellationToken, Completion completion) const override {
        ++calls;
        Platform::MainQueue::shared()->post([completion, answer = answer_] { completion(answer); });
    }
    bool isAvailable() const override { return true; }
    std::string name() const override { return "Fixed"; }

    // Mutable and atomic so the const transform can count; tests read it to learn whether, and how
    // often, the stylesheet stage ran.
    mutable std::atomic<int> calls = 0;

private:
    Outcome<TransformOutput> answer_;
};

class FOPProcessorTest : public vimbo_test::MainQueueTest {
protected:
    // A stand-in for the FOP launcher: it writes each argument on a line of
    // "arguments" and keeps a copy of the XSL-FO file, then runs `body`.
    std::filesystem::path fakeFOP(const std::string& body) {
        // The launcher is called as -fo <input> -pdf <output>, so "$2" is the XSL-FO file copied
        // here before body runs, and bodies use "$4" for the PDF path. The record folder is
        // single-quoted into the script.
        std::string record = folder.path().string();
        return vimbo_test::script(folder, "fop",
                                  "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + record + "/arguments'; done\n"
                                  "cp \"$2\" '" + record + "/input-copy'\n" + body);
    }

    FOPProcessor processor(std::filesystem::path fop, std::optional<std::filesystem::path> javaHome = {},
                           std::shared_ptr<const XSLTProcessor> xslt = {}) {
        // Every processor creates its work folders inside temporary, which the tests later expect
        // to be empty.
        return FOPProcessor(std::move(fop), std::move(javaHome), std::move(xslt), temporary.path(),
                            vimbo_test::confinementWritingTo(folder));
    }

    // The string overload renders the given XSL-FO directly. Both overloads write to
    // folder/out.pdf and block in await until the completion arrives.
    Outcome<std::vector<TransformDiagnostic>> render(const FOPProcessor& fop, std::string fo) {
        return await<std::vector<TransformDiagnostic>>(
            [&](auto completion) { fop.renderPDF(std::move(fo), folder / "out.pdf", {}, completion); });
    }
    // A TransformInput goes through the configured XSLT processor first, and its result is then
    // rendered.
    Outcome<std::vector<TransformDiagnostic>> render(const FOPProcessor& fop, TransformInput input) {
        return await<std::vector<TransformDiagnostic>>(
            [&](auto completion) { fop.renderPDF(std::move(input), folder / "out.pdf", {}, completion); });
    }

    static std::shared_ptr<FixedXSLTProcessor> stylesheetAnswering(Outcome<TransformOutput> answer) {
        return std::make_shared<FixedXSLTProcessor>(std::move(answer));
    }

    vimbo_test::ScratchFolder folder;
    vimbo_test::ScratchFolder temporary; // stands in for the temporary folder
};

// Builds a stylesheet result whose content is foDocument typed as XML, carrying each given text as
// a warning diagnostic, in order.
TransformOutput foOutput(std::vector<std::string> warnings) {
    TransformOutput output{foDocument, TransformOutput::ContentType::xml, {}, {"file:///lost.xml"}};
    for (auto& warning : warnings) output.diagnostics.push_back(TransformDiagnostic::make(Severity::warning, warning));
    return output;
}

} // namespace

// Needs a real launcher at /usr/bin/fop. The identity stylesheet copies foDocument through the
// built-in processor, so the whole pipeline runs for real. Only warnings may come back, and the
// output must begin with the PDF signature.
TEST_F(FOPProcessorTest, RendersAPDFForRealThroughTheBuiltInProcessor) {
    const std::filesystem::path fop = "/usr/bin/fop";
    ASSERT_TRUE(std::filesystem::exists(fop)) << "FOP is installed";
    auto makesFO = R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
      <xsl:template match="/"><xsl:copy-of select="/"/></xsl:template></xsl:stylesheet>)";
    auto outcome = render(processor(fop, std::nullopt, std::make_shared<BuiltInXSLTProcessor>()),
                          TransformInput{.xmlContent = foDocument, .xsltContent = makesFO});
    ASSERT_TRUE(outcome.hasValue()) << errorOf<TransformError>(outcome)->description();
    for (const auto& diagnostic : outcome.value()) EXPECT_EQ(diagnostic.severity, Severity::warning);
    EXPECT_TRUE(Platform::readFile(folder / "out.pdf").starts_with("%PDF"));
    EXPECT_TRUE(entriesOf(temporary.path()).empty());
}

// A missing launcher makes isAvailable false, and rendering fails with toolNotAvailable before any
// work folder is created.
TEST_F(FOPProcessorTest, WithoutTheLauncherRefusesAndCreatesNothing) {
    auto fop = processor("/opt/fop/fop");
    EXPECT_FALSE(fop.isAvailable());
    auto error = errorOf<TransformError>(render(fop, foDocument));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), TransformError::Kind::toolNotAvailable);
    EXPECT_EQ(error->text(), "Apache FOP not found at /opt/fop/fop");
    EXPECT_TRUE(entriesOf(temporary.path()).empty());
}

TEST_F(FOPProcessorTest, RunsTheLauncherOnTheWrittenFileAndDeliversThePDF) {
    // The body writes "PDF" to the output path. Standard error holds an INFO line, an indented
    // WARNING, a blank line and plain text; only the WARNING line is kept, leading spaces
    // included, with no line number and an unknown source.
    auto fop =
        processor(fakeFOP("printf 'PDF' > \"$4\"; printf 'INFO: fine\\n  WARNING: odd font\\n\\nlast line\\n' >&2"));
    EXPECT_TRUE(fop.isAvailable());
    // An older out.pdf is already there and must be replaced by the new result.
    folder.write("out.pdf", "an older PDF");
    auto warnings = render(fop, foDocument).value();
    EXPECT_EQ(messagesOf(warnings), std::vector<std::string>{"  WARNING: odd font"});
    EXPECT_EQ(warnings[0].line, std::nullopt);
    EXPECT_EQ(warnings[0].source, TransformDiagnostic::Source::unknown);

    // FOP writes into its work folder alone; the PDF is moved to the output after.
    std::string arguments = Platform::readTextFile(folder / "arguments");
    // The first recorded line is "-fo", so the input path starts at offset 4 (three letters plus
    // the newline) and runs to the next newline; its parent is the run's work folder.
    std::filesystem::path work = std::filesystem::path(arguments.substr(4, arguments.find('\n', 4) - 4)).parent_path();
    EXPECT_TRUE(work.filename().string().starts_with("xmlvimbo-fop-"));
    EXPECT_EQ(work.parent_path(), temporary.path());
    // FOP is told to write output.pdf inside the work folder rather than out.pdf, and the test
    // checks that exact argument list.
    EXPECT_EQ(arguments, "-fo\n" + (work / "input.fo").string() + "\n-pdf\n" + (work / "output.pdf").string() + "\n");
    EXPECT_EQ(Platform::readTextFile(folder / "input-copy"), foDocument);
    EXPECT_EQ(Platform::readTextFile(folder / "out.pdf"), "PDF");
    EXPECT_TRUE(entriesOf(temporary.path()).empty());
}

TEST_F(FOPProcessorTest, SetsJavaHomeWhenGivenInAMinimalEnvironment) {
    // ${JAVA_HOME-unset} prints "unset" only when the variable is absent, which tells a missing
    // JAVA_HOME apart from an empty one.
    auto fop = fakeFOP("printf '%s|%s|%s' \"${JAVA_HOME-unset}\" \"$PATH\" \"$HOME\" > '" +
                       (folder / "seen").string() + "'");
    // HOME is the run's work folder, not ours.
    auto expected = [&](const std::string& javaHome) {
        std::string seen = Platform::readTextFile(folder / "seen");
        // PATH is a fixed minimal list, and HOME starts with the work-folder prefix; the rest of
        // the name differs per run, hence starts_with. The space in "a jre" shows JAVA_HOME
        // arrives as one value.
        std::string start = javaHome + "|/usr/local/bin:/usr/bin:/bin|" + (temporary / "xmlvimbo-fop-").string();
        EXPECT_TRUE(seen.starts_with(start)) << seen;
    };
    ASSERT_TRUE(render(processor(fop, "/usr/lib/jvm/a jre"), foDocument).hasValue());
    expected("/usr/lib/jvm/a jre");
    ASSERT_TRUE(render(processor(fop), foDocument).hasValue());
    expected("unset");
}

TEST_F(FOPProcessorTest, AFailedRunGivesItsExitCodeAndWholeStandardError) {
    // Exit status 1 wins over the warning: the error is processExitCode, and its text is all of
    // standard error, the WARNING line included.
    auto fop = processor(fakeFOP("printf 'WARNING: a\\nSEVERE: broken\\n' >&2; exit 1"));
    auto error = errorOf<TransformError>(render(fop, foDocument));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), TransformError::Kind::processExitCode);
    EXPECT_EQ(error->exitCode(), 1);
    EXPECT_EQ(error->text(), "WARNING: a\nSEVERE: broken\n");
    EXPECT_TRUE(entriesOf(temporary.path()).empty());
}

// The PDF is the one file FOP writes that reaches the disk, and it has a bound; a run
// that writes none delivers none.
TEST_F(FOPProcessorTest, APDFPastItsBoundStopsTheRunAndIsNotDelivered) {
    folder.write("out.pdf", "an older PDF");
    // Sparse: it costs nothing to make.
    auto error = errorOf<TransformError>(render(processor(fakeFOP("truncate -s 2G \"$4\"")), foDocument));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), TransformError::Kind::outputLimitExceeded);
    EXPECT_EQ(error->text(), "result file output.pdf");
    EXPECT_EQ(Platform::readTextFile(folder / "out.pdf"), "an older PDF");

    // A run that exits 0 but writes no output.pdf still succeeds, and it leaves the older out.pdf
    // untouched.
    ASSERT_TRUE(render(processor(fakeFOP("exit 0")), foDocument).hasValue());
    EXPECT_EQ(Platform::readTextFile(folder / "out.pdf"), "an older PDF");
    EXPECT_TRUE(entriesOf(temporary.path()).empty());
}

TEST_F(FOPProcessorTest, RendersTheStylesheetResultWithBothFindingsInOrder) {
    auto xslt = stylesheetAnswering(foOutput({"first", "second"}));
    auto fop = processor(fakeFOP("printf 'warning: third\\n' >&2"), std::nullopt, xslt);
    // The stylesheet's two warnings come first, in their order, and the launcher's warning
    // follows. The launcher receives the stylesheet's content, which is foDocument.
    auto diagnostics = render(fop, TransformInput{.xmlContent = "<a/>", .xsltContent = "<s/>"}).value();
    EXPECT_EQ(messagesOf(diagnostics), (std::vector<std::string>{"first", "second", "warning: third"}));
    EXPECT_EQ(Platform::readTextFile(folder / "input-copy"), foDocument);
    EXPECT_EQ(xslt->calls, 1);
}

TEST_F(FOPProcessorTest, APipelineStopsAtTheFirstFailure) {
    // With no XSLT processor configured, a TransformInput fails with this message before the
    // launcher is considered.
    auto noProcessor = errorOf<TransformError>(render(processor(fakeFOP("exit 0")), TransformInput{}));
    ASSERT_TRUE(noProcessor);
    EXPECT_EQ(noProcessor->text(), "No XSLT processor configured for FOP pipeline");

    // A stylesheet failure is passed on with its own description, and the launcher never runs,
    // since no arguments file appears.
    auto failing = stylesheetAnswering(std::make_exception_ptr(TransformError::ioError("stylesheet broke")));
    auto stylesheetError = errorOf<TransformError>(render(processor(fakeFOP("exit 0"), {}, failing), TransformInput{}));
    ASSERT_TRUE(stylesheetError);
    EXPECT_EQ(stylesheetError->description(), "stylesheet broke");
    EXPECT_FALSE(std::filesystem::exists(folder / "arguments"));

    auto working = stylesheetAnswering(foOutput({}));
    // The stylesheet runs once before the missing launcher is reported, and nothing is left in the
    // temporary folder.
    auto noFOP = errorOf<TransformError>(render(processor(folder / "no-fop", {}, working), TransformInput{}));
    ASSERT_TRUE(noFOP);
    EXPECT_EQ(working->calls, 1);
    EXPECT_EQ(noFOP->text(), "Apache FOP not found at " + (folder / "no-fop").string());
    EXPECT_TRUE(entriesOf(temporary.path()).empty());
}

TEST(FOPProcessorWarningsTest, KeepsEachLineThatMentionsAWarning) {
    // Lines break at \r\n, \n and U+2028. Blank lines and lines without "warning" in any letter
    // case are dropped. Kept lines keep their surrounding tabs and spaces, so "plain" goes and "\t
    // WARNING indented\t" stays whole.
    auto warnings = FOPProcessor::parseWarnings("a Warning\r\nplain\u2028\t WARNING indented\t\n \t\nwarnings: 2");
    EXPECT_EQ(messagesOf(warnings), (std::vector<std::string>{"a Warning", "\t WARNING indented\t", "warnings: 2"}));
    EXPECT_TRUE(FOPProcessor::parseWarnings("").empty());
}
