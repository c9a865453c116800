// The sheet that writes a sample document for a schema, driven through the real
// window: the assigned schema comes preselected, a schema is chosen through the file
// picker, a broken one is told, and "Generate" opens the sample.
#include "App/Support/AppHarness.h"

#include "App/Panels/XMLGeneratorView.h"
#include "App/Project/ProjectFilePicker.h"
#include "App/State/AppState.h"
#include "App/Window/DocumentTab.h"

#include "TransformEngine/XMLGenerator.h"

#include "XMLApiKit/XSDParser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <libxml/parser.h>

using namespace app_test;
using App::XMLGeneratorView;

namespace {

// Three global elements: the tests expect only order and invoice as roots, in that order, so the
// abstract shape is the one left out. order needs one or more item children and an id attribute,
// while note is optional, which gives the include-optional switch something to change.
const char* const orderSchema = R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="shape" abstract="true"/>
  <xs:element name="order">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="item" type="xs:string" maxOccurs="unbounded"/>
        <xs:element name="note" type="xs:string" minOccurs="0"/>
      </xs:sequence>
      <xs:attribute name="id" type="xs:ID" use="required"/>
    </xs:complexType>
  </xs:element>
  <xs:element name="invoice" type="xs:string"/>
</xs:schema>
)";

// Parses as a schema but declares only a named type and no global element, so it yields no root
// names; it also has no XML declaration.
const char* const noRootsSchema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:complexType name="T"/>
</xs:schema>
)";

// Sets the flag that shows the sheet, lets the event loop build it, then finds it by object name;
// a null result means the sheet never appeared, which every caller asserts against.
XMLGeneratorView* presentSheet(AppHarness& app) {
    app.state().setGeneratorSheetPresented(true);
    AppHarness::settle();
    return app.find<XMLGeneratorView>(QStringLiteral("generatorSheet"));
}

// Only well-formedness counts here: libxml reads the text from memory with network access turned
// off, and the document is freed at once because only success matters.
bool parses(const std::string& text) {
    xmlDocPtr document = xmlReadMemory(text.data(), int(text.size()), "sample.xml", nullptr, XML_PARSE_NONET);
    if (!document) return false;
    xmlFreeDoc(document);
    return true;
}

} // namespace

TEST(XMLGeneratorSheetTests, TheAssignedSchemaIsPreloadedWithItsFirstRootAndGenerateOpensTheSample) {
    AppHarness app;
    auto schema = app.write("order.xsd", orderSchema);
    app.launch({app.write("doc.xml", "<order/>\n")});
    // The schema is assigned to the open document before the sheet is presented, so the sheet
    // picks it up as it is created.
    app.state().activeTab()->document()->setAssignedSchemaURL(schema);
    // "Loading schema…" shows at once, before the load has had a turn of the loop.
    app.state().setGeneratorSheetPresented(true);
    auto* sheet = app.find<XMLGeneratorView>(QStringLiteral("generatorSheet"));
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isLoading());
    EXPECT_TRUE(sheet->findChild<QLabel*>("generatorLoading")->isVisible());
    EXPECT_FALSE(sheet->generateButton()->isEnabled());
    // Waits, turning the event loop, until the load ends; a timeout stops the test rather than
    // letting the checks below read a half-loaded sheet.
    ASSERT_TRUE(AppHarness::waitFor([&] { return !sheet->isLoading(); }));
    EXPECT_EQ(sheet->picker()->nameLabel()->text(), QString("order.xsd"));
    EXPECT_EQ(sheet->picker()->nameLabel()->toolTip(), QString::fromStdString(schema.string()));
    EXPECT_EQ(sheet->rootElementNames(), (std::vector<std::string>{"order", "invoice"}));
    EXPECT_TRUE(sheet->rootPicker()->isVisible());
    EXPECT_EQ(sheet->rootPicker()->currentText(), QString("order"));
    EXPECT_TRUE(sheet->generateButton()->isEnabled());
    // The options start at off, on and 1, and the stepper keeps within 1 to 10.
    EXPECT_FALSE(sheet->includeOptionalBox()->isChecked());
    EXPECT_TRUE(sheet->sampleDataBox()->isChecked());
    QSpinBox* repeat = sheet->repeatStepper();
    EXPECT_EQ(repeat->value(), 1);
    repeat->setFocus();
    // At the minimum of 1 a step down changes nothing; twelve steps up stop at 10.
    QTest::keyClick(repeat, Qt::Key_Down);
    EXPECT_EQ(repeat->value(), 1);
    for (int step = 0; step < 12; ++step) QTest::keyClick(repeat, Qt::Key_Up);
    EXPECT_EQ(repeat->value(), 10);
    // One step down from 10 leaves 9, and the click turns the optional box on, so the sheet now
    // holds exactly the options built below.
    QTest::keyClick(repeat, Qt::Key_Down);
    QTest::mouseClick(sheet->includeOptionalBox(), Qt::LeftButton);
    AppHarness::picture(*sheet, "generator-sheet.png");

    // The expected text comes from the engine itself with the same schema text, root and options,
    // so the sheet is checked for passing them through, not for the generator's output.
    TransformEngine::XMLGenerator::Options options;
    options.includeOptional = true;
    options.repeatCount = 9;
    auto expected = TransformEngine::XMLGenerator::generate(XMLApiKit::XSDParser::parse(std::string(orderSchema)),
                                                            "order", options);
    ASSERT_TRUE(expected);
    auto tabsBefore = app.state().tabs().size();
    QTest::mouseClick(sheet->generateButton(), Qt::LeftButton);
    ASSERT_TRUE(AppHarness::waitFor([&] { return app.state().tabs().size() == tabsBefore + 1; }));
    AppHarness::settle();
    auto generated = app.state().activeTab();
    // The sample is untitled: it has no file URL, its text is the generated text, the editor shows
    // it, and the sheet has closed.
    EXPECT_FALSE(generated->document()->fileURL());
    EXPECT_EQ(generated->document()->text(), *expected);
    EXPECT_EQ(app.editorText().toStdString(), *expected);
    EXPECT_FALSE(app.state().isGeneratorSheetPresented());
}

TEST(XMLGeneratorSheetTests, ASchemaChosenThroughThePickerLoadsAndABrokenOneIsTold) {
    AppHarness app;
    auto good = app.write("order.xsd", orderSchema);
    auto broken = app.write("broken.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element");
    auto empty = app.write("types.xsd", noRootsSchema);
    app.launch({app.write("doc.xml", "<a/>\n")});
    XMLGeneratorView* sheet = presentSheet(app);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->picker()->nameLabel()->text(), QString("No schema selected"));
    EXPECT_FALSE(sheet->rootPicker()->isVisible());
    EXPECT_FALSE(sheet->generateButton()->isEnabled());

    // Choose…, Browse, Browse…: the open panel's file is the choice.
    auto choose = [&](const std::filesystem::path& file) {
        // Queues the file the open panel will return, then goes Choose, the Browse tab and the
        // Browse button, and waits for the load that this starts.
        app.prompts->openAnswers.push_back({file});
        QTest::mouseClick(sheet->picker()->chooseButton(), Qt::LeftButton);
        App::ProjectFilePickerSheet* picker = sheet->picker()->sheet();
        ASSERT_TRUE(picker);
        picker->setSelectedTab(App::FilePickerTab::browse);
        QTest::mouseClick(picker->browseButton(), Qt::LeftButton);
        AppHarness::waitFor([&] { return !sheet->isLoading(); });
    };
    choose(good);
    // The open panel was asked with this message, and the loaded schema preselects its first root.
    EXPECT_EQ(app.prompts->openPanels.back().message, QString("Select an XSD schema file"));
    EXPECT_EQ(sheet->selectedRootElement(), "order");

    // No global element: the earlier choice of root stays and still generates.
    choose(empty);
    EXPECT_FALSE(sheet->errorMessage());
    EXPECT_FALSE(sheet->rootPicker()->isVisible());
    EXPECT_EQ(sheet->selectedRootElement(), "order");
    EXPECT_TRUE(sheet->generateButton()->isEnabled());
    QTest::mouseClick(sheet->generateButton(), Qt::LeftButton);
    // Generating for a root the current schema lacks fails, the message names the element, and the
    // sheet shows it.
    EXPECT_EQ(sheet->errorMessage(), std::optional<std::string>("Failed to generate XML for element 'order'"));
    EXPECT_TRUE(sheet->errorLabel()->isVisible());

    choose(broken);
    // A broken schema yields the parse prefix plus the parser's own detail, clears the schema and
    // roots, and disables generating.
    ASSERT_TRUE(sheet->errorMessage());
    EXPECT_TRUE(sheet->errorMessage()->starts_with("Failed to parse schema: ")) << *sheet->errorMessage();
    EXPECT_GT(sheet->errorMessage()->size(), std::string("Failed to parse schema: ").size());
    EXPECT_TRUE(sheet->errorLabel()->isVisible());
    EXPECT_FALSE(sheet->schema());
    EXPECT_TRUE(sheet->rootElementNames().empty());
    EXPECT_FALSE(sheet->generateButton()->isEnabled());
    AppHarness::picture(*sheet, "generator-sheet-error.png");

    // A file that does not exist is told through the same parse-failure prefix.
    choose(app.scratch / "missing.xsd");
    ASSERT_TRUE(sheet->errorMessage());
    EXPECT_TRUE(sheet->errorMessage()->starts_with("Failed to parse schema: "));
}

// A slow load that finishes after a later one started is dropped: the roots shown
// are always the chosen schema's.
TEST(XMLGeneratorSheetTests, ALoadOvertakenByALaterChoiceIsDropped) {
    AppHarness app;
    auto first = app.write("order.xsd", orderSchema);
    auto second = app.write("note.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="note" type="xs:string"/>
</xs:schema>
)");
    app.launch({app.write("doc.xml", "<a/>\n")});
    using Completion = std::function<void(std::variant<SchemaEngine::ResolvedSchemaSet, std::string>)>;
    std::vector<std::pair<XMLApiKit::XMLSchema, Completion>> pending;
    // The sheet is built directly with a loader that only records each request, so the test
    // decides when, and in which order, the loads finish.
    XMLGeneratorView sheet(app.state(), nullptr, [&](XMLApiKit::XMLSchema schema, std::filesystem::path, Completion done) {
        pending.emplace_back(std::move(schema), std::move(done));
    });
    sheet.setSchemaURL(first);
    sheet.setSchemaURL(second);
    ASSERT_EQ(pending.size(), 2u);
    auto finish = [&](std::size_t index) {
        // Completes a request with a resolved set holding the recorded schema and an empty second
        // part.
        pending[index].second(SchemaEngine::ResolvedSchemaSet{pending[index].first, {}});
    };
    // The later load finishes first and ends loading; the earlier one, finished after it, must
    // change nothing.
    finish(1);
    EXPECT_FALSE(sheet.isLoading());
    finish(0);
    EXPECT_EQ(sheet.rootElementNames(), std::vector<std::string>{"note"});
    EXPECT_EQ(sheet.selectedRootElement(), "note");
    EXPECT_EQ(*sheet.schemaURL(), second);
}

TEST(XMLGeneratorSheetTests, TheDocBookSchemaGivesADocumentThatParses) {
    // A fixed system path: the test fails, rather than skipping, when the schema is not installed.
    const std::filesystem::path docbook = "/usr/share/xml/docbook/schema/xsd/5.0/docbook.xsd";
    ASSERT_TRUE(std::filesystem::exists(docbook)) << "docbook5-xml is installed";
    AppHarness app;
    // As the program's own sandbox does, the system's XML folders may be read.
    app.sandbox.grantFolder(docbook.parent_path());
    app.launch({app.write("doc.xml", "<a/>\n")});
    XMLGeneratorView* sheet = presentSheet(app);
    ASSERT_TRUE(sheet);
    sheet->setSchemaURL(docbook);
    // A twenty-second limit for loading this schema and everything it imports.
    ASSERT_TRUE(AppHarness::waitFor([&] { return !sheet->isLoading(); }, 20000));
    ASSERT_FALSE(sheet->errorMessage()) << *sheet->errorMessage();
    // The imports were followed: the set holds the XLink and XML namespace schemas.
    ASSERT_TRUE(sheet->schemaSet());
    EXPECT_GE(sheet->schemaSet()->imported.size(), 2u);
    // findText gives -1 when no entry has that text, so the assert checks that book is offered.
    int book = sheet->rootPicker()->findText("book");
    ASSERT_GE(book, 0);
    sheet->rootPicker()->setCurrentIndex(book);
    EXPECT_EQ(sheet->selectedRootElement(), "book");
    QTest::mouseClick(sheet->generateButton(), Qt::LeftButton);
    // The sheet closing is the sign that generating succeeded; the new document is then the active
    // tab.
    ASSERT_TRUE(AppHarness::waitFor([&] { return !app.state().isGeneratorSheetPresented(); }));
    const std::string& text = app.state().activeTab()->document()->text();
    EXPECT_NE(text.find("<book"), std::string::npos);
    EXPECT_TRUE(parses(text)) << text.substr(0, 2000);
}
