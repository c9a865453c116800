// The last transformation run again through the application model, with real
// stylesheets on the built-in processor: what it reads from the settings, where each
// kind of result goes, and how findings (the sandbox's refusals among them) reach the
// Transform page.
#include "WorkflowTestSupport.h"

#include "TransformEngine/TransformError.h"

#include "DocumentEngine/BookmarkManager.h"

#include "Platform/FileURL.h"
#include "Platform/Paths.h"

#include <gtest/gtest.h>

using namespace workflow_test;
using App::AppState;
using App::ConsoleTab;
using App::ViewMode;
using TransformEngine::TransformDiagnostic;
using Path = std::filesystem::path;

namespace {

// Two entries, so the outputs below read one and two in order.
const std::string document = "<?xml version=\"1.0\"?>\n<list><entry>one</entry><entry>two</entry></list>\n";

// The title parameter defaults to 'none', so output shows whether a stored parameter reached the
// stylesheet.
std::string stylesheet(std::string_view output, std::string_view body) {
    return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
           "<xsl:output method=\"" + std::string(output) + "\"/>\n"
           "<xsl:param name=\"title\" select=\"'none'\"/>\n"
           "<xsl:template match=\"/\">" + std::string(body) + "</xsl:template>\n</xsl:stylesheet>\n";
}

const std::string htmlStylesheet =
    stylesheet("html", "<html><head><title><xsl:value-of select=\"$title\"/></title></head><body>"
                       "<xsl:for-each select=\"list/entry\"><p><xsl:value-of select=\".\"/></p></xsl:for-each>"
                       "</body></html>");
// Output is the title, a colon, then each entry followed by a semicolon: none:one;two; without
// stored parameters.
const std::string textStylesheet =
    stylesheet("text", "<xsl:value-of select=\"$title\"/>:<xsl:for-each select=\"list/entry\">"
                       "<xsl:value-of select=\".\"/>;</xsl:for-each>");

// A select that does not compile: the run fails with the library's findings.
const std::string brokenStylesheet = stylesheet("xml", "<xsl:value-of select=\"1 +\"/>");

// Reduces findings to their message texts, so whole lists compare and print readably.
std::vector<std::string> messages(const std::vector<TransformDiagnostic>& diagnostics) {
    std::vector<std::string> texts;
    for (const auto& finding : diagnostics) texts.push_back(finding.message);
    return texts;
}

// The expected refusal names only the file's last component, not its folder.
std::string refusal(std::string_view file) {
    return "Sandbox: cannot access \"" + std::string(file) + "\". Grant access to the containing folder.";
}

struct TransformFixture : WorkflowFixture {
    // The model exists from the start; a case that changes settings it depends on calls makeModel
    // again after setting them.
    TransformFixture() { makeModel(); }

    // A saved document, the active tab.
    std::shared_ptr<App::DocumentTab> openDocument(std::string text = document) {
        // The document lives in scratch/work, so a preview's base URL is that folder.
        return addTab(std::move(text), scratch / "work/doc.xml");
    }
    Path storeStylesheet(std::string_view text, const Path& name = "style.xsl") {
        Path file = scratch.write(name, text);
        // Storing the path as lastXSLTPath is what a re-run reads to find its stylesheet.
        defaults->set("lastXSLTPath", file.string());
        return file;
    }
    // Runs the re-run to its end.
    void rerun() {
        bool done = false;
        // The completion callback sets the flag, and runUntil processes events until it does; a
        // run that never finishes fails the test.
        model->rerunLastTransform([&] { done = true; });
        ASSERT_TRUE(runUntil([&] { return done; }));
    }
};

} // namespace

TEST(TransformRerun, StoredParametersAreReadLeniently) {
    using Platform::DefaultsArray;
    using Platform::DefaultsDictionary;
    // Builds a stored entry holding only the fields given, so entries missing a name or a value
    // can be made.
    auto entry = [](std::optional<std::string> name, std::optional<std::string> value) {
        DefaultsDictionary fields;
        if (name) fields.insert_or_assign("name", *name);
        if (value) fields.insert_or_assign("value", *value);
        return Platform::DefaultsValue(fields);
    };
    struct Case {
        std::optional<Platform::DefaultsValue> stored;
        std::map<std::string, std::string> parameters;
    };
    const Case cases[] = {
        {std::nullopt, {}},
        {DefaultsArray{entry("a", "1"), entry("b", "two words")}, {{"a", "1"}, {"b", "two words"}}},
        // Entries without a value or a name, or with an empty name, are passed over.
        {DefaultsArray{entry("a", std::nullopt), entry("b", "2"), entry(std::nullopt, "3"), entry("", "4")},
         {{"b", "2"}}},
        // The later entry of a name wins; an empty value is a value.
        {DefaultsArray{entry("a", "1"), entry("a", "")}, {{"a", ""}}},
        // Anything but dictionaries of texts spoils the whole list.
        {DefaultsArray{entry("a", "1"), Platform::DefaultsValue("b")}, {}},
        {DefaultsArray{entry("a", "1"), DefaultsDictionary{{"name", "b"}, {"value", std::int64_t{2}}}}, {}},
        {Platform::DefaultsValue("not a list"), {}},
    };
    for (const auto& c : cases) {
        TransformFixture fixture;
        // A nullopt case leaves lastXSLTParams unset instead of storing an empty value.
        if (c.stored) fixture.defaults->set("lastXSLTParams", *c.stored);
        EXPECT_EQ(fixture.model->loadLastXSLTParameters(), c.parameters);
    }
}

TEST(TransformRerun, WithoutAStoredStylesheetTheSheetOpens) {
    TransformFixture fixture;
    // Without a tab nothing happens at all.
    fixture.rerun();
    EXPECT_FALSE(fixture.model->isTransformSheetPresented());

    auto tab = fixture.openDocument();
    fixture.rerun();
    EXPECT_TRUE(fixture.model->isTransformSheetPresented());

    // Both an empty path and a path to a file never written count as no stored stylesheet.
    for (std::string stored : {std::string(), (fixture.scratch / "deleted.xsl").string()}) {
        // The flag is reset each time, so each re-run has to present the sheet again on its own.
        fixture.model->setTransformSheetPresented(false);
        fixture.defaults->set("lastXSLTPath", stored);
        fixture.rerun();
        EXPECT_TRUE(fixture.model->isTransformSheetPresented()) << stored;
    }
    // Opening the sheet records no findings and adds no tab.
    EXPECT_TRUE(fixture.model->transformDiagnostics().empty());
    EXPECT_EQ(fixture.model->tabs().size(), 1u);
}

TEST(TransformRerun, TextOutputOpensAsAnUntitledXMLDocumentWithTheStoredParameters) {
    TransformFixture fixture;
    auto tab = fixture.openDocument();
    // The editor's text is what runs, also before it was saved.
    tab->editorState().setText(QString::fromStdString(
        "<list><entry>\xE0\xB8\xAB\xE0\xB8\x99\xE0\xB8\xB6\xE0\xB9\x88\xE0\xB8\x87</entry></list>"));
    fixture.storeStylesheet(textStylesheet);
    // The value holds both an apostrophe and double quotes and arrives unchanged in the output.
    fixture.defaults->set("lastXSLTParams",
                          Platform::DefaultsArray{Platform::DefaultsDictionary{{"name", "title"}, {"value", "It's \"t\""}}});
    fixture.rerun();
    ASSERT_EQ(fixture.model->tabs().size(), 2u);
    auto output = fixture.model->activeTab();
    ASSERT_NE(output, tab);
    EXPECT_EQ(output->document()->displayName(), "Untitled.xml");
    EXPECT_EQ(output->document()->fileURL(), std::nullopt);
    EXPECT_EQ(output->document()->text(), "It's \"t\":\xE0\xB8\xAB\xE0\xB8\x99\xE0\xB8\xB6\xE0\xB9\x88\xE0\xB8\x87;");
    EXPECT_EQ(output->editorState().text().toStdString(), output->document()->text());
    // Exactly one window is shown, and it belongs to the new output document.
    ASSERT_EQ(fixture.windows->shown.size(), 1u);
    EXPECT_EQ(fixture.windows->shown[0], output->nsDocument().get());
    EXPECT_TRUE(fixture.model->transformDiagnostics().empty());
    // A clean run leaves the source tab's console closed.
    EXPECT_FALSE(tab->isConsoleVisible());
}

TEST(TransformRerun, HTMLOutputGoesToThePreviewOnlyWhileTheTabShowsIt) {
    TransformFixture fixture;
    auto tab = fixture.openDocument();
    fixture.storeStylesheet(htmlStylesheet);

    // While the tab shows its source, HTML output goes to a new Untitled.html tab and the preview
    // stays empty.
    fixture.rerun();
    ASSERT_EQ(fixture.model->tabs().size(), 2u);
    EXPECT_EQ(fixture.model->activeTab()->document()->displayName(), "Untitled.html");
    EXPECT_NE(fixture.model->activeTab()->document()->text().find("<p>two</p>"), std::string::npos);
    EXPECT_FALSE(fixture.model->previewContent());

    // Returning to the source tab and switching it to the HTML view sends the same result to the
    // preview without adding a tab.
    fixture.model->setActiveTabID(tab->id());
    tab->setViewMode(ViewMode::html);
    fixture.rerun();
    EXPECT_EQ(fixture.model->tabs().size(), 2u);
    const auto& preview = fixture.model->previewContent();
    ASSERT_TRUE(preview);
    // No parameters are stored, so the title keeps its default.
    EXPECT_NE(preview->html.find("<title>none</title>"), std::string::npos);
    EXPECT_EQ(preview->baseURL, fixture.scratch / "work");

    // An untitled document's result has no base.
    auto untitled = fixture.addTab(document, std::nullopt);
    untitled->setViewMode(ViewMode::html);
    fixture.rerun();
    ASSERT_TRUE(fixture.model->previewContent());
    EXPECT_EQ(fixture.model->previewContent()->baseURL, std::nullopt);
}

TEST(TransformRerun, AStylesheetThatCannotBeReadIsOneFinding) {
    struct Case {
        std::string name;
        std::function<Path(vimbo_test::ScratchFolder&)> make;
    };
    const Case cases[] = {
        {"not UTF-8", [](auto& scratch) { return scratch.write("latin.xsl", "<xsl:stylesheet>\xE9</xsl:stylesheet>"); }},
        {"a folder", [](auto& scratch) {
             std::filesystem::create_directories(scratch / "folder.xsl");
             return scratch / "folder.xsl";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TransformFixture fixture;
        auto tab = fixture.openDocument();
        Path file = c.make(fixture.scratch);
        fixture.defaults->set("lastXSLTPath", file.string());
        fixture.rerun();
        const auto& findings = fixture.model->transformDiagnostics();
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].severity, TransformDiagnostic::Severity::error);
        // The single error names the stylesheet's full path, and the model still records which
        // stylesheet was tried.
        EXPECT_NE(findings[0].message.find(file.string()), std::string::npos) << findings[0].message;
        EXPECT_EQ(fixture.model->transformXSLTFileURL(), file);
        EXPECT_EQ(tab->consoleTab(), ConsoleTab::transform);
        EXPECT_EQ(fixture.model->tabs().size(), 1u);
    }
}

TEST(TransformRerun, AFailedRunShowsItsFindingsOnTheTransformPage) {
    // The console page switches to Transform either way; the setting decides only whether the
    // console opens.
    for (bool autoOpen : {true, false}) {
        SCOPED_TRACE(autoOpen);
        TransformFixture fixture;
        fixture.defaults->set("autoOpenConsoleOnDiagnostics", autoOpen);
        // The model is made again so that the setting just stored is in place before the run.
        fixture.makeModel();
        auto tab = fixture.openDocument();
        Path file = fixture.storeStylesheet(brokenStylesheet);
        fixture.rerun();
        const auto& findings = fixture.model->transformDiagnostics();
        ASSERT_FALSE(findings.empty());
        // The failed compilation's findings are published with an xslt source.
        EXPECT_EQ(findings[0].source, TransformDiagnostic::Source::xslt);
        EXPECT_EQ(fixture.model->transformXSLTFileURL(), file);
        EXPECT_EQ(tab->consoleTab(), ConsoleTab::transform);
        EXPECT_EQ(tab->isConsoleVisible(), autoOpen);
        EXPECT_EQ(fixture.model->tabs().size(), 1u);
    }
}

// A clean run after a failed one: what the failed one found no longer stands.
TEST(TransformRerun, ACleanRunClearsEarlierFindings) {
    TransformFixture fixture;
    auto tab = fixture.openDocument();
    fixture.storeStylesheet(brokenStylesheet);
    fixture.rerun();
    ASSERT_FALSE(fixture.model->transformDiagnostics().empty());
    tab->setConsoleTab(ConsoleTab::diagnostics);
    // The spy is created after the failed run, so it counts only changes made by the clean run.
    QSignalSpy cleared(fixture.model.get(), &AppState::transformDiagnosticsChanged);

    fixture.model->setActiveTabID(tab->id());
    Path good = fixture.storeStylesheet(textStylesheet, "good.xsl");
    fixture.rerun();
    EXPECT_TRUE(fixture.model->transformDiagnostics().empty());
    // Clearing the findings emits the change signal exactly once.
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_EQ(fixture.model->transformXSLTFileURL(), good);
    // The console is left where the user put it.
    EXPECT_EQ(tab->consoleTab(), ConsoleTab::diagnostics);
}

// A stylesheet that reads a file outside the sandbox: the refusal says which folder to
// grant, and the stylesheet's own messages say what the missing file did.
TEST(TransformRerun, AStylesheetThatReadsARefusedFileShowsTheRefusalAndItsOwnMessages) {
    struct Case {
        std::string name;
        std::string body;
        std::string ownMessage;
    };
    // The stylesheet is stored in scratch/styles, so ../private resolves to scratch/private, a
    // folder the sandbox refuses.
    const Case cases[] = {
        {"document()",
         "<xsl:variable name=\"data\" select=\"document('../private/data.xml')\"/>"
         "<xsl:if test=\"not($data/*)\"><xsl:message terminate=\"yes\">No data in data.xml</xsl:message></xsl:if>"
         "<xsl:copy-of select=\"$data\"/>",
         "No data in data.xml"},
        {"include", "<xsl:call-template name=\"shared\"/>", "shared"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TransformFixture fixture;
        fixture.scratch.write("private/data.xml", "<data/>");
        fixture.scratch.write("private/shared.xsl", "<xsl:stylesheet version=\"1.0\" "
                                                    "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                                    "<xsl:template name=\"shared\"/></xsl:stylesheet>");
        auto tab = fixture.openDocument();
        std::string text = stylesheet("xml", c.body);
        // The include goes in as the first top-level element, ahead of xsl:output.
        if (c.name == "include")
            text.insert(text.find("<xsl:output"), "<xsl:include href=\"../private/shared.xsl\"/>\n");
        fixture.storeStylesheet(text, "styles/style.xsl");
        fixture.rerun();
        const auto found = messages(fixture.model->transformDiagnostics());
        ASSERT_GE(found.size(), 2u) << ::testing::PrintToString(found);
        // The refusal names the refused file: shared.xsl when the include is refused, data.xml
        // when document() is.
        EXPECT_EQ(found[0], refusal(c.name == "include" ? "shared.xsl" : "data.xml"));
        bool ownMessage = std::any_of(found.begin() + 1, found.end(), [&](const std::string& message) {
            return message.find(c.ownMessage) != std::string::npos;
        });
        EXPECT_TRUE(ownMessage) << ::testing::PrintToString(found);
        EXPECT_EQ(tab->consoleTab(), ConsoleTab::transform);
    }
}

TEST(TransformRerun, OnlyFilesTheSandboxRefusedBecomeRefusals) {
    TransformFixture fixture;
    auto tab = fixture.openDocument();
    auto own = TransformDiagnostic::make(TransformDiagnostic::Severity::warning, "own finding");
    const Path a = fixture.scratch / "a", b = fixture.scratch / "b";
    std::filesystem::create_directories(a);
    std::filesystem::create_directories(b);

    // Under /etc/, no file URL, or readable after all: the findings are the run's own.
    fixture.sandbox.grantFolder(fixture.scratch / "readable");
    // Arguments are the run's own findings, the URLs it tried to read, and the stylesheet path. A
    // path under /etc/, a non-file URL and a file in a granted folder become no refusals.
    fixture.model->publishTransformDiagnostics(
        {own}, {"file:///etc/xml/catalog", "http://example.com/x.xml", Platform::fileURL(fixture.scratch / "readable/x")},
        std::nullopt);
    EXPECT_EQ(messages(fixture.model->transformDiagnostics()), std::vector<std::string>{"own finding"});

    // One refusal per folder, in the order of their first files, before the run's own.
    fixture.model->publishTransformDiagnostics(
        {own}, {Platform::fileURL(b / "1.xml"), Platform::fileURL(a / "2.xml"), Platform::fileURL(b / "3.xml")},
        Path("/s.xsl"));
    EXPECT_EQ(messages(fixture.model->transformDiagnostics()),
              (std::vector<std::string>{refusal("1.xml"), refusal("2.xml"), "own finding"}));
    const auto& first = fixture.model->transformDiagnostics()[0];
    EXPECT_EQ(first.severity, TransformDiagnostic::Severity::error);
    EXPECT_EQ(first.source, TransformDiagnostic::Source::unknown);
    // A refusal carries no position or source name, only the Grant Access action.
    EXPECT_FALSE(first.line || first.column || first.sourceDisplayName);
    ASSERT_TRUE(first.action);
    EXPECT_EQ(first.action->label, "Grant Access\u2026");
    EXPECT_EQ(fixture.model->transformXSLTFileURL(), Path("/s.xsl"));

    // The action asks for the refused file's folder.
    fixture.prompts->folderAnswers = {b};
    first.action->handler();
    ASSERT_EQ(fixture.prompts->folderPanels.size(), 1u);
    EXPECT_EQ(fixture.prompts->folderPanels[0].directory, b);
    ASSERT_EQ(fixture.model->bookmarkManager().activeAccesses().size(), 1u);

    // A folder granted and being accessed refuses nothing any more.
    fixture.model->publishTransformDiagnostics({own}, {Platform::fileURL(b / "1.xml")}, std::nullopt);
    EXPECT_EQ(messages(fixture.model->transformDiagnostics()), std::vector<std::string>{"own finding"});
}

TEST(TransformRerun, AnErrorWithoutFindingsIsOneFinding) {
    TransformFixture fixture;
    auto tab = fixture.openDocument();
    // A timeout carries no findings of its own, so its description becomes the single error, with
    // no action.
    fixture.model->reportTransformError(std::make_exception_ptr(TransformEngine::TransformError::timeout()),
                                        Path("/s.xsl"));
    const auto& findings = fixture.model->transformDiagnostics();
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].message, TransformEngine::TransformError::timeout().description());
    EXPECT_EQ(findings[0].severity, TransformDiagnostic::Severity::error);
    EXPECT_FALSE(findings[0].action);
    EXPECT_EQ(tab->consoleTab(), ConsoleTab::transform);

    auto own = TransformDiagnostic::make(TransformDiagnostic::Severity::error, "bad select");
    // An error that carries findings publishes those findings as they are. A missing stylesheet
    // path clears the stored stylesheet URL.
    fixture.model->reportTransformError(
        std::make_exception_ptr(TransformEngine::TransformError::transformFailed({own}, {})), std::nullopt);
    EXPECT_EQ(messages(fixture.model->transformDiagnostics()), std::vector<std::string>{"bad select"});
    EXPECT_EQ(fixture.model->transformXSLTFileURL(), std::nullopt);
}
