/*
 * Exercises the document model: which setters and edits raise change notices, how the display name
 * and file type follow the file location, and how parse and validate runs store their results only
 * while those results still match the text. Each test installs a fresh ManualMainQueue in SetUp
 * and removes it in TearDown. make() attaches a recorder to the document's changed signal, so
 * notified lists every Field in the order it was emitted. Background work finishes only when
 * finish() pumps the queue, which lets a test edit the text or ask again in between.
 */
#include "DocumentEngine/Document.h"

#include "XMLEngine/WellFormedValidator.h"

#include "Platform/MainQueue.h"

#include <gtest/gtest.h>

using namespace DocumentEngine;
using namespace std::chrono_literals;
using Field = Document::Field;

namespace {

// Reports one finding carrying its name, so a test sees which run's results were stored.
class NamedValidator final : public XMLEngine::XMLValidator {
public:
    explicit NamedValidator(std::string name) : name_(std::move(name)) {}
    XMLEngine::ValidationResult validate(const std::string& text) const override {
        // The result holds one info-level diagnostic with a fresh id, the given name and the
        // checked text, with the remaining three optional fields empty and the second member
        // empty; messageOf reads that message back.
        return {{{Platform::UUID::random(), XMLEngine::Diagnostic::Severity::info, name_ + ": " + text, std::nullopt,
                  std::nullopt, std::nullopt}},
                {}};
    }

private:
    std::string name_;
};

class DocumentTest : public ::testing::Test {
protected:
    // The queue is installed before any document is made so parse and validate completions are
    // posted to it; TearDown clears it so no later test finds this fixture's queue installed.
    void SetUp() override { Platform::MainQueue::install(main); }
    void TearDown() override { Platform::MainQueue::install(nullptr); }

    std::shared_ptr<Document> make(std::string text, std::optional<std::filesystem::path> url = std::nullopt,
                                   FileType type = FileType::xml) {
        auto document = Document::create(Platform::UUID::random(), std::move(url), type, std::move(text));
        connection = document->changed().connect([this](Field field) { notified.push_back(field); });
        return document;
    }
    // Runs the main queue until `done` has been called.
    void finish(const bool& done) { ASSERT_TRUE(main->runUntil([&] { return done; }, 30s)); }

    std::shared_ptr<Platform::ManualMainQueue> main = std::make_shared<Platform::ManualMainQueue>();
    XMLEngine::DocumentProcessingEngine engine;
    std::vector<Field> notified;
    Platform::Signal<Field>::Connection connection;
};

// Gives an empty string for a result with no diagnostics; otherwise only the first diagnostic's
// message counts.
std::string messageOf(const XMLEngine::ValidationResult& result) {
    return result.diagnostics.empty() ? "" : result.diagnostics[0].message;
}

} // namespace

TEST_F(DocumentTest, OnlyARealEditMakesTheDocumentDirtyAndItsResultsStale) {
    auto document = make("<a/>");
    EXPECT_FALSE(document->isDirty());
    EXPECT_EQ(document->textGeneration(), 0);
    // A new document has never been parsed or validated, so both states start stale rather than
    // ready.
    EXPECT_TRUE(document->parsedState().isStale());
    EXPECT_TRUE(document->validationState().isStale());

    // Setting the same text is a no-op: nothing is notified, the document stays clean and the
    // generation stays 0.
    document->setText("<a/>");
    EXPECT_TRUE(notified.empty());
    EXPECT_FALSE(document->isDirty());
    EXPECT_EQ(document->textGeneration(), 0);

    // The first real edit raises the generation to 1 and emits five fields in this order: text,
    // isDirty, textGeneration, and then both computed states, which turn stale.
    document->setText("<b/>");
    EXPECT_TRUE(document->isDirty());
    EXPECT_EQ(document->textGeneration(), 1);
    EXPECT_EQ(notified, (std::vector<Field>{Field::text, Field::isDirty, Field::textGeneration, Field::parsedState,
                                            Field::validationState}));
    notified.clear();
    document->setText("<c/>"); // already dirty: that is not told again
    EXPECT_EQ(notified, (std::vector<Field>{Field::text, Field::textGeneration, Field::parsedState,
                                            Field::validationState}));
    EXPECT_EQ(document->textGeneration(), 2);
}

// Each setter first gets the value it already holds, and markClean runs on a clean document; none
// of these may emit anything.
TEST_F(DocumentTest, SettersNotifyOnlyWhenTheValueChanges) {
    auto document = make("<a/>");
    document->setEncoding(Platform::TextEncoding::utf8);
    document->setAssignedSchemaURL(std::nullopt);
    document->setDefaultFileExtension(std::nullopt);
    document->markClean();
    EXPECT_TRUE(notified.empty());

    document->setEncoding(Platform::TextEncoding::shiftJIS);
    document->setAssignedSchemaURL(std::filesystem::path("/s/a.xsd"));
    document->setAssignedSchemaURL(std::filesystem::path("/s/a.xsd"));
    document->setDefaultFileExtension("svg");
    document->setText("<b/>");
    // The edits above are cleared from notified, so only the first markClean remains, and its one
    // isDirty notice is what is checked; the second markClean finds the document clean and stays
    // silent.
    notified.clear();
    document->markClean();
    document->markClean();
    EXPECT_EQ(notified, std::vector<Field>{Field::isDirty});
    EXPECT_EQ(document->encoding(), Platform::TextEncoding::shiftJIS);
    EXPECT_EQ(document->assignedSchemaURL(), std::filesystem::path("/s/a.xsd"));
}

// With a file URL the name is the file name in its own letter case; without one it is Untitled
// plus the default extension, which a new xsd document takes as xsd, and an empty extension still
// keeps the dot.
TEST_F(DocumentTest, DisplayNameIsTheFileNameOrUntitledWithAnExtension) {
    EXPECT_EQ(make("", std::filesystem::path("/p/Report.XSD"))->displayName(), "Report.XSD");
    auto untitled = make("", std::nullopt, FileType::xsd);
    EXPECT_EQ(untitled->displayName(), "Untitled.xsd");
    untitled->setDefaultFileExtension("xml");
    EXPECT_EQ(untitled->displayName(), "Untitled.xml");
    untitled->setDefaultFileExtension("");
    EXPECT_EQ(untitled->displayName(), "Untitled.");
}

// Every document starts as svg, so fileType is expected only when the extension maps to another
// type: txt and a name with no extension map to nothing and leave svg, while csproj maps to xml.
TEST_F(DocumentTest, ANewPlaceSetsTheFileTypeOnlyWhenItsExtensionNamesOne) {
    const std::pair<const char*, FileType> cases[] = {
        {"/p/Report.XSD", FileType::xsd},
        {"/p/notes.txt", FileType::svg},
        {"/p/README", FileType::svg},
        {"/p/data.csproj", FileType::xml},
    };
    for (const auto& [url, expected] : cases) {
        auto document = make("", std::nullopt, FileType::svg);
        notified.clear();
        document->updateFileURL(url);
        EXPECT_EQ(document->fileURL(), std::filesystem::path(url));
        EXPECT_EQ(document->fileType(), expected) << url;
        std::vector<Field> expectedFields{Field::fileURL};
        if (expected != FileType::svg) expectedFields.push_back(Field::fileType);
        EXPECT_EQ(notified, expectedFields) << url;
        notified.clear();
        document->updateFileURL(url); // the same place again: nothing changes
        EXPECT_TRUE(notified.empty());
    }
}

TEST_F(DocumentTest, AParseIsStoredAndNotRepeatedWhileTheTextStays) {
    auto document = make("<root><child/></root>");
    bool done = false;
    document->parse(engine, [&] { done = true; });
    // Right after the call the state is computing; the tree is stored only once the queue is
    // pumped.
    EXPECT_TRUE(document->parsedState().isComputing());
    finish(done);
    ASSERT_TRUE(document->parsedState().isReady());
    EXPECT_EQ(document->parsedState().value()->xmlDocument.root->name(), "root");

    notified.clear();
    bool again = false;
    // On unchanged text a second parse calls its completion at once and posts nothing, which
    // runPending confirms by running zero tasks.
    document->parse(engine, [&] { again = true; });
    EXPECT_TRUE(again); // ready: nothing to wait for
    EXPECT_TRUE(notified.empty());
    EXPECT_EQ(main->runPending(), 0u);
}

// The failed state has no value and carries the parser's message. The first two lines plus their
// breaks take 17 characters (6+1 and 9+1), so offset 23 is the seventh character of the last line,
// its closing '>'.
TEST_F(DocumentTest, MalformedTextEndsInTheFailedStateWithTheParsersLineAndColumn) {
    auto document = make("<root>\n  <child>\n</root>");
    bool done = false;
    document->parse(engine, [&] { done = true; });
    finish(done);
    ASSERT_TRUE(document->parsedState().isFailed());
    EXPECT_EQ(document->parsedState().value(), nullptr);
    EXPECT_EQ(document->parsedState().error()->message,
              "Mismatched closing tag, expected </child> but found </root> at line 3, column 7, offset 23.");
}

TEST_F(DocumentTest, EditingDuringAParseLeavesTheStateStaleAndTheNextParseSeesTheNewText) {
    auto document = make("<old/>");
    bool first = false;
    document->parse(engine, [&] { first = true; });
    // The edit makes the running parse out of date; its result is dropped when it lands, so the
    // state ends stale rather than ready with the old tree.
    document->setText("<new/>");
    finish(first);
    EXPECT_TRUE(document->parsedState().isStale());

    bool second = false;
    document->parse(engine, [&] { second = true; });
    finish(second);
    ASSERT_TRUE(document->parsedState().isReady());
    EXPECT_EQ(document->parsedState().value()->xmlDocument.root->name(), "new");
}

// While a parse is computing, a second request completes at once without starting another run;
// only the first completion waits for the queue.
TEST_F(DocumentTest, AskingWhileAComputationRunsReturnsAtOnce) {
    auto document = make("<a/>");
    bool first = false;
    document->parse(engine, [&] { first = true; });
    bool second = false;
    document->parse(engine, [&] { second = true; });
    EXPECT_TRUE(second);
    EXPECT_FALSE(first);
    EXPECT_TRUE(document->parsedState().isComputing());
    finish(first);
}

TEST_F(DocumentTest, OnlyTheLatestValidationRunStoresItsResults) {
    auto document = make("<a/>");
    std::vector<std::string> stored; // every result the document took, in order
    // The watcher records each time the validation state turns ready, so any result the document
    // takes shows up in stored.
    auto watch = document->changed().connect([&](Field field) {
        if (field == Field::validationState && document->validationState().isReady())
            stored.push_back(messageOf(document->validationState().value()->at(0)));
    });
    bool firstEnded = false;
    document->validate(engine, {std::make_shared<NamedValidator>("first")}, std::nullopt, [&] { firstEnded = true; });
    // Other validators for the same text: the caller invalidates first, and the text
    // generation stays as it was.
    document->invalidate();
    bool secondEnded = false;
    document->validate(engine, {std::make_shared<NamedValidator>("second")}, std::nullopt, [&] { secondEnded = true; });
    // Both completions are still called, even for the run whose results are discarded; stored ends
    // with only the second run's message.
    finish(firstEnded);
    finish(secondEnded);
    EXPECT_EQ(stored, std::vector<std::string>{"second: <a/>"});
    EXPECT_TRUE(document->validationState().isReady());
}

// Publishing sets ready findings at once with a single validationState notice, and the validation
// started earlier must not overwrite them when it ends.
TEST_F(DocumentTest, PublishedFindingsAreNotReplacedByAValidationStillRunning) {
    auto document = make("<a/>");
    bool ended = false;
    document->validate(engine, {std::make_shared<NamedValidator>("running")}, std::nullopt, [&] { ended = true; });
    XMLEngine::ValidationResult published{
        {{Platform::UUID::random(), XMLEngine::Diagnostic::Severity::error, "published", std::nullopt, std::nullopt,
          std::nullopt}},
        {}};
    notified.clear();
    document->publishValidationResults({published});
    EXPECT_EQ(notified, std::vector<Field>{Field::validationState});
    finish(ended);
    ASSERT_TRUE(document->validationState().isReady());
    ASSERT_EQ(document->validationState().value()->size(), 1u);
    EXPECT_EQ(messageOf(document->validationState().value()->at(0)), "published");
    // The findings stand for the current text: the next validation does not run.
    bool again = false;
    document->validate(engine, {std::make_shared<NamedValidator>("again")}, std::nullopt, [&] { again = true; });
    EXPECT_TRUE(again);
    EXPECT_EQ(messageOf(document->validationState().value()->at(0)), "published");
}

TEST_F(DocumentTest, ValidationKeepsValidatorOrderAndMayCheckAnotherText) {
    auto document = make("<document/>");
    bool done = false;
    document->validate(engine,
                       {std::make_shared<NamedValidator>("one"), std::make_shared<XMLEngine::WellFormedValidator>(),
                        std::make_shared<NamedValidator>("two")},
                       "<given>", [&] { done = true; });
    finish(done);
    const auto& results = *document->validationState().value();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(messageOf(results[0]), "one: <given>");
    EXPECT_FALSE(results[1].isValid());
    EXPECT_EQ(messageOf(results[2]), "two: <given>");
}

// The last strong pointer leaves scope while the parse is pending; weak not having expired shows
// the task holds the document, and the completion then finds the result stored on it.
TEST_F(DocumentTest, ARunningTaskKeepsItsDocumentAliveAndStoresItsResult) {
    std::weak_ptr<Document> weak;
    bool storedOnALiveDocument = false;
    bool done = false;
    {
        auto document = make("<a/>");
        weak = document;
        document->parse(engine, [&] {
            auto alive = weak.lock();
            storedOnALiveDocument = alive && alive->parsedState().isReady();
            done = true;
        });
    }
    EXPECT_FALSE(weak.expired());
    finish(done);
    EXPECT_TRUE(storedOnALiveDocument);
}
