// The schema location sheet as a person uses it, after "Assign Schema..." from the
// menu: the dependency tree, the proposed prefixes and their checks, the root element
// for an empty document, and a result that validates with libxml2.
#include "App/Support/AppHarness.h"

#include "App/Sheets/SchemaLocationSheet.h"
#include "App/Shell/XMLVimboCommands.h"
#include "App/State/AppState.h"
#include "App/Window/DocumentSheets.h"
#include "App/Window/DocumentTab.h"
#include "App/Window/DocumentWindowView.h"

#include "DocumentEngine/Document.h"
#include "DocumentEngine/DocumentTemplate.h"

#include "XMLApiKit/XSDParser.h"

#include "Platform/FileIO.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <gtest/gtest.h>

using namespace app_test;
using Path = std::filesystem::path;
using Sheet = App::DocumentSheets::Sheet;

namespace {

// Imports one schema under its own folder and one outside it through an escaped space, which
// stands for the "shared files" folder written below; both referenced elements are optional, so an
// empty order root validates.
const char* const orderSchema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"
    xmlns:addr="urn:addr" xmlns:c="urn:common" targetNamespace="urn:order" elementFormDefault="qualified">
  <xs:import namespace="urn:addr" schemaLocation="types/addr.xsd"/>
  <xs:import namespace="urn:common" schemaLocation="../shared%20files/common.xsd"/>
  <xs:element name="order">
    <xs:complexType><xs:sequence>
      <xs:element ref="addr:address" minOccurs="0"/>
      <xs:element ref="c:note" minOccurs="0"/>
    </xs:sequence></xs:complexType>
  </xs:element>
</xs:schema>)";
const char* const addrSchema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:addr">
  <xs:element name="address" type="xs:string"/>
</xs:schema>)";
const char* const commonSchema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:common">
  <xs:element name="note" type="xs:string"/>
</xs:schema>)";

// Queues the schema file as the answer to the open prompt, triggers the assign command, and polls
// until the current window presents the schema-location sheet; waitFor's result is ignored, so
// this returns null if the sheet never appears.
App::SchemaLocationSheet* assignSchema(AppHarness& app, const Path& schema) {
    app.prompts->openAnswers = {{schema}};
    app.delegate().commands().action(App::Command::assignSchema)->trigger();
    App::SchemaLocationSheet* sheet = nullptr;
    AppHarness::waitFor([&] {
        App::DocumentWindowView* window = app.currentWindow();
        sheet = window ? qobject_cast<App::SchemaLocationSheet*>(window->sheets().presented(Sheet::schemaLocation))
                       : nullptr;
        return sheet != nullptr;
    });
    return sheet;
}

// Whether the text validates against the schema file, as libxml2 sees it.
bool validates(const std::string& text, const Path& schemaFile) {
    // XML_PARSE_NONET keeps libxml2 from fetching anything over the network while it reads the
    // document.
    xmlDocPtr document = xmlReadMemory(text.data(), static_cast<int>(text.size()), "doc.xml", nullptr, XML_PARSE_NONET);
    if (!document) return false;
    // Parsing from the file path lets libxml2 resolve the imports relative to the schema file,
    // reading the files as they were written.
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(schemaFile.c_str());
    xmlSchemaPtr schema = xmlSchemaParse(parser);
    xmlSchemaFreeParserCtxt(parser);
    bool valid = false;
    if (schema) {
        xmlSchemaValidCtxtPtr validation = xmlSchemaNewValidCtxt(schema);
        // xmlSchemaValidateDoc returns 0 only for a valid document; any other value counts as
        // invalid.
        valid = xmlSchemaValidateDoc(validation, document) == 0;
        xmlSchemaFreeValidCtxt(validation);
        xmlSchemaFree(schema);
    }
    xmlFreeDoc(document);
    return valid;
}

} // namespace

TEST(SchemaLocationSheetTests, AnEmptyDocumentGetsItsRootPrefixesAndLocationsAndValidates) {
    AppHarness app;
    Path schema = app.write("my docs/order.xsd", orderSchema);
    app.write("my docs/types/addr.xsd", addrSchema);
    Path common = app.write("shared files/common.xsd", commonSchema);
    // The document has a declaration and a comment but no root element, which is the empty case
    // that brings up the root element picker.
    Path document = app.write("my docs/new order.xml", "<?xml version=\"1.0\"?>\n<!-- orders -->\n");
    // The folders the imports lie in were granted before.
    app.sandbox.grantFolder(app.scratch.path());
    app.launch({document});
    App::SchemaLocationSheet* sheet = assignSchema(app, schema);
    ASSERT_NE(sheet, nullptr);

    auto* tree = sheet->findChild<QTreeWidget*>(QStringLiteral("schemaTree"));
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* top = tree->topLevelItem(0);
    EXPECT_EQ(top->text(0), QStringLiteral("order.xsd"));
    EXPECT_EQ(top->text(1), QStringLiteral("urn:order"));
    // The two imports are the only children, in the order the schema imports them.
    ASSERT_EQ(top->childCount(), 2);
    EXPECT_EQ(top->child(0)->text(0), QStringLiteral("addr.xsd"));
    EXPECT_EQ(top->child(1)->text(0), QStringLiteral("common.xsd"));
    // The target namespace is proposed as the default, with an empty prefix; the imported
    // namespaces get ns1 and ns2 in import order.
    EXPECT_EQ(sheet->namespaceMappings(), (std::vector<App::NamespacePrefixEntry>{
                                              {"urn:order", "", "urn:order"},
                                              {"urn:addr", "ns1", "urn:addr"},
                                              {"urn:common", "ns2", "urn:common"}}));
    auto* picker = sheet->findChild<QComboBox*>(QStringLiteral("rootElementPicker"));
    ASSERT_NE(picker, nullptr);
    // Root candidates carry the proposed prefixes, so address from urn:addr shows as ns1:address.
    ASSERT_EQ(picker->count(), 3);
    EXPECT_EQ(picker->itemText(0), QStringLiteral("order"));
    EXPECT_EQ(picker->itemText(1), QStringLiteral("ns1:address"));
    auto* assign = sheet->findChild<QPushButton*>(QStringLiteral("assignButton"));
    auto* problem = sheet->findChild<QLabel*>(QStringLiteral("assignProblem"));
    EXPECT_TRUE(assign->isEnabled());
    tree->expandAll();
    AppHarness::picture(*sheet, "schema-location-sheet.png");

    // Prefixes that cannot be declared stop "Assign", each with its reason.
    auto* addrPrefix = sheet->findChild<QLineEdit*>(QStringLiteral("prefix.urn:addr"));
    auto* commonPrefix = sheet->findChild<QLineEdit*>(QStringLiteral("prefix.urn:common"));
    struct Case {
        QString typed;
        const char* reason;
    };
    // A space, a colon or a leading digit makes an invalid prefix; xmlns is reserved; ns2 is
    // already given to urn:common; and an empty prefix would make urn:addr a second default beside
    // urn:order.
    for (const Case& row : std::vector<Case>{{"a b", "is not a prefix"},
                                             {"x:y", "is not a prefix"},
                                             {"1st", "is not a prefix"},
                                             {"xmlns", "reserved"},
                                             {"ns2", "given to two namespaces"},
                                             {"", "Only one namespace can be the default"}}) {
        AppHarness::retype(addrPrefix, row.typed);
        EXPECT_FALSE(assign->isEnabled()) << row.typed.toStdString();
        EXPECT_TRUE(problem->isVisible());
        EXPECT_TRUE(problem->text().contains(QString::fromUtf8(row.reason))) << problem->text().toStdString();
    }
    AppHarness::picture(*sheet, "schema-location-sheet-refused.png");
    // Distinct, valid prefixes for both imports clear the problem label and enable Assign.
    AppHarness::retype(addrPrefix, QStringLiteral("addr"));
    AppHarness::retype(commonPrefix, QStringLiteral("c"));
    EXPECT_TRUE(assign->isEnabled());
    EXPECT_FALSE(problem->isVisible());

    // The root chosen follows later prefix edits: no prefix is written undeclared.
    picker->setCurrentIndex(1);
    EXPECT_EQ(picker->currentText(), QStringLiteral("addr:address"));
    // Renaming the prefix keeps the chosen root and relabels it, so address now shows as
    // a:address.
    AppHarness::retype(addrPrefix, QStringLiteral("a"));
    EXPECT_EQ(picker->currentIndex(), 1);
    EXPECT_EQ(picker->currentText(), QStringLiteral("a:address"));
    picker->setCurrentIndex(0);
    QTest::mouseClick(assign, Qt::LeftButton);
    AppHarness::settle();
    EXPECT_FALSE(app.state().isSchemaLocationSheetPresented());

    std::string text = app.editorText().toStdString();
    // The root goes right after the declaration, and the existing comment is kept.
    EXPECT_TRUE(text.starts_with("<?xml version=\"1.0\"?>\n<order")) << text;
    EXPECT_NE(text.find("xmlns=\"urn:order\""), std::string::npos) << text;
    EXPECT_NE(text.find("xmlns:a=\"urn:addr\""), std::string::npos) << text;
    EXPECT_NE(text.find("xmlns:c=\"urn:common\""), std::string::npos) << text;
    // Below the document's folder: relative; elsewhere: the whole path, as a URI.
    EXPECT_NE(text.find("urn:addr types/addr.xsd"), std::string::npos) << text;
    // The common schema's path is the scratch folder followed by "shared%20files", with the space
    // in the folder name written as %20.
    EXPECT_NE(text.find("urn:common " + common.parent_path().parent_path().string() + "/shared%20files/common.xsd"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<!-- orders -->"), std::string::npos);
    // libxml2 validates the written text against the schema file, imports included.
    EXPECT_TRUE(validates(text, schema)) << text;
    EXPECT_EQ(app.state().activeTab()->document()->assignedSchemaURL(), schema);
}

TEST(SchemaLocationSheetTests, AnUntitledDocumentIsNotAssignedASchema) {
    AppHarness app;
    Path schema = app.write("catalog.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                                           "<xs:element name=\"catalog\"/></xs:schema>");
    app.launch({app.write("other.xml", "<a/>")});
    // A document from the first built-in template has no file URL, which is the untitled case this
    // test covers.
    app.state().newDocument(DocumentEngine::DocumentTemplate::builtInTemplates()[0]);
    AppHarness::settle();
    auto tab = app.state().activeTab();
    ASSERT_FALSE(tab->document()->fileURL());
    QString before = app.editorText();
    // The assignment is placed in the state by hand and the sheet presented by its flag, without
    // going through the open prompt.
    App::SchemaAssignmentContext context{schema,
                                         tab,
                                         XMLApiKit::XSDParser::parseData(Platform::readFile(schema)),
                                         "catalog.xsd",
                                         {"catalog"},
                                         false,
                                         std::nullopt};
    app.state().setPendingSchemaAssignment(context);
    app.state().setSchemaLocationSheetPresented(true);
    AppHarness::settle();
    auto* sheet = qobject_cast<App::SchemaLocationSheet*>(app.currentWindow()->sheets().presented(Sheet::schemaLocation));
    ASSERT_NE(sheet, nullptr);
    auto* assign = sheet->findChild<QPushButton*>(QStringLiteral("assignButton"));
    // With no file to write locations against, Assign is disabled and the problem label asks for
    // the document to be saved first.
    EXPECT_FALSE(assign->isEnabled());
    EXPECT_TRUE(sheet->findChild<QLabel*>(QStringLiteral("assignProblem"))->text().startsWith(QStringLiteral("Save the document first")));
    // Neither Return nor a direct assign() call gets round the disabled button: the text and the
    // assigned schema stay as they were.
    QTest::keyClick(sheet, Qt::Key_Return);
    sheet->assign();
    AppHarness::settle();
    EXPECT_EQ(app.editorText(), before);
    EXPECT_EQ(tab->document()->assignedSchemaURL(), std::nullopt);
    // Escape dismisses the sheet, and the document text stays as it was.
    QTest::keyClick(sheet, Qt::Key_Escape);
    AppHarness::settle();
    EXPECT_FALSE(app.state().isSchemaLocationSheetPresented());
    EXPECT_EQ(app.editorText(), before);
}
