/*
 * Tests for the properties panel, driven through ShownPanel over a small schema. Each test selects
 * a node by a path of state keys below a root element, then checks the panel's parts: the
 * no-selection hint, the header, the scroll area and the inspector. The inspector stays in place
 * while the selected kind stays the same, and is replaced when the kind changes. Edits made
 * through an inspector, and undo and redo, must leave the selection on the node that was edited.
 */
#include "InspectorTestSupport.h"

#include "XSDComposer/Canvas/ComposerView.h"
#include "XSDComposer/Inspectors/AttributePropertiesView.h"
#include "XSDComposer/Inspectors/ElementPropertiesView.h"
#include "XSDComposer/Inspectors/InspectorRegistry.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

using namespace XSDComposer;
using namespace vimbo_test;

namespace {

// One element holding a sequence of two string elements and a wildcard, plus an ID attribute and
// an attribute wildcard, so the tests can reach element, attribute, compositor and wildcard nodes.
const std::string panelSchema = schemaDocument(R"(
<xs:element name="order"><xs:complexType><xs:sequence>
  <xs:element name="a" type="xs:string"/><xs:element name="b" type="xs:string"/><xs:any/>
</xs:sequence><xs:attribute name="id" type="xs:ID"/><xs:anyAttribute/></xs:complexType></xs:element>)");

// Paths from "order" down to its elements "a" and "b". Both targets are elements, so moving from
// one to the other keeps the inspector's kind.
const std::vector<std::string_view> toA{"sequence:sequence", "element:a"};
const std::vector<std::string_view> toB{"sequence:sequence", "element:b"};

} // namespace

TEST(PropertiesPanel, ShowsAHintWithoutSelection) {
    ShownPanel shown(panelSchema);
    EXPECT_TRUE(shown.panel->noSelectionHint()->isVisible());
    EXPECT_FALSE(shown.panel->header()->isVisible());
    EXPECT_FALSE(shown.panel->scrollArea()->isVisible());
    // With nothing selected the panel holds no inspector at all, not merely a hidden one.
    EXPECT_FALSE(shown.panel->inspector());
    QStringList lines;
    for (auto* label : shown.panel->noSelectionHint()->findChildren<QLabel*>()) lines << label->text();
    EXPECT_EQ(lines, (QStringList{"No Selection", "Select a node to view its properties."}));
    shown.host.save(QStringLiteral("inspector-panel-no-selection.png"));
}

TEST(PropertiesPanel, NamesTheKindInTheHeaderAndPicksTheInspector) {
    ShownPanel shown(panelSchema);
    shown.select("element:order", {"sequence:sequence"});
    EXPECT_EQ(shown.panel->header()->objectName(), QStringLiteral("composer.properties.header"));
    EXPECT_TRUE(shown.panel->header()->isVisible());
    // A compositor's header shows its kind in lower case ("sequence"), while elements and
    // attributes get a capitalised title.
    EXPECT_EQ(shown.panel->headerTitle()->text(), QStringLiteral("sequence"));
    EXPECT_TRUE(shown.panel->inspector());
    EXPECT_FALSE(shown.panel->noSelectionHint()->isVisible());

    shown.select("element:order", toA);
    EXPECT_EQ(shown.panel->headerTitle()->text(), QStringLiteral("Element"));
    EXPECT_TRUE(shown.inspector<ElementPropertiesView>());
    shown.select("element:order", {"attribute:id"});
    EXPECT_EQ(shown.panel->headerTitle()->text(), QStringLiteral("Attribute"));
    EXPECT_TRUE(shown.inspector<AttributePropertiesView>());

    // Both wildcards share one inspector family, as do the three compositors.
    EXPECT_EQ(inspectorFactory(SchemaNodeKind::any), inspectorFactory(SchemaNodeKind::anyAttribute));
    EXPECT_EQ(inspectorFactory(SchemaNodeKind::sequence), inspectorFactory(SchemaNodeKind::all));
    EXPECT_EQ(inspectorFactory(SchemaNodeKind::group), inspectorFactory(SchemaNodeKind::attributeGroup));
    // Every kind in allCases must have a factory; a failure reports the kind's raw value.
    for (auto kind : SchemaNodeKind::allCases()) EXPECT_TRUE(inspectorFactory(kind)) << kind.rawValue();
}

TEST(PropertiesPanel, KeepsTheInspectorWhileTheKindStaysAndReplacesItOtherwise) {
    ShownPanel shown(panelSchema);
    shown.select("element:order", toA);
    // A QPointer becomes null once its object is destroyed, so it can tell later whether this
    // inspector was deleted.
    QPointer<NodeInspector> first = shown.panel->inspector();
    // Text typed for one element stays in the field when the next one has the same value.
    shown.inspector<ElementPropertiesView>()->defaultField()->field()->setText(QStringLiteral("typed"));
    shown.select("element:order", toB);
    // The same inspector now shows "b". The typed default text survives because neither element
    // has a default, so that field saw no new value.
    EXPECT_EQ(shown.panel->inspector(), first.data());
    EXPECT_EQ(shown.inspector<ElementPropertiesView>()->general()->nameField()->field()->text(), QStringLiteral("b"));
    EXPECT_EQ(shown.inspector<ElementPropertiesView>()->defaultField()->field()->text(), QStringLiteral("typed"));

    shown.select("element:order", {"attribute:id"});
    EXPECT_NE(shown.panel->inspector(), first.data());
    InspectorHost::settle();
    // Runs pending deferred deletions. The replaced inspector is expected to be removed through
    // deleteLater, so the QPointer is only checked after this step.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first) << "the element inspector is gone";

    // Clearing the selection from the state hides the header and the scroll area and brings the
    // hint back.
    shown.state().setSelectedNode(nullptr);
    InspectorHost::settle();
    EXPECT_FALSE(shown.panel->header()->isVisible());
    EXPECT_FALSE(shown.panel->scrollArea()->isVisible());
    EXPECT_TRUE(shown.panel->noSelectionHint()->isVisible());
}

TEST(PropertiesPanel, ScrollsATallInspectorBelowAFixedHeader) {
    // The panel is only 260 high, so the element inspector is taller than it and the scroll bar
    // gets a positive maximum.
    ShownPanel shown(panelSchema, {300, 260});
    shown.select("element:order", toA);
    EXPECT_GT(shown.panel->scrollArea()->verticalScrollBar()->maximum(), 0);
    const int headerY = shown.panel->header()->y();
    shown.panel->scrollArea()->verticalScrollBar()->setValue(shown.panel->scrollArea()->verticalScrollBar()->maximum());
    InspectorHost::settle();
    // Even when scrolled to the bottom, the header stays at the same y, so it lies outside the
    // scrolled area.
    EXPECT_EQ(shown.panel->header()->y(), headerY);
}

TEST(PropertiesPanel, TheComposerViewHostsItAsItsPropertiesPane) {
    LoadedComposer composer(panelSchema);
    auto* panel = new PropertiesPanel(composer.state);
    // The panel is handed to the view as its properties pane, and the view must then find it among
    // its children by object name.
    ComposerView view(composer.state, nullptr, panel);
    EXPECT_EQ(panel->objectName(), QStringLiteral("composer.properties"));
    EXPECT_EQ(view.findChild<PropertiesPanel*>(QStringLiteral("composer.properties")), panel);
}

TEST(PropertiesPanel, AnEditThatLosesTheSelectionDoesNotPullTheInspectorFromUnderItsRow) {
    ShownPanel shown(panelSchema);
    shown.select("element:order", toA);
    auto* view = shown.inspector<ElementPropertiesView>();
    ASSERT_TRUE(view);
    // The commit runs inside the field's Return; the edit clears the selection.
    view->defaultField()->setOnCommit([&](const QString&) { shown.state().setSelectedNode(nullptr); });
    typeInto(view->defaultField()->field(), QStringLiteral("x"));
    QTest::keyClick(view->defaultField()->field(), Qt::Key_Return);
    InspectorHost::settle();
    EXPECT_TRUE(shown.panel->noSelectionHint()->isVisible());
}

TEST(PropertiesPanel, TextLeftInAFieldIsDroppedWhenAnotherKindIsSelected) {
    ShownPanel shown(panelSchema);
    shown.select("element:order", toA);
    auto* view = shown.inspector<ElementPropertiesView>();
    ASSERT_TRUE(view);
    typeInto(view->defaultField()->field(), QStringLiteral("half"));
    // EditWatch records document changes and new undo steps from this point on. A switch to
    // another kind with text left in the field must record neither.
    EditWatch watch(shown.composer);
    // The selection moves while the field still has the focus (no click elsewhere first).
    shown.select("element:order", {"attribute:id"});
    EXPECT_TRUE(shown.inspector<AttributePropertiesView>());
    EXPECT_FALSE(watch.changed());
    EXPECT_EQ(watch.newSteps(), 0);
}

TEST(PropertiesPanel, AnEditKeepsTheEditedNodeSelectedWhenAnotherHasItsName) {
    // Two local elements named "name" (and two attributes named "id"): after an edit the
    // panel must go on showing the one edited, not the first of its name in the diagram.
    ShownPanel shown(schemaDocument(R"(
<xs:element name="order"><xs:complexType><xs:sequence>
  <xs:element name="name" type="xs:string"/>
  <xs:element name="item"><xs:complexType><xs:sequence>
    <xs:element name="name" type="xs:string"/>
  </xs:sequence><xs:attribute name="id" type="xs:string"/></xs:complexType></xs:element>
</xs:sequence><xs:attribute name="id" type="xs:string"/></xs:complexType></xs:element>)"));
    const std::vector<std::string_view> toItem{"sequence:sequence", "element:item"};
    // True when any ancestor of the node is the element "item". This tells the inner "name" and
    // "id" apart from the outer ones that share their names.
    auto inItem = [&](const SchemaNodeRef& node) {
        for (auto parent = node ? node->parent() : nullptr; parent; parent = parent->parent())
            if (parent->stateKey() == "element:item") return true;
        return false;
    };

    std::vector<std::string_view> toInnerName = toItem;
    toInnerName.insert(toInnerName.end(), {"sequence:sequence", "element:name"});
    // select returns the node it picked, so the test can check that the path reached the inner
    // element.
    ASSERT_TRUE(inItem(shown.select("element:order", toInnerName)));
    auto* element = shown.inspector<ElementPropertiesView>();
    ASSERT_TRUE(element);
    // After this edit the selection must still be the inner "name", and the picker must show the
    // new value.
    chooseItem(element->minOccursPicker()->popup()->comboBox(), QStringLiteral("0"));
    EXPECT_TRUE(inItem(shown.state().selectedNode())) << "the selection moved to the other element named name";
    EXPECT_EQ(selectedTitle(element->minOccursPicker()->popup()->comboBox()), QStringLiteral("0"));
    // A second edit goes to the same element.
    typeInto(element->defaultField()->field(), QStringLiteral("anon"));
    QTest::keyClick(element->defaultField()->field(), Qt::Key_Return);
    InspectorHost::settle();
    // holdsCompact looks for this run of markup in the compacted schema text. The outer "name"
    // still comes first with no new attributes.
    EXPECT_TRUE(holdsCompact(shown.text(), "<xs:element name=\"name\" type=\"xs:string\"/><xs:element name=\"item\">"))
        << "the outer element is untouched:\n"
        << shown.text();
    // Both edits, minOccurs and default, landed on the inner element.
    EXPECT_TRUE(holdsCompact(shown.text(),
                             "<xs:element default=\"anon\" minOccurs=\"0\" name=\"name\" type=\"xs:string\"/>"));

    std::vector<std::string_view> toInnerID = toItem;
    toInnerID.push_back("attribute:id");
    ASSERT_TRUE(inItem(shown.select("element:order", toInnerID)));
    auto* attribute = shown.inspector<AttributePropertiesView>();
    ASSERT_TRUE(attribute);
    chooseItem(attribute->usePicker()->popup()->comboBox(), QStringLiteral("required"));
    EXPECT_TRUE(inItem(shown.state().selectedNode()));
    EXPECT_EQ(selectedTitle(attribute->usePicker()->popup()->comboBox()), QStringLiteral("required"));

    // Undo and redo come back to the same node too.
    shown.composer.undoStack.undo();
    InspectorHost::settle();
    EXPECT_TRUE(inItem(shown.state().selectedNode()));
    shown.composer.undoStack.redo();
    InspectorHost::settle();
    EXPECT_TRUE(inItem(shown.state().selectedNode()));

    // An attribute renamed leaves the selection on it, not on the other "id".
    typeInto(attribute->general()->nameField()->field(), QStringLiteral("code"));
    QTest::keyClick(attribute->general()->nameField()->field(), Qt::Key_Return);
    InspectorHost::settle();
    ASSERT_TRUE(shown.state().selectedNode());
    // A rename changes the node's state key, so the selection is matched as "attribute:code" and
    // is still inside "item".
    EXPECT_EQ(shown.state().selectedNode()->stateKey(), "attribute:code");
    EXPECT_TRUE(inItem(shown.state().selectedNode()));
}
