/*
 * Tests the inspector shown for an xs:sequence, xs:choice or xs:all node. Each test builds its own
 * InspectedSchema from schema text and selects a compositor by a root key plus a path of child
 * keys. It then reads the header, the Type row, the minOccurs and maxOccurs menus and the Children
 * section. Edits are made through those menus, and the resulting source text is checked along with
 * the undo step EditWatch saw for that edit. The last test skips the lone inspector host: a mouse
 * click on the full ComposerView canvas selects the node, and the test checks that an edit keeps
 * the rebuilt node selected.
 */
#include "InspectedSchema.h"

#include "XSDComposer/Inspectors/CompositorPropertiesView.h"
#include "XSDComposer/Inspectors/InspectorListRow.h"
#include "XSDComposer/Canvas/ComposerView.h"
#include "XSDComposer/Canvas/SchemaCanvasView.h"
#include "XSDComposer/Canvas/SchemaCanvasViewController.h"

using namespace XSDComposer;
using namespace vimbo_test;

namespace {

// Order's sequence holds four children with different bounds: id keeps the default 1..1, line is
// 0..unbounded, the Extras group ref is 0..3 and the empty choice has no bounds. Box uses xs:all
// with one child, and Extras is a named group whose sequence has one child.
const std::string orderSchema = schemaDocument(R"(
<xs:complexType name="Order"><xs:sequence>
  <xs:element name="id" type="xs:string"/>
  <xs:element name="line" type="xs:string" minOccurs="0" maxOccurs="unbounded"/>
  <xs:group ref="tns:Extras" minOccurs="0" maxOccurs="3"/>
  <xs:choice/>
</xs:sequence></xs:complexType>
<xs:complexType name="Box"><xs:all><xs:element name="width" type="xs:int"/></xs:all></xs:complexType>
<xs:group name="Extras"><xs:sequence><xs:element name="gift" type="xs:string"/></xs:sequence></xs:group>)");

// Keys read kind:name, and a compositor has no name of its own, so its kind is used twice.
const std::vector<std::string_view> toSequence{"sequence:sequence"};

// Each child row's name and note, top to bottom.
std::vector<std::pair<QString, QString>> childRows(const QWidget* section) {
    std::vector<std::pair<QString, QString>> rows;
    for (auto* row : section->findChildren<InspectorListRow*>())
        if (row->isVisible()) rows.emplace_back(row->name(), row->noteText());
    return rows;
}

} // namespace

// The sequence sets no bounds, so both menus select "1" and offer only their preset items. A child
// row's note appears only when its bounds differ from 1..1, giving "0..*" for line, "0..3" for the
// group ref and empty notes for id and the choice. The section title counts all four children.
TEST(CompositorInspector, ShowsTheKindTheBoundsAndTheChildrenWithTheirOccurrence) {
    InspectedSchema shown(orderSchema);
    shown.select("complexType:Order", toSequence);
    ASSERT_TRUE(shown.inspector<CompositorPropertiesView>());
    EXPECT_EQ(shown.panel->headerTitle()->text(), "sequence");
    EXPECT_EQ(shown.row<PropertyRow>("Type")->value(), "sequence");
    EXPECT_EQ(selectedTitle(shown.menu("minOccurs")), "1");
    EXPECT_EQ(itemTitles(shown.menu("minOccurs")), QStringList({"0", "1"}));
    EXPECT_EQ(selectedTitle(shown.menu("maxOccurs")), "1");
    EXPECT_EQ(itemTitles(shown.menu("maxOccurs")), QStringList({"1", "*"}));
    EXPECT_FALSE(shown.row<PropertyRow>("Occurrence"));
    EXPECT_EQ(shown.sectionTitles(), QStringList({"Compositor", "Children (4)"}));
    const std::vector<std::pair<QString, QString>> expected{
        {"id", ""}, {"line", "0..*"}, {"tns:Extras", "0..3"}, {"choice", ""}};
    EXPECT_EQ(childRows(shown.section("Children (4)")), expected);
}

TEST(CompositorInspector, TheKindIsShownForEachCompositorAndAnEmptyOneHasNoChildrenList) {
    struct Case {
        std::string root;
        std::vector<std::string_view> path;
        QString kind;
        QStringList sections;
    };
    // The empty choice nested in Order's sequence has no children, so only the Compositor section
    // appears. Box's all and the Extras group's sequence have one child each.
    for (const auto& c : {Case{"complexType:Order", {"sequence:sequence", "choice:choice"}, "choice", {"Compositor"}},
                          Case{"complexType:Box", {"all:all"}, "all", {"Compositor", "Children (1)"}},
                          Case{"group:Extras", {"sequence:sequence"}, "sequence", {"Compositor", "Children (1)"}}}) {
        SCOPED_TRACE(c.kind.toStdString());
        InspectedSchema shown(orderSchema);
        shown.select(c.root, c.path);
        ASSERT_TRUE(shown.inspector<CompositorPropertiesView>());
        EXPECT_EQ(shown.row<PropertyRow>("Type")->value(), c.kind);
        EXPECT_EQ(shown.panel->headerTitle()->text(), c.kind);
        EXPECT_EQ(shown.sectionTitles(), c.sections);
    }
}

TEST(CompositorInspector, OccurrenceMenusWriteTheBoundAndTheImpliedOneRemovesIt) {
    InspectedSchema shown(orderSchema);
    shown.select("complexType:Order", toSequence);
    struct Step {
        QString row;
        QString item;
        std::string opening; // the sequence's start tag afterwards
        QString step;
        QString shownValue;
    };
    // The steps run on one selection and each starts from the text the previous step left. Setting
    // * writes maxOccurs="unbounded" and choosing 0 adds minOccurs. Choosing the implied value 1
    // then removes each attribute again, ending on a bare start tag.
    for (const auto& s : {Step{"maxOccurs", "*", "<xs:sequence maxOccurs=\"unbounded\">", "Change Max Occurs", "*"},
                          Step{"minOccurs", "0", "<xs:sequence maxOccurs=\"unbounded\" minOccurs=\"0\">",
                               "Change Min Occurs", "0"},
                          Step{"maxOccurs", "1", "<xs:sequence minOccurs=\"0\">", "Change Max Occurs", "1"},
                          Step{"minOccurs", "1", "<xs:sequence>", "Change Min Occurs", "1"}}) {
        SCOPED_TRACE(s.opening);
        // A new watch per step makes oneValidStep judge the edit of this step alone.
        EditWatch watch(shown.composer);
        chooseItem(shown.menu(s.row), s.item);
        EXPECT_TRUE(holds(shown.state().sourceText(), s.opening));
        EXPECT_TRUE(watch.oneValidStep(s.step));
        EXPECT_EQ(selectedTitle(shown.menu(s.row)), s.shownValue);
        // The row holds the schema spelling, so the menu item "*" reads back as "unbounded" while
        // other items read back unchanged.
        EXPECT_EQ(shown.row<PresetPickerRow>(s.row)->value(), s.item == "*" ? QStringLiteral("unbounded") : s.item);
    }
}

TEST(CompositorInspector, ACustomBoundIsTrimmedAndOfferedAsTheLastItem) {
    InspectedSchema shown(orderSchema);
    shown.select("complexType:Order", toSequence);
    auto* maximum = shown.row<PresetPickerRow>("maxOccurs");
    EditWatch watch(shown.composer);
    // The blanks around 5 are trimmed before writing. The custom value is then listed after the
    // presets "1" and "*" and selected.
    enterByHand(maximum, " 5 ");
    EXPECT_TRUE(holds(shown.state().sourceText(), "<xs:sequence maxOccurs=\"5\">"));
    EXPECT_TRUE(watch.oneValidStep("Change Max Occurs"));
    // Fetched again after the edit, so the checks read the row the panel now shows for the rebuilt
    // node.
    maximum = shown.row<PresetPickerRow>("maxOccurs");
    EXPECT_EQ(itemTitles(maximum->popup()->comboBox()), QStringList({"1", "*", "5"}));
    EXPECT_EQ(selectedTitle(maximum->popup()->comboBox()), "5");
}

TEST(CompositorInspector, ABoundTheSchemaCannotHoldIsRefusedAndTheMenuShowsTheOldOne) {
    InspectedSchema shown(orderSchema);
    shown.select("complexType:Box", {"all:all"});
    EditWatch watch(shown.composer);
    // XML Schema 1.0 lets xs:all have only maxOccurs 1, so choosing "*" on Box's all is refused
    // and the menu falls back to "1".
    chooseItem(shown.menu("maxOccurs"), "*");
    EXPECT_TRUE(watch.refused());
    EXPECT_EQ(selectedTitle(shown.menu("maxOccurs")), "1");
}

TEST(CompositorInspector, ACompositorOfAnImportedSchemaShowsItsKindOnly) {
    const std::string imported = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:i">
  <xs:complexType name="Money"><xs:sequence minOccurs="0"><xs:element name="amount" type="xs:decimal"/></xs:sequence></xs:complexType>
</xs:schema>)";
    // The main document holds only the import. The Money type comes from the text handed to
    // loadWithImport, and its nodes are marked read-only.
    InspectedSchema shown(schemaDocument("<xs:import namespace=\"urn:i\" schemaLocation=\"i.xsd\"/>", "xmlns:i=\"urn:i\""));
    loadWithImport(shown.state(), shown.state().sourceText(), imported);
    auto root = importedDefinition(shown.state(), "complexType:Money");
    ASSERT_TRUE(root);
    auto sequence = ComposerState::findNode("sequence:sequence", {root});
    ASSERT_TRUE(sequence);
    ASSERT_TRUE(sequence->isReadOnly());
    // Selecting a read-only compositor shows the Type row and the children but no bound pickers,
    // even though the imported text sets minOccurs="0".
    shown.select(sequence);
    ASSERT_TRUE(shown.inspector<CompositorPropertiesView>());
    EXPECT_EQ(shown.row<PropertyRow>("Type")->value(), "sequence");
    EXPECT_FALSE(shown.row<PresetPickerRow>("minOccurs"));
    EXPECT_FALSE(shown.row<PresetPickerRow>("maxOccurs"));
    // The schema reader keeps no bounds of a compositor, and the imported text is not
    // at hand: the composer knows none to show.
    EXPECT_FALSE(sequence->occurrenceText());
    EXPECT_FALSE(shown.row<PropertyRow>("Occurrence"));
    EXPECT_EQ(shown.sectionTitles(), QStringList({"Compositor", "Children (1)"}));
}

TEST(CompositorInspector, AVeryLongListOfChildrenSaysHowManyItLeavesOut) {
    const std::size_t count = maximumListedRows + 20;
    std::string body = "<xs:complexType name=\"Wide\"><xs:sequence>";
    // This builds count elements e0, e1 and so on, 20 more than the list shows. The title counts
    // all of them, only maximumListedRows rows appear, the last shown row is e(maximumListedRows -
    // 1), and a closing line names the 20 left out.
    for (std::size_t i = 0; i < count; ++i) body += "<xs:element name=\"e" + std::to_string(i) + "\" type=\"xs:string\"/>";
    body += "</xs:sequence></xs:complexType>";
    InspectedSchema shown(schemaDocument(body));
    shown.select("complexType:Wide", toSequence);
    QWidget* section = shown.section(QStringLiteral("Children (%1)").arg(count));
    ASSERT_TRUE(section);
    const auto rows = childRows(section);
    ASSERT_EQ(rows.size(), maximumListedRows);
    EXPECT_EQ(rows.back().first, QStringLiteral("e%1").arg(maximumListedRows - 1));
    EXPECT_TRUE(InspectedSchema::shownTexts(section).contains(QStringLiteral("\u2026 and 20 more")));
}

TEST(CompositorInspector, Picture) {
    // Saves a 360 by 380 picture of the inspector after maxOccurs becomes unbounded. The test
    // asserts nothing.
    InspectedSchema shown(orderSchema, {360, 380});
    shown.select("complexType:Order", toSequence);
    chooseItem(shown.menu("maxOccurs"), "*");
    shown.host.save(QStringLiteral("inspector-compositor.png"));
}

TEST(CompositorInspector, AClickOnTheDiagramShowsTheInspectorAndItsEditRedrawsTheNode) {
    LoadedComposer composer(orderSchema);
    // The panel is handed to the ComposerView, so the inspector it shows is the one driven by
    // canvas selection.
    auto* panel = new PropertiesPanel(composer.state);
    ComposerView view(composer.state, nullptr, panel);
    view.resize(1100, 520);
    view.show();
    composer.state.revealAndSelect(composer.global("complexType:Order"));
    // Selection is cleared after revealing Order, so the inspector found later comes from the
    // click and not from the reveal.
    composer.state.setSelectedNode(nullptr);
    InspectorHost::settle();
    auto* canvas = view.canvasController()->canvasView();
    auto sequence = ComposerState::findNode("sequence:sequence", {composer.state.activeRootNode()});
    ASSERT_TRUE(sequence);
    // The sequence's rect stays empty until the canvas has laid it out, so the test waits up to
    // 2000 ms for a point it can click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !canvas->viewRect(*sequence).isEmpty(); }, 2000));

    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->viewRect(*sequence).center().toPoint());
    InspectorHost::settle();
    ASSERT_TRUE(qobject_cast<CompositorPropertiesView*>(panel->inspector()));
    // Rows are found by the object name InspectorStyle::rowID builds from the row's label.
    auto* maximum = panel->findChild<PresetPickerRow*>(InspectorStyle::rowID("maxOccurs"));
    ASSERT_TRUE(maximum);
    EditWatch watch(composer);
    chooseItem(maximum->popup()->comboBox(), "*");
    EXPECT_TRUE(holds(composer.state.sourceText(), "<xs:sequence maxOccurs=\"unbounded\">"));
    // The diagram shows the rebuilt sequence with its new bounds, still selected.
    auto rebuilt = composer.state.selectedNode();
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->stateKey(), "sequence:sequence");
    EXPECT_EQ(rebuilt->occurrenceText(), "1..*");
    InspectorHost::settle();
    view.grab().save(QStringLiteral(VIMBO_TEST_OUTPUT "/inspector-in-composer.png"));
    // The step is checked after the redraw has settled, which confirms that the redraw and the
    // screenshot added no further step.
    EXPECT_TRUE(watch.oneValidStep("Change Max Occurs"));
}
