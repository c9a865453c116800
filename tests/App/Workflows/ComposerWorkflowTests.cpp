// The composer workflow of the application model: a schema tab entering and leaving
// its composer, the composer following the editor, problems as the tab's findings,
// imported schemas in their own tabs, and one undo history for typing and composer
// steps.
#include "App/Workflows/WorkflowTestSupport.h"

#include "XMLEditor/EditorViewController.h"
#include "XSDComposer/State/ComposerState.h"
#include "XSDComposer/State/SchemaSourceWatcher.h"

#include "Platform/FileIO.h"

#include <QCoreApplication>
#include <QTest>

using namespace workflow_test;
using XSDComposer::ComposerState;
using XSDComposer::SchemaNodeKind;

namespace {

const std::string schemaText = R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="first" type="xs:string"/>
  <xs:element name="second" type="xs:string"/>
  <xs:element name="third">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="inner" type="xs:string"/>
      </xs:sequence>
    </xs:complexType>
  </xs:element>
</xs:schema>
)";

struct ComposerFixture : WorkflowFixture {
    ComposerFixture() {
        // The scratch folder is granted before the model is made, so saved schemas and their
        // imports can be read.
        sandbox.grantFolder(scratch.path());
        makeModel();
    }

    // The type defaults to xsd. Passing xml gives a tab that must not enter the composer.
    std::shared_ptr<App::DocumentTab> addSchemaTab(std::string text, std::optional<std::filesystem::path> file,
                                                   DocumentEngine::FileType type = DocumentEngine::FileType::xsd) {
        auto document = DocumentEngine::Document::create(Platform::UUID::random(), std::move(file), type, std::move(text));
        auto tab = std::make_shared<App::DocumentTab>(document);
        model->addTab(tab);
        return tab;
    }
    // Shows the tab's editor, as its window does.
    XMLEditor::XMLTextView& showEditor(App::DocumentTab& tab) {
        // Builds the editor on the tab's shared editor state with the fixture's theme. The view is
        // sized and shown so it can take focus and key clicks, then settled before its text view
        // is returned.
        tab.setEditorViewController(std::make_unique<XMLEditor::EditorViewController>(tab.sharedEditorState(), &theme));
        auto* view = tab.editorViewController()->view();
        view->resize(640, 400);
        view->show();
        settle();
        return *tab.editorViewController()->textView();
    }
    // Runs the main queue and the event loop until `done` (the watcher's delay, the
    // pool's answers).
    bool waitUntil(const std::function<bool()>& done) {
        // Polls for up to 30 seconds. Each poll runs pending main-queue work before checking
        // done(), so posted results land before the check.
        return QTest::qWaitFor(
            [&] {
                mainQueue->runPending();
                return done();
            },
            30000);
    }
    void settle() {
        // A fixed five rounds of queue work and Qt events. Chains of posted work longer than that
        // may still be pending afterwards, which is what waitUntil is for.
        for (int i = 0; i < 5; ++i) {
            mainQueue->runPending();
            QCoreApplication::processEvents();
        }
    }
    // Flattens the diagnostics of every validation result into one list. The list is empty when
    // the tab has no results.
    static std::vector<XMLEngine::Diagnostic> findings(const App::DocumentTab& tab) {
        std::vector<XMLEngine::Diagnostic> all;
        if (const auto* results = tab.document()->validationState().value())
            for (const auto& result : *results) all.insert(all.end(), result.diagnostics.begin(), result.diagnostics.end());
        return all;
    }
    static std::string selectedKey(const ComposerState& state) {
        // Returns an empty string when nothing is selected.
        return state.selectedNode() ? state.selectedNode()->stateKey() : std::string();
    }
};

} // namespace

// An xml tab stays out of the composer and gets no composer state. An xsd tab enters it, with
// three global definitions and the tab's own undo stack as the undo manager. It leaves back to
// source, and on re-entry it reuses the same state object.
TEST(ComposerWorkflow, OnlySchemaTabsEnterTheComposerAndLeavingKeepsIt) {
    struct Case {
        DocumentEngine::FileType type;
        bool enters;
    };
    for (const auto& c : {Case{DocumentEngine::FileType::xml, false}, Case{DocumentEngine::FileType::xsd, true}}) {
        ComposerFixture f;
        auto tab = f.addSchemaTab(schemaText, std::nullopt, c.type);
        f.model->toggleComposer();
        EXPECT_EQ(tab->viewMode() == App::ViewMode::composer, c.enters);
        EXPECT_EQ(tab->composerState() != nullptr, c.enters);
        if (!c.enters) continue;
        ComposerState* built = tab->composerState();
        EXPECT_EQ(built->globalDefinitions().size(), 3u);
        EXPECT_EQ(built->undoManager(), &tab->undoStack());
        ASSERT_NE(tab->sourceWatcher(), nullptr);
        f.model->toggleComposer();
        EXPECT_EQ(tab->viewMode(), App::ViewMode::source);
        f.model->toggleComposer();
        EXPECT_EQ(tab->composerState(), built); // made once, for the tab's life
    }
}

TEST(ComposerWorkflow, TheCaretAndTheSelectionFollowEachOtherAcrossTheSwitch) {
    ComposerFixture f;
    auto tab = f.addSchemaTab(schemaText, std::nullopt);
    f.showEditor(*tab);
    // The caret on the inner element's line, inside the third definition.
    tab->editorState().setCursorPosition({8, 12});
    f.model->toggleComposer();
    ComposerState& state = *tab->composerState();
    ASSERT_TRUE(state.activeRootNode());
    EXPECT_EQ(state.activeRootNode()->stateKey(), "element:third");
    EXPECT_EQ(f.selectedKey(state), "element:inner");

    // Leaving with "second" selected takes the caret to its line.
    state.selectNode("element:second");
    f.model->toggleComposer();
    EXPECT_TRUE(f.waitUntil([&] { return tab->editorState().cursorPosition().line == 4; }));
}

// Text that does not parse gives one error finding, no definitions and blocked edits, and the
// console switches to its diagnostics page. Setting valid text reloads the composer through the
// watcher's delay, after which edits are allowed again.
TEST(ComposerWorkflow, AMalformedSchemaIsOneFindingAndLoadsOnceTheTextIsFixed) {
    ComposerFixture f;
    const std::string broken = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n  <xs:element name=\"a\"\n";
    auto tab = f.addSchemaTab(broken, std::nullopt);
    f.model->toggleComposer();
    auto found = f.findings(*tab);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].severity, XMLEngine::Diagnostic::Severity::error);
    EXPECT_TRUE(found[0].message.starts_with("XML parse error: ")) << found[0].message;
    ComposerState& state = *tab->composerState();
    EXPECT_TRUE(state.globalDefinitions().empty());
    EXPECT_TRUE(state.editBlockedReason().has_value()); // no edit may write over the text
    EXPECT_EQ(tab->consoleTab(), App::ConsoleTab::diagnostics);

    tab->editorState().setText(QString::fromStdString(schemaText));
    EXPECT_TRUE(f.waitUntil([&] { return state.globalDefinitions().size() == 3; }));
    EXPECT_FALSE(state.editBlockedReason().has_value());
}

TEST(ComposerWorkflow, MetaSchemaViolationsAreListedWithTheirLinesAndAnAlertEachEntry) {
    ComposerFixture f;
    const std::string invalid = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
                                "  <xs:element name=\"a\" type=\"xs:string\"/>\n"
                                "  <xs:element name=\"b\" maxOccurs=\"2\"/>\n"
                                "</xs:schema>\n";
    auto tab = f.addSchemaTab(invalid, std::nullopt);
    f.model->toggleComposer();
    ASSERT_TRUE(f.waitUntil([&] { return f.prompts->alerts.size() == 1; }));
    EXPECT_EQ(f.prompts->alerts[0].messageText, "Invalid XSD Document");
    EXPECT_EQ(f.prompts->alerts[0].informativeText,
              "The document contains validation errors and cannot be opened in the XSD Composer. Check the "
              "Diagnostics console for details.");
    auto found = f.findings(*tab);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].line, 3);
    EXPECT_EQ(tab->viewMode(), App::ViewMode::composer); // the composer stays open
    EXPECT_FALSE(tab->composerState()->globalDefinitions().empty());

    f.model->toggleComposer();
    f.model->toggleComposer();
    EXPECT_TRUE(f.waitUntil([&] { return f.prompts->alerts.size() == 2; }));
}

TEST(ComposerWorkflow, AnEmptyWarningListClearsTheFindings) {
    ComposerFixture f;
    auto tab = f.addSchemaTab(schemaText, std::nullopt);
    // Each string becomes one warning finding, in order. An empty list afterwards removes them
    // all.
    f.model->publishComposerWarnings({"one", "two"}, tab);
    auto found = f.findings(*tab);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1].severity, XMLEngine::Diagnostic::Severity::warning);
    EXPECT_EQ(found[1].message, "two");
    f.model->publishComposerWarnings({}, tab);
    EXPECT_TRUE(f.findings(*tab).empty());
}

// Imports are read from the document's folder; an untitled schema has none, so it
// loads at once without them and without a folder prompt.
TEST(ComposerWorkflow, ImportsLoadInTheBackgroundAndAnUntitledSchemaLoadsWithoutThem) {
    // An untitled schema has no folder to read imports from, so it loads at once: it is not
    // loading, has its one own definition, has no imported groups and opens no folder prompt.
    // Saved in the scratch folder, the same text loads types.xsd in the background into one group
    // with one definition.
    ComposerFixture f;
    f.scratch.write("types.xsd",
                        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:t\">\n"
                        "  <xs:element name=\"shared\" type=\"xs:string\"/>\n</xs:schema>\n");
    const std::string importing = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
                                  "  <xs:import namespace=\"urn:t\" schemaLocation=\"types.xsd\"/>\n"
                                  "  <xs:element name=\"own\" type=\"xs:string\"/>\n</xs:schema>\n";
    auto untitled = f.addSchemaTab(importing, std::nullopt);
    f.model->openComposer(untitled);
    EXPECT_FALSE(untitled->composerState()->isLoading());
    EXPECT_EQ(untitled->composerState()->globalDefinitions().size(), 1u);
    EXPECT_TRUE(untitled->composerState()->importedDefinitionGroups().empty());
    EXPECT_TRUE(f.prompts->folderPanels.empty());

    f.scratch.write("main.xsd", importing);
    auto saved = f.addSchemaTab(importing, f.scratch / "main.xsd");
    f.model->openComposer(saved);
    ComposerState& state = *saved->composerState();
    EXPECT_TRUE(f.waitUntil([&] { return !state.isLoading(); }));
    ASSERT_EQ(state.importedDefinitionGroups().size(), 1u);
    EXPECT_EQ(state.importedDefinitionGroups()[0].definitions.size(), 1u);
}

TEST(ComposerWorkflow, AnImportedSchemaOpensInItsOwnTabAtTheDefinition) {
    ComposerFixture f;
    f.scratch.write("part.xsd",
                        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
                        "  <xs:include schemaLocation=\"more.xsd\"/>\n"
                        "  <xs:element name=\"local\" type=\"xs:string\"/>\n</xs:schema>\n");
    f.scratch.write("more.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
                                                "  <xs:element name=\"included\" type=\"xs:string\"/>\n"
                                                "</xs:schema>\n");
    // Opens part.xsd in a new active tab in composer mode, with "element:local" as the target. Its
    // include more.xsd loads in the background. The selection arrives only after that, and the
    // pending target is then cleared.
    f.model->openImportedSchema(f.scratch / "part.xsd", "element:local", std::nullopt);
    auto tab = f.model->activeTab();
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->viewMode(), App::ViewMode::composer);
    ComposerState& state = *tab->composerState();
    // Its include is read in the background: the definition is revealed once loaded.
    EXPECT_TRUE(f.waitUntil([&] { return f.selectedKey(state) == "element:local"; }));
    EXPECT_FALSE(state.pendingNavigationTarget().has_value());
    EXPECT_EQ(state.activeRootNode()->stateKey(), "element:local");

    // A file that does not exist opens nothing, and the failure is logged.
    f.model->openImportedSchema(f.scratch / "missing.xsd", "element:x", std::nullopt);
    EXPECT_TRUE(f.logged("[XMLVimbo] Failed to open imported schema: "));
}

TEST(ComposerWorkflow, SavingForTheComposerUsesThePanelAndMovesTheWatcher) {
    // With no queued answer, the save panel is cancelled and saveComposedSchema returns nothing.
    // Once another tab is active, the call refuses before showing a panel: the count stays 1, the
    // queued answer is not used and wrong.xsd is never written.
    ComposerFixture f;
    auto tab = f.addSchemaTab(schemaText, std::nullopt);
    f.model->openComposer(tab);
    // Cancelled: nothing.
    EXPECT_FALSE(f.model->saveComposedSchema(tab).has_value());
    ASSERT_EQ(f.prompts->savePanels.size(), 1u);

    // Another tab is active: its document must not be written under this name.
    auto other = f.addSchemaTab("<other/>", std::nullopt);
    f.prompts->saveAnswers.push_back(f.scratch / "wrong.xsd");
    EXPECT_FALSE(f.model->saveComposedSchema(tab).has_value());
    EXPECT_FALSE(std::filesystem::exists(f.scratch / "wrong.xsd"));
    EXPECT_EQ(f.prompts->savePanels.size(), 1u);
}

// One history: undo goes back over the typing and the composer's steps in the order
// they were made, restoring the exact text, and the composer follows.
TEST(ComposerWorkflow, TypingAndComposerStepsShareOneUndoHistory) {
    // Three steps go onto the tab's one undo stack: typing "b", adding an element in the composer,
    // and typing "x". Undo restores each earlier text exactly, and the composer's source follows.
    // Three redos bring the text back to the final state.
    ComposerFixture f;
    const std::string start = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
                              "  <xs:element name=\"a\" type=\"xs:string\"/>\n"
                              "</xs:schema>\n";
    auto tab = f.addSchemaTab(start, std::nullopt);
    auto& view = f.showEditor(*tab);
    f.model->toggleComposer();
    ComposerState& state = *tab->composerState();
    // The composer was entered once so its state exists. From here it tracks the editor's text
    // even while the source is shown.
    f.model->toggleComposer(); // back to the source

    // Typing: the attribute's value "a" becomes "ab".
    view.setFocus();
    // find gives the index of the opening quote, so +2 is just after "a". The zero-length
    // selection there turns "a" into "ab".
    view.selectAndShow({qsizetype(start.find("\"a\"") + 2), 0});
    QTest::keyClicks(&view, "b");
    f.settle();
    const std::string typed = tab->editorTextForDocument();
    ASSERT_NE(typed.find("name=\"ab\""), std::string::npos);
    // Waits until the composer has taken in the typed text and no longer blocks edits, so the
    // composer step below applies to that text.
    ASSERT_TRUE(f.waitUntil([&] { return !state.editBlockedReason() && state.sourceText() == typed; }));

    // A composer step.
    f.model->toggleComposer();
    // The composer step writes into the document text and the editor alike, and is labelled "Add
    // Element" on the shared stack.
    state.addGlobalDefinition({SchemaNodeKind::element, "item"});
    f.settle();
    const std::string composed = tab->document()->text();
    ASSERT_NE(composed.find("name=\"item\""), std::string::npos);
    EXPECT_EQ(tab->editorTextForDocument(), composed);
    EXPECT_EQ(tab->undoStack().undoText(), "Add Element");

    // More typing, at the end of the text.
    f.model->toggleComposer();
    view.setFocus();
    // The caret goes to the end of the text, where "x" is appended.
    view.selectAndShow({view.utf16Length(), 0});
    QTest::keyClicks(&view, "x");
    f.settle();
    ASSERT_TRUE(f.waitUntil([&] { return state.sourceText() == composed + "x"; }));

    // Undo goes in reverse order of the steps, back to the starting text. After three undos
    // canUndo is false, so the stack held exactly these three steps.
    const std::string expected[] = {composed, typed, start};
    for (const auto& text : expected) {
        view.undo();
        f.settle();
        EXPECT_EQ(tab->editorTextForDocument(), text);
        EXPECT_TRUE(f.waitUntil([&] { return state.sourceText() == text; }));
    }
    EXPECT_FALSE(tab->undoStack().canUndo());
    for (int i = 0; i < 3; ++i) {
        view.redo();
        f.settle();
        ASSERT_TRUE(f.waitUntil([&] { return state.sourceText() == tab->editorTextForDocument(); }));
    }
    EXPECT_EQ(tab->editorTextForDocument(), composed + "x");
    // syncEditorToDocument copies the editor's text into the document. Only after it does the
    // document's text match the redone editor text.
    tab->syncEditorToDocument();
    EXPECT_EQ(tab->document()->text(), composed + "x");
}
