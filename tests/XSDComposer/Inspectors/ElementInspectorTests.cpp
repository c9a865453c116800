/*
 * Tests the element inspector through ElementPanel, a ShownPanel over orderSchema whose view()
 * returns the ElementPropertiesView currently shown. They check which rows and sections appear for
 * global, local, reference and read-only elements. They check that each editing row writes its
 * attribute as one valid undo step, and that setting rows back to their defaults removes the
 * attributes again. Converting a local element to a reference asks for confirmation and starts
 * from a pending mode that writes nothing and carries over to the next local element. Converting
 * back to an element happens at once.
 */
#include "InspectorTestSupport.h"

#include "XSDComposer/Inspectors/DocumentationEditorView.h"
#include "XSDComposer/Inspectors/ElementPropertiesView.h"

#include <QCheckBox>

using namespace XSDComposer;
using namespace vimbo_test;

namespace {

// note is abstract. OrderType's sequence holds item, qty with minOccurs 0, a reference to note and
// a reference to tns:missing, which no global element declares.
const std::string orderSchema = schemaDocument(R"(
<xs:element name="order" type="tns:OrderType"/>
<xs:element name="note" type="xs:string" abstract="true"/>
<xs:complexType name="OrderType">
  <xs:sequence>
    <xs:element name="item" type="xs:string"/>
    <xs:element name="qty" type="xs:int" minOccurs="0"/>
    <xs:element ref="tns:note"/>
    <xs:element ref="tns:missing"/>
  </xs:sequence>
</xs:complexType>)");

const std::vector<std::string_view> toItem{"sequence:sequence", "element:item"};
const std::vector<std::string_view> toQty{"sequence:sequence", "element:qty"};
// A reference's key uses the referenced qualified name in place of a local name.
const std::vector<std::string_view> toNote{"sequence:sequence", "element:tns:note"};

struct ElementPanel : ShownPanel {
    ElementPanel() : ShownPanel(orderSchema) {}
    // A different kind of inspector gives no view, so tests assert view() before calling
    // general().
    ElementPropertiesView* view() { return inspector<ElementPropertiesView>(); }
    DeclarationGeneralSection* general() { return view()->general(); }
};

} // namespace

TEST(ElementInspector, AGlobalElementHasNoModeAndNoOccurrence) {
    ElementPanel shown;
    shown.select("element:order");
    ASSERT_TRUE(shown.view());
    // A global element has no Name/Reference mode row, no occurrence section and no minOccurs or
    // maxOccurs rows.
    EXPECT_FALSE(shown.general()->modeRow()->isVisible());
    EXPECT_EQ(shown.general()->nameField()->field()->placeholderText(), QStringLiteral("elementName"));
    EXPECT_EQ(visibleRows(shown.view()),
              (QStringList{"Name", "Type", "Block", "Final", "Default", "Fixed"}));
    EXPECT_FALSE(shown.view()->occurrence()->isVisible());
    EXPECT_TRUE(shown.view()->advanced()->isVisible());
    EXPECT_TRUE(shown.view()->value()->isVisible());
    EXPECT_TRUE(shown.view()->documentation()->isVisible());
    EXPECT_EQ(selectedTitle(shown.general()->typePicker()->popup()->comboBox()), QStringLiteral("tns:OrderType"));

    // The abstract flag is shown, not edited.
    shown.select("element:note");
    // Abstract appears once, and only for note, which sets abstract="true".
    EXPECT_EQ(visibleRows(shown.view()).count(QStringLiteral("Abstract")), 1);
}

TEST(ElementInspector, ALocalElementShowsModeOccurrenceAdvancedAndValue) {
    ElementPanel shown;
    shown.select("complexType:OrderType", toItem);
    ASSERT_TRUE(shown.view());
    // A local element shows the mode row with Name checked. Its occurrence rows sit between Type
    // and Block.
    EXPECT_TRUE(shown.general()->modeRow()->isVisible());
    EXPECT_TRUE(shown.general()->nameSegment()->isChecked());
    EXPECT_EQ(visibleRows(shown.view()), (QStringList{"Name", "Type", "minOccurs", "maxOccurs", "Block", "Final",
                                                      "Default", "Fixed"}));
    EXPECT_EQ(itemTitles(shown.view()->maxOccursPicker()->popup()->comboBox()), (QStringList{"1", "*"}));
    shown.host.save(QStringLiteral("inspector-element.png"));
}

// One edit through the widgets of the element inspector: its result and its step.
struct ElementEdit {
    std::string_view title;
    std::string_view root;
    std::vector<std::string_view> path;
    std::function<void(ElementPanel&)> act;
    QString step;
    std::string expected; // compact fragment of the text afterwards
};

TEST(ElementInspector, EachRowWritesOneValidStep) {
    // Picks an item by its title in a picker row's popup combo box.
    auto chooseIn = [](ManualEntryPickerRow* row, const char* title) { chooseItem(row->popup()->comboBox(), title); };
    // The fragments list attributes in alphabetical order, so minOccurs, maxOccurs, block, default
    // and fixed come before name and nillable after it.
    const std::vector<ElementEdit> edits{
        {"rename", "complexType:OrderType", toItem,
         [](ElementPanel& p) {
             // The name is typed with blanks and committed by Return, and it is written trimmed as
             // "product".
             typeInto(p.general()->nameField()->field(), QStringLiteral(" product "));
             QTest::keyClick(p.general()->nameField()->field(), Qt::Key_Return);
         },
         "Rename", "<xs:element name=\"product\" type=\"xs:string\"/>"},
        {"type from the menu", "complexType:OrderType", toItem,
         [&](ElementPanel& p) { chooseIn(p.general()->typePicker(), "xs:int"); }, "Change Type",
         "<xs:element name=\"item\" type=\"xs:int\"/>"},
        {"type typed by hand", "complexType:OrderType", toItem,
         [](ElementPanel& p) {
             // The edit button swaps the type menu for a text field. The trailing blank typed
             // there is trimmed before writing.
             clickButton(p.general()->typePicker()->editButton());
             typeInto(p.general()->typePicker()->field(), QStringLiteral("xs:decimal "));
             QTest::keyClick(p.general()->typePicker()->field(), Qt::Key_Return);
         },
         "Change Type", "<xs:element name=\"item\" type=\"xs:decimal\"/>"},
        {"minOccurs 0", "complexType:OrderType", toItem,
         [&](ElementPanel& p) { chooseIn(p.view()->minOccursPicker(), "0"); }, "Change Min Occurs",
         "<xs:element minOccurs=\"0\" name=\"item\""},
        {"minOccurs 1 removes the attribute", "complexType:OrderType", toQty,
         [&](ElementPanel& p) { chooseIn(p.view()->minOccursPicker(), "1"); }, "Change Min Occurs",
         "<xs:element name=\"qty\" type=\"xs:int\"/>"},
        {"maxOccurs * is unbounded", "complexType:OrderType", toItem,
         [&](ElementPanel& p) { chooseIn(p.view()->maxOccursPicker(), "*"); }, "Change Max Occurs",
         "<xs:element maxOccurs=\"unbounded\" name=\"item\""},
        {"a custom maxOccurs", "complexType:OrderType", toItem,
         [](ElementPanel& p) {
             clickButton(p.view()->maxOccursPicker()->editButton());
             typeInto(p.view()->maxOccursPicker()->field(), QStringLiteral("5"));
             // A custom bound is committed by the focus loss, not by Return.
             p.host.clickElsewhere();
         },
         "Change Max Occurs", "<xs:element maxOccurs=\"5\" name=\"item\""},
        {"nillable", "complexType:OrderType", toItem, [](ElementPanel& p) { clickCheckBox(p.view()->nillable()); },
         "Change Nillable", "<xs:element name=\"item\" nillable=\"true\""},
        {"block #all", "complexType:OrderType", toItem,
         [&](ElementPanel& p) { chooseIn(p.view()->blockPicker(), "#all"); }, "Change Block",
         "<xs:element block=\"#all\" name=\"item\""},
        {"final on a global element", "element:order", {},
         [&](ElementPanel& p) { chooseIn(p.view()->finalPicker(), "extension"); }, "Change Final",
         "<xs:element final=\"extension\" name=\"order\""},
        {"default", "complexType:OrderType", toItem,
         [](ElementPanel& p) {
             typeInto(p.view()->defaultField()->field(), QStringLiteral("pen"));
             p.host.clickElsewhere();
         },
         "Change Default Value", "<xs:element default=\"pen\" name=\"item\""},
        {"fixed", "complexType:OrderType", toItem,
         [](ElementPanel& p) {
             typeInto(p.view()->fixedField()->field(), QStringLiteral("pen"));
             QTest::keyClick(p.view()->fixedField()->field(), Qt::Key_Return);
         },
         "Change Fixed Value", "<xs:element fixed=\"pen\" name=\"item\""},
    };
    // Each edit runs on a fresh panel so that no earlier edit changes the text a later one is
    // checked against.
    for (const auto& e : edits) {
        SCOPED_TRACE(e.title);
        ElementPanel shown;
        shown.select(e.root, e.path);
        ASSERT_TRUE(shown.view());
        EditWatch watch(shown.composer);
        e.act(shown);
        EXPECT_TRUE(holdsCompact(shown.text(), e.expected));
        EXPECT_TRUE(watch.oneValidStep(e.step));
    }
}

TEST(ElementInspector, RowsTakeAttributesAwayAgain) {
    ElementPanel shown;
    shown.select("complexType:OrderType", toItem);
    clickCheckBox(shown.view()->nillable());
    chooseItem(shown.view()->blockPicker()->popup()->comboBox(), QStringLiteral("restriction"));
    typeInto(shown.view()->defaultField()->field(), QStringLiteral("pen"));
    // The nillable box and the block menu write at once. The default field writes only when this
    // click takes the focus.
    shown.host.clickElsewhere();
    ASSERT_TRUE(holdsCompact(shown.text(), "<xs:element block=\"restriction\" default=\"pen\" name=\"item\" "
                                           "nillable=\"true\" type=\"xs:string\"/>"));
    // The panel now shows the rebuilt node in the same inspector, with its values.
    EXPECT_TRUE(shown.view()->nillable()->isChecked());
    EXPECT_EQ(shown.view()->defaultField()->field()->text(), QStringLiteral("pen"));

    EditWatch watch(shown.composer);
    clickCheckBox(shown.view()->nillable());
    // "(none)" removes block, unchecking removes nillable and an emptied default field removes
    // default, giving three steps and leaving a valid schema.
    chooseItem(shown.view()->blockPicker()->popup()->comboBox(), QStringLiteral("(none)"));
    typeInto(shown.view()->defaultField()->field(), QString());
    shown.host.clickElsewhere();
    EXPECT_TRUE(holdsCompact(shown.text(), "<xs:element name=\"item\" type=\"xs:string\"/>"));
    EXPECT_EQ(watch.newSteps(), 3);
    EXPECT_TRUE(isValidSchema(shown.text()));
}

TEST(ElementInspector, ConvertsALocalElementToAReferenceAfterConfirmation) {
    ElementPanel shown;
    shown.select("complexType:OrderType", toItem);
    auto* general = shown.general();
    const std::string before = shown.text();

    // "Reference" and back to "Name" write nothing.
    clickButton(general->referenceSegment());
    EXPECT_TRUE(general->isPendingReference());
    EXPECT_TRUE(general->referencePicker()->isVisible());
    EXPECT_EQ(general->referencePicker()->currentType(), QString());
    EXPECT_FALSE(general->missingReferenceLine()->isVisible());
    EXPECT_FALSE(general->nameField()->isVisible());
    clickButton(general->nameSegment());
    EXPECT_FALSE(general->isPendingReference());
    EXPECT_TRUE(general->nameField()->isVisible());
    EXPECT_EQ(shown.text(), before);

    // A name chosen in pending mode asks first; "Cancel" keeps the pending mode.
    clickButton(general->referenceSegment());
    // Choosing a name while pending opens a confirmation before anything is written.
    chooseItem(general->referencePicker()->popup()->comboBox(), QStringLiteral("tns:note"));
    EXPECT_EQ(general->confirmation()->windowTitle(), QStringLiteral("Convert to Reference"));
    // Undo takes the conversion back, so the warning must not call it final.
    EXPECT_EQ(general->confirmation()->text(),
              QStringLiteral("Converting to a reference will remove the element's type, inline structure, and children."));
    // Cancel writes nothing and stays in pending mode, so the next choice asks again.
    answerConfirmation(general, QStringLiteral("Cancel"));
    EXPECT_EQ(shown.text(), before);
    EXPECT_TRUE(general->isPendingReference());
    EXPECT_TRUE(general->referencePicker()->isVisible());

    EditWatch watch(shown.composer);
    chooseItem(general->referencePicker()->popup()->comboBox(), QStringLiteral("tns:note"));
    answerConfirmation(general, QStringLiteral("Convert"));
    EXPECT_FALSE(general->isPendingReference());
    // item is replaced in place by a reference to note, and qty still follows it.
    EXPECT_TRUE(holdsCompact(shown.text(), "<xs:sequence><xs:element ref=\"tns:note\"/><xs:element minOccurs=\"0\" "
                                           "name=\"qty\""));
    EXPECT_TRUE(watch.oneValidStep(QStringLiteral("Convert to Reference")));
}

TEST(ElementInspector, AReferenceTurnsBackIntoAnElementAtOnce) {
    ElementPanel shown;
    shown.select("complexType:OrderType", toNote);
    auto* general = shown.general();
    EXPECT_TRUE(general->referenceSegment()->isChecked());
    EXPECT_EQ(general->referencePicker()->currentType(), QStringLiteral("tns:note"));
    EXPECT_FALSE(general->missingReferenceLine()->isVisible());
    EditWatch watch(shown.composer);
    // Turning a reference into an element asks nothing and writes a new element named newElement
    // of type xs:string.
    clickButton(general->nameSegment());
    EXPECT_FALSE(general->confirmation()) << "no confirmation is asked";
    EXPECT_TRUE(holdsCompact(shown.text(), "<xs:element name=\"newElement\" type=\"xs:string\"/>"));
    EXPECT_TRUE(watch.oneValidStep(QStringLiteral("Convert to Element")));
}

TEST(ElementInspector, AReferenceToNoGlobalElementIsFlaggedAndCanBeRepointed) {
    ElementPanel shown;
    shown.select("complexType:OrderType", {"sequence:sequence", "element:tns:missing"});
    auto* general = shown.general();
    EXPECT_TRUE(general->missingReferenceLine()->isVisible());
    // The warning names the reference as written, and choosing an existing global element from the
    // picker repoints it as one step.
    EXPECT_EQ(general->missingReferenceLine()->text(), QStringLiteral("No global element named \"tns:missing\""));
    shown.host.save(QStringLiteral("inspector-element-reference.png"));
    EditWatch watch(shown.composer);
    chooseItem(general->referencePicker()->popup()->comboBox(), QStringLiteral("tns:order"));
    EXPECT_TRUE(holdsCompact(shown.text(), "<xs:element ref=\"tns:order\"/>"));
    EXPECT_TRUE(watch.oneValidStep(QStringLiteral("Change Reference")));
}

TEST(ElementInspector, ThePendingModeCarriesOverToTheNextLocalElement) {
    ElementPanel shown;
    shown.select("complexType:OrderType", toItem);
    ElementPropertiesView* first = shown.view();
    clickButton(shown.general()->referenceSegment());
    // Selecting another local element reuses the same inspector object, and it keeps both the
    // pending mode and the visible picker.
    shown.select("complexType:OrderType", toQty);
    EXPECT_EQ(shown.view(), first) << "the same inspector stays on screen";
    EXPECT_TRUE(shown.general()->isPendingReference());
    EXPECT_TRUE(shown.general()->referenceSegment()->isChecked());
    EXPECT_TRUE(shown.general()->referencePicker()->isVisible());
}

TEST(ElementInspector, AReadOnlyElementShowsPlainRows) {
    ElementPanel shown;
    auto node = shownNode(shown.composer, "complexType:OrderType", toQty);
    // The node is marked read-only before it is selected, so the inspector builds its plain rows
    // from the start.
    ComposerState::markReadOnly(node);
    shown.state().setSelectedNode(node);
    InspectorHost::settle();
    ASSERT_TRUE(shown.view());
    EXPECT_FALSE(shown.general()->modeRow()->isVisible());
    // Read-only shows only name, type and the bounds as plain text, with no mode row and no
    // advanced or value sections.
    EXPECT_EQ(visibleRows(shown.view()), (QStringList{"Name", "Type", "minOccurs", "maxOccurs"}));
    EXPECT_EQ(shown.general()->nameText()->value(), QStringLiteral("qty"));
    EXPECT_EQ(shown.general()->typeText()->value(), QStringLiteral("xs:int"));
    EXPECT_FALSE(shown.view()->advanced()->isVisible());
    EXPECT_FALSE(shown.view()->value()->isVisible());
}
