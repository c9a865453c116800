#pragma once

#include "InspectorTestSupport.h"

#include "XSDComposer/Inspectors/EnumerationListSection.h"
#include "XSDComposer/Inspectors/PatternEditorRow.h"
#include "XSDComposer/Inspectors/PropertiesPanel.h"
#include "XSDComposer/Inspectors/SimpleTypePropertiesView.h"
#include "XSDComposer/Inspectors/TypePickers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vimbo_test {

// Schemas the simple type inspector is tried on: a restriction with two patterns, a
// length and three enumerations (two equal, each documented), a decimal, a list, a
// union with two named members and an anonymous one.
inline const std::string simpleTypeSchema = schemaDocument(R"(
<xs:simpleType name="Code">
  <xs:annotation><xs:documentation>Codes.</xs:documentation></xs:annotation>
  <xs:restriction base="xs:string">
    <xs:pattern value="[A-Z]+"/>
    <xs:pattern value="[0-9]+"/>
    <xs:maxLength value="5"/>
    <xs:enumeration value="A"><xs:annotation><xs:documentation>Alpha</xs:documentation></xs:annotation></xs:enumeration>
    <xs:enumeration value="B"/>
    <xs:enumeration value="A"><xs:annotation><xs:documentation>Second A</xs:documentation></xs:annotation></xs:enumeration>
  </xs:restriction>
</xs:simpleType>
<xs:simpleType name="Amount"><xs:restriction base="xs:decimal"><xs:totalDigits value="8"/></xs:restriction></xs:simpleType>
<xs:simpleType name="Codes"><xs:list itemType="tns:Code"/></xs:simpleType>
<xs:simpleType name="Either">
  <xs:union memberTypes="xs:int xs:date"><xs:simpleType><xs:restriction base="xs:token"/></xs:simpleType></xs:union>
</xs:simpleType>)");

// The properties panel over a loaded composer, in an active offscreen window, with
// a simple type selected: the panel shows the simple type inspector.
struct InspectedSimpleType {
    LoadedComposer composer;
    XSDComposer::PropertiesPanel* panel;
    InspectorHost host;

    explicit InspectedSimpleType(const std::string& text, std::string_view key = "simpleType:Code")
        : composer(text), panel(makePanel(composer.state)), host(panel, {400, 1000}) {
        select(key);
    }

    static XSDComposer::PropertiesPanel* makePanel(XSDComposer::ComposerState& state) {
        auto* made = new XSDComposer::PropertiesPanel(state);
        made->setMinimumHeight(920); // the window's height, not the scroll area's wish
        return made;
    }

    void select(std::string_view key) {
        composer.state.setSelectedNode(composer.global(key));
        InspectorHost::settle();
    }
    XSDComposer::SimpleTypePropertiesView& view() const {
        return *qobject_cast<XSDComposer::SimpleTypePropertiesView*>(panel->inspector());
    }
    const std::string& text() const { return composer.state.sourceText(); }
    void save(const QString& name) { panel->grab().save(QStringLiteral(VIMBO_TEST_OUTPUT "/") + name); }
};

// Types over the field's text and presses Return.
inline void enter(QLineEdit* field, const QString& text) {
    typeInto(field, text);
    QTest::keyClick(field, Qt::Key_Return);
    InspectorHost::settle();
}

} // namespace vimbo_test
