#pragma once

#include "../Operations/OperationsTestSupport.h"

#include "XSDComposer/Inspectors/EnumerationListSection.h"
#include "XSDComposer/Inspectors/PatternEditorRow.h"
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

// The simple type inspector beside a loaded composer, following its selection as the
// properties panel does, shown offscreen in an active window.
struct InspectedSimpleType {
    LoadedComposer composer;
    XSDComposer::SimpleTypePropertiesView view;

    explicit InspectedSimpleType(const std::string& text, std::string_view key = "simpleType:Code")
        : composer(text), view(composer.state) {
        QObject::connect(&composer.state, &XSDComposer::ComposerState::selectedNodeChanged, &view, [this] {
            const auto& node = composer.state.selectedNode();
            if (node && node->kind() == XSDComposer::SchemaNodeKind::simpleType) view.setNode(node);
        });
        view.resize(380, 900);
        view.show();
        QApplication::setActiveWindow(&view);
        select(key);
    }

    void select(std::string_view key) { composer.state.setSelectedNode(composer.global(key)); }
    const std::string& text() const { return composer.state.sourceText(); }
    void save(const QString& name) { view.grab().save(QStringLiteral(VIMBO_TEST_OUTPUT "/") + name); }
};

// Types into a field as a person does: focus, select what is there, type, and end
// with Return unless told otherwise.
inline void typeInto(QLineEdit* field, const QString& text, bool pressReturn = true) {
    field->setFocus(Qt::MouseFocusReason);
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
    if (pressReturn) QTest::keyClick(field, Qt::Key_Return);
}

// Opens the pop-up menu and clicks the item with the title.
inline bool chooseInMenu(QComboBox* combo, const QString& title) {
    const int index = combo->findText(title.isEmpty() ? QStringLiteral(" ") : title);
    if (index < 0) return false;
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    const QRect item = list->visualRect(list->model()->index(index, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    return true;
}

inline void click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible() && button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace vimbo_test
