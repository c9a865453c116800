/*
 * Tests for the wildcard inspector. Each test builds an InspectedSchema from a schema text,
 * selects a wildcard by a path of keys, and drives the namespace field and the Process, minOccurs
 * and maxOccurs menus. It then checks three things: the source text, what the rows show
 * afterwards, and that an EditWatch taken just before the action accepts one step with the
 * expected title. A wildcard from an imported schema is checked separately, as read-only plain
 * rows with no editors.
 */
#include "InspectedSchema.h"

#include "XSDComposer/Inspectors/AnyPropertiesView.h"

using namespace XSDComposer;
using namespace vimbo_test;

namespace {

// The element wildcard carries no attributes, so every row must fall back to an implied value,
// while the attribute wildcard already has processContents="lax", a non-default value to read
// back.
const std::string openSchema = schemaDocument(R"(
<xs:complexType name="Open"><xs:sequence><xs:any/></xs:sequence><xs:anyAttribute processContents="lax"/></xs:complexType>)");

// Keys from complexType Open down to its element wildcard, each written as kind, colon, name.
const std::vector<std::string_view> toAny{"sequence:sequence", "any:any"};

// Returns null when the panel has no editable Namespace row, which lets the read-only test assert
// that the field is absent.
QLineEdit* namespaceField(const InspectedSchema& shown) {
    auto* row = shown.row<TextFieldPropertyRow>("Namespace");
    return row ? row->field() : nullptr;
}

} // namespace

// With nothing written on the wildcard, the field's text and placeholder both read ##any, Process
// reads strict, and both occurrences read 1.
TEST(AnyInspector, AnElementWildcardWithoutAttributesShowsWhatXMLSchemaImplies) {
    InspectedSchema shown(openSchema);
    shown.select("complexType:Open", toAny);
    ASSERT_TRUE(shown.inspector<AnyPropertiesView>());
    EXPECT_EQ(shown.panel->headerTitle()->text(), "any");
    EXPECT_EQ(shown.sectionTitles(), QStringList({"Constraints", "Occurrence"}));
    ASSERT_TRUE(namespaceField(shown));
    EXPECT_EQ(namespaceField(shown)->text(), "##any");
    EXPECT_EQ(namespaceField(shown)->placeholderText(), "##any");
    EXPECT_EQ(itemTitles(shown.menu("Process")), QStringList({"strict", "lax", "skip"}));
    EXPECT_EQ(selectedTitle(shown.menu("Process")), "strict");
    EXPECT_EQ(selectedTitle(shown.menu("minOccurs")), "1");
    EXPECT_EQ(selectedTitle(shown.menu("maxOccurs")), "1");
}

TEST(AnyInspector, TheNamespaceIsWrittenAsTypedAndAnEmptyOneRemovesIt) {
    InspectedSchema shown(openSchema);
    shown.select("complexType:Open", toAny);
    EditWatch typed(shown.composer);
    // Return commits the typed text.
    typeInto(namespaceField(shown), "##targetNamespace");
    QTest::keyClick(namespaceField(shown), Qt::Key_Return);
    EXPECT_TRUE(holds(shown.state().sourceText(), "<xs:any namespace=\"##targetNamespace\"/>"));
    EXPECT_EQ(namespaceField(shown)->text(), "##targetNamespace");
    EXPECT_TRUE(typed.oneValidStep("Change Namespace"));

    EditWatch cleared(shown.composer);
    // Clicking elsewhere commits the emptied field on focus loss. The attribute is removed rather
    // than written empty, and the field shows ##any again.
    typeInto(namespaceField(shown), "");
    shown.host.clickElsewhere();
    EXPECT_TRUE(holds(shown.state().sourceText(), "<xs:any/>"));
    EXPECT_EQ(namespaceField(shown)->text(), "##any");
    EXPECT_TRUE(cleared.oneValidStep("Change Namespace"));
}

TEST(AnyInspector, MenusWriteTheChoiceAndTheImpliedValueRemovesTheAttribute) {
    InspectedSchema shown(openSchema);
    shown.select("complexType:Open", toAny);
    struct Step {
        QString row;
        QString item;
        std::string tag; // the wildcard's tag afterwards
        QString step;
    };
    // The steps share one selection, so each expected tag is the sum of all steps so far. lax adds
    // processContents; * is written as unbounded; strict, 1 and 1 are implied values and remove
    // their attributes, ending at a bare tag. Attributes appear in alphabetical order.
    for (const auto& s : {Step{"Process", "lax", "<xs:any processContents=\"lax\"/>", "Change Process Contents"},
                          Step{"maxOccurs", "*", "<xs:any maxOccurs=\"unbounded\" processContents=\"lax\"/>", "Change Max Occurs"},
                          Step{"Process", "strict", "<xs:any maxOccurs=\"unbounded\"/>", "Change Process Contents"},
                          Step{"minOccurs", "0", "<xs:any maxOccurs=\"unbounded\" minOccurs=\"0\"/>", "Change Min Occurs"},
                          Step{"maxOccurs", "1", "<xs:any minOccurs=\"0\"/>", "Change Max Occurs"},
                          Step{"minOccurs", "1", "<xs:any/>", "Change Min Occurs"}}) {
        SCOPED_TRACE(s.tag);
        // A fresh watch per step, so each step's change is judged on its own.
        EditWatch watch(shown.composer);
        chooseItem(shown.menu(s.row), s.item);
        EXPECT_TRUE(holds(shown.state().sourceText(), s.tag));
        EXPECT_EQ(selectedTitle(shown.menu(s.row)), s.item);
        EXPECT_TRUE(watch.oneValidStep(s.step));
    }
}

TEST(AnyInspector, ACustomOccurrenceIsWrittenWithoutTheSpacesAroundIt) {
    InspectedSchema shown(openSchema);
    shown.select("complexType:Open", toAny);
    // maxOccurs becomes unbounded first, so a minOccurs of 2 cannot exceed it.
    chooseItem(shown.menu("maxOccurs"), "*");
    auto* minimum = shown.row<PresetPickerRow>("minOccurs");
    EditWatch watch(shown.composer);
    // "  2 " is written as 2, and the menu then lists 2 after the presets 0 and 1.
    enterByHand(minimum, "  2 ");
    EXPECT_TRUE(holds(shown.state().sourceText(), "<xs:any maxOccurs=\"unbounded\" minOccurs=\"2\"/>"));
    EXPECT_TRUE(watch.oneValidStep("Change Min Occurs"));
    EXPECT_EQ(itemTitles(shown.menu("minOccurs")), QStringList({"0", "1", "2"}));
    EXPECT_EQ(selectedTitle(shown.menu("minOccurs")), "2");
}

// An attribute wildcard has no occurrence section. Choosing strict, the implied value, drops the
// lax that the schema held.
TEST(AnyInspector, AnAttributeWildcardHasNoOccurrence) {
    InspectedSchema shown(openSchema);
    shown.select("complexType:Open", {"anyAttribute:anyAttribute"});
    ASSERT_TRUE(shown.inspector<AnyPropertiesView>());
    EXPECT_EQ(shown.panel->headerTitle()->text(), "anyAttribute");
    EXPECT_EQ(shown.sectionTitles(), QStringList({"Constraints"}));
    EXPECT_EQ(selectedTitle(shown.menu("Process")), "lax");
    EditWatch watch(shown.composer);
    chooseItem(shown.menu("Process"), "strict");
    EXPECT_TRUE(holds(shown.state().sourceText(), "<xs:anyAttribute/>"));
    EXPECT_EQ(selectedTitle(shown.menu("Process")), "strict");
    EXPECT_TRUE(watch.oneValidStep("Change Process Contents"));
}

// The imported wildcards are read-only. They show their values as plain rows, with no namespace
// field and no Process picker.
TEST(AnyInspector, AWildcardOfAnImportedSchemaShowsWhatItHoldsAsPlainRows) {
    const std::string imported = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:i">
  <xs:complexType name="Envelope"><xs:sequence><xs:any namespace="##other" processContents="lax" minOccurs="0"/></xs:sequence>
    <xs:anyAttribute processContents="skip"/></xs:complexType>
</xs:schema>)";
    InspectedSchema shown(schemaDocument("<xs:import namespace=\"urn:i\" schemaLocation=\"i.xsd\"/>", "xmlns:i=\"urn:i\""));
    loadWithImport(shown.state(), shown.state().sourceText(), imported);
    auto envelope = importedDefinition(shown.state(), "complexType:Envelope");
    ASSERT_TRUE(envelope);
    struct Case {
        std::string key;
        QString namespaceName;
        QString process;
    };
    // The attribute wildcard has no namespace attribute, so its row shows the implied ##any; skip
    // is read from the schema.
    for (const auto& c : {Case{"any:any", "##other", "lax"}, Case{"anyAttribute:anyAttribute", "##any", "skip"}}) {
        SCOPED_TRACE(c.key);
        auto wildcard = ComposerState::findNode(c.key, {envelope});
        ASSERT_TRUE(wildcard);
        ASSERT_TRUE(wildcard->isReadOnly());
        shown.select(wildcard);
        ASSERT_TRUE(shown.inspector<AnyPropertiesView>());
        EXPECT_EQ(shown.sectionTitles(), QStringList({"Constraints"}));
        ASSERT_TRUE(shown.row<PropertyRow>("Namespace"));
        EXPECT_EQ(shown.row<PropertyRow>("Namespace")->value(), c.namespaceName);
        EXPECT_EQ(shown.row<PropertyRow>("Process")->value(), c.process);
        EXPECT_FALSE(namespaceField(shown));
        EXPECT_FALSE(shown.row<PickerPropertyRow>("Process"));
    }
}

TEST(AnyInspector, Picture) {
    // Renders a 360 by 300 panel with a namespace list, lax and unbounded, and saves it as an
    // image.
    InspectedSchema shown(openSchema, {360, 300});
    shown.select("complexType:Open", toAny);
    typeInto(namespaceField(shown), "##other http://example.com/extra");
    QTest::keyClick(namespaceField(shown), Qt::Key_Return);
    chooseItem(shown.menu("Process"), "lax");
    chooseItem(shown.menu("maxOccurs"), "*");
    shown.host.save(QStringLiteral("inspector-wildcard.png"));
}
