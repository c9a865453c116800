/*
 * Tests how the application model finds and loads the schema a document names when its tab is
 * loaded. They cover which attribute decides, how namespace/location pairs are tried in order, and
 * lookup beside the document, in the shipped catalog and over the network. They also check what is
 * reported, logged and shown in the console when nothing resolves. Each test builds a
 * WorkflowFixture, grants folders where files must be readable, makes the model, adds tabs and
 * loads them, then reads the assigned schema URL, the single finding, the completion requests and
 * the log lines. Later tests cover an already assigned schema, a tab closed before its load runs,
 * reloading, and the built-in lookup.
 */
#include "WorkflowTestSupport.h"

#include "XMLApiKit/BuiltInSchemaCatalog.h"

#include "XMLEditor/EditorState.h"

#include "Platform/Paths.h"

#include <gtest/gtest.h>

using namespace workflow_test;
using Severity = XMLEngine::Diagnostic::Severity;

namespace {

// An absent path stays absent. Present paths are standardised so a found path compares equal to
// one joined from scratch folder parts.
std::optional<std::filesystem::path> standardized(const std::optional<std::filesystem::path>& path) {
    if (!path) return std::nullopt;
    return Platform::standardizedPath(*path);
}

// Dereferences the catalog's schemas folder without a check, so it requires the shipped catalog to
// have one. The result is where a shipped file of that name lies.
std::filesystem::path shipped(std::string_view fileName) {
    return *XMLApiKit::BuiltInSchemaCatalog::shipped().schemasFolder() / fileName;
}

// A completion delegate that never calls back. It only gives the tab a non-null delegate, so the
// reload test can see the delegate cleared.
class SilentCompletion final : public XMLEditor::EditorCompletionDelegate {
public:
    void completionItems(qsizetype, const QString&, std::function<void(QList<XMLEditor::EditorCompletionItem>)>) override {}
};

} // namespace

TEST(SchemaLoading, ASiblingSchemaBecomesTheAssignedSchemaBeforeCompletionIsBuilt) {
    WorkflowFixture fixture;
    fixture.sandbox.grantFolder(fixture.scratch.path());
    fixture.scratch.write("docs/a.xsd", emptySchema);
    auto& model = fixture.makeModel();
    // The schema is written beside the document in docs/, so "a.xsd" resolves relative to the
    // document's folder.
    auto tab = fixture.addTab(documentNaming("xsi:noNamespaceSchemaLocation=\"a.xsd\""), fixture.scratch / "docs/doc.xml");
    fixture.load(tab);
    const auto expected = fixture.scratch / "docs/a.xsd";
    EXPECT_EQ(standardized(tab->document()->assignedSchemaURL()), expected);
    ASSERT_EQ(model.completionRequests.size(), 1u);
    // Exactly one completion request is made, for the same standardised path that was assigned.
    EXPECT_EQ(standardized(model.completionRequests.front().second), expected);
    EXPECT_TRUE(tab->document()->validationState().isStale());
    EXPECT_TRUE(fixture.logLines.empty());
}

TEST(SchemaLoading, AMissingSchemaIsOneFindingAndTurnsTheActiveConsoleToIt) {
    // Both settings are run. The finding and the console switch happen either way, and only the
    // console's visibility follows the setting.
    for (bool autoOpen : {true, false}) {
        SCOPED_TRACE(autoOpen);
        WorkflowFixture fixture;
        fixture.sandbox.grantFolder(fixture.scratch.path());
        fixture.defaults->set("autoOpenConsoleOnDiagnostics", autoOpen);
        fixture.makeModel();
        auto tab = fixture.addTab(documentNaming("xsi:noNamespaceSchemaLocation=\"a.xsd\""), fixture.scratch / "doc.xml");
        // The console that turns is the active tab's, whichever tab the finding is on.
        auto active = fixture.addTab("<other/>", fixture.scratch / "other.xml");
        // Setting the active tab to the xpath console makes a switch to diagnostics observable.
        active->setConsoleTab(App::ConsoleTab::xpath);
        fixture.load(tab);
        const auto* finding = WorkflowFixture::onlyFinding(*tab->document());
        ASSERT_TRUE(finding);
        EXPECT_EQ(finding->severity, Severity::error);
        EXPECT_EQ(finding->message, "Schema not found: \"a.xsd\"");
        // The finding carries no line, column or action, only its message.
        EXPECT_FALSE(finding->line);
        EXPECT_FALSE(finding->column);
        EXPECT_FALSE(finding->action);
        EXPECT_EQ(tab->document()->assignedSchemaURL(), std::nullopt);
        EXPECT_EQ(active->consoleTab(), App::ConsoleTab::diagnostics);
        EXPECT_EQ(active->isConsoleVisible(), autoOpen);
        // The tab holding the finding is not the active one, so its console stays hidden.
        EXPECT_FALSE(tab->isConsoleVisible());
        // Exactly one log line is written, holding the finding's message.
        EXPECT_EQ(fixture.logLines, std::vector<std::string>{"[XMLVimbo] Schema error: Schema not found: \"a.xsd\""});
    }
}

TEST(SchemaLoading, ThePairsAssignTheFirstThatResolvesAndReportTheOthersInOneFinding) {
    struct Case {
        std::string locations;
        std::string assigned;
        std::string finding;
    };
    // Pairs are tried left to right, and the first that resolves is assigned. Every missing pair,
    // before or after it, is reported in one finding with the messages joined by newlines; the
    // first case gives missing1 and missing3 on two lines.
    const Case cases[] = {
        {"urn:1 missing1.xsd urn:2 two.xsd urn:3 missing3.xsd", "two.xsd",
         "Schema not found: \"missing1.xsd\"\nSchema not found: \"missing3.xsd\""},
        // A later pair that resolves changes nothing.
        {"urn:1 one.xsd urn:2 missing2.xsd urn:3 two.xsd", "one.xsd", "Schema not found: \"missing2.xsd\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locations);
        WorkflowFixture fixture;
        fixture.sandbox.grantFolder(fixture.scratch.path());
        fixture.scratch.write("one.xsd", emptySchema);
        fixture.scratch.write("two.xsd", emptySchema);
        fixture.makeModel();
        auto tab = fixture.addTab(documentNaming("xsi:schemaLocation=\"" + c.locations + "\""), fixture.scratch / "doc.xml");
        fixture.load(tab);
        EXPECT_EQ(standardized(tab->document()->assignedSchemaURL()), fixture.scratch / c.assigned);
        const auto* finding = WorkflowFixture::onlyFinding(*tab->document());
        ASSERT_TRUE(finding);
        EXPECT_EQ(finding->message, c.finding);
    }
}

// The no-namespace location decides even though it is missing and the pair would resolve, so
// nothing is assigned.
TEST(SchemaLoading, TheNoNamespaceReferenceAloneDecidesWhenBothAreWritten) {
    WorkflowFixture fixture;
    fixture.sandbox.grantFolder(fixture.scratch.path());
    fixture.scratch.write("pair.xsd", emptySchema);
    fixture.makeModel();
    auto tab = fixture.addTab(
        documentNaming("xsi:noNamespaceSchemaLocation=\"missing.xsd\" xsi:schemaLocation=\"urn:p pair.xsd\""),
        fixture.scratch / "doc.xml");
    fixture.load(tab);
    EXPECT_EQ(tab->document()->assignedSchemaURL(), std::nullopt);
    ASSERT_TRUE(WorkflowFixture::onlyFinding(*tab->document()));
    EXPECT_EQ(WorkflowFixture::onlyFinding(*tab->document())->message, "Schema not found: \"missing.xsd\"");
}

TEST(SchemaLoading, AnUnsavedDocumentFailsSilentlyButTakesWhatResolves) {
    WorkflowFixture fixture;
    fixture.makeModel();
    // Untitled tabs have no folder to resolve relative locations against. Their failures leave no
    // finding in the log, and their validation is still marked stale.
    auto missing = fixture.addTab(documentNaming("xsi:noNamespaceSchemaLocation=\"a.xsd\""), std::nullopt);
    auto pairs = fixture.addTab(documentNaming("xsi:schemaLocation=\"urn:a a.xsd urn:b b.xsd\""), std::nullopt);
    // The standard schemas need no folder.
    auto standard = fixture.addTab(documentNaming("xsi:noNamespaceSchemaLocation=\"http://www.w3.org/2001/xml.xsd\""),
                                   std::nullopt);
    // Every tab is loaded before any is checked.
    for (const auto& tab : {missing, pairs, standard}) fixture.load(tab);
    for (const auto& tab : {missing, pairs, standard}) EXPECT_TRUE(tab->document()->validationState().isStale());
    EXPECT_EQ(missing->document()->assignedSchemaURL(), std::nullopt);
    EXPECT_EQ(standard->document()->assignedSchemaURL(), shipped("xml.xsd"));
    EXPECT_TRUE(fixture.logLines.empty());
}

// A schemaLocation with one token is not a namespace/location pair, so it is looked up only as a
// catalog key. The xhtml namespace maps to the shipped strict schema, while local.xsd beside the
// document is ignored.
TEST(SchemaLoading, ASingleLocationTokenIsLookedUpInTheCatalogsOnly) {
    WorkflowFixture fixture;
    fixture.sandbox.grantFolder(fixture.scratch.path());
    fixture.scratch.write("local.xsd", emptySchema); // a file beside the document does not count
    fixture.makeModel();
    auto known = fixture.addTab(documentNaming("xsi:schemaLocation=\"http://www.w3.org/1999/xhtml\""),
                                fixture.scratch / "known.xml");
    auto unknown = fixture.addTab(documentNaming("xsi:schemaLocation=\"local.xsd\""), fixture.scratch / "unknown.xml");
    fixture.load(known);
    fixture.load(unknown);
    EXPECT_EQ(known->document()->assignedSchemaURL(), shipped("xhtml1-strict.xsd"));
    EXPECT_EQ(unknown->document()->assignedSchemaURL(), std::nullopt);
    EXPECT_TRUE(unknown->document()->validationState().isStale());
}

TEST(SchemaLoading, AUsersOwnFileBesideTheDocumentWinsOverTheShippedOne) {
    WorkflowFixture fixture;
    fixture.sandbox.grantFolder(fixture.scratch.path());
    fixture.makeModel();
    auto own = fixture.addTab(documentNaming("xsi:noNamespaceSchemaLocation=\"xml.xsd\""), fixture.scratch / "own/doc.xml");
    auto none = fixture.addTab(documentNaming("xsi:noNamespaceSchemaLocation=\"xml.xsd\""), fixture.scratch / "none/doc.xml");
    // The user's xml.xsd is written after the tabs exist but before they load, and the lookup
    // beside own/doc.xml finds it.
    fixture.scratch.write("own/xml.xsd", emptySchema);
    // none/ exists but holds no xml.xsd, so the lookup falls back to the shipped copy.
    std::filesystem::create_directories(fixture.scratch / "none");
    fixture.load(own);
    fixture.load(none);
    EXPECT_EQ(standardized(own->document()->assignedSchemaURL()), fixture.scratch / "own/xml.xsd");
    EXPECT_EQ(none->document()->assignedSchemaURL(), shipped("xml.xsd"));
}

TEST(SchemaLoading, RemoteLocationsThatCannotBeFetchedSayWhy) {
    struct Case {
        bool downloads;
        std::string location;
        std::string noNamespaceMessage;
        std::string pairMessage;
    };
    // Nothing listens on port 1, so the download fails at once and no other machine is asked.
    const std::string refused = "http://127.0.0.1:1/a.xsd";
    // With downloads disabled, the message names the setting, worded differently for the single
    // and the pair forms. With downloads enabled, the failure reason follows the colon, so only
    // the message prefix is compared.
    const Case cases[] = {
        {false, "http://schemas.example/a.xsd",
         "Schema \"http://schemas.example/a.xsd\" requires download (disabled in Settings \u2192 Schemas)",
         "\"http://schemas.example/a.xsd\" requires download (disabled in Settings)"},
        {true, refused, "Failed to download schema \"" + refused + "\": ", "Failed to download \"" + refused + "\": "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        WorkflowFixture fixture;
        fixture.defaults->set("remoteSchemaDownloadEnabled", c.downloads);
        fixture.makeModel();
        auto single = fixture.addTab(documentNaming("xsi:noNamespaceSchemaLocation=\"" + c.location + "\""),
                                     fixture.scratch / "single.xml");
        auto pair = fixture.addTab(documentNaming("xsi:schemaLocation=\"urn:a " + c.location + "\""),
                                   fixture.scratch / "pair.xml");
        fixture.load(single);
        fixture.load(pair);
        ASSERT_TRUE(WorkflowFixture::onlyFinding(*single->document()));
        ASSERT_TRUE(WorkflowFixture::onlyFinding(*pair->document()));
        EXPECT_TRUE(WorkflowFixture::onlyFinding(*single->document())->message.starts_with(c.noNamespaceMessage))
            << WorkflowFixture::onlyFinding(*single->document())->message;
        EXPECT_TRUE(WorkflowFixture::onlyFinding(*pair->document())->message.starts_with(c.pairMessage))
            << WorkflowFixture::onlyFinding(*pair->document())->message;
    }
}

TEST(SchemaLoading, AnAssignedSchemaIsUsedWithoutLookingAtTheText) {
    WorkflowFixture fixture;
    auto& model = fixture.makeModel();
    auto tab = fixture.addTab(documentNaming("xsi:noNamespaceSchemaLocation=\"missing.xsd\""), fixture.scratch / "d.xml");
    // A schema already set on the document is used, and the text's missing.xsd is never looked at.
    tab->document()->setAssignedSchemaURL(fixture.scratch / "assigned.xsd");
    model.loadSchemas(tab);
    // At once, not on a later turn.
    ASSERT_EQ(model.completionRequests.size(), 1u);
    EXPECT_EQ(model.completionRequests.front().second, fixture.scratch / "assigned.xsd");
    // Validation is marked stale only after the queue has run.
    fixture.mainQueue->runPending();
    EXPECT_TRUE(tab->document()->validationState().isStale());
}

TEST(SchemaLoading, ALoadForATabClosedBeforeItStartsDoesNothing) {
    WorkflowFixture fixture;
    auto& model = fixture.makeModel();
    auto tab = fixture.addTab(documentNaming("xsi:noNamespaceSchemaLocation=\"a.xsd\""), fixture.scratch / "d.xml");
    std::weak_ptr<App::DocumentTab> weak = tab;
    // The load is queued and not run yet.
    model.loadSchemas(tab);
    model.closeTab(tab->id());
    tab.reset();
    // Once the tab is closed and the last outside reference dropped, the tab is gone, so nothing
    // else still owns it.
    EXPECT_TRUE(weak.expired());
    fixture.mainQueue->runPending();
    // When the queued work runs it finds no tab: no completion request and no log line.
    EXPECT_TRUE(model.completionRequests.empty());
    EXPECT_TRUE(fixture.logLines.empty());
}

TEST(SchemaLoading, ReloadingLeavesTheActiveTabWithoutSchemaCompletionUntilTheLoadEnds) {
    WorkflowFixture fixture;
    fixture.sandbox.grantFolder(fixture.scratch.path());
    fixture.scratch.write("a.xsd", emptySchema);
    auto& model = fixture.makeModel();
    // With no active tab, a reload makes no request.
    model.reloadSchemas(); // without a tab: nothing
    EXPECT_TRUE(model.completionRequests.empty());

    auto tab = fixture.addTab(documentNaming("xsi:noNamespaceSchemaLocation=\"a.xsd\""), fixture.scratch / "d.xml");
    auto completion = std::make_shared<SilentCompletion>();
    tab->editorState().setCompletionDelegate(completion);
    model.reloadSchemas();
    // The reload clears the active tab's completion delegate at once. Completion is asked for
    // again only when the asynchronous load ends.
    EXPECT_EQ(tab->editorState().completionDelegate(), nullptr);
    ASSERT_TRUE(fixture.runUntil([&] { return model.askedForCompletionOf(*tab); }));
    EXPECT_EQ(standardized(tab->document()->assignedSchemaURL()), fixture.scratch / "a.xsd");
    // Once assigned, a reload loads the same schema again at once.
    model.reloadSchemas();
    EXPECT_EQ(model.completionRequests.size(), 2u);
}

TEST(SchemaLoading, TheModelLooksUpTheShippedSchemasByLocationNamespaceAndFileName) {
    WorkflowFixture fixture;
    auto& model = fixture.makeModel();
    struct Case {
        std::string location;
        std::optional<std::string> fileName;
    };
    // Namespace names and standard locations map to shipped files, and other paths are matched by
    // their final file name. An upper-case file name and the xhtml namespace with a trailing slash
    // find nothing.
    const Case cases[] = {
        {"http://www.w3.org/XML/1998/namespace", "xml.xsd"},
        {"http://www.w3.org/2001/xml.xsd", "xml.xsd"},
        {"http://www.w3.org/1999/XSL/Transform", "schema-for-xslt20.xsd"},
        {"../x/cmlCore.xsd", "cmlCore.xsd"},
        {"/opt/schemas/fop.xsd", "fop.xsd"},
        {"XMLSCHEMA.XSD", std::nullopt},
        {"http://www.w3.org/1999/xhtml/", std::nullopt},
    };
    for (const auto& c : cases) {
        // expected stays nullopt when the case gives no file name.
        std::optional<std::filesystem::path> expected;
        if (c.fileName) expected = shipped(*c.fileName);
        EXPECT_EQ(model.builtInLookup(c.location), expected) << c.location;
    }
}
