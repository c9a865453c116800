// "Assign Schema..." in the running application, chosen from the XML menu as a person
// does, with its alerts and panels answered: the saved document's root gains the
// schema in the editor, an unsaved one is saved first, an existing schema is replaced
// only on request, a file that is no schema is reported, and a schema the sheet must
// settle brings up the sheet.
#include "App/Support/AppHarness.h"

#include "App/Shell/XMLVimboCommands.h"
#include "App/Window/DocumentSheets.h"
#include "App/Window/DocumentTab.h"
#include "App/Window/DocumentWindowView.h"
#include "App/Window/XMLVimboWindow.h"

#include "DocumentEngine/DocumentTemplate.h"

#include "Platform/FileIO.h"

#include <QAction>
#include <QDialog>

#include <gtest/gtest.h>

using namespace app_test;
using App::Command;
using Path = std::filesystem::path;

namespace {

// A minimal XSD with one global element, catalog; that name is what the root-choice sheet offers
// in the last test.
const std::string schemaText = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                               "<xs:element name=\"catalog\"/></xs:schema>";

// The command is triggered through its menu action as a user would trigger it; an ASSERT failing
// here returns only from this helper, not from the calling test.
void chooseAssignSchema(AppHarness& app) {
    QAction* action = app.delegate().commands().action(Command::assignSchema);
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
    // settle lets the triggered panels, alerts and edits finish before the caller inspects them.
    AppHarness::settle();
}

} // namespace

TEST(SchemaAssignmentApplication, TheChosenSchemaAppearsInTheEditorOfTheDocument) {
    AppHarness app;
    Path schema = app.write("schemas/catalog.xsd", schemaText);
    Path document = app.write("catalog.xml", "<?xml version=\"1.0\"?>\n<catalog/>\n");
    app.launch({document});
    // Each entry of openAnswers is one panel's selection, here a single file.
    app.prompts->openAnswers = {{schema}};
    chooseAssignSchema(app);

    ASSERT_EQ(app.prompts->openPanels.size(), 1u);
    const auto& panel = app.prompts->openPanels[0];
    EXPECT_EQ(panel.message, QStringLiteral("Select an XSD schema file"));
    EXPECT_EQ(panel.allowedExtensions, (std::vector<std::string>{"xml", "xsd"}));
    EXPECT_TRUE(panel.allowsOtherFileTypes);
    EXPECT_FALSE(panel.allowsMultipleSelection);
    EXPECT_FALSE(panel.canChooseDirectories);
    EXPECT_TRUE(app.prompts->alerts.empty());

    // The location is relative to the document's folder: catalog.xml and schemas/catalog.xsd give
    // "schemas/catalog.xsd"; the xsi namespace is declared on the root as well.
    const QString expected = QStringLiteral("<?xml version=\"1.0\"?>\n<catalog\n"
                                            "    xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
                                            "    xsi:noNamespaceSchemaLocation=\"schemas/catalog.xsd\"/>\n");
    EXPECT_EQ(app.editorText(), expected);
    auto tab = app.state().activeTab();
    EXPECT_EQ(tab->document()->assignedSchemaURL(), schema);
    // Changed, not saved: the file keeps what it had.
    EXPECT_TRUE(tab->nsDocument()->isDocumentEdited());
    EXPECT_EQ(Platform::readTextFile(document), "<?xml version=\"1.0\"?>\n<catalog/>\n");
    // Saves a picture of the window with the assigned schema showing.
    AppHarness::picture(app.window(), "schema-assigned.png");
}

TEST(SchemaAssignmentApplication, AnUnsavedDocumentIsSavedFirstOrLeftAlone) {
    AppHarness app;
    Path schema = app.write("catalog.xsd", schemaText);
    app.launch();
    app.state().newDocument(DocumentEngine::DocumentTemplate::builtInTemplates().front());
    AppHarness::settle();
    auto tab = app.state().activeTab();
    ASSERT_TRUE(tab);
    const std::string original = tab->document()->text();

    // Cancel.
    app.prompts->alertAnswers = {1};
    chooseAssignSchema(app);
    ASSERT_EQ(app.prompts->alerts.size(), 1u);
    const auto& alert = app.prompts->alerts[0];
    EXPECT_EQ(alert.style, App::UserPrompts::Alert::Style::warning);
    EXPECT_EQ(alert.messageText, QStringLiteral("Save Document First"));
    EXPECT_EQ(alert.informativeText, QStringLiteral("The document must be saved before assigning a schema, so that a "
                                                    "relative path to the schema can be computed."));
    EXPECT_EQ(alert.buttons, (QStringList{QStringLiteral("Save As\u2026"), QStringLiteral("Cancel")}));
    EXPECT_TRUE(app.prompts->savePanels.empty());
    EXPECT_TRUE(app.prompts->openPanels.empty());
    EXPECT_EQ(tab->document()->text(), original);

    // Save As…, then a cancelled save panel.
    chooseAssignSchema(app);
    ASSERT_EQ(app.prompts->savePanels.size(), 1u);
    EXPECT_EQ(app.prompts->savePanels[0].suggestedName, QString::fromStdString(tab->document()->displayName()));
    EXPECT_TRUE(app.prompts->openPanels.empty());
    EXPECT_EQ(tab->document()->fileURL(), std::nullopt);

    // Save As… into the schema's folder: saved, then assigned.
    Path saved = app.scratch / "new.xml";
    app.prompts->saveAnswers = {saved};
    app.prompts->openAnswers = {{schema}};
    chooseAssignSchema(app);
    EXPECT_EQ(tab->document()->fileURL(), saved);
    // The file holds the original text because saving comes before the schema is written into the
    // editor.
    EXPECT_EQ(Platform::readTextFile(saved), original);
    EXPECT_EQ(tab->document()->assignedSchemaURL(), schema);
    EXPECT_NE(app.editorText().indexOf(QStringLiteral("xsi:noNamespaceSchemaLocation=\"catalog.xsd\"")), -1);
}

TEST(SchemaAssignmentApplication, AnExistingSchemaIsReplacedOnlyWhenTheUserSaysSo) {
    AppHarness app;
    Path schema = app.write("new.xsd", schemaText);
    const std::string text = "<catalog xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                             "xsi:noNamespaceSchemaLocation='old.xsd'/>";
    Path document = app.write("doc.xml", text);
    app.launch({document});

    // Answer 1 is Cancel on the Replace alert, so no open panel is shown.
    app.prompts->alertAnswers = {1};
    chooseAssignSchema(app);
    ASSERT_EQ(app.prompts->alerts.size(), 1u);
    EXPECT_EQ(app.prompts->alerts[0].messageText, QStringLiteral("Replace Existing Schema?"));
    EXPECT_EQ(app.prompts->alerts[0].informativeText,
              QStringLiteral("This document already has a schema assigned. Replace it?"));
    EXPECT_EQ(app.prompts->alerts[0].buttons, (QStringList{QStringLiteral("Replace"), QStringLiteral("Cancel")}));
    EXPECT_TRUE(app.prompts->openPanels.empty());
    EXPECT_EQ(app.editorText().toStdString(), text);

    // Replace, then a cancelled open panel: still untouched.
    chooseAssignSchema(app);
    EXPECT_EQ(app.prompts->openPanels.size(), 1u);
    EXPECT_EQ(app.editorText().toStdString(), text);

    app.prompts->openAnswers = {{schema}};
    chooseAssignSchema(app);
    // Only the attribute's value changes; its single quotes and the rest of the root stay as they
    // were.
    EXPECT_EQ(app.editorText().toStdString(), "<catalog xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                              "xsi:noNamespaceSchemaLocation='new.xsd'/>");
}

TEST(SchemaAssignmentApplication, AFileThatIsNoSchemaIsReported) {
    AppHarness app;
    Path notSchema = app.write("page.xsd", "<html><body/></html>");
    Path broken = app.write("broken.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">");
    Path document = app.write("doc.xml", "<catalog/>");
    app.launch({document});
    // One file is well-formed but not a schema, the other is an unclosed schema, and both must
    // give the same error alert.
    for (const Path& file : {notSchema, broken}) {
        SCOPED_TRACE(file.filename().string());
        // Alerts and log lines are cleared on each pass so the checks below see only this file's
        // outcome.
        app.prompts->alerts.clear();
        app.logLines.clear();
        app.prompts->openAnswers = {{file}};
        chooseAssignSchema(app);
        ASSERT_EQ(app.prompts->alerts.size(), 1u);
        const auto& alert = app.prompts->alerts[0];
        EXPECT_EQ(alert.style, App::UserPrompts::Alert::Style::critical);
        EXPECT_EQ(alert.messageText, QStringLiteral("Schema Error"));
        EXPECT_TRUE(alert.informativeText.startsWith(QStringLiteral("Failed to parse the selected schema: ")))
            << alert.informativeText.toStdString();
        // A parse reason must follow the fixed prefix.
        EXPECT_GT(alert.informativeText.size(), QStringLiteral("Failed to parse the selected schema: ").size());
        EXPECT_TRUE(alert.buttons.isEmpty());
        EXPECT_TRUE(app.logged("[XMLVimbo] Failed to parse schema: "));
        EXPECT_EQ(app.editorText(), QStringLiteral("<catalog/>"));
        EXPECT_EQ(app.state().activeTab()->document()->assignedSchemaURL(), std::nullopt);
    }
}

// A document with no root element has nowhere to write the attribute, so the sheet is presented
// with the schema's element names as root choices and the editor text stays unchanged.
TEST(SchemaAssignmentApplication, ADocumentWithoutARootGetsTheSheet) {
    AppHarness app;
    Path schema = app.write("catalog.xsd", schemaText);
    Path document = app.write("empty.xml", "<?xml version=\"1.0\"?>\n");
    app.launch({document});
    app.prompts->openAnswers = {{schema}};
    chooseAssignSchema(app);
    EXPECT_TRUE(app.state().isSchemaLocationSheetPresented());
    ASSERT_TRUE(app.state().pendingSchemaAssignment());
    EXPECT_EQ(app.state().pendingSchemaAssignment()->rootElementNames, std::vector<std::string>{"catalog"});
    QDialog* sheet = app.currentWindow()->sheets().presented(App::DocumentSheets::Sheet::schemaLocation);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(app.editorText(), QStringLiteral("<?xml version=\"1.0\"?>\n"));
}
