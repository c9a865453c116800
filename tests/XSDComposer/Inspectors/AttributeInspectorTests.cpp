/*
 * Tests for the attribute inspector. AttributePanel wraps a ShownPanel over one schema, with a
 * global attribute, local ones and references. Each test selects an attribute, works the general
 * section (mode segments, name, type and reference pickers, confirmation) or the Use, Default and
 * Fixed rows, and then checks the schema text, the visible rows and the undo steps. Table-driven
 * edits rebuild the panel for every case, so no edit sees another's result.
 */
#include "InspectorTestSupport.h"

#include "XSDComposer/Inspectors/AttributePropertiesView.h"
#include "XSDComposer/Inspectors/DocumentationEditorView.h"

using namespace XSDComposer;
using namespace vimbo_test;

namespace {

// code has neither use nor default; size has default 3; lang is global and referenced; the
// reference to tns:gone names no global attribute, which drives the missing-reference line.
const std::string attributeSchema = schemaDocument(R"(
<xs:attribute name="lang" type="xs:language"/>
<xs:complexType name="ItemType">
  <xs:attribute name="code" type="xs:string"/>
  <xs:attribute name="size" type="xs:int" default="3"/>
  <xs:attribute ref="tns:lang"/>
  <xs:attribute ref="tns:gone"/>
</xs:complexType>)");

// Paths under ItemType: toCode and toSize select local declarations, toLang selects the reference.
const std::vector<std::string_view> toCode{"attribute:code"};
const std::vector<std::string_view> toSize{"attribute:size"};
const std::vector<std::string_view> toLang{"attribute:tns:lang"};

// view() is null when the shown inspector is not an attribute view. general() dereferences view(),
// so tests assert view() before using general().
struct AttributePanel : ShownPanel {
    AttributePanel() : ShownPanel(attributeSchema) {}
    AttributePropertiesView* view() { return inspector<AttributePropertiesView>(); }
    DeclarationGeneralSection* general() { return view()->general(); }
};

} // namespace

// A local, named attribute shows the Name/Reference mode row with Name checked, all five rows, and
// Use at its implied optional.
TEST(AttributeInspector, ALocalAttributeShowsModeUsageAndValue) {
    AttributePanel shown;
    shown.select("complexType:ItemType", toCode);
    ASSERT_TRUE(shown.view());
    EXPECT_TRUE(shown.general()->modeRow()->isVisible());
    EXPECT_TRUE(shown.general()->nameSegment()->isChecked());
    EXPECT_EQ(shown.general()->nameField()->field()->placeholderText(), QStringLiteral("attributeName"));
    EXPECT_EQ(visibleRows(shown.view()), (QStringList{"Name", "Type", "Use", "Default", "Fixed"}));
    EXPECT_EQ(selectedTitle(shown.view()->usePicker()->popup()->comboBox()), QStringLiteral("optional"));
    EXPECT_TRUE(shown.view()->documentation()->isVisible());
    shown.host.save(QStringLiteral("inspector-attribute.png"));
}

// A global attribute is always named, so the mode row is hidden and only Name and Type remain.
TEST(AttributeInspector, AGlobalAttributeHasNoModeAndNoRefRow) {
    AttributePanel shown;
    shown.select("attribute:lang");
    ASSERT_TRUE(shown.view());
    EXPECT_FALSE(shown.general()->modeRow()->isVisible());
    EXPECT_EQ(visibleRows(shown.general()), (QStringList{"Name", "Type"}));
    EXPECT_TRUE(shown.general()->nameField()->isVisible());
    EXPECT_TRUE(shown.general()->typePicker()->isVisible());
}

// One table case: the path selected under ItemType, the action that works the panel, the step
// title expected, and the tag written. An empty step means neither the text nor the step count may
// change, and expected is then unused.
struct AttributeEdit {
    std::string_view title;
    std::vector<std::string_view> path;
    std::function<void(AttributePanel&)> act;
    QString step; // empty: nothing changes
    std::string expected;
};

TEST(AttributeInspector, EachRowWritesOneValidStep) {
    // Expected tags list attributes alphabetically, so default comes before name. " xs:NMTOKEN" is
    // typed with a leading blank and written without it. Choosing optional and entering only
    // blanks into an empty field both count as no change.
    const std::vector<AttributeEdit> edits{
        {"use required", toCode,
         [](AttributePanel& p) { chooseItem(p.view()->usePicker()->popup()->comboBox(), QStringLiteral("required")); },
         "Change Attribute Use", "<xs:attribute name=\"code\" type=\"xs:string\" use=\"required\"/>"},
        {"choosing optional again changes nothing", toCode,
         [](AttributePanel& p) { chooseItem(p.view()->usePicker()->popup()->comboBox(), QStringLiteral("optional")); },
         {}, {}},
        {"type from the menu", toCode,
         [](AttributePanel& p) { chooseItem(p.general()->typePicker()->popup()->comboBox(), QStringLiteral("xs:token")); },
         "Change Type", "<xs:attribute name=\"code\" type=\"xs:token\"/>"},
        {"type typed by hand", toCode,
         [](AttributePanel& p) {
             clickButton(p.general()->typePicker()->editButton());
             typeInto(p.general()->typePicker()->field(), QStringLiteral(" xs:NMTOKEN"));
             p.host.clickElsewhere();
         },
         "Change Type", "<xs:attribute name=\"code\" type=\"xs:NMTOKEN\"/>"},
        {"a default", toCode,
         [](AttributePanel& p) {
             typeInto(p.view()->defaultField()->field(), QStringLiteral("A1"));
             QTest::keyClick(p.view()->defaultField()->field(), Qt::Key_Return);
         },
         "Change Default Value", "<xs:attribute default=\"A1\" name=\"code\" type=\"xs:string\"/>"},
        {"clearing the default removes it", toSize,
         [](AttributePanel& p) {
             typeInto(p.view()->defaultField()->field(), QString());
             p.host.clickElsewhere();
         },
         "Change Default Value", "<xs:attribute name=\"size\" type=\"xs:int\"/>"},
        {"blanks in an empty field commit nothing", toCode,
         [](AttributePanel& p) {
             typeInto(p.view()->defaultField()->field(), QStringLiteral("   "));
             p.host.clickElsewhere();
         },
         {}, {}},
        {"a fixed value", toCode,
         [](AttributePanel& p) {
             typeInto(p.view()->fixedField()->field(), QStringLiteral("X"));
             p.host.clickElsewhere();
         },
         "Change Fixed Value", "<xs:attribute fixed=\"X\" name=\"code\" type=\"xs:string\"/>"},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.title);
        // A fresh panel per case, so edits never build on one another.
        AttributePanel shown;
        shown.select("complexType:ItemType", e.path);
        ASSERT_TRUE(shown.view());
        EditWatch watch(shown.composer);
        e.act(shown);
        // No-op cases stop after checking that nothing changed and that no step was added.
        if (e.step.isEmpty()) {
            EXPECT_FALSE(watch.changed());
            EXPECT_EQ(watch.newSteps(), 0);
            continue;
        }
        EXPECT_TRUE(holdsCompact(shown.text(), e.expected));
        EXPECT_TRUE(watch.oneValidStep(e.step));
    }
}

// Going back to optional after required removes use rather than writing use="optional".
TEST(AttributeInspector, RequiredThenOptionalRemovesTheUse) {
    AttributePanel shown;
    shown.select("complexType:ItemType", toCode);
    chooseItem(shown.view()->usePicker()->popup()->comboBox(), QStringLiteral("required"));
    EXPECT_EQ(selectedTitle(shown.view()->usePicker()->popup()->comboBox()), QStringLiteral("required"));
    chooseItem(shown.view()->usePicker()->popup()->comboBox(), QStringLiteral("optional"));
    EXPECT_TRUE(holdsCompact(shown.text(), "<xs:attribute name=\"code\" type=\"xs:string\"/>"));
}

// After the rename, the selection follows the node under its new key attribute:kind, and the field
// shows the new name.
TEST(AttributeInspector, ARenamedAttributeStaysSelected) {
    AttributePanel shown;
    shown.select("complexType:ItemType", toCode);
    EditWatch watch(shown.composer);
    typeInto(shown.general()->nameField()->field(), QStringLiteral("kind"));
    QTest::keyClick(shown.general()->nameField()->field(), Qt::Key_Return);
    EXPECT_TRUE(holdsCompact(shown.text(), "<xs:attribute name=\"kind\" type=\"xs:string\"/>"));
    ASSERT_TRUE(shown.state().selectedNode());
    EXPECT_EQ(shown.state().selectedNode()->stateKey(), "attribute:kind");
    ASSERT_TRUE(shown.view());
    EXPECT_EQ(shown.general()->nameField()->field()->text(), QStringLiteral("kind"));
    EXPECT_TRUE(watch.oneValidStep(QStringLiteral("Rename")));
}

TEST(AttributeInspector, ConvertsToAReferenceAfterConfirmationAndBackAtOnce) {
    AttributePanel shown;
    shown.select("complexType:ItemType", toCode);
    auto* general = shown.general();
    const std::string before = shown.text();
    clickButton(general->referenceSegment());
    EXPECT_TRUE(general->referencePicker()->isVisible());
    EXPECT_EQ(general->referencePicker()->currentType(), QString());
    clickButton(general->nameSegment());
    EXPECT_EQ(shown.text(), before);

    clickButton(general->referenceSegment());
    clickButton(general->referencePicker()->editButton());
    typeInto(general->referencePicker()->field(), QStringLiteral("tns:lang"));
    QTest::keyClick(general->referencePicker()->field(), Qt::Key_Return);
    EXPECT_EQ(general->confirmation()->text(),
              QStringLiteral("Converting to a reference will remove the attribute's type and properties."));
    answerConfirmation(general, QStringLiteral("Cancel"));
    EXPECT_EQ(shown.text(), before);
    EXPECT_TRUE(general->isPendingReference());

    EditWatch watch(shown.composer);
    chooseItem(general->referencePicker()->popup()->comboBox(), QStringLiteral("tns:lang"));
    answerConfirmation(general, QStringLiteral("Convert"));
    EXPECT_TRUE(holdsCompact(shown.text(), "<xs:complexType name=\"ItemType\"><xs:attribute ref=\"tns:lang\"/>"));
    EXPECT_TRUE(watch.oneValidStep(QStringLiteral("Convert to Reference")));
}

// Reference to named needs no confirmation. The attribute becomes newAttribute of type xs:string.
TEST(AttributeInspector, AReferenceBecomesANamedAttributeWithoutAsking) {
    AttributePanel shown;
    shown.select("complexType:ItemType", toLang);
    auto* general = shown.general();
    EXPECT_TRUE(general->referenceSegment()->isChecked());
    EXPECT_EQ(general->referencePicker()->currentType(), QStringLiteral("tns:lang"));
    EXPECT_FALSE(general->missingReferenceLine()->isVisible());
    EditWatch watch(shown.composer);
    clickButton(general->nameSegment());
    EXPECT_TRUE(holdsCompact(shown.text(), "<xs:attribute name=\"newAttribute\" type=\"xs:string\"/>"));
    EXPECT_TRUE(watch.oneValidStep(QStringLiteral("Convert to Attribute")));
}

// Pending reference mode started on code is still on after selecting the reference to tns:gone.
// The first Name click only ends that mode, and the second converts.
TEST(AttributeInspector, ALeftoverPendingModeNeedsTwoNameChoicesToConvertAReference) {
    AttributePanel shown;
    shown.select("complexType:ItemType", toCode);
    clickButton(shown.general()->referenceSegment());
    shown.select("complexType:ItemType", {"attribute:tns:gone"});
    auto* general = shown.general();
    EXPECT_TRUE(general->referenceSegment()->isChecked());
    EXPECT_EQ(general->missingReferenceLine()->text(), QStringLiteral("No global attribute named \"tns:gone\""));
    const std::string before = shown.text();
    clickButton(general->nameSegment());
    EXPECT_EQ(shown.text(), before) << "the first choice only ends the pending mode";
    EXPECT_FALSE(general->isPendingReference());
    clickButton(general->nameSegment());
    EXPECT_TRUE(holdsCompact(shown.text(), "<xs:attribute name=\"newAttribute\" type=\"xs:string\"/>"));
}

// Nodes are marked read-only before selection, and settle lets the panel rebuild. Use is still
// shown as optional although code writes no use. The value section is hidden while there is no
// default or fixed, and size's default 3 adds a Default row.
TEST(AttributeInspector, AReadOnlyAttributeShowsPlainRowsAndNoEmptyValueSection) {
    AttributePanel shown;
    auto code = shownNode(shown.composer, "complexType:ItemType", toCode);
    ComposerState::markReadOnly(code);
    shown.state().setSelectedNode(code);
    InspectorHost::settle();
    ASSERT_TRUE(shown.view());
    EXPECT_FALSE(shown.general()->modeRow()->isVisible());
    EXPECT_EQ(visibleRows(shown.view()), (QStringList{"Name", "Type", "Use"}));
    EXPECT_EQ(shown.view()->useText()->value(), QStringLiteral("optional"));
    EXPECT_FALSE(shown.view()->value()->isVisible());

    auto size = shownNode(shown.composer, "complexType:ItemType", toSize);
    ComposerState::markReadOnly(size);
    shown.state().setSelectedNode(size);
    InspectorHost::settle();
    EXPECT_EQ(visibleRows(shown.view()), (QStringList{"Name", "Type", "Use", "Default"}));
    EXPECT_EQ(shown.view()->defaultText()->value(), QStringLiteral("3"));
}
