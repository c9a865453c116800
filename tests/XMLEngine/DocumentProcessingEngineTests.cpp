/*
 * Checks the engine that runs validation, parsing and formatting away from the call that starts
 * them and hands each result back through the main queue. The fixture installs a manual main queue
 * for every test and removes it afterwards. Callbacks run only while a test pumps that queue,
 * which lets the tests see that nothing arrives early and that delivery happens on the test's own
 * thread.
 */
#include "XMLEngine/DocumentProcessingEngine.h"
#include "XMLEngine/SchemaValidator.h"
#include "XMLEngine/WellFormedValidator.h"

#include "Platform/MainQueue.h"

#include <gtest/gtest.h>

#include <thread>

using namespace XMLEngine;
using namespace std::chrono_literals;

namespace {

class DocumentProcessingEngineTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::MainQueue::install(main); }
    void TearDown() override { Platform::MainQueue::install(nullptr); }

    // Runs one validation and waits up to 30 seconds for its results; on timeout, the expectation
    // fails and an empty list comes back so the caller's own checks can still run.
    std::vector<ValidationResult> validate(const std::string& text, DocumentProcessingEngine::Validators validators) {
        std::optional<std::vector<ValidationResult>> results;
        std::thread::id deliveredOn;
        engine.validate(text, std::move(validators), [&](std::vector<ValidationResult> r) {
            results = std::move(r);
            deliveredOn = std::this_thread::get_id();
        });
        // The callback cannot have run yet, because delivery waits for the queue, which runs only
        // inside runUntil.
        EXPECT_FALSE(results); // nothing arrives until the main queue runs
        EXPECT_TRUE(main->runUntil([&] { return results.has_value(); }, 30s));
        // The callback must run on the thread that pumps the main queue, which here is the test's
        // own.
        EXPECT_EQ(deliveredOn, std::this_thread::get_id());
        return results.value_or(std::vector<ValidationResult>{});
    }

    std::shared_ptr<Platform::ManualMainQueue> main = std::make_shared<Platform::ManualMainQueue>();
    DocumentProcessingEngine engine;
};

} // namespace

TEST_F(DocumentProcessingEngineTest, RunsTheValidatorsInListOrderAndDeliversOnTheMainQueue) {
    // With no validators the result list is empty.
    EXPECT_TRUE(validate("<a/>", {}).empty());

    const std::string schema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
      <xs:element name="a" type="xs:int"/></xs:schema>)";
    // One result comes back for each validator, in the order given; the schema types "a" as
    // xs:int, so "x" fails only the middle check.
    auto results = validate("<a>x</a>", {std::make_shared<WellFormedValidator>(), std::make_shared<SchemaValidator>(schema),
                                         std::make_shared<WellFormedValidator>()});
    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(results[0].isValid());
    EXPECT_FALSE(results[1].isValid());
    EXPECT_TRUE(results[2].isValid());

    // Running the same validator twice over "<a></b>" gives the same single finding each time,
    // compared by message, line and column, since a diagnostic's identity is its identifier.
    auto broken = validate("<a></b>", {std::make_shared<WellFormedValidator>(), std::make_shared<WellFormedValidator>()});
    ASSERT_EQ(broken.size(), 2u);
    ASSERT_EQ(broken[0].diagnostics.size(), 1u);
    ASSERT_EQ(broken[1].diagnostics.size(), 1u);
    EXPECT_EQ(broken[0].diagnostics[0].message, broken[1].diagnostics[0].message);
    EXPECT_EQ(broken[0].diagnostics[0].line, broken[1].diagnostics[0].line);
    EXPECT_EQ(broken[0].diagnostics[0].column, broken[1].diagnostics[0].column);
}

TEST_F(DocumentProcessingEngineTest, ParsesIntoATreeOrTheParsersError) {
    std::vector<DocumentProcessingEngine::ParseResult> results;
    // Results arrive in call order, which is why the first entry holds the tree and the second the
    // error.
    engine.parse("<a><b/></a>", [&](DocumentProcessingEngine::ParseResult r) { results.push_back(std::move(r)); });
    engine.parse("<a>", [&](DocumentProcessingEngine::ParseResult r) { results.push_back(std::move(r)); });
    ASSERT_TRUE(main->runUntil([&] { return results.size() == 2; }, 30s));
    ASSERT_TRUE(std::holds_alternative<XMLApiKit::XMLDocument>(results[0]));
    EXPECT_EQ(std::get<XMLApiKit::XMLDocument>(results[0]).root->name(), "a");
    ASSERT_TRUE(std::holds_alternative<XMLApiKit::XMLDOMParserError>(results[1]));
    // "<a>" stops before its end tag, which the parser reports as an unexpected end of input.
    EXPECT_EQ(std::get<XMLApiKit::XMLDOMParserError>(results[1]).kind(), XMLApiKit::XMLDOMParserError::Kind::unexpectedEOF);
}

TEST_F(DocumentProcessingEngineTest, FormatsOnItsWorkerAndDeliversOnTheMainQueue) {
    std::optional<std::string> formatted;
    // A two-space indent and LF endings put each child on its own line two spaces in, with a final
    // line break after "</a>".
    engine.format("<a><b>hi</b><c/></a>",
                  {XMLFormatter::IndentStyle::spaces(2), XMLFormatter::LineEnding::lf, false, false},
                  [&](std::string text) { formatted = std::move(text); });
    // Formatting also waits for the queue before its callback runs.
    EXPECT_FALSE(formatted);
    ASSERT_TRUE(main->runUntil([&] { return formatted.has_value(); }, 30s));
    EXPECT_EQ(*formatted, "<a>\n  <b>hi</b>\n  <c/>\n</a>\n");
}

TEST_F(DocumentProcessingEngineTest, ACancelledValidationStopsWithAFindingAndFreesTheWorker) {
    // Each value makes the pattern backtrack for about a second: minutes in all.
    const std::string schema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="list"><xs:complexType><xs:sequence>
    <xs:element name="v" maxOccurs="unbounded"><xs:simpleType><xs:restriction base="xs:string">
      <xs:pattern value="(a|aa)*c"/></xs:restriction></xs:simpleType></xs:element>
  </xs:sequence></xs:complexType></xs:element>
</xs:schema>)";
    std::string document = "<list>";
    // Five hundred values of 32 "a" then "b"; none ends in "c", so no value can ever match the
    // pattern.
    for (int i = 0; i < 500; ++i) document += "<v>" + std::string(32, 'a') + "b</v>";
    document += "</list>";

    Platform::CancellationSource source;
    std::optional<std::vector<ValidationResult>> results;
    engine.validate(document, {std::make_shared<SchemaValidator>(schema)},
                    [&](std::vector<ValidationResult> r) { results = std::move(r); }, source.token());
    // Pumps the queue for 200 ms with no exit condition, so validation is well under way before
    // the cancel.
    main->runUntil([] { return false; }, 200ms);
    source.cancel();
    // Cancelling must end the work within 10 seconds instead of the minutes the full run would
    // take.
    ASSERT_TRUE(main->runUntil([&] { return results.has_value(); }, 10s));
    ASSERT_EQ(results->size(), 1u);
    ASSERT_EQ((*results)[0].diagnostics.size(), 1u);
    // The cancelled run yields a single result holding only this finding.
    EXPECT_EQ((*results)[0].diagnostics[0].message, "Validation was cancelled.");
    // The next validation is not held up.
    auto next = validate("<a/>", {std::make_shared<WellFormedValidator>()});
    ASSERT_EQ(next.size(), 1u);
    EXPECT_TRUE(next[0].isValid());
}
