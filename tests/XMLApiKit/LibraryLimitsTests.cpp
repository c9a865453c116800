// Hostile input against the bridge: work that would run for minutes, output and
// memory without bound, elements with a huge number of attributes. Each stops at its
// limit, says so, and leaves the libraries to the next caller at once.

#include "BridgeTestSupport.h"

#include "XMLApiKit/LibraryCall.h"
#include "XMLApiKit/ResourceLoaderScope.h"
#include "XMLApiKit/XSDValidator.h"
#include "XMLApiKit/XSLTTransformer.h"

#include "Platform/CancellationToken.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

using namespace XMLApiKit;
using namespace std::chrono_literals;
using vimbo_test::processingError;

namespace {

using Clock = std::chrono::steady_clock;

// A pattern whose matching backtracks through every way of splitting a run of "a",
// and values that make it try them all: each takes the library about a second.
const std::string backtrackingSchema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="list"><xs:complexType><xs:sequence>
    <xs:element name="v" maxOccurs="unbounded"><xs:simpleType><xs:restriction base="xs:string">
      <xs:pattern value="(a|aa)*c"/>
    </xs:restriction></xs:simpleType></xs:element>
  </xs:sequence></xs:complexType></xs:element>
</xs:schema>)";

// Each value is 32 "a" and then "b", so "(a|aa)*c" can never match and every way of splitting the
// run is tried before it fails: for 32 that is the 33rd Fibonacci number, 3,524,578 splits. The
// text starts with "<list>", six characters, which the time-limit test cuts off with substr(6) so
// that it can put in an opening tag of its own.
std::string backtrackingDocument(int values) {
    std::string document = "<list>";
    for (int i = 0; i < values; ++i) document += "<v>" + std::string(32, 'a') + "b</v>";
    return document + "</list>";
}

// Templates that call themselves twice: 2^40 calls, for good.
const std::string endlessStylesheet = R"~(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:template match="/"><xsl:call-template name="f"><xsl:with-param name="n" select="40"/></xsl:call-template></xsl:template>
  <xsl:template name="f"><xsl:param name="n"/>
    <xsl:if test="$n &gt; 0">
      <xsl:call-template name="f"><xsl:with-param name="n" select="$n - 1"/></xsl:call-template>
      <xsl:call-template name="f"><xsl:with-param name="n" select="$n - 1"/></xsl:call-template>
    </xsl:if>
  </xsl:template>
</xsl:stylesheet>)~";

// One XPath expression that takes for ever on a modest document: no instruction
// boundary falls inside it.
const std::string endlessExpression = R"~(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:template match="/"><xsl:value-of select="count(//*[count(//*[count(//*) &gt; 0]) &gt; 0])"/></xsl:template>
</xsl:stylesheet>)~";

std::string manyElements(int count) {
    std::string document = "<r>";
    for (int i = 0; i < count; ++i) document += "<e/>";
    return document + "</r>";
}

// Output that doubles with every level: 2^depth copies of a line.
const std::string explodingStylesheet = R"~(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text"/>
  <xsl:param name="depth"/>
  <xsl:template match="/"><xsl:call-template name="f"><xsl:with-param name="n" select="number($depth)"/></xsl:call-template></xsl:template>
  <xsl:template name="f"><xsl:param name="n"/>
    <xsl:choose>
      <xsl:when test="$n = 0"><xsl:text>a line of output that goes on and on&#10;</xsl:text></xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="f"><xsl:with-param name="n" select="$n - 1"/></xsl:call-template>
        <xsl:call-template name="f"><xsl:with-param name="n" select="$n - 1"/></xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>)~";

// A string that doubles with every level, held in variables: memory, not output.
const std::string doublingStylesheet = R"~(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text"/>
  <xsl:template match="/"><xsl:call-template name="f"><xsl:with-param name="s" select="'0123456789abcdef'"/></xsl:call-template></xsl:template>
  <xsl:template name="f"><xsl:param name="s"/>
    <xsl:call-template name="f"><xsl:with-param name="s" select="concat($s, $s)"/></xsl:call-template>
  </xsl:template>
</xsl:stylesheet>)~";

// Runs the work and hands back whatever it threw, or a null pointer when it returns; its result is
// dropped. This lets a test time the call first and look at the failure afterwards.
template <typename Work>
std::exception_ptr failureOf(Work work) {
    try {
        work();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// Rethrows the captured exception to match on its type. A TransformTrackingError is unwrapped
// through underlying() recursively, so an XMLProcessingError is found however deeply it is
// wrapped; a null pointer or any other type gives nullopt.
std::optional<XMLProcessingError> processingFailure(const std::exception_ptr& failure) {
    if (!failure) return std::nullopt;
    try {
        std::rethrow_exception(failure);
    } catch (const TransformTrackingError& tracked) {
        return processingFailure(tracked.underlying());
    } catch (const XMLProcessingError& error) {
        return error;
    } catch (...) {
    }
    return std::nullopt;
}

// Same unwrapping as processingFailure, but true only when the innermost exception is a
// Platform::CancellationError.
bool isCancellation(const std::exception_ptr& failure) {
    if (!failure) return false;
    try {
        std::rethrow_exception(failure);
    } catch (const TransformTrackingError& tracked) {
        return isCancellation(tracked.underlying());
    } catch (const Platform::CancellationError&) {
        return true;
    } catch (...) {
    }
    return false;
}

// Whether another thread gets into the libraries within a moment, as it must once a
// stopped run has let go of them.
bool librariesAreFree() {
    // The validation runs on a thread of its own and must give no errors. False comes back both
    // when it does not finish within 10 seconds and when it reports errors. Because the future
    // comes from std::async, its destructor still waits for the task, so a thread that never got
    // in would keep the test from finishing.
    auto other = std::async(std::launch::async, [] {
        return XSDValidator::validationErrors("<root><count>1</count></root>", vimbo_test::countSchema).empty();
    });
    return other.wait_for(10s) == std::future_status::ready && other.get();
}

} // namespace

TEST(LibraryLimits, ValidationStopsAtItsTimeLimit) {
    // Without the leading "<list>", each case can put its own opening tag, with the namespace
    // declarations it needs, in front of the same values.
    const auto values = backtrackingDocument(1000).substr(6); // some 15 minutes of work
    vimbo_test::TemporaryFolder folder;
    // The grant lets list.xsd and more.xml, written below, be read through the document's hint and
    // its inclusion.
    vimbo_test::GrantedFolder granted(folder.path());
    folder.write("list.xsd", backtrackingSchema);
    folder.write("more.xml", "<v>aac</v>");
    // 300 ms; the expected description below shows it as "0.3 seconds".
    const RunLimits limits{.timeLimit = 300ms};
    struct Case {
        const char* name;
        std::function<std::vector<XSDValidationError>()> validate;
    };
    const Case cases[] = {
        {"against a schema",
         [&] { return XSDValidator::validationErrors("<list>" + values, backtrackingSchema, std::nullopt, std::nullopt, limits); }},
        {"by the document's hints",
         [&] {
             // The hint list.xsd resolves against folder.url("doc.xml") to the schema written
             // above. doc.xml itself is never written; it only serves as the base for relative
             // references.
             return XSDValidator::validateUsingSchemaLocations(
                 R"(<list xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:noNamespaceSchemaLocation="list.xsd">)" + values,
                 folder.url("doc.xml"), limits);
         }},
        // Inclusions need the whole tree first; its validation stops all the same.
        {"with an inclusion",
         [&] {
             // The included more.xml holds "aac", which matches the pattern, so only the
             // backtracking values are slow.
             return XSDValidator::validationErrors(
                 R"(<list xmlns:xi="http://www.w3.org/2001/XInclude"><xi:include href="more.xml"/>)" + values,
                 backtrackingSchema, folder.url("doc.xml"), std::nullopt, limits);
         }},
    };
    for (const auto& c : cases) {
        auto started = Clock::now();
        auto failure = failureOf([&] {
            // A run that ends by returning errors also fails the test: it must end by throwing,
            // not by reporting the values as invalid.
            for (const auto& error : c.validate()) ADD_FAILURE() << c.name << ": " << error.description();
        });
        // Five seconds is far above the 300 ms limit but far below the time a finished run would
        // take, so only a stop at the limit passes.
        EXPECT_LT(Clock::now() - started, 5s) << c.name;
        auto error = processingFailure(failure);
        ASSERT_TRUE(error) << c.name;
        EXPECT_TRUE(error->isTimeout()) << c.name << ": " << error->description();
        EXPECT_EQ(error->description(), "Stopped at the time limit of 0.3 seconds.");
        // Checked after every case, so a case that leaves the libraries held fails before the next
        // one begins.
        EXPECT_TRUE(librariesAreFree());
    }
}

TEST(LibraryLimits, ValidationStopsWhenCancelled) {
    Platform::CancellationSource source;
    // The 600 s limit is never reached within the 10 s wait below, so only cancellation can end
    // the run in time. run is declared after source, so on an early return its destructor, which
    // waits for the task, runs while source still exists.
    auto run = std::async(std::launch::async, [&] {
        return failureOf([&] {
            XSDValidator::validationErrors(backtrackingDocument(1000), backtrackingSchema, std::nullopt, std::nullopt,
                                           RunLimits{.timeLimit = 600s, .cancellation = source.token()});
        });
    });
    std::this_thread::sleep_for(200ms); // let it get into the libraries
    source.cancel();
    ASSERT_EQ(run.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(isCancellation(run.get()));
    EXPECT_TRUE(librariesAreFree());
}

TEST(LibraryLimits, ValidationErrorsStillStandOnTheLinesTheyHadInATree) {
    vimbo_test::TemporaryFolder folder;
    vimbo_test::GrantedFolder granted(folder.path());
    folder.write("blank.txt", "\n");
    // Read as it comes, and as a tree (an inclusion of nothing makes it one).
    for (const std::string inclusion : {"", R"(<xi:include xmlns:xi="http://www.w3.org/2001/XInclude" href="blank.txt" parse="text"/>)"}) {
        const std::string document = "<root>\n  <count\n>x</count>" + inclusion + "\n</root>";
        auto errors = XSDValidator::validationErrors(document, vimbo_test::countSchema, folder.url("doc.xml"));
        ASSERT_EQ(errors.size(), 1u) << inclusion;
        EXPECT_EQ(errors[0].message,
                  "Element 'count': 'x' is not a valid value of the atomic type 'xs:int'.") << inclusion;
        EXPECT_EQ(errors[0].line, 3) << inclusion; // where the element's start tag ends, as in a tree
        const std::string incomplete = "<root\n>" + inclusion + "\n\n</root>";
        errors = XSDValidator::validationErrors(incomplete, vimbo_test::countSchema, folder.url("doc.xml"));
        ASSERT_EQ(errors.size(), 1u) << inclusion;
        EXPECT_EQ(errors[0].line, 2) << inclusion;
    }
}

TEST(LibraryLimits, AnElementWithTooManyAttributesIsRefusedBeforeTheLibrariesSeeIt) {
    // Builds one empty root start tag with count attributes: a0="0", a1="1", and so on.
    auto element = [](std::size_t count) {
        std::string tag = "<root";
        for (std::size_t i = 0; i < count; ++i) tag += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
        return tag + "/>";
    };
    // The check is strict: exactly maximumAttributesPerElement passes and one more is caught.
    EXPECT_FALSE(hasElementWithMoreAttributesThan(element(maximumAttributesPerElement)));
    EXPECT_TRUE(hasElementWithMoreAttributesThan(element(maximumAttributesPerElement + 1)));
    // Text full of "=" and values full of ">" neither hide attributes nor count as them.
    EXPECT_FALSE(hasElementWithMoreAttributesThan("<r>" + std::string(50'000, '=') + "</r>"));
    std::string tricky = "<root";
    // Runs to i <= maximum, giving one attribute over the limit. Each single-quoted value holds a
    // ">" that would end the tag for a naive scanner and an "=" that would add to a naive count.
    for (std::size_t i = 0; i <= maximumAttributesPerElement; ++i) tricky += " a" + std::to_string(i) + "='>=x'";
    EXPECT_TRUE(hasElementWithMoreAttributesThan(tricky + "/>"));

    auto started = Clock::now();
    // 100,000 attributes, ten times the 10,000 in the expected message; the refusal is expected
    // well within 5 seconds.
    auto error = processingError([&] { XSDValidator::validationErrors(element(100'000), vimbo_test::countSchema); });
    EXPECT_LT(Clock::now() - started, 5s);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), XMLProcessingError::Kind::limitExceeded);
    EXPECT_EQ(error->description(), "An element has more than 10000 attributes; the document is not read.");
    // Same refusal on the transformation path. The stylesheet is empty, so the refusal comes from
    // the document alone.
    error = processingError([&] {
        XSLTTransformer::transform(element(100'000), R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"/>)");
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), XMLProcessingError::Kind::limitExceeded);
}

TEST(LibraryLimits, TransformationStopsAtItsTimeLimit) {
    struct Case {
        const char* name;
        std::string document;
        // A reference to the namespace-scope stylesheets, which outlive the array.
        const std::string& stylesheet;
    };
    const Case cases[] = {{"recursive templates", "<doc/>", endlessStylesheet},
                          {"one endless expression", manyElements(2000), endlessExpression}};
    for (const auto& c : cases) {
        auto started = Clock::now();
        auto failure = failureOf([&] {
            XSLTTransformer::transformTrackingAccesses(c.document, c.stylesheet, {}, std::nullopt,
                                                       RunLimits{.timeLimit = 300ms});
        });
        EXPECT_LT(Clock::now() - started, 5s) << c.name;
        auto error = processingFailure(failure);
        ASSERT_TRUE(error) << c.name;
        EXPECT_TRUE(error->isTimeout()) << c.name << ": " << error->description();
        EXPECT_TRUE(librariesAreFree()) << c.name;
    }
}

// Transformation counterpart of ValidationStopsWhenCancelled: 600 s is never reached, so only the
// cancellation can end the run within the wait.
TEST(LibraryLimits, TransformationStopsWhenCancelled) {
    Platform::CancellationSource source;
    auto run = std::async(std::launch::async, [&] {
        return failureOf([&] {
            XSLTTransformer::transformTrackingAccesses("<doc/>", endlessStylesheet, {}, std::nullopt,
                                                       RunLimits{.timeLimit = 600s, .cancellation = source.token()});
        });
    });
    std::this_thread::sleep_for(200ms);
    source.cancel();
    ASSERT_EQ(run.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(isCancellation(run.get()));
    EXPECT_TRUE(librariesAreFree());
}

TEST(LibraryLimits, TransformationOutputAndMemoryAreBounded) {
    // 2^16 lines: some 2.5 MB of output, built well within the memory allowed.
    auto error = processingFailure(failureOf([&] {
        // The line "a line of output that goes on and on" plus its newline is 37 bytes, so depth
        // 16 gives 65,536 × 37 = 2,424,832 bytes, more than the limit of 1 << 20 = 1,048,576.
        XSLTTransformer::transformTrackingAccesses("<doc/>", explodingStylesheet, {{"depth", "16"}}, std::nullopt,
                                                   RunLimits{.outputLimit = std::size_t{1} << 20});
    }));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), XMLProcessingError::Kind::limitExceeded);
    EXPECT_EQ(error->description(), "Transformation output exceeds 1 MB.");

    // 2^40 lines: the tree they go into outgrows the memory allowed long before.
    error = processingFailure(failureOf([&] {
        // Only memory is limited here, to 16 << 20 = 16,777,216 bytes, so this stop must come from
        // the memory limit and not from output.
        XSLTTransformer::transformTrackingAccesses("<doc/>", explodingStylesheet, {{"depth", "40"}}, std::nullopt,
                                                   RunLimits{.memoryLimit = std::size_t{16} << 20});
    }));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description(), "Stopped: the work needed more than 16 MB of memory.");

    error = processingFailure(failureOf([&] {
        // The string starts at 16 characters and doubles with every call, so after 20 calls it is
        // 16 × 2^20 bytes, the whole limit. The recursion has no end of its own, so only that
        // limit stops it.
        XSLTTransformer::transformTrackingAccesses("<doc/>", doublingStylesheet, {}, std::nullopt,
                                                   RunLimits{.memoryLimit = std::size_t{16} << 20});
    }));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description(), "Stopped: the work needed more than 16 MB of memory.");
    // Checked after both memory stops, so neither may keep the libraries held.
    EXPECT_TRUE(librariesAreFree());

    // Within the bounds nothing changes.
    auto tracked = XSLTTransformer::transformTrackingAccesses("<doc/>", explodingStylesheet, {{"depth", "2"}},
                                                              std::nullopt, RunLimits{.outputLimit = 4 * 37});
    // Depth 2 gives 2^2 = 4 lines of 37 bytes, 148 bytes, equal to outputLimit: output that
    // reaches the limit without passing it is kept whole.
    EXPECT_EQ(tracked.output.size(), 4u * 37); // exactly at the bound
}
