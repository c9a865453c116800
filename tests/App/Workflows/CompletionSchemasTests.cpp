/*
 * Tests how the app model picks completion providers for a tab. resolveSchemas looks at the file
 * type, the assigned schema, the DOCTYPE and xsi:schemaLocation. It then installs a
 * CompletionCoordinator, also set as the editor's completion delegate, over the providers it
 * finds, or clears it when there are none. The fixture builds an app model and adds tabs over
 * documents with an optional file path and an optional assigned schema. When installation happens
 * in the background, resolveUntilInstalled waits for it through the main queue and a signal spy. A
 * sandbox grants access to folders or single files, and the recorded prompts, log lines and
 * validation findings show folder requests and failures.
 */
#include "App/AppTestSupport.h"
#include "App/Workflows/CompletionCoordinator.h"

#include "SchemaEngine/DTDCompletionProvider.h"
#include "SchemaEngine/XSDCompletionProvider.h"
#include "SchemaEngine/XSDMetaCompletionProvider.h"
#include "SchemaEngine/XSLMetaCompletionProvider.h"

#include "XMLEditor/EditorState.h"

#include <gtest/gtest.h>

#include <chrono>

using DocumentEngine::FileType;

namespace {

// Builds a minimal XSD with one global element, an optional targetNamespace, and optional extra
// content placed before the element. Example: schemaFor("urn:c", "c") gives a schema element that
// binds xs to the XML Schema namespace and has targetNamespace="urn:c", around a single element
// named "c".
std::string schemaFor(std::string_view ns, std::string_view element, std::string_view more = {}) {
    std::string target = ns.empty() ? "" : " targetNamespace=\"" + std::string(ns) + "\"";
    return "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"" + target + ">" + std::string(more) +
           "<xs:element name=\"" + std::string(element) + "\"/></xs:schema>";
}

struct CompletionSchemasFixture : app_test::AppFixture {
    // make() is called during construction, so every fixture starts with a fresh app model.
    App::AppState& model = make();

    // Creates a document with a random id, the given file (none means untitled), type and text.
    // The assigned schema is set before the tab joins the model, so resolution sees it.
    std::shared_ptr<App::DocumentTab> addTab(std::string text, std::optional<std::filesystem::path> file,
                                             FileType type = FileType::xml,
                                             std::optional<std::filesystem::path> assigned = std::nullopt) {
        auto document = DocumentEngine::Document::create(Platform::UUID::random(), std::move(file), type, std::move(text));
        document->setAssignedSchemaURL(std::move(assigned));
        auto tab = std::make_shared<App::DocumentTab>(document);
        model.addTab(tab);
        return tab;
    }

    // Resolves the tab's completion and waits until a coordinator is installed.
    void resolveUntilInstalled(const std::shared_ptr<App::DocumentTab>& tab) {
        // The spy is created before resolveSchemas, so a signal emitted inside that call is
        // counted too.
        QSignalSpy installed(tab.get(), &App::DocumentTab::completionCoordinatorChanged);
        model.resolveSchemas(tab);
        // Waits up to 30 seconds of running the queue, then requires that a coordinator is
        // actually present.
        ASSERT_TRUE(mainQueue->runUntil([&] { return installed.count() > 0; }, std::chrono::seconds(30)));
        ASSERT_TRUE(tab->completionCoordinator());
    }

    // An empty list means the tab has no coordinator.
    static std::vector<std::shared_ptr<const SchemaEngine::CompletionProvider>> providers(const App::DocumentTab& tab) {
        if (!tab.completionCoordinator()) return {};
        return tab.completionCoordinator()->completionEngine().providers();
    }
    // Returns the first provider whose dynamic type is Provider, or nullptr when none is.
    template <typename Provider> static const Provider* find(const App::DocumentTab& tab) {
        for (const auto& provider : providers(tab))
            if (auto* found = dynamic_cast<const Provider*>(provider.get())) return found;
        return nullptr;
    }
};

} // namespace

// The schema languages' own vocabularies are offered without any loading, so providers are checked
// right after resolveSchemas with no wait. The prefix is the one the document binds to the
// language's namespace. When the namespace is the default one or is not bound at all, the prefix
// falls back to "xs" for XSD and "xsl" for XSLT.
TEST(CompletionSchemas, XMLSchemaAndXSLTDocumentsGetTheirVocabularyWithThePrefixTheyBind) {
    struct Case {
        FileType type;
        std::string text;
        std::string prefix;
    };
    const Case cases[] = {
        {FileType::xsd, "<xsd:schema xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"/>", "xsd"},
        {FileType::xsd, "<schema xmlns=\"http://www.w3.org/2001/XMLSchema\"/>", "xs"},
        {FileType::xsl, "<t:stylesheet xmlns:t=\"http://www.w3.org/1999/XSL/Transform\" version=\"1.0\"/>", "t"},
        {FileType::xslt, "<stylesheet/>", "xsl"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text);
        // Each case gets its own fixture and model, so one case's tab cannot change another case's
        // result.
        CompletionSchemasFixture fixture;
        auto tab = fixture.addTab(test.text, std::nullopt, test.type);
        fixture.model.resolveSchemas(tab);
        auto providers = CompletionSchemasFixture::providers(*tab);
        ASSERT_EQ(providers.size(), 1u);
        auto coordinator = tab->completionCoordinator();
        // The same coordinator object serves as the editor's completion delegate.
        EXPECT_EQ(tab->editorState().completionDelegate(), coordinator);
        if (test.type == FileType::xsd) {
            auto* vocabulary = dynamic_cast<const SchemaEngine::XSDMetaCompletionProvider*>(providers[0].get());
            ASSERT_TRUE(vocabulary);
            EXPECT_EQ(vocabulary->prefix(), test.prefix);
        } else {
            auto* vocabulary = dynamic_cast<const SchemaEngine::XSLMetaCompletionProvider*>(providers[0].get());
            ASSERT_TRUE(vocabulary);
            EXPECT_EQ(vocabulary->prefix(), test.prefix);
        }
        // Checks the standard engine timeout of 700 milliseconds.
        EXPECT_EQ(coordinator->completionEngine().timeout(), std::chrono::milliseconds(700));
    }
}

// A plain document with no schema, DOCTYPE or assigned schema gets no completion. Resolving must
// also remove a coordinator that an earlier updateCompletion installed, and clear the delegate.
TEST(CompletionSchemas, APlainDocumentWithoutReferencesHasNoCoordinatorAndTheEditorNoDelegate) {
    CompletionSchemasFixture fixture;
    // The scratch folder is granted so that the document's folder is readable during resolution.
    fixture.sandbox.grantFolder(fixture.scratch.path());
    auto tab = fixture.addTab("<?xml version=\"1.0\"?>\n<notes><note/></notes>\n", fixture.scratch / "notes.xml");
    // A coordinator left from an earlier load goes too.
    fixture.model.updateCompletion(tab, {std::make_shared<SchemaEngine::XSDMetaCompletionProvider>("xs")});
    ASSERT_TRUE(tab->completionCoordinator());
    fixture.model.resolveSchemas(tab);
    EXPECT_FALSE(tab->completionCoordinator());
    EXPECT_FALSE(tab->editorState().completionDelegate());
}

// The DOCTYPE's system id is resolved beside the saved document, and the loaded DTD declares its
// two elements. Once a schema is assigned, the DTD no longer serves and an XSD provider does.
TEST(CompletionSchemas, TheDTDBesideASavedDocumentServesUnlessASchemaIsAssigned) {
    CompletionSchemasFixture fixture;
    fixture.sandbox.grantFolder(fixture.scratch.path());
    fixture.scratch.write("note.dtd", "<!ELEMENT note (to)>\n<!ELEMENT to (#PCDATA)>\n");
    const std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE note SYSTEM \"note.dtd\">\n<note><to/></note>\n";
    auto tab = fixture.addTab(text, fixture.scratch / "note.xml");
    fixture.model.resolveSchemas(tab);
    auto* dtd = CompletionSchemasFixture::find<SchemaEngine::DTDCompletionProvider>(*tab);
    ASSERT_TRUE(dtd);
    EXPECT_EQ(dtd->dtd().elements.size(), 2u);

    auto schema = fixture.scratch.write("note.xsd", schemaFor("", "note"));
    auto assigned = fixture.addTab(text, fixture.scratch / "assigned.xml", FileType::xml, schema);
    fixture.model.resolveSchemas(assigned);
    EXPECT_FALSE(CompletionSchemasFixture::find<SchemaEngine::DTDCompletionProvider>(*assigned));
    EXPECT_TRUE(CompletionSchemasFixture::find<SchemaEngine::XSDCompletionProvider>(*assigned));
}

// loadDTD is called directly. "../secret.dtd" points outside the granted docs folder, and
// "broken.dtd" is inside it but does not parse. Each case must fail and write exactly one log line
// that quotes its system id.
TEST(CompletionSchemas, ADTDOutsideTheSandboxOrBrokenIsLoggedAndLeftOut) {
    CompletionSchemasFixture fixture;
    fixture.sandbox.grantFolder(fixture.scratch / "docs");
    fixture.scratch.write("secret.dtd", "<!ELEMENT secret EMPTY>\n");
    fixture.scratch.write("docs/broken.dtd", "<!ELEMENT (\n");
    for (std::string systemID : {"../secret.dtd", "broken.dtd"}) {
        SCOPED_TRACE(systemID);
        // The log is cleared per case so that the count of one covers only this load.
        fixture.logLines.clear();
        auto tab = fixture.addTab("<!DOCTYPE note SYSTEM \"" + systemID + "\">\n<note/>", fixture.scratch / "docs/n.xml");
        EXPECT_FALSE(fixture.model.loadDTD(*tab));
        ASSERT_EQ(fixture.logLines.size(), 1u);
        EXPECT_TRUE(fixture.logLines[0].starts_with("[XMLVimbo] Failed to parse DTD \"" + systemID + "\": "));
    }
}

// The assigned file is not a schema, so resolution records one finding that names it. For an xsd
// tab the XSD vocabulary still serves, as the only provider. For an xml tab nothing is left, so
// there is no coordinator.
TEST(CompletionSchemas, AnUnreadableAssignedSchemaIsAFindingAndLeavesOnlyTheVocabulary) {
    for (FileType type : {FileType::xsd, FileType::xml}) {
        CompletionSchemasFixture fixture;
        fixture.sandbox.grantFolder(fixture.scratch.path());
        auto broken = fixture.scratch.write("broken.xsd", "<notASchema/>");
        auto tab = fixture.addTab("<schema xmlns=\"http://www.w3.org/2001/XMLSchema\"/>", fixture.scratch / "doc.xsd",
                                  type, broken);
        fixture.model.resolveSchemas(tab);
        // value() returns null while no validation results exist, which the ASSERT turns into a
        // clear failure.
        const auto* results = tab->document()->validationState().value();
        ASSERT_TRUE(results);
        ASSERT_EQ(results->size(), 1u);
        ASSERT_EQ(results->front().diagnostics.size(), 1u);
        EXPECT_TRUE(results->front().diagnostics[0].message.starts_with("Failed to load schema \"broken.xsd\": "));
        if (type == FileType::xsd) {
            EXPECT_EQ(CompletionSchemasFixture::providers(*tab).size(), 1u);
            EXPECT_TRUE(CompletionSchemasFixture::find<SchemaEngine::XSDMetaCompletionProvider>(*tab));
        } else {
            EXPECT_FALSE(tab->completionCoordinator());
        }
    }
}

TEST(CompletionSchemas, AnAssignedSchemaServesWithWhatItIncludes) {
    CompletionSchemasFixture fixture;
    fixture.sandbox.grantFolder(fixture.scratch.path());
    fixture.scratch.write("schemas/part.xsd", schemaFor("", "part"));
    // The root's one child is declared in the included file.
    auto schema = fixture.scratch.write(
        "schemas/main.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                            "<xs:include schemaLocation=\"part.xsd\"/><xs:element name=\"root\"><xs:complexType>"
                            "<xs:sequence><xs:element ref=\"part\"/></xs:sequence></xs:complexType></xs:element>"
                            "</xs:schema>");
    // Caret 9 is after the two spaces on the blank line inside root, which is text content. The
    // proposal is therefore wrapped in tags.
    auto tab = fixture.addTab("<root>\n  \n</root>", fixture.scratch / "doc.xml", FileType::xml, schema);
    fixture.resolveUntilInstalled(tab);
    // A listable folder is not asked for.
    EXPECT_TRUE(fixture.prompts->folderPanels.empty());
    auto* xsd = CompletionSchemasFixture::find<SchemaEngine::XSDCompletionProvider>(*tab);
    ASSERT_TRUE(xsd && xsd->schemaSet());
    // The included file appears in the set's imported list under its file name.
    ASSERT_EQ(xsd->schemaSet()->imported.size(), 1u);
    EXPECT_EQ(xsd->schemaSet()->imported[0].displayName, "part.xsd");

    // The coordinator answers from both files.
    std::optional<QList<XMLEditor::EditorCompletionItem>> answer;
    tab->completionCoordinator()->completionItems(9, tab->editorState().text(),
                                                  [&](auto items) { answer = std::move(items); });
    ASSERT_TRUE(fixture.mainQueue->runUntil([&] { return answer.has_value(); }, std::chrono::seconds(10)));
    ASSERT_EQ(answer->size(), 1);
    // root's sequence refers to part, which only the included file declares, so this proposal
    // shows that both files serve.
    EXPECT_EQ(answer->front().insertText, "<part></part>");
}

// Only the schema file is granted, so reading its include needs its folder. A folder panel opens
// at the schemas folder. If it is answered, the include loads; if not, the schema serves alone.
// Either way, no file access stays open afterwards.
TEST(CompletionSchemas, AnIncludingSchemaInAFolderThatCannotBeListedAsksForItFirst) {
    for (bool grant : {false, true}) {
        SCOPED_TRACE(grant);
        CompletionSchemasFixture fixture;
        fixture.scratch.write("schemas/part.xsd", schemaFor("", "part"));
        auto schema =
            fixture.scratch.write("schemas/main.xsd", schemaFor("", "root", "<xs:include schemaLocation=\"part.xsd\"/>"));
        // The user chose the schema file itself, not its folder.
        fixture.sandbox.grantFile(schema);
        const auto folder = fixture.scratch / "schemas";
        // folderAnswers queues the folder the panel returns. With nothing queued, the panel is
        // declined.
        if (grant) fixture.prompts->folderAnswers.push_back(folder);
        auto tab = fixture.addTab("<root/>", std::nullopt, FileType::xml, schema);
        fixture.resolveUntilInstalled(tab);
        ASSERT_EQ(fixture.prompts->folderPanels.size(), 1u);
        EXPECT_EQ(fixture.prompts->folderPanels[0].directory, folder);
        auto* xsd = CompletionSchemasFixture::find<SchemaEngine::XSDCompletionProvider>(*tab);
        ASSERT_TRUE(xsd);
        // The primary schema declares just root whichever way the panel went; only the imported
        // list differs.
        EXPECT_EQ(xsd->primarySchema().elements.size(), 1u);
        // Declined: the schema alone; granted: the include too, and the access started
        // for the load has ended again.
        ASSERT_TRUE(xsd->schemaSet());
        EXPECT_EQ(xsd->schemaSet()->imported.size(), grant ? 1u : 0u);
        EXPECT_TRUE(fixture.state->bookmarkManager().activeAccesses().empty());
    }
}

// xsi:schemaLocation lists pairs of a namespace and a location. A location the document names for
// a namespace wins over the primary schema's own import for that namespace. A missing file falls
// back to what the primary imports. When urn:a's file is missing, the set has no imported schemas.
TEST(CompletionSchemas, SeveralNamespacesServeAsOneSetOfTheSchemasThatResolve) {
    CompletionSchemasFixture fixture;
    fixture.sandbox.grantFolder(fixture.scratch.path());
    fixture.scratch.write("c.xsd", schemaFor("urn:c", "c"));
    fixture.scratch.write("b.xsd", schemaFor("urn:b", "b"));
    fixture.scratch.write("b2.xsd", schemaFor("urn:b", "b2"));
    fixture.scratch.write("a.xsd", schemaFor("urn:a", "a",
                                             "<xs:import namespace=\"urn:b\" schemaLocation=\"b.xsd\"/>"
                                             "<xs:import namespace=\"urn:c\" schemaLocation=\"c.xsd\"/>"));
    fixture.scratch.write("broken.xsd", "<xs:schema");
    // Builds a root a:a in urn:a that declares b and xsi, with the given schemaLocation pairs.
    auto document = [](std::string_view locations) {
        return "<a:a xmlns:a=\"urn:a\" xmlns:b=\"urn:b\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
               "xsi:schemaLocation=\"" +
               std::string(locations) + "\"/>";
    };
    struct Case {
        std::string locations;
        std::vector<std::string> imported; // the files of the set's imported schemas, in order
    };
    const Case cases[] = {
        // The namespaces the document names come first, then what the primary reaches
        // for namespaces the document did not name.
        {"urn:a a.xsd urn:b b2.xsd", {"b2.xsd", "c.xsd"}},
        {"urn:a a.xsd urn:b missing.xsd", {"b.xsd", "c.xsd"}},
        {"urn:b b.xsd urn:a missing.xsd", {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.locations);
        auto tab = fixture.addTab(document(test.locations), fixture.scratch / "doc.xml");
        fixture.resolveUntilInstalled(tab);
        auto* xsd = CompletionSchemasFixture::find<SchemaEngine::XSDCompletionProvider>(*tab);
        ASSERT_TRUE(xsd && xsd->schemaSet());
        std::vector<std::string> files;
        for (const auto& schema : xsd->schemaSet()->imported) files.push_back(schema.displayName);
        EXPECT_EQ(files, test.imported);
    }

    // A namespace whose schema does not parse is logged and left out; with none left
    // the tab keeps what its DTD offers.
    fixture.scratch.write("note.dtd", "<!ELEMENT a EMPTY>\n");
    // broken.xsd for urn:a does not parse and is logged, and urn:b's file is missing. No schema
    // resolves, so the DTD provider is the only one left.
    auto tab = fixture.addTab("<!DOCTYPE a SYSTEM \"note.dtd\">\n" + document("urn:a broken.xsd urn:b missing.xsd"),
                              fixture.scratch / "doc.xml");
    fixture.resolveUntilInstalled(tab);
    EXPECT_EQ(CompletionSchemasFixture::providers(*tab).size(), 1u);
    EXPECT_TRUE(CompletionSchemasFixture::find<SchemaEngine::DTDCompletionProvider>(*tab));
    EXPECT_TRUE(fixture.logged("[XMLVimbo] Failed to parse schema for urn:a: "));
}

// With the XSD vocabulary bound to "xsd", a caret right after "</" inside item gets the close tag.
// The answer is checked with no queue run in between, so close-tag proposals arrive synchronously.
TEST(CompletionSchemas, AnXsdBindingGivesTheVocabularyItsPrefixAndACloseTagIsProposedInsideItem) {
    CompletionSchemasFixture fixture;
    auto tab = fixture.addTab("<xsd:schema xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
                              "  <order><item></\n</xsd:schema>",
                              std::nullopt, FileType::xsd);
    fixture.model.resolveSchemas(tab);
    auto* vocabulary = CompletionSchemasFixture::find<SchemaEngine::XSDMetaCompletionProvider>(*tab);
    ASSERT_TRUE(vocabulary);
    EXPECT_EQ(vocabulary->prefix(), "xsd");

    const QString& text = tab->editorState().text();
    std::optional<QList<XMLEditor::EditorCompletionItem>> answer;
    // The caret index is just past "</", found with indexOf on the editor's text.
    tab->editorState().completionDelegate()->completionItems(text.indexOf("</") + 2, text,
                                                             [&](auto items) { answer = std::move(items); });
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->size(), 1);
    EXPECT_EQ(answer->front().insertText, "item>");
    EXPECT_EQ(answer->front().detail, "Close tag");
}
