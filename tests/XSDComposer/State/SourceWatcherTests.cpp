/*
 * Tests SchemaSourceWatcher, which takes editor text through sourceTextDidChange, stores it in
 * ComposerState at once and blocks edits, then parses it after a debounce on an injected timer. It
 * resolves imports through an injected callback only when their signature changes, loads the
 * result, and emits reloaded. Watched bundles a ComposerState, a manually stepped timer,
 * hand-answered resolutions and the warnings the state reported. Tests move the clock with advance
 * and complete resolutions by index, so every step happens in a known order. The last test uses
 * the real event-loop timer and default resolver instead.
 */
#include "StateTestSupport.h"

#include "XSDComposer/State/SchemaSourceWatcher.h"

#include "Platform/FileIO.h"
#include "Platform/FileURL.h"

#include <QSignalSpy>
#include <QTest>

#include <filesystem>

using namespace XSDComposer;
using namespace XMLApiKit;
using namespace vimbo_test;

namespace {

// The schema behind the i.xsd import: namespace urn:i and one complexType Money. It is returned by
// Watched's file accessor and parsed by succeed.
const std::string importedText = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:i\">"
                                 "<xs:complexType name=\"Money\"/></xs:schema>";

// The prefix i is bound to the same namespace the import names, and price refers to i:Money, so
// the import is what would supply that type. rest is appended after price, which changes the text
// while leaving the import signature the same.
std::string importing(const std::string& namespaceName, const std::string& rest = "") {
    return schemaDocument("<xs:import namespace=\"" + namespaceName + "\" schemaLocation=\"i.xsd\"/>\n"
                          "<xs:element name=\"price\" type=\"i:Money\"/>" + rest,
                          "xmlns:i=\"" + namespaceName + "\"");
}

// Import resolutions the test answers by hand, one at a time.
struct ResolutionsByHand {
    // Keeps the completion rather than calling it, so a test decides when a resolution finishes,
    // whether it succeeds, and whether newer text arrives first.
    struct Request {
        XMLSchema schema;
        std::filesystem::path folder;
        std::function<void(SchemaSourceWatcher::ImportResolutionResult)> completion;
    };
    std::vector<Request> requests;

    // The callback captures this, so the ResolutionsByHand must outlive every call the watcher
    // makes to it. The file accessor argument is ignored.
    SchemaSourceWatcher::ImportResolution resolution() {
        return [this](XMLSchema schema, std::filesystem::path folder, SchemaSourceWatcher::FileAccessor,
                      std::function<void(SchemaSourceWatcher::ImportResolutionResult)> completion) {
            requests.push_back({std::move(schema), std::move(folder), std::move(completion)});
        };
    }
    // Answers a request with the imported schema.
    void succeed(std::size_t index) {
        // at throws std::out_of_range, so answering a request that was never made fails the test
        // instead of reading past the vector.
        auto& request = requests.at(index);
        // Pairs the schema the watcher sent with one imported document parsed from importedText
        // under urn:i.
        request.completion(SchemaEngine::ResolvedSchemaSet{
            request.schema, {{"i", XSDParser::parse(importedText), "urn:i", "file:///p/i.xsd", "i.xsd"}}});
    }
};

// A composer, its watcher with a hand-stepped clock, and what reached the host.
struct Watched {
    // Members are constructed in declaration order, so state, timer and resolutions all exist
    // before watcher is built from them.
    ComposerState state;
    std::shared_ptr<ManualMainThreadTimer> timer = std::make_shared<ManualMainThreadTimer>();
    ResolutionsByHand resolutions;
    SchemaSourceWatcher watcher;
    // Each call to the warnings callback appends one list, so size() counts the loads that
    // reported warnings.
    std::vector<std::vector<std::string>> warnings;

    // The folder defaults to "/p"; passing nullopt gives a watcher with no folder, which the
    // no-folder test expects never to resolve imports. The file accessor returns importedText for
    // any URL.
    explicit Watched(std::optional<std::filesystem::path> folder = "/p")
        : watcher(state, std::move(folder), [](const std::string&) -> std::string { return importedText; }, timer,
                  resolutions.resolution()) {
        state.setOnComposerWarnings([this](const std::vector<std::string>& list) { warnings.push_back(list); });
    }
};

} // namespace

// The timing below expects a 0.3 s debounce that restarts on every change.
TEST(SchemaSourceWatcher, ABurstOfTypingIsReadOnceItsLastTextHasStood) {
    Watched watched;
    QSignalSpy reloaded(&watched.watcher, &SchemaSourceWatcher::reloaded);
    std::string last;
    for (int keystroke = 0; keystroke < 5; ++keystroke) {
        last = schemaDocument("<xs:element name=\"e" + std::to_string(keystroke) + "\"/>");
        watched.watcher.sourceTextDidChange(last);
        EXPECT_EQ(watched.state.sourceText(), last) << "held at once";
        EXPECT_TRUE(watched.state.editBlockedReason()) << "but not read yet";
        // Five steps add up to 1.45 s, but each new text restarts the wait and none of them
        // reaches 0.3 s. The 0.01 after the last change completes 0.29 + 0.01 = 0.3.
        watched.timer->advance(0.29);
    }
    EXPECT_EQ(reloaded.count(), 0);
    watched.timer->advance(0.01);
    EXPECT_EQ(reloaded.count(), 1);
    ASSERT_EQ(watched.state.globalDefinitions().size(), 1u);
    EXPECT_EQ(watched.state.globalDefinitions()[0]->stateKey(), "element:e4");
    EXPECT_EQ(watched.state.editBlockedReason(), std::nullopt);

    // The same text again schedules nothing.
    watched.watcher.sourceTextDidChange(last);
    // Text equal to the last text read is not scheduled again.
    EXPECT_FALSE(watched.watcher.hasScheduledReparse());
    watched.timer->advance(1.0);
    EXPECT_EQ(reloaded.count(), 1);
}

TEST(SchemaSourceWatcher, TheComposersOwnTextIsNotReadAgain) {
    Watched watched;
    QSignalSpy reloaded(&watched.watcher, &SchemaSourceWatcher::reloaded);
    watched.watcher.sourceTextDidChange(schemaDocument("<xs:element name=\"a\"/>"));
    watched.timer->advance(0.3);
    ASSERT_EQ(reloaded.count(), 1);

    // A composer edit, and the host's echo of it from the editor.
    watched.state.setOnSourceTextChanged([&watched](const std::string& text) {
        watched.watcher.acknowledgeText(text);
        watched.watcher.sourceTextDidChange(text);
    });
    // Writing the new source text calls the callback above.
    watched.state.addGlobalDefinition({SchemaNodeKind::element, "b"});
    watched.timer->advance(1.0);
    EXPECT_EQ(reloaded.count(), 1);
    EXPECT_FALSE(watched.watcher.hasScheduledReparse());
    EXPECT_EQ(watched.watcher.lastText(), watched.state.sourceText());

    // An acknowledged text also cancels a read that was waiting.
    watched.watcher.sourceTextDidChange(schemaDocument("<xs:element name=\"typed\"/>"));
    // The typed text differs from the state's text, yet acknowledging the state's text cancels the
    // read that was waiting for the typed text.
    watched.watcher.acknowledgeText(watched.state.sourceText());
    watched.timer->advance(1.0);
    EXPECT_EQ(reloaded.count(), 1);
}

TEST(SchemaSourceWatcher, ImportsAreResolvedAgainOnlyWhenTheirSignatureChanges) {
    Watched watched;
    auto& requests = watched.resolutions.requests;
    watched.watcher.sourceTextDidChange(importing("urn:i"));
    watched.timer->advance(0.3);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].folder, std::filesystem::path("/p"));
    watched.resolutions.succeed(0);
    ASSERT_EQ(watched.state.importedDefinitionGroups().size(), 1u);
    // One import is listed as namespace "|" location.
    EXPECT_EQ(watched.watcher.lastImportSignature(), "urn:i|i.xsd");

    // Typing elsewhere reads no files; the imported definitions stay.
    watched.watcher.sourceTextDidChange(importing("urn:i", "\n<xs:element name=\"other\"/>"));
    watched.timer->advance(0.3);
    // Still one request: only the element list changed, so the signature stayed "urn:i|i.xsd" and
    // the text was loaded with the imports already resolved.
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_NE(ComposerState::findNode("element:other", watched.state.globalDefinitions()), nullptr);
    EXPECT_EQ(watched.state.importedDefinitionGroups().size(), 1u);

    // A changed namespace of the import resolves again.
    watched.watcher.sourceTextDidChange(importing("urn:changed"));
    watched.timer->advance(0.3);
    EXPECT_EQ(requests.size(), 2u);

    // reloadNow resolves again at once, even with unchanged imports.
    watched.resolutions.succeed(1);
    // Completes request 1 first so it is not left pending. reloadNow then skips both the debounce
    // and the signature check; advance(0.0) runs whatever is due now.
    watched.watcher.reloadNow(importing("urn:changed"));
    watched.timer->advance(0.0);
    EXPECT_EQ(requests.size(), 3u);
    watched.resolutions.succeed(2);

    // Without imports, nothing to resolve: loaded without a set, the groups stay.
    watched.watcher.sourceTextDidChange(schemaDocument("<xs:element name=\"plain\"/>"));
    watched.timer->advance(0.3);
    EXPECT_EQ(requests.size(), 3u);
    // An empty signature asks for no resolution. The test expects the groups loaded earlier to
    // stay, since this load carried no set to replace them.
    EXPECT_EQ(watched.watcher.lastImportSignature(), "");
    EXPECT_EQ(watched.state.importedDefinitionGroups().size(), 1u);
}

TEST(SchemaSourceWatcher, TheImportSignatureListsImportsThenIncludes) {
    const auto schema = XSDParser::parse(schemaDocument("<xs:include schemaLocation=\"b.xsd\"/>\n"
                                                        "<xs:import namespace=\"urn:a\" schemaLocation=\"a.xsd\"/>\n"
                                                        "<xs:import/>\n<xs:include schemaLocation=\"c.xsd\"/>"));
    // Imports come first, then includes, each in text order and joined by ";". The import is
    // "urn:a|a.xsd" and the bare <xs:import/> gives "|", then come "b.xsd" and "c.xsd", even
    // though b's include is first in the text.
    EXPECT_EQ(SchemaSourceWatcher::importSignature(schema), "urn:a|a.xsd;|;b.xsd;c.xsd");
    EXPECT_EQ(SchemaSourceWatcher::importSignature(XSDParser::parse(schemaDocument(""))), "");
}

TEST(SchemaSourceWatcher, AFailedResolutionIsReportedAndTheTextLoadedAlone) {
    Watched watched;
    watched.watcher.sourceTextDidChange(importing("urn:i"));
    watched.timer->advance(0.3);
    ASSERT_EQ(watched.resolutions.requests.size(), 1u);
    // Passing a string instead of a ResolvedSchemaSet completes the resolution as a failure.
    watched.resolutions.requests[0].completion(std::string("the folder is gone"));
    // The type the import would have given is unresolved; the resolution's own
    // warning heads the list of the load.
    ASSERT_FALSE(watched.warnings.empty());
    ASSERT_FALSE(watched.warnings.back().empty());
    EXPECT_EQ(watched.warnings.back()[0], "Import/include resolution failed: the folder is gone");
    // After the failure, price is still loaded from the text alone.
    EXPECT_NE(ComposerState::findNode("element:price", watched.state.globalDefinitions()), nullptr);
}

TEST(SchemaSourceWatcher, WithoutAFolderImportsAreNeverResolved) {
    Watched watched(std::nullopt);
    watched.watcher.sourceTextDidChange(importing("urn:i"));
    watched.timer->advance(0.3);
    EXPECT_TRUE(watched.resolutions.requests.empty());
    EXPECT_NE(ComposerState::findNode("element:price", watched.state.globalDefinitions()), nullptr);
}

TEST(SchemaSourceWatcher, TextThatDoesNotReadKeepsTheModelAndStopsEdits) {
    Watched watched;
    watched.watcher.sourceTextDidChange(schemaDocument("<xs:element name=\"a\"/>"));
    watched.timer->advance(0.3);
    const auto model = watched.state.schema();

    const std::string malformed = schemaDocument("<xs:element name=\"a\">");
    watched.watcher.sourceTextDidChange(malformed);
    watched.timer->advance(0.3);
    EXPECT_EQ(watched.state.sourceText(), malformed);
    EXPECT_EQ(watched.state.schema(), model);
    // A pure XML parse error reaches only editBlockedReason, not the warnings callback.
    EXPECT_TRUE(watched.warnings.empty()) << "the editor shows what is wrong";
    ASSERT_TRUE(watched.state.editBlockedReason());
    EXPECT_NE(watched.state.editBlockedReason()->find("XML parse error: "), std::string::npos);
    // Edits are refused while the text cannot be read; otherwise the older model would be written
    // over the malformed text.
    watched.state.addGlobalDefinition({SchemaNodeKind::element, "b"});
    EXPECT_EQ(watched.state.sourceText(), malformed) << "the composer's older tree is not written over it";

    const std::string notASchema = schemaDocument("<xs:element/>");
    watched.watcher.sourceTextDidChange(notASchema);
    watched.timer->advance(0.3);
    // Exactly one list: the parse error above added none, and the XSD structure error adds one
    // list with one entry.
    ASSERT_EQ(watched.warnings.size(), 1u);
    ASSERT_EQ(watched.warnings[0].size(), 1u);
    EXPECT_TRUE(watched.warnings[0][0].starts_with("XSD structure error: ")) << watched.warnings[0][0];
    // A structure error also leaves the previously loaded model in place.
    EXPECT_EQ(watched.state.schema(), model);
    EXPECT_NE(watched.state.editBlockedReason()->find("XSD structure error: "), std::string::npos);

    // Fixed: read, and edits go on from the fixed text.
    const std::string fixed = schemaDocument("<xs:element name=\"fixed\"/>");
    watched.watcher.sourceTextDidChange(fixed);
    watched.timer->advance(0.3);
    EXPECT_EQ(watched.state.editBlockedReason(), std::nullopt);
    // Once the text is readable again, the edit builds on the fixed text, so both names appear.
    watched.state.addGlobalDefinition({SchemaNodeKind::element, "b"});
    EXPECT_NE(watched.state.sourceText().find("name=\"fixed\""), std::string::npos);
    EXPECT_NE(watched.state.sourceText().find("name=\"b\""), std::string::npos);
}

// A run that waits for its imports can be overtaken by newer text; loading it late
// would put the older model under the newer text, and the next composer edit would
// write that older model over what the user typed.
TEST(SchemaSourceWatcher, ARunOvertakenWhileResolvingIsDropped) {
    Watched watched;
    watched.watcher.sourceTextDidChange(importing("urn:i"));
    watched.timer->advance(0.3);
    ASSERT_EQ(watched.resolutions.requests.size(), 1u);

    // Typed meanwhile, and read at once because its imports are unchanged.
    const std::string newer = importing("urn:i", "\n<xs:element name=\"newer\"/>");
    watched.watcher.sourceTextDidChange(newer);
    watched.timer->advance(0.3);
    ASSERT_NE(ComposerState::findNode("element:newer", watched.state.globalDefinitions()), nullptr);

    watched.resolutions.succeed(0); // the late answer for the older text
    // The late answer is dropped: the newer model, text and unblocked state all survive it.
    EXPECT_NE(ComposerState::findNode("element:newer", watched.state.globalDefinitions()), nullptr);
    EXPECT_EQ(watched.state.sourceText(), newer);
    EXPECT_EQ(watched.state.editBlockedReason(), std::nullopt);
    watched.state.addGlobalDefinition({SchemaNodeKind::element, "added"});
    EXPECT_NE(watched.state.sourceText().find("name=\"newer\""), std::string::npos);

    // While imports are read, the composer waits with its edits too.
    watched.watcher.reloadNow(importing("urn:j"));
    watched.timer->advance(0.0);
    ASSERT_EQ(watched.resolutions.requests.size(), 2u);
    EXPECT_TRUE(watched.state.editBlockedReason());
    const std::string before = watched.state.sourceText();
    // Refused while the resolution is pending, so the text is unchanged.
    watched.state.addGlobalDefinition({SchemaNodeKind::element, "refused"});
    EXPECT_EQ(watched.state.sourceText(), before);
    watched.resolutions.succeed(1);
    EXPECT_EQ(watched.state.editBlockedReason(), std::nullopt);
}

// resolutions and timer are declared outside the block, so they outlive the watcher.
TEST(SchemaSourceWatcher, ARunForAReleasedWatcherDoesNothing) {
    ComposerState state;
    auto timer = std::make_shared<ManualMainThreadTimer>();
    ResolutionsByHand resolutions;
    {
        SchemaSourceWatcher watcher(state, "/p", [](const std::string&) { return std::string(); }, timer,
                                    resolutions.resolution());
        watcher.sourceTextDidChange(importing("urn:i"));
        timer->advance(0.3);
        // Schedules a read that is still waiting when the watcher is destroyed.
        watcher.sourceTextDidChange(schemaDocument("<xs:element name=\"late\"/>"));
    }
    // Destroying the watcher removed its scheduled read from the timer.
    EXPECT_EQ(timer->pendingCount(), 0u) << "the waiting read went with the watcher";
    ASSERT_EQ(resolutions.requests.size(), 1u);
    // Calls a completion created by a watcher that no longer exists; the test expects it to load
    // nothing into state.
    resolutions.succeed(0);
    EXPECT_EQ(ComposerState::findNode("element:late", state.globalDefinitions()), nullptr);
}

// The real clock and the real resolver, waited for as conditions.
TEST(SchemaSourceWatcher, TheEventLoopsTimerAndResolverDriveTheSameReads) {
    // Writes a real i.xsd so the default resolver finds it through the file accessor.
    const auto folder = std::filesystem::path(VIMBO_TEST_OUTPUT) / "watcher-imports";
    std::filesystem::create_directories(folder);
    Platform::writeFileAtomically(folder / "i.xsd", importedText);

    ComposerState state;
    // Turns a file URL into a path and reads it; any non-file URL throws, which would surface as a
    // resolution failure.
    SchemaSourceWatcher watcher(state, folder, [](const std::string& url) {
        auto path = Platform::filePath(url);
        if (!path) throw std::runtime_error("not a file: " + url);
        return Platform::readFile(*path);
    });
    // Shortens the debounce so the real timer fires quickly.
    watcher.setDebounceInterval(0.05);
    QSignalSpy reloaded(&watcher, &SchemaSourceWatcher::reloaded);
    for (int keystroke = 0; keystroke < 5; ++keystroke)
        watcher.sourceTextDidChange(importing("urn:i", "<!-- " + std::to_string(keystroke) + " -->"));
    // Processes events for up to 5000 ms until one reload has happened; the five quick changes
    // should collapse into that single reload.
    QTRY_COMPARE_WITH_TIMEOUT(reloaded.count(), 1, 5000);
    ASSERT_EQ(state.importedDefinitionGroups().size(), 1u);
    EXPECT_EQ(state.importedDefinitionGroups()[0].namespaceName, "urn:i");
    // The comment from the last keystroke is present, so the text that was loaded is the final
    // one.
    EXPECT_NE(state.sourceText().find("<!-- 4 -->"), std::string::npos);
}
