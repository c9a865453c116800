/*
 * Drives the group and attribute group inspector through one shared schema, selecting definitions,
 * references and a placeholder as a diagram click would. It reads back the panel's header, section
 * titles, rows and warning label. Edits are made by typed text, menu choices and focus moves. The
 * tests then check the composer's source text, the node still selected and, through EditWatch, how
 * many undo steps were recorded. One test loads an imported schema to check its read-only rows,
 * and the last only saves screenshots.
 */
#include "InspectedSchema.h"

#include "XSDComposer/Inspectors/DocumentationEditorView.h"
#include "XSDComposer/Inspectors/GroupPropertiesView.h"
#include "XSDComposer/Inspectors/InspectorListRow.h"

#include <QPlainTextEdit>

using namespace XSDComposer;
using namespace vimbo_test;

namespace {

// Each case gets its own node: Address has documentation and one sequence member, and Contact is a
// second group to switch to. Audit has two attributes and Bare has none. Person holds references
// that resolve (tns:Address, tns:Audit) and references that do not (tns:Missing, tns:Gone).
const std::string groupsSchema = schemaDocument(R"(
<xs:group name="Address">
  <xs:annotation><xs:documentation>Postal parts.</xs:documentation></xs:annotation>
  <xs:sequence><xs:element name="street" type="xs:string"/></xs:sequence>
</xs:group>
<xs:group name="Contact"><xs:choice><xs:element name="phone" type="xs:string"/><xs:element name="mail" type="xs:string"/></xs:choice></xs:group>
<xs:attributeGroup name="Audit"><xs:attribute name="by" type="xs:string"/><xs:attribute name="at" type="xs:dateTime"/></xs:attributeGroup>
<xs:attributeGroup name="Bare"/>
<xs:complexType name="Person"><xs:sequence>
  <xs:group ref="tns:Address"/>
  <xs:group ref="tns:Missing" minOccurs="0"/>
</xs:sequence><xs:attributeGroup ref="tns:Gone"/><xs:attributeGroup ref="tns:Audit"/></xs:complexType>)");

// Child key paths, written as kind:name, from complexType:Person down through its sequence to each
// group reference.
const std::vector<std::string_view> toAddressReference{"sequence:sequence", "group:tns:Address"};
const std::vector<std::string_view> toMissingReference{"sequence:sequence", "group:tns:Missing"};

// Returns the first visible label starting with "No global ", which is the unresolved-reference
// warning, or null; hidden labels are skipped so a hidden warning does not count.
QLabel* warning(const InspectedSchema& shown) {
    for (auto* label : shown.panel->findChildren<QLabel*>())
        if (label->isVisible() && label->text().startsWith("No global ")) return label;
    return nullptr;
}

DocumentationEditorView* documentation(const InspectedSchema& shown) {
    auto* editor = shown.panel->findChild<DocumentationEditorView*>();
    // Visibility decides, not existence: an editor that is present but hidden yields null.
    return editor && editor->isVisible() ? editor : nullptr;
}

std::vector<QString> memberNames(const QWidget* section) {
    std::vector<QString> names;
    // A null section, as from a title that matched nothing, yields an empty list, so the
    // comparison fails instead of crashing.
    if (!section) return names;
    for (auto* row : section->findChildren<InspectorListRow*>()) names.push_back(row->name());
    return names;
}

} // namespace

TEST(GroupInspector, ADefinitionShowsItsNameMembersAndDocumentationAndIsRenamedInPlace) {
    InspectedSchema shown(groupsSchema);
    shown.select("group:Address");
    ASSERT_TRUE(shown.inspector<GroupPropertiesView>());
    EXPECT_EQ(shown.panel->headerTitle()->text(), "Group");
    EXPECT_EQ(shown.sectionTitles(), QStringList({"General", "Members (1)", "Documentation"}));
    auto* name = shown.row<TextFieldPropertyRow>("Name");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->field()->text(), "Address");
    // The placeholder is shown in the field even though it holds text.
    EXPECT_EQ(name->field()->placeholderText(), "groupName");
    EXPECT_EQ(memberNames(shown.section("Members (1)")), std::vector<QString>{"sequence"});
    ASSERT_TRUE(documentation(shown));
    EXPECT_EQ(documentation(shown)->textBox()->toPlainText(), "Postal parts.");
    // A definition has no Ref picker; that row belongs to references only.
    EXPECT_FALSE(shown.row<TypePickerRow>("Ref"));

    // The watch starts after the panel is shown, so only the rename below is counted.
    EditWatch watch(shown.composer);
    typeInto(name->field(), "PostalAddress");
    // The name is committed when focus leaves the field; typing alone writes nothing.
    shown.host.clickElsewhere();
    EXPECT_TRUE(holds(shown.state().sourceText(), "<xs:group name=\"PostalAddress\">"));
    EXPECT_TRUE(holds(shown.state().sourceText(), "<xs:group ref=\"tns:Address\"/>")) << "references keep their text";
    ASSERT_TRUE(shown.state().selectedNode());
    // The selection follows the renamed node, whose key changes from group:Address to
    // group:PostalAddress.
    EXPECT_EQ(shown.state().selectedNode()->stateKey(), "group:PostalAddress");
    EXPECT_EQ(shown.row<TextFieldPropertyRow>("Name")->field()->text(), "PostalAddress");
    EXPECT_TRUE(watch.oneValidStep("Rename"));
}

TEST(GroupInspector, ANameTypedForADefinitionNeverReachesTheNextNodeShown) {
    InspectedSchema shown(groupsSchema);
    // The reference is looked up before any selection, so it can be selected directly later, while
    // the field still holds typed text.
    const auto reference = shownNode(shown.composer, "complexType:Person", toAddressReference);
    shown.select(shown.composer.global("group:Address"));
    auto* view = shown.inspector<GroupPropertiesView>();
    typeInto(shown.row<TextFieldPropertyRow>("Name")->field(), "Typed");
    EditWatch watch(shown.composer);
    // The selection moves on while the field still holds the text: to a reference,
    // whose Name row goes away, and on to another definition.
    shown.select(reference);
    // The same view object serves the reference, so the typed text is not discarded by destroying
    // the view.
    EXPECT_EQ(shown.inspector<GroupPropertiesView>(), view);
    shown.select(shown.composer.global("group:Contact"));
    // The field shows the newly selected node's name, not the "Typed" text left from the first
    // definition.
    EXPECT_EQ(shown.row<TextFieldPropertyRow>("Name")->field()->text(), "Contact");
    shown.host.clickElsewhere();
    // No change, no new step and no refused edit: the late loss of focus commits "Typed" to no
    // node.
    EXPECT_FALSE(watch.changed());
    EXPECT_EQ(watch.newSteps(), 0);
    EXPECT_TRUE(watch.refusals.isEmpty()) << watch.reason();
}

TEST(GroupInspector, AnAttributeGroupListsItsAttributesAndOneWithoutAnyHasNoMembersSection) {
    InspectedSchema shown(groupsSchema);
    shown.select("attributeGroup:Audit");
    EXPECT_EQ(shown.panel->headerTitle()->text(), "Attribute Group");
    EXPECT_EQ(shown.sectionTitles(), QStringList({"General", "Members (2)", "Documentation"}));
    EXPECT_EQ(memberNames(shown.section("Members (2)")), (std::vector<QString>{"by", "at"}));
    shown.select("attributeGroup:Bare");
    // With no attributes the Members section is left out rather than shown as Members (0).
    EXPECT_EQ(shown.sectionTitles(), QStringList({"General", "Documentation"}));
    EXPECT_EQ(shown.row<TextFieldPropertyRow>("Name")->field()->text(), "Bare");
}

TEST(GroupInspector, AReferenceIsChangedByChoosingAnotherDefinition) {
    InspectedSchema shown(groupsSchema);
    shown.select("complexType:Person", toAddressReference);
    ASSERT_TRUE(shown.inspector<GroupPropertiesView>());
    // A reference shows Reference and Members sections, with no General section and no
    // documentation.
    EXPECT_EQ(shown.sectionTitles(), QStringList({"Reference", "Members (1)"}));
    EXPECT_FALSE(documentation(shown));
    auto* ref = shown.row<TypePickerRow>("Ref");
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->currentType(), "tns:Address");
    // The picker offers global groups only; the attribute groups Audit and Bare are not listed.
    EXPECT_EQ(itemTitles(ref->popup()->comboBox()), QStringList({"tns:Address", "tns:Contact"}));
    EXPECT_FALSE(warning(shown));

    EditWatch watch(shown.composer);
    // Choosing from the menu commits at once, without a focus change.
    chooseItem(ref->popup()->comboBox(), "tns:Contact");
    EXPECT_TRUE(holds(shown.state().sourceText(), "<xs:group ref=\"tns:Contact\"/>"));
    // The changed reference stays selected.
    ASSERT_TRUE(shown.row<TypePickerRow>("Ref"));
    EXPECT_EQ(shown.row<TypePickerRow>("Ref")->currentType(), "tns:Contact");
    EXPECT_TRUE(watch.oneValidStep("Change Reference"));
}

TEST(GroupInspector, AReferenceToNoDefinitionIsWarnedAboutUntilATypedNameCreatesOne) {
    InspectedSchema shown(groupsSchema);
    shown.select("complexType:Person", toMissingReference);
    auto* ref = shown.row<TypePickerRow>("Ref");
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->currentType(), "tns:Missing");
    // The unresolved name is kept first in the list, ahead of the existing definitions, so the
    // picker can still show it as current.
    EXPECT_EQ(itemTitles(ref->popup()->comboBox()), QStringList({"tns:Missing", "tns:Address", "tns:Contact"}));
    ASSERT_TRUE(warning(shown));
    EXPECT_EQ(warning(shown)->text(), "No global group named \"tns:Missing\"");
    // The warning text is drawn in the inspector's warning color.
    EXPECT_EQ(warning(shown)->palette().color(QPalette::WindowText), InspectorStyle::warning(*warning(shown)));

    EditWatch watch(shown.composer);
    // The surrounding spaces are trimmed, so the written reference is tns:Fresh.
    enterByHand(ref, " tns:Fresh ");
    // A name no definition has creates the group Fresh in the same undo step, and the reference
    // keeps its minOccurs.
    EXPECT_TRUE(holds(shown.state().sourceText(), "<xs:group minOccurs=\"0\" ref=\"tns:Fresh\"/>"));
    EXPECT_TRUE(holds(shown.state().sourceText(), "<xs:group name=\"Fresh\">"));
    ASSERT_TRUE(shown.row<TypePickerRow>("Ref"));
    EXPECT_EQ(shown.row<TypePickerRow>("Ref")->currentType(), "tns:Fresh");
    EXPECT_FALSE(warning(shown));
    EXPECT_TRUE(watch.oneValidStep("Change Reference"));
}

TEST(GroupInspector, AnAttributeGroupReferenceNamesItsKindInTheWarning) {
    InspectedSchema shown(groupsSchema);
    shown.select("complexType:Person", {"attributeGroup:tns:Gone"});
    ASSERT_TRUE(warning(shown));
    EXPECT_EQ(warning(shown)->text(), "No global attribute group named \"tns:Gone\"");
    // An attribute group reference is offered attribute groups, including Bare with no members,
    // after the unresolved tns:Gone.
    EXPECT_EQ(itemTitles(shown.row<TypePickerRow>("Ref")->popup()->comboBox()),
              QStringList({"tns:Gone", "tns:Audit", "tns:Bare"}));

    EditWatch watch(shown.composer);
    chooseItem(shown.row<TypePickerRow>("Ref")->popup()->comboBox(), "tns:Bare");
    EXPECT_TRUE(holds(shown.state().sourceText(), "<xs:attributeGroup ref=\"tns:Bare\"/>"));
    ASSERT_TRUE(shown.row<TypePickerRow>("Ref"));
    EXPECT_FALSE(warning(shown));
    EXPECT_TRUE(watch.oneValidStep("Change Reference"));
}

TEST(GroupInspector, APlaceholderOnlyAsksForItsTargetOnTheCanvas) {
    InspectedSchema shown(groupsSchema);
    auto sequence = shownNode(shown.composer, "complexType:Person", {"sequence:sequence"});
    ASSERT_TRUE(sequence);
    // Adding a group reference child leaves a placeholder node; settle lets the state publish it
    // before it is fetched.
    shown.state().addChild(ChildKind::groupRef, sequence);
    shown.host.settle();
    auto placeholder = shown.state().placeholderNode();
    ASSERT_TRUE(placeholder && placeholder->isPlaceholder());
    shown.select(placeholder);
    ASSERT_TRUE(shown.inspector<GroupPropertiesView>());
    EXPECT_EQ(shown.sectionTitles(), QStringList({"Reference"}));
    EXPECT_TRUE(shown.showsText("Select a reference from the dropdown"));
    // Neither an editable picker nor a read-only Ref row is shown; the prompt text is the only
    // content.
    EXPECT_FALSE(shown.row<TypePickerRow>("Ref"));
    EXPECT_FALSE(shown.row<PropertyRow>("Ref"));
    EXPECT_FALSE(documentation(shown));
}

TEST(GroupInspector, GroupsOfAnImportedSchemaShowPlainRows) {
    const std::string imported = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:i" xmlns:i="urn:i">
  <xs:attributeGroup name="Stamp"><xs:attribute name="when" type="xs:date"/></xs:attributeGroup>
  <xs:complexType name="Parcel"><xs:sequence><xs:group ref="i:Lost"/></xs:sequence></xs:complexType>
</xs:schema>)";
    // The main schema holds only the import of urn:i under prefix i, and loadWithImport then
    // supplies the imported text.
    InspectedSchema shown(schemaDocument("<xs:import namespace=\"urn:i\" schemaLocation=\"i.xsd\"/>", "xmlns:i=\"urn:i\""));
    loadWithImport(shown.state(), shown.state().sourceText(), imported);

    shown.select(importedDefinition(shown.state(), "attributeGroup:Stamp"));
    ASSERT_TRUE(shown.inspector<GroupPropertiesView>());
    ASSERT_TRUE(shown.row<PropertyRow>("Name"));
    EXPECT_EQ(shown.row<PropertyRow>("Name")->value(), "Stamp");
    // An imported definition gets a plain PropertyRow in place of the editable name field.
    EXPECT_FALSE(shown.row<TextFieldPropertyRow>("Name"));

    auto parcel = importedDefinition(shown.state(), "complexType:Parcel");
    ASSERT_TRUE(parcel);
    // The reference is searched for from Parcel by its key group:i:Lost.
    auto reference = ComposerState::findNode("group:i:Lost", {parcel});
    ASSERT_TRUE(reference);
    shown.select(reference);
    ASSERT_TRUE(shown.row<PropertyRow>("Ref"));
    EXPECT_EQ(shown.row<PropertyRow>("Ref")->value(), "i:Lost");
    EXPECT_FALSE(shown.row<TypePickerRow>("Ref"));
    // An imported reference that resolves nowhere still gets the warning.
    ASSERT_TRUE(warning(shown));
    EXPECT_EQ(warning(shown)->text(), "No global group named \"i:Lost\"");
}

// Saves two screenshots at 360 by 300, one of the unresolved reference and one of a definition; it
// asserts nothing.
TEST(GroupInspector, Picture) {
    InspectedSchema shown(groupsSchema, {360, 300});
    shown.select("complexType:Person", toMissingReference);
    shown.host.save(QStringLiteral("inspector-group-reference.png"));
    shown.select("group:Address");
    shown.host.save(QStringLiteral("inspector-group.png"));
}
