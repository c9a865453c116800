/*
 * Stresses the element and complex type inspectors with a schema that has Thai names and uses the
 * XML Schema namespace as its unprefixed default. Its documentation runs to about 200,000 bytes
 * and one type has 20,000 attributes. One test renames and converts through the panel, then checks
 * the written source and the undo steps. The other checks that text typed but not committed for a
 * node that an undo removes is dropped, and that redo restores a node the panel can edit again.
 */
#include "InspectedSchema.h"

#include "XSDComposer/Inspectors/ComplexTypePropertiesView.h"
#include "XSDComposer/Inspectors/DocumentationEditorView.h"
#include "XSDComposer/Inspectors/ElementPropertiesView.h"

#include <QInputMethodEvent>
#include <QPlainTextEdit>

using namespace XSDComposer;
using namespace vimbo_test;

namespace {

// Thai names, the XML Schema namespace as the default one (no prefix at all), a
// documentation of 200,000 characters and a type of 20,000 attributes.
std::string hostileSchema() {
    // Attribute names run from a0 to a19999, and each odd index adds use="required", so half of
    // them are required.
    std::string attributes;
    for (int i = 0; i < 20000; ++i)
        attributes += "<attribute name=\"a" + std::to_string(i) + "\" type=\"string\"" +
                      (i % 2 ? " use=\"required\"" : "") + "/>";
    std::string documentation;
    while (documentation.size() < 200000) documentation += "ข้อความยาวมาก long text of the order. ";
    return "<schema xmlns=\"http://www.w3.org/2001/XMLSchema\" xmlns:t=\"urn:t\" targetNamespace=\"urn:t\">\n"
           "<element name=\"ชื่อ\" type=\"t:ประเภท\"><annotation><documentation>" +
           documentation +
           "</documentation></annotation></element>\n"
           "<complexType name=\"ประเภท\"><sequence><element name=\"รายการ\" type=\"string\"/></sequence>" +
           attributes + "</complexType>\n</schema>";
}

// Thai arrives as an input method's committed text, not as key codes.
void typeThai(QLineEdit* field, const QString& text) {
    // typeInto with empty text focuses the field, selects all and erases it with Backspace,
    // leaving the cursor where the commit string goes.
    typeInto(field, QString());
    // A commit string with no preedit text is inserted as if an input method had finished
    // composing.
    QInputMethodEvent input;
    input.setCommitString(text);
    QCoreApplication::sendEvent(field, &input);
}

} // namespace

TEST(HostileSchemaPanel, ThaiNamesADefaultSchemaNamespaceLongTextsAndManyAttributes) {
    InspectedSchema shown(hostileSchema(), {360, 640});

    // The element: its Thai name, its type, its long documentation whole.
    shown.select("element:ชื่อ");
    auto* element = shown.inspector<ElementPropertiesView>();
    ASSERT_TRUE(element);
    EXPECT_EQ(element->general()->nameField()->field()->text(), QStringLiteral("ชื่อ"));
    EXPECT_EQ(selectedTitle(shown.menu(QStringLiteral("Type"))), QStringLiteral("t:ประเภท"));
    // Built-in types are listed unprefixed because the default namespace is XML Schema.
    EXPECT_TRUE(itemTitles(shown.menu(QStringLiteral("Type"))).contains(QStringLiteral("string")))
        << "built-in types without a prefix the schema does not bind";
    // At least 100,000 characters must reach the box, so long documentation is not cut to a short
    // excerpt.
    EXPECT_GE(element->documentation()->textBox()->toPlainText().size(), 100000);
    shown.host.save(QStringLiteral("hostile-thai-element.png"));

    EditWatch rename(shown.composer);
    typeThai(element->general()->nameField()->field(), QStringLiteral("ชื่อใหม่"));
    // Return commits the rename without moving the focus.
    QTest::keyClick(element->general()->nameField()->field(), Qt::Key_Return);
    InspectorHost::settle();
    EXPECT_TRUE(holds(shown.state().sourceText(), "<element name=\"ชื่อใหม่\" type=\"t:ประเภท\">"));
    ASSERT_TRUE(shown.state().selectedNode());
    EXPECT_EQ(shown.state().selectedNode()->stateKey(), "element:ชื่อใหม่");
    EXPECT_TRUE(rename.oneValidStep(QStringLiteral("Rename")));

    // The type: 20,000 attributes counted, the first 500 listed.
    shown.select("complexType:ประเภท");
    auto* type = shown.inspector<ComplexTypePropertiesView>();
    ASSERT_TRUE(type);
    EXPECT_TRUE(shown.section(QStringLiteral("Attributes (20000)")));
    // Only the first 500 attributes get rows; the rest, 20000 - 500 = 19500, are summed up in one
    // label.
    EXPECT_TRUE(shown.showsText(QStringLiteral("\u2026 and 19500 more")));
    shown.host.save(QStringLiteral("hostile-many-attributes.png"));

    // A conversion names its base type as the schema writes XML Schema names.
    EditWatch convert(shown.composer);
    // Changing the category asks for confirmation; the lambda finds the alert's Convert button,
    // and it returns null when there is none so that clickButton fails.
    chooseItem(shown.menu(QStringLiteral("Category")), QStringLiteral("Complex Content Extension"));
    ASSERT_TRUE(type->conversionAlert());
    clickButton([&]() -> QAbstractButton* {
        for (auto* button : type->conversionAlert()->buttons())
            if (button->text() == QStringLiteral("Convert")) return button;
        return nullptr;
    }());
    // The base is written as anyType with no prefix, as the schema writes XML Schema names.
    EXPECT_TRUE(holds(shown.state().sourceText(), "<extension base=\"anyType\"/>"));
    EXPECT_TRUE(convert.oneValidStep(QStringLiteral("Change Content Model")));
}

TEST(HostileSchemaPanel, AnUndoneNodeTakesTheTextTypedForItAlong) {
    InspectedSchema shown(schemaDocument(R"(
<xs:element name="order"><xs:complexType><xs:sequence>
  <xs:element name="รายการ" type="xs:string"/><xs:element name="other" type="xs:string"/>
</xs:sequence></xs:complexType></xs:element>)"));
    // Kept to compare against after the undo removes the rename.
    const std::string original = shown.state().sourceText();
    shown.select("element:order", {"sequence:sequence", "element:รายการ"});
    auto* element = shown.inspector<ElementPropertiesView>();
    ASSERT_TRUE(element);
    typeThai(element->general()->nameField()->field(), QStringLiteral("ใหม่"));
    QTest::keyClick(element->general()->nameField()->field(), Qt::Key_Return);
    InspectorHost::settle();
    ASSERT_TRUE(shown.state().selectedNode());
    ASSERT_EQ(shown.state().selectedNode()->stateKey(), "element:ใหม่");
    element = shown.inspector<ElementPropertiesView>();
    ASSERT_TRUE(element);
    const std::string renamed = shown.state().sourceText();

    // Text typed, not committed, for the renamed element and its documentation,
    // when an undo takes the element's name away: the node shown is gone.
    typeInto(element->defaultField()->field(), QStringLiteral("half"));
    EditWatch watch(shown.composer);
    // Undo takes the rename away, so the node the panel shows no longer exists.
    shown.composer.undoStack.undo();
    InspectorHost::settle();
    EXPECT_EQ(shown.state().sourceText(), original);
    shown.host.clickElsewhere();
    // Views scheduled for deletion are destroyed here, in case one of them would commit on its way
    // out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shown.state().sourceText(), original) << "the typed text went nowhere";
    EXPECT_EQ(watch.newSteps(), 0);
    // Redo still being possible shows that nothing was recorded on top of the undone step.
    EXPECT_TRUE(shown.composer.undoStack.canRedo()) << "no step was recorded over the undone one";

    // Redo brings the rename back, and the panel shows and edits it again.
    shown.composer.undoStack.redo();
    InspectorHost::settle();
    EXPECT_EQ(shown.state().sourceText(), renamed);
    shown.select("element:order", {"sequence:sequence", "element:ใหม่"});
    element = shown.inspector<ElementPropertiesView>();
    ASSERT_TRUE(element);
    // The field is empty, so the half-typed text did not come back with the node.
    EXPECT_EQ(element->defaultField()->field()->text(), QString());
    typeThai(element->defaultField()->field(), QStringLiteral("ค่า"));
    QTest::keyClick(element->defaultField()->field(), Qt::Key_Return);
    InspectorHost::settle();
    // Committing with Return writes the default next to the restored name, and the source must
    // still validate as a schema.
    EXPECT_TRUE(holds(shown.state().sourceText(), "default=\"ค่า\" name=\"ใหม่\""));
    EXPECT_TRUE(isValidSchema(shown.state().sourceText()));
}
