/*
 * Exercises the application model's validation: spotting a schema reference in text, writing a
 * wrapper schema that imports several namespace/location pairs, resolving which schema a document
 * uses, loading schema bytes from files, shipped copies, a cache or the network, and publishing
 * results. Publishing rewrites files the sandbox refused into per-folder findings that offer to
 * grant access, and turns findings that have lines into editor markers while switching the console
 * to diagnostics. ValidationFixture builds an AppState, adds tabs holding Documents, and runs the
 * main queue until each validation's completion callback fires. Several tests publish hand-made
 * results through Document::publishValidationResults and then call publishValidationResult, so the
 * rewriting can be checked apart from any real validation.
 */
#include "App/AppTestSupport.h"

#include "SchemaEngine/SchemaCacheManager.h"

#include "XMLApiKit/BuiltInSchemaCatalog.h"
#include "XMLApiKit/XMLDOMParser.h"

#include "XMLEditor/EditorState.h"

#include "Platform/FileIO.h"
#include "Platform/FileURL.h"

#include "Support/GrantedFolder.h"
#include "Support/LoopbackHTTPServer.h"

#include <gtest/gtest.h>

#include <chrono>

using XMLEngine::Diagnostic;
using XMLEngine::ValidationResult;
using Severity = XMLEngine::Diagnostic::Severity;

namespace {

const std::string instanceNamespace = "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";

// Builds a diagnostic with a random id. Whenever a line is given it also carries 3 in the next
// field, which is why the marker test expects 3 beside every line. With withAction it gets an
// "Act" action whose handler does nothing.
Diagnostic finding(std::string message, std::optional<std::int64_t> line = std::nullopt, Severity severity = Severity::error,
                   bool withAction = false) {
    std::optional<XMLEngine::DiagnosticAction> action;
    if (withAction) action = XMLEngine::DiagnosticAction{"Act", [] {}};
    return {Platform::UUID::random(), severity, std::move(message), line, line ? std::optional<std::int64_t>(3) : std::nullopt,
            std::move(action)};
}

struct ValidationFixture : app_test::AppFixture {
    App::AppState* model = nullptr;

    // Keeps a pointer to the model made by the base fixture; addTab calls this itself if no model
    // exists yet.
    App::AppState& build() {
        model = &make();
        return *model;
    }

    // A file of nullopt makes an unsaved document, which has no folder against which to resolve
    // relative schema locations.
    std::shared_ptr<App::DocumentTab> addTab(std::string text, std::optional<std::filesystem::path> file) {
        if (!model) build();
        auto document = DocumentEngine::Document::create(Platform::UUID::random(), std::move(file),
                                                         DocumentEngine::FileType::xml, std::move(text));
        auto tab = std::make_shared<App::DocumentTab>(document);
        model->addTab(tab);
        return tab;
    }

    // Runs the main queue until done holds or 30 seconds pass, and returns false on timeout, so
    // the asserts around it fail rather than hang.
    bool wait(const std::function<bool()>& done) { return mainQueue->runUntil(done, std::chrono::seconds(30)); }

    // The completion callback only sets a flag; the fixture waits on it because validation
    // finishes through the main queue.
    void validateAgainstSchema() {
        bool done = false;
        model->validateAgainstSchema([&] { done = true; });
        ASSERT_TRUE(wait([&] { return done; }));
    }
    void validateWellFormed() {
        bool done = false;
        model->validateWellFormed([&] { done = true; });
        ASSERT_TRUE(wait([&] { return done; }));
    }

    // Flattens the diagnostics of every result, in order and of every severity, and returns an
    // empty vector when the state holds no value.
    static std::vector<Diagnostic> findings(const DocumentEngine::Document& document) {
        std::vector<Diagnostic> all;
        if (const auto* results = document.validationState().value())
            for (const auto& result : *results) all.insert(all.end(), result.diagnostics.begin(), result.diagnostics.end());
        return all;
    }
    // Zero when the validation state holds no value, so a missing result and an empty one are both
    // caught by count checks.
    static std::size_t resultCount(const DocumentEngine::Document& document) {
        const auto* results = document.validationState().value();
        return results ? results->size() : 0;
    }
};

// Two namespaces: the root of urn:a takes any elements of urn:b, which declares an
// integer item.
const std::string rootSchema =
    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:a\">\n"
    "  <xs:element name=\"root\"><xs:complexType><xs:sequence>\n"
    "    <xs:any namespace=\"urn:b\" processContents=\"lax\" maxOccurs=\"unbounded\"/>\n"
    "  </xs:sequence></xs:complexType></xs:element>\n</xs:schema>\n";
// The item is an xs:int, so the text "x" in the document below is invalid wherever this schema is
// used.
const std::string itemSchema = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:b\">\n"
                               "  <xs:element name=\"item\" type=\"xs:int\"/>\n</xs:schema>\n";

std::string twoNamespaceDocument(std::string_view locations) {
    return "<?xml version=\"1.0\"?>\n<a:root xmlns:a=\"urn:a\" xmlns:b=\"urn:b\" " + instanceNamespace +
           " xsi:schemaLocation=\"" + std::string(locations) + "\">\n  <b:item>x</b:item>\n</a:root>\n";
}

} // namespace

// Escaping happens exactly once per value: "&amp;" in the input becomes "&amp;amp;", so parsing
// the wrapper gives back the raw strings. The import order follows the order of the input.
TEST(Validation, TheWrapperSchemaIsWrittenByteForByteWithEveryValueEscapedOnce) {
    const std::string wrapper = App::AppState::makeWrapperSchema({
        {"urn:a", "file:///s/a.xsd"},
        {"urn:&<\">'x&amp;", "file:///s/a&b.xsd"},
    });
    EXPECT_EQ(wrapper, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
                       "  <xs:import namespace=\"urn:a\" schemaLocation=\"file:///s/a.xsd\"/>\n"
                       "  <xs:import namespace=\"urn:&amp;&lt;&quot;&gt;&apos;x&amp;amp;\" schemaLocation=\"file:///s/a&amp;b.xsd\"/>\n"
                       "</xs:schema>\n");
    auto parsed = XMLApiKit::XMLDOMParser::parse(wrapper);
    ASSERT_TRUE(parsed.root);
    auto imports = parsed.root->childElements();
    ASSERT_EQ(imports.size(), 2u);
    EXPECT_EQ(*imports[1]->attributes().find("namespace"), "urn:&<\">'x&amp;");
    EXPECT_EQ(*imports[1]->attributes().find("schemaLocation"), "file:///s/a&b.xsd");
}

// Only the exact attribute names and an upper-case DOCTYPE count. With 2990 x's, "<r>" and "</r>"
// put DOCTYPE at characters 2997 to 3003, past the limit. With 2985 x's it starts at 2988. With
// 2990 two-byte letters it ends at character 3000 exactly, although in bytes it lies far beyond.
TEST(Validation, ASchemaReferenceIsLookedForInTheFirst3000Characters) {
    struct Case {
        std::string text;
        bool names;
    };
    const Case cases[] = {
        {"<r xsi:noNamespaceSchemaLocation=\"a.xsd\"/>", true},
        {"<r xsi:schemaLocation=\"urn:a a.xsd\"/>", true},
        {"<!DOCTYPE r SYSTEM \"r.dtd\"><r/>", true},
        {"<r schemalocation=\"a\"/><!doctype>", false},
        {"<r>" + std::string(2990, 'x') + "</r>DOCTYPE", false},
        {"<r>" + std::string(2985, 'x') + "DOCTYPE</r>", true},
        // Counted in characters: 2990 two-byte letters still leave room.
        {"<r>" + [] { std::string s; for (int i = 0; i < 2990; ++i) s += "\xC3\xA9"; return s; }() + "DOCTYPE", true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text.substr(0, 40));
        EXPECT_EQ(App::AppState::containsSchemaReference(test.text), test.names);
    }
}

TEST(Validation, OnlyTwoOrMorePairsThatResolveMakeAWrapper) {
    ValidationFixture fixture;
    fixture.sandbox.grantFolder(fixture.scratch.path());
    const auto folder = fixture.scratch / "a&b";
    auto a = fixture.scratch.write("a&b/a.xsd", rootSchema);
    auto b = fixture.scratch.write("a&b/b.xsd", itemSchema);
    auto& model = fixture.build();
    // wrapper is the expected callback argument: a wrapper only when at least two pairs resolve to
    // files, with its imports in the document's order.
    struct Case {
        std::string locations;
        std::optional<std::string> wrapper;
    };
    const Case cases[] = {
        {"urn:a a.xsd urn:b b.xsd",
         App::AppState::makeWrapperSchema({{"urn:a", Platform::fileURL(a)}, {"urn:b", Platform::fileURL(b)}})},
        {"urn:b b.xsd urn:a a.xsd",
         App::AppState::makeWrapperSchema({{"urn:b", Platform::fileURL(b)}, {"urn:a", Platform::fileURL(a)}})},
        {"urn:a a.xsd urn:b missing.xsd", std::nullopt},
        {"urn:a a.xsd", std::nullopt},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.locations);
        // Every case is placed in the a&b folder, so relative locations resolve against a path
        // that contains an ampersand.
        auto document = DocumentEngine::Document::create(Platform::UUID::random(), folder / "doc.xml",
                                                         DocumentEngine::FileType::xml,
                                                         twoNamespaceDocument(test.locations));
        // The outer optional tells "not called yet" apart from "called with no wrapper".
        std::optional<std::optional<std::string>> answer;
        model.resolveValidationSchema(*document, [&](std::optional<std::string> wrapper) { answer = std::move(wrapper); });
        ASSERT_TRUE(fixture.wait([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, test.wrapper);
    }
}

TEST(Validation, TwoResolvedPairsAreValidatedTogetherAndOneResolvedPairByItsSchema) {
    ValidationFixture fixture;
    fixture.sandbox.grantFolder(fixture.scratch.path());
    vimbo_test::GrantedFolder access(fixture.scratch.path());
    // A folder whose name holds an ampersand, as a user's folders may.
    fixture.scratch.write("a&b/a.xsd", rootSchema);
    fixture.scratch.write("a&b/b.xsd", itemSchema);
    auto both = fixture.addTab(twoNamespaceDocument("urn:a a.xsd urn:b b.xsd"), fixture.scratch / "a&b/doc.xml");
    fixture.validateAgainstSchema();
    // Well-formedness, then the schema over the wrapper, which knows urn:b's item.
    ASSERT_EQ(ValidationFixture::resultCount(*both->document()), 2u);
    auto findings = ValidationFixture::findings(*both->document());
    ASSERT_EQ(findings.size(), 1u) << findings[0].message;
    EXPECT_NE(findings[0].message.find("'x' is not a valid value"), std::string::npos) << findings[0].message;
    EXPECT_EQ(findings[0].line, 3);
    ASSERT_EQ(both->editorState().diagnostics().size(), 1);
    EXPECT_EQ(both->editorState().diagnostics()[0].line, 3);

    // One pair resolves: the document store validates with that schema alone, which
    // lets urn:b's elements pass unchecked.
    auto one = fixture.addTab(twoNamespaceDocument("urn:a a.xsd urn:b missing.xsd"), fixture.scratch / "a&b/one.xml");
    fixture.validateAgainstSchema();
    EXPECT_EQ(one->document()->assignedSchemaURL(), fixture.scratch / "a&b/a.xsd");
    EXPECT_EQ(ValidationFixture::resultCount(*one->document()), 2u);
    EXPECT_TRUE(ValidationFixture::findings(*one->document()).empty());
    EXPECT_TRUE(one->editorState().diagnostics().isEmpty());
}

TEST(Validation, ADocumentNamingNoSchemaIsCheckedForWellFormednessAndValid) {
    ValidationFixture fixture;
    auto tab = fixture.addTab("<notes>\n  <note/>\n</notes>\n", std::nullopt);
    // A stale marker is planted first, so that validation has to clear it.
    tab->editorState().setDiagnostics({{XMLEditor::DiagnosticMarker::Severity::error, "old", 1, std::nullopt}});
    fixture.validateAgainstSchema();
    // With no schema named, only the well-formedness result is produced.
    EXPECT_EQ(ValidationFixture::resultCount(*tab->document()), 1u);
    EXPECT_TRUE(ValidationFixture::findings(*tab->document()).empty());
    EXPECT_TRUE(tab->editorState().diagnostics().isEmpty());
}

TEST(Validation, ASchemaTheTextNamesButThatCannotBeHadIsSaidSoInsteadOfAnOlderResult) {
    struct Case {
        std::string text;
        bool saved;
        std::string message;
    };
    // Each case has a well-formed result from before. Schema validation must replace it with a
    // single lineless error and no assigned schema, instead of leaving the older result to read as
    // valid.
    const Case cases[] = {
        // Saved: the schema loading's own finding.
        {"<r " + instanceNamespace + " xsi:noNamespaceSchemaLocation=\"missing.xsd\"/>", true,
         "Schema not found: \"missing.xsd\""},
        // Unsaved, a DOCTYPE, a lone location token: nothing else would say why.
        {"<r " + instanceNamespace + " xsi:noNamespaceSchemaLocation=\"missing.xsd\"/>", false,
         "No schema could be resolved for this document; it was not validated."},
        {"<!DOCTYPE r SYSTEM \"r.dtd\">\n<r/>", true,
         "No schema could be resolved for this document; it was not validated."},
        {"<r " + instanceNamespace + " xsi:schemaLocation=\"urn:lonely\"/>", true,
         "No schema could be resolved for this document; it was not validated."},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text);
        // A fresh fixture per case, so no assigned schema or console state carries over from the
        // previous case.
        ValidationFixture fixture;
        fixture.sandbox.grantFolder(fixture.scratch.path());
        fixture.defaults->set("autoOpenConsoleOnDiagnostics", false);
        auto tab = fixture.addTab(test.text, test.saved ? std::optional(fixture.scratch / "doc.xml") : std::nullopt);
        // An earlier check found the document well-formed.
        fixture.validateWellFormed();
        ASSERT_EQ(ValidationFixture::resultCount(*tab->document()), 1u);
        ASSERT_TRUE(ValidationFixture::findings(*tab->document()).empty());
        // The console is moved off diagnostics, so the switch back to it is observable; it stays
        // closed because auto-open is off.
        tab->setConsoleTab(App::ConsoleTab::xpath);

        fixture.validateAgainstSchema();
        auto findings = ValidationFixture::findings(*tab->document());
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].severity, Severity::error);
        EXPECT_EQ(findings[0].message, test.message);
        EXPECT_FALSE(findings[0].line);
        EXPECT_EQ(tab->document()->assignedSchemaURL(), std::nullopt);
        EXPECT_EQ(tab->consoleTab(), App::ConsoleTab::diagnostics);
        EXPECT_FALSE(tab->isConsoleVisible());
        EXPECT_TRUE(tab->editorState().diagnostics().isEmpty());
    }
}

// Only docs is granted. main.xsd imports x.xsd and x2.xsd from lib1 and y.xsd from lib2, so the
// refused files lie in two folders.
TEST(Validation, RefusedFilesBecomeOneFindingPerFolderThatOffersToGrantIt) {
    ValidationFixture fixture;
    const auto docs = fixture.scratch / "docs";
    fixture.sandbox.grantFolder(docs);
    vimbo_test::GrantedFolder access(docs);
    fixture.scratch.write("lib1/x.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:x\">"
                                        "<xs:element name=\"x\"/></xs:schema>");
    fixture.scratch.write("lib1/x2.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:x2\"/>");
    fixture.scratch.write("lib2/y.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:y\"/>");
    fixture.scratch.write("docs/main.xsd",
                          "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:x=\"urn:x\">\n"
                          "  <xs:import namespace=\"urn:x\" schemaLocation=\"../lib1/x.xsd\"/>\n"
                          "  <xs:import namespace=\"urn:x2\" schemaLocation=\"../lib1/x2.xsd\"/>\n"
                          "  <xs:import namespace=\"urn:y\" schemaLocation=\"../lib2/y.xsd\"/>\n"
                          "  <xs:element name=\"root\"><xs:complexType><xs:sequence>\n"
                          "    <xs:element ref=\"x:x\"/>\n"
                          "  </xs:sequence></xs:complexType></xs:element>\n</xs:schema>\n");
    auto tab = fixture.addTab("<root " + instanceNamespace + " xsi:noNamespaceSchemaLocation=\"main.xsd\">\n"
                              "  <x:x xmlns:x=\"urn:x\"/>\n</root>\n",
                              docs / "doc.xml");
    fixture.validateAgainstSchema();
    const auto* results = tab->document()->validationState().value();
    ASSERT_TRUE(results);
    // The refused files show up as findings inside the one result, and its failedAccesses list is
    // emptied once they have been turned into findings.
    ASSERT_EQ(results->size(), 1u);
    EXPECT_TRUE(results->front().failedAccesses.empty());
    const auto& findings = results->front().diagnostics;
    ASSERT_GE(findings.size(), 2u);
    // Each folder gets one finding, named after a file in it; x2.xsd in lib1 adds no finding of
    // its own. The two come first, with no line.
    const std::string expected[] = {"Sandbox: cannot access \"x.xsd\". Grant access to the containing folder.",
                                    "Sandbox: cannot access \"y.xsd\". Grant access to the containing folder."};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(findings[i].message, expected[i]);
        EXPECT_EQ(findings[i].severity, Severity::error);
        EXPECT_FALSE(findings[i].line);
        ASSERT_TRUE(findings[i].action);
        EXPECT_EQ(findings[i].action->label, "Grant Access\u2026");
    }
    // The library's own reports of the refused files are gone.
    for (std::size_t i = 2; i < findings.size(); ++i) {
        EXPECT_EQ(findings[i].message.find("could not be acquired"), std::string::npos) << findings[i].message;
        EXPECT_EQ(findings[i].message.find("No matching global declaration"), std::string::npos) << findings[i].message;
    }
    // Each action proposes its own folder.
    for (std::size_t i = 0; i < 2; ++i) findings[i].action->handler();
    ASSERT_EQ(fixture.prompts->folderPanels.size(), 2u);
    EXPECT_EQ(fixture.prompts->folderPanels[0].directory, fixture.scratch / "lib1");
    EXPECT_EQ(fixture.prompts->folderPanels[1].directory, fixture.scratch / "lib2");
    // A second publish of the same result finds nothing more to replace.
    auto before = ValidationFixture::findings(*tab->document());
    // Publishing again must leave the findings as they were: no second sandbox finding, and no
    // further removals.
    fixture.model->publishValidationResult(tab);
    EXPECT_EQ(ValidationFixture::findings(*tab->document()), before);
}

TEST(Validation, OnlyLocalFilesTheSandboxRefusedOutsideGrantedFoldersAreBlocked) {
    ValidationFixture fixture;
    auto& model = fixture.build();
    // The trusted folder is p/doc, while outside lies in p/docs, whose path only shares a prefix
    // with it. It is still blocked, so containment is judged by folder rather than by string
    // prefix.
    const auto granted = fixture.scratch / "p/doc";
    std::filesystem::create_directories(granted);
    auto entry = model.bookmarkManager().createBookmark(granted, DocumentEngine::BookmarkKind::trustedFolder);
    model.bookmarkManager().startAccessing(entry);
    fixture.sandbox.grantFolder(fixture.scratch / "readable");
    const std::string outside = Platform::fileURL(fixture.scratch / "p/docs/x.xsd");
    const std::string elsewhere = Platform::fileURL(fixture.scratch / "q/a.xsd");
    // Each result pairs its diagnostics with its failed access URLs. The remote URL, /etc/xml, the
    // granted and readable files and urn:x are all left out. elsewhere appears twice and both
    // copies are kept, in order.
    const std::vector<ValidationResult> results = {
        {{}, {"http://example.org/s.xsd", "file:///etc/xml/x.xsd", Platform::fileURL(granted / "in.xsd"), outside}},
        {{}, {elsewhere, Platform::fileURL(fixture.scratch / "readable/missing.xsd"), elsewhere, "urn:x"}},
    };
    EXPECT_EQ(model.sandboxBlockedURLs(results), (std::vector<std::string>{outside, elsewhere, elsewhere}));
}

TEST(Validation, FollowOnErrorsOfRefusedFilesGoOnlyWhenAFileWasRefused) {
    ValidationFixture fixture;
    auto tab = fixture.addTab("<r/>", fixture.scratch / "doc.xml");
    auto& document = *tab->document();
    // The same findings are published both with and without a refused file, so only the refusal
    // decides whether the follow-on errors go.
    for (bool refused : {true, false}) {
        SCOPED_TRACE(refused);
        std::vector<std::string> failed;
        if (refused) failed.push_back(Platform::fileURL(fixture.scratch / "lib/a.xsd"));
        document.publishValidationResults({
            {{finding("Element 'r': not expected.", 1)}, {}},
            {{finding("Failed to load: could not be acquired"), finding("x: No matching global declaration available", 2),
              finding("The document is not valid against the schema"), finding("No matching global declaration", std::nullopt,
                                                                                 Severity::error, true)},
             failed},
        });
        // With a refusal, the sandbox finding comes first. The "could not be acquired", lined "No
        // matching global declaration" and "not valid" findings are dropped, while the earlier
        // result's finding and the one carrying an action stay. Without a refusal, all five
        // remain.
        fixture.model->publishValidationResult(tab);
        std::vector<std::string> messages;
        for (const auto& each : ValidationFixture::findings(document)) messages.push_back(each.message);
        if (refused)
            EXPECT_EQ(messages, (std::vector<std::string>{"Sandbox: cannot access \"a.xsd\". Grant access to the "
                                                          "containing folder.",
                                                          "Element 'r': not expected.", "No matching global declaration"}));
        else
            EXPECT_EQ(messages.size(), 5u);
    }
}

TEST(Validation, FindingsWithALineBecomeMarkersAndAnUnfinishedValidationClearsThem) {
    ValidationFixture fixture;
    auto tab = fixture.addTab("<r/>", std::nullopt);
    auto& document = *tab->document();
    // Two results with mixed severities, one finding having no line.
    document.publishValidationResults({{{finding("no line"), finding("bad", 4, Severity::error)}, {}},
                                       {{finding("careful", 2, Severity::warning), finding("note", 7, Severity::info)}, {}}});
    fixture.model->publishValidationResult(tab);
    using Marker = XMLEditor::DiagnosticMarker;
    // Only findings with a line become markers, in result order, with their severity carried
    // across; "no line" is left out.
    EXPECT_EQ(tab->editorState().diagnostics(), (QList<Marker>{{Marker::Severity::error, "bad", 4, 3},
                                                               {Marker::Severity::warning, "careful", 2, 3},
                                                               {Marker::Severity::info, "note", 7, 3}}));
    // An invalidated document has no ready value, and publishing it empties the markers.
    document.invalidate();
    fixture.model->publishValidationResult(tab);
    EXPECT_TRUE(tab->editorState().diagnostics().isEmpty());
}

TEST(Validation, TheActiveConsoleTurnsToDiagnosticsAndOpensOnlyWhenTheSettingSays) {
    for (bool autoOpen : {true, false}) {
        SCOPED_TRACE(autoOpen);
        ValidationFixture fixture;
        fixture.defaults->set("autoOpenConsoleOnDiagnostics", autoOpen);
        auto tab = fixture.addTab("<r>\n<a></b>\n</r>", std::nullopt);
        tab->setConsoleTab(App::ConsoleTab::transform);
        fixture.validateWellFormed();
        EXPECT_EQ(tab->consoleTab(), App::ConsoleTab::diagnostics);
        EXPECT_EQ(tab->isConsoleVisible(), autoOpen);
        ASSERT_FALSE(tab->editorState().diagnostics().isEmpty());
        EXPECT_EQ(tab->editorState().diagnostics()[0].line, 2);
    }
}

TEST(Validation, WithoutAnActiveTabNothingIsValidated) {
    ValidationFixture fixture;
    fixture.build();
    int done = 0;
    // With no active tab, both callbacks must still run, and before these calls return, since done
    // is counted without running the queue.
    fixture.model->validateWellFormed([&] { ++done; });
    fixture.model->validateAgainstSchema([&] { ++done; });
    EXPECT_EQ(done, 2);
}

TEST(Validation, AFileIsReadItselfAndNeverReplacedByAShippedCopy) {
    ValidationFixture fixture;
    fixture.sandbox.grantFolder(fixture.scratch / "mine");
    auto& model = fixture.build();
    const auto cache = fixture.scratch / "cache";
    auto own = fixture.scratch.write("mine/xml.xsd", "<!-- my own xml.xsd -->");
    fixture.scratch.write("theirs/xml.xsd", "<!-- not granted -->");
    // A file URL and a plain path both read the user's own file, even though a shipped copy exists
    // for its remote namesake.
    EXPECT_EQ(model.loadSchemaData(Platform::fileURL(own), cache), "<!-- my own xml.xsd -->");
    EXPECT_EQ(model.loadSchemaData(own.string(), cache), "<!-- my own xml.xsd -->");
    // Missing or refused, a file is nothing: the library reports it.
    EXPECT_EQ(model.loadSchemaData(Platform::fileURL(fixture.scratch / "mine/fop.xsd"), cache), std::nullopt);
    EXPECT_EQ(model.loadSchemaData(Platform::fileURL(fixture.scratch / "theirs/xml.xsd"), cache), std::nullopt);
    // A remote location is what the shipped copies stand in for.
    auto shipped = XMLApiKit::BuiltInSchemaCatalog::shipped().lookupSchemaLocation("http://www.w3.org/2001/xml.xsd");
    ASSERT_TRUE(shipped);
    // For the remote location, the bytes must equal the shipped copy the built-in catalog names.
    EXPECT_EQ(model.loadSchemaData("http://www.w3.org/2001/xml.xsd", cache), Platform::readFile(*shipped));
}

TEST(Validation, RemoteSchemasComeFromTheCacheOrThroughTheResolutionChainAsTheSettingsAllow) {
    for (bool downloads : {false, true}) {
        SCOPED_TRACE(downloads);
        // Every request is answered with the same empty schema, and each path asked for is
        // recorded.
        TestSupport::LoopbackHTTPServer server([](const std::string&) {
            return TestSupport::LoopbackHTTPServer::Answer{200, "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>"};
        });
        ValidationFixture fixture;
        fixture.defaults->set("remoteSchemaDownloadEnabled", downloads);
        auto& model = fixture.build();
        const auto cache = model.schemaCacheManager()->cacheDirectory();
        // A copy in the cache is used whatever its age, without asking the server.
        const std::string cachedURL = server.url("/cached.xsd");
        // The file is written under the cache's name for cachedURL, so it counts as cached
        // whatever the download setting.
        fixture.scratch.write(cache / SchemaEngine::SchemaCacheManager::cacheFileName(cachedURL), "<!-- cached -->");
        EXPECT_EQ(model.loadSchemaData(cachedURL, cache), "<!-- cached -->");
        EXPECT_TRUE(server.requests().empty());

        const std::string url = server.url("/fresh.xsd");
        auto bytes = model.loadSchemaData(url, cache);
        // With downloads off, an uncached remote schema gives nothing, and the server is never
        // asked.
        if (!downloads) {
            EXPECT_EQ(bytes, std::nullopt);
            EXPECT_TRUE(server.requests().empty());
            continue;
        }
        EXPECT_EQ(bytes, "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>");
        // With downloads on, exactly one request for /fresh.xsd is made.
        EXPECT_EQ(server.requests(), std::vector<std::string>{"/fresh.xsd"});
        // Kept in the cache, so the next validation reads it from disk.
        EXPECT_TRUE(model.schemaCacheManager()->cachedFileURL(url));
    }
}
