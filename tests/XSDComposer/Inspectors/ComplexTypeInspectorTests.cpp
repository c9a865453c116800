/*
 * Tests for the complex type inspector. Each test builds an InspectedSchema, selects a type by
 * key, and reads rows, menus and section titles through the helpers here. The tests rename the
 * type, toggle the Abstract and Mixed boxes, convert the category through a confirmation alert,
 * and change the base type. Each check covers the source text and one undo step, and some undo and
 * compare again. Types from an imported schema must show only plain rows, with no editors.
 */
#include "InspectedSchema.h"

#include "XSDComposer/Inspectors/ComplexTypePropertiesView.h"
#include "XSDComposer/Inspectors/DocumentationEditorView.h"

#include <QPlainTextEdit>

using namespace XSDComposer;
using namespace vimbo_test;

namespace {

// Address is basic, with documentation, a sequence and three attributes of which only id is
// required. Base is basic. Derived extends Base by complex content. Price extends xs:decimal by
// simple content and declares one required attribute.
const std::string typesSchema = schemaDocument(R"(
<xs:complexType name="Address">
  <xs:annotation><xs:documentation>Where to deliver.</xs:documentation></xs:annotation>
  <xs:sequence><xs:element name="street" type="xs:string"/></xs:sequence>
  <xs:attribute name="id" type="xs:ID" use="required"/>
  <xs:attribute name="kind" type="xs:string"/>
  <xs:attribute name="note" type="xs:string"/>
</xs:complexType>
<xs:complexType name="Base"><xs:sequence><xs:element name="code" type="xs:string"/></xs:sequence></xs:complexType>
<xs:complexType name="Derived"><xs:complexContent><xs:extension base="tns:Base">
  <xs:sequence><xs:element name="zip" type="xs:string"/></xs:sequence></xs:extension></xs:complexContent></xs:complexType>
<xs:complexType name="Price"><xs:simpleContent><xs:extension base="xs:decimal">
  <xs:attribute name="currency" type="xs:string" use="required"/></xs:extension></xs:simpleContent></xs:complexType>)");

// Null when the panel has no documentation editor.
QPlainTextEdit* panelDocumentation(const InspectedSchema& shown) {
    auto* editor = shown.panel->findChild<DocumentationEditorView*>();
    return editor ? editor->textBox() : nullptr;
}

// A missing row yields "<no row>", so a comparison fails with a readable value instead of
// dereferencing null.
QString valueOf(const InspectedSchema& shown, const QString& label) {
    auto* row = shown.row<PropertyRow>(label);
    return row ? row->value() : QStringLiteral("<no row>");
}

} // namespace

// The Attributes title carries the count. A basic type has no Base Type row, and Content shows its
// model group.
TEST(ComplexTypeInspector, ShowsABasicTypeAndKeepsItSelectedWhenRenamed) {
    InspectedSchema shown(typesSchema);
    shown.select("complexType:Address");
    ASSERT_TRUE(shown.inspector<ComplexTypePropertiesView>());
    EXPECT_EQ(shown.sectionTitles(),
              QStringList({"General", "Content Model", "Attributes (3)", "Documentation"}));
    auto* name = shown.row<TextFieldPropertyRow>("Name");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->field()->text(), "Address");
    EXPECT_EQ(name->field()->placeholderText(), "typeName");
    EXPECT_FALSE(shown.row<QCheckBox>("Abstract")->isChecked());
    EXPECT_FALSE(shown.row<QCheckBox>("Mixed content")->isChecked());
    EXPECT_EQ(selectedTitle(shown.menu("Category")), "Basic");
    EXPECT_EQ(itemTitles(shown.menu("Category")),
              QStringList({"Basic", "Complex Content Extension", "Complex Content Restriction",
                           "Simple Content Extension", "Simple Content Restriction"}));
    EXPECT_EQ(valueOf(shown, "Content"), "sequence");
    EXPECT_FALSE(shown.row<TypePickerRow>("Base Type"));
    // The attributes in order; only the required one is marked.
    QStringList texts = InspectedSchema::shownTexts(shown.section("Attributes (3)"));
    // Only presence is checked here, not order; required must occur exactly once because only id
    // has use="required".
    for (const char* expected : {"id", "kind", "note", "required"}) EXPECT_TRUE(texts.contains(expected)) << expected;
    EXPECT_EQ(texts.count("required"), 1);

    EditWatch watch(shown.composer);
    // The name is entered with blanks around it, and PostalAddress is written trimmed.
    typeInto(name->field(), " PostalAddress ");
    QTest::keyClick(name->field(), Qt::Key_Return);
    EXPECT_TRUE(holds(shown.state().sourceText(), "<xs:complexType name=\"PostalAddress\">"));
    // The panel still shows the type, under its new name.
    ASSERT_TRUE(shown.state().selectedNode());
    EXPECT_EQ(shown.state().selectedNode()->stateKey(), "complexType:PostalAddress");
    EXPECT_EQ(shown.row<TextFieldPropertyRow>("Name")->field()->text(), "PostalAddress");
    EXPECT_TRUE(watch.oneValidStep("Rename"));
}

// Each box runs on a fresh schema. Checking it writes "true" ahead of name, and unchecking removes
// the attribute; no "false" may appear anywhere in the source.
TEST(ComplexTypeInspector, AbstractAndMixedAreWrittenAsTrueAndRemovedRatherThanSetFalse) {
    struct Case {
        QString box;
        std::string attribute;
        QString step;
    };
    for (const auto& c : {Case{"Abstract", "abstract=\"true\"", "Change Abstract"},
                          Case{"Mixed content", "mixed=\"true\"", "Change Mixed"}}) {
        SCOPED_TRACE(c.box.toStdString());
        InspectedSchema shown(typesSchema);
        shown.select("complexType:Base");
        EditWatch checking(shown.composer);
        InspectedSchema::click(shown.row<QCheckBox>(c.box));
        EXPECT_TRUE(holds(shown.state().sourceText(), "<xs:complexType " + c.attribute + " name=\"Base\">"));
        EXPECT_TRUE(shown.row<QCheckBox>(c.box)->isChecked());
        EXPECT_TRUE(checking.oneValidStep(c.step));

        EditWatch clearing(shown.composer);
        InspectedSchema::click(shown.row<QCheckBox>(c.box));
        EXPECT_TRUE(holds(shown.state().sourceText(), "<xs:complexType name=\"Base\">"));
        EXPECT_EQ(shown.state().sourceText().find("false"), std::string::npos);
        EXPECT_FALSE(shown.row<QCheckBox>(c.box)->isChecked());
        EXPECT_TRUE(clearing.oneValidStep(c.step));
        // One undo brings the flag back, and the box shows it.
        shown.composer.undoStack.undo();
        shown.host.settle();
        EXPECT_TRUE(holds(shown.state().sourceText(), c.attribute));
        EXPECT_TRUE(shown.row<QCheckBox>(c.box)->isChecked());
    }
}

// Choosing the category the type already has opens no alert. Any other choice opens the alert and
// records the pending category, while the menu keeps showing the type's real category until the
// user confirms.
TEST(ComplexTypeInspector, PickingACategoryAsksFirstAndCancelLeavesTheSchemaAlone) {
    InspectedSchema shown(typesSchema);
    shown.select("complexType:Address");
    auto* view = shown.inspector<ComplexTypePropertiesView>();
    EditWatch watch(shown.composer);

    chooseItem(shown.menu("Category"), "Basic");
    EXPECT_FALSE(view->conversionAlert()) << "the type is basic already";
    EXPECT_FALSE(view->pendingCategory());

    chooseItem(shown.menu("Category"), "Simple Content Restriction");
    QMessageBox* alert = view->conversionAlert();
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->text(), "Convert Content Model");
    // One undo reverts a conversion, so the alert must not say it cannot be undone.
    EXPECT_EQ(alert->informativeText(), "This will replace the current content model with Simple Content Restriction.");
    EXPECT_EQ(view->pendingCategory(), ComplexTypeCategory::simpleContentRestriction);
    EXPECT_EQ(selectedTitle(shown.menu("Category")), "Basic") << "the picker shows the type's category";

    clickButton(buttonTitled(alert, "Cancel"));
    EXPECT_FALSE(view->pendingCategory());
    // The alert closes after Cancel rather than at once, so the test waits up to two seconds for
    // it to go.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->conversionAlert(); }, 2000));
    EXPECT_FALSE(watch.changed());
    EXPECT_EQ(watch.newSteps(), 0);
    EXPECT_EQ(selectedTitle(shown.menu("Category")), "Basic");
}

// Convert replaces the whole content with an empty complexContent extension of xs:anyType. The
// sequence, the attributes and the documentation all go, and the same view instance is rebuilt in
// place.
TEST(ComplexTypeInspector, ConvertingReplacesTheContentAndOneUndoBringsItAllBack) {
    InspectedSchema shown(typesSchema);
    shown.select("complexType:Address");
    auto* view = shown.inspector<ComplexTypePropertiesView>();
    EditWatch watch(shown.composer);
    chooseItem(shown.menu("Category"), "Complex Content Extension");
    ASSERT_TRUE(view->conversionAlert());
    clickButton(buttonTitled(view->conversionAlert(), "Convert"));

    const std::string& text = shown.state().sourceText();
    EXPECT_TRUE(holds(text, "<xs:complexContent>"));
    EXPECT_TRUE(holds(text, "<xs:extension base=\"xs:anyType\"/>"));
    for (const char* gone : {"name=\"street\"", "name=\"id\"", "Where to deliver."})
        EXPECT_EQ(text.find(gone), std::string::npos) << gone;
    EXPECT_EQ(shown.inspector<ComplexTypePropertiesView>(), view) << "the same inspector shows the rebuilt type";
    EXPECT_FALSE(view->pendingCategory());
    EXPECT_EQ(selectedTitle(shown.menu("Category")), "Complex Content Extension");
    ASSERT_TRUE(shown.row<TypePickerRow>("Base Type"));
    EXPECT_EQ(shown.row<TypePickerRow>("Base Type")->currentType(), "xs:anyType");
    EXPECT_FALSE(shown.row<PropertyRow>("Content"));
    // The attributes and the documentation went with the old content.
    EXPECT_EQ(shown.sectionTitles(), QStringList({"General", "Content Model", "Documentation"}));
    auto* documentation = panelDocumentation(shown);
    EXPECT_TRUE(documentation->toPlainText().isEmpty());

    EXPECT_TRUE(watch.oneValidStep("Change Content Model"));
    shown.composer.undoStack.undo();
    shown.host.settle();
    // One undo must restore the exact text from before, along with the Basic category, the
    // attribute section and the documentation.
    EXPECT_EQ(shown.state().sourceText(), watch.before);
    EXPECT_EQ(selectedTitle(shown.menu("Category")), "Basic");
    EXPECT_TRUE(shown.section("Attributes (3)"));
    EXPECT_EQ(panelDocumentation(shown)->toPlainText(), "Where to deliver.");
}

TEST(ComplexTypeInspector, AConversionStartsFromTheBuiltInTypeUnderTheSchemasOwnPrefix) {
    // "P:" stands for the prefix, XMLNS for its declaration.
    auto schemaWith = [](std::string_view prefix) {
        // Each "P:" is replaced by the prefix, and the search resumes after the inserted text: for
        // "xsd:" it moves on four characters, and for an empty prefix it stays in place after
        // removing two.
        std::string text = "<P:schema XMLNS><P:complexType name=\"T\"><P:sequence>"
                           "<P:element name=\"a\" type=\"P:string\"/></P:sequence></P:complexType></P:schema>";
        for (auto at = text.find("P:"); at != std::string::npos; at = text.find("P:", at + prefix.size()))
            text.replace(at, 2, prefix);
        // "xsd:" gives "xmlns:xsd", while an empty prefix declares the default namespace with
        // "xmlns". The five-character XMLNS marker is then replaced by that declaration and its
        // value.
        const std::string declaration =
            prefix.empty() ? "xmlns" : "xmlns:" + std::string(prefix.substr(0, prefix.size() - 1));
        text.replace(text.find("XMLNS"), 5, declaration + "=\"http://www.w3.org/2001/XMLSchema\"");
        return text;
    };
    struct Case {
        std::string_view prefix;
        QString category;
        std::string expected;
    };
    // The built-in base goes by the schema's own prefix: anyType for the complex categories and
    // string for simple content.
    for (const auto& c : {Case{"xsd:", "Complex Content Restriction", "<xsd:restriction base=\"xsd:anyType\"/>"},
                          Case{"xs:", "Simple Content Extension", "<xs:extension base=\"xs:string\"/>"},
                          // XML Schema as the default namespace: the built-in name goes unprefixed.
                          Case{"", "Complex Content Extension", "<extension base=\"anyType\"/>"}}) {
        SCOPED_TRACE(c.expected);
        InspectedSchema shown(schemaWith(c.prefix));
        shown.select("complexType:T");
        auto* view = shown.inspector<ComplexTypePropertiesView>();
        ASSERT_TRUE(view);
        EditWatch watch(shown.composer);
        chooseItem(shown.menu("Category"), c.category);
        ASSERT_TRUE(view->conversionAlert());
        clickButton(buttonTitled(view->conversionAlert(), "Convert"));
        EXPECT_TRUE(holds(shown.state().sourceText(), c.expected));
        EXPECT_TRUE(watch.oneValidStep("Change Content Model"));
    }
}

// Derived offers the schema's types and the built-ins as bases, with its own base selected.
// Content is not shown for a derived type.
TEST(ComplexTypeInspector, TheBaseTypeIsChosenFromTheMenuOrTypedByHand) {
    InspectedSchema shown(typesSchema);
    shown.select("complexType:Derived");
    EXPECT_EQ(selectedTitle(shown.menu("Category")), "Complex Content Extension");
    auto* base = shown.row<TypePickerRow>("Base Type");
    ASSERT_TRUE(base);
    EXPECT_EQ(base->currentType(), "tns:Base");
    const QStringList offered = itemTitles(base->popup()->comboBox());
    for (const char* type : {"tns:Address", "tns:Base", "xs:anyType", "xs:string"}) EXPECT_TRUE(offered.contains(type)) << type;
    EXPECT_EQ(selectedTitle(base->popup()->comboBox()), "tns:Base");
    EXPECT_FALSE(shown.row<PropertyRow>("Content"));

    EditWatch chosen(shown.composer);
    chooseItem(base->popup()->comboBox(), "tns:Address");
    EXPECT_TRUE(holds(shown.state().sourceText(), "<xs:extension base=\"tns:Address\">"));
    EXPECT_TRUE(chosen.oneValidStep("Change Base Type"));
    // The row is looked up again after the change before its type is read.
    base = shown.row<TypePickerRow>("Base Type");
    EXPECT_EQ(base->currentType(), "tns:Address");

    EditWatch typed(shown.composer);
    // Blanks around a typed base are dropped before it is written.
    enterByHand(base, "  tns:Base ");
    EXPECT_TRUE(holds(shown.state().sourceText(), "<xs:extension base=\"tns:Base\">"));
    EXPECT_TRUE(typed.oneValidStep("Change Base Type"));
}

// Attributes declared inside the extension of Price are counted and listed like direct ones.
TEST(ComplexTypeInspector, AttributesDeclaredInADerivationAreListed) {
    InspectedSchema shown(typesSchema);
    shown.select("complexType:Price");
    EXPECT_EQ(selectedTitle(shown.menu("Category")), "Simple Content Extension");
    EXPECT_EQ(shown.row<TypePickerRow>("Base Type")->currentType(), "xs:decimal");
    QWidget* attributes = shown.section("Attributes (1)");
    ASSERT_TRUE(attributes);
    const QStringList texts = InspectedSchema::shownTexts(attributes);
    EXPECT_TRUE(texts.contains("currency"));
    EXPECT_TRUE(texts.contains("required"));
}

// Each imported type is read-only. The listed rows must show their values, the absent labels must
// have no row, and no label may hold a text field, picker or type picker.
TEST(ComplexTypeInspector, ATypeOfAnImportedSchemaShowsPlainRowsOnly) {
    const std::string imported = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:i">
  <xs:complexType name="Money" mixed="true"><xs:sequence><xs:element name="amount" type="xs:decimal"/></xs:sequence></xs:complexType>
  <xs:complexType name="Rate"><xs:complexContent><xs:extension base="xs:anyType"/></xs:complexContent></xs:complexType>
  <xs:complexType name="Plain"><xs:choice><xs:element name="x" type="xs:string"/></xs:choice></xs:complexType>
</xs:schema>)";
    InspectedSchema shown(schemaDocument("<xs:import namespace=\"urn:i\" schemaLocation=\"i.xsd\"/>", "xmlns:i=\"urn:i\""));
    loadWithImport(shown.state(), shown.state().sourceText(), imported);
    struct Case {
        std::string key;
        std::vector<std::pair<QString, QString>> rows; // label and value, top to bottom
        std::vector<QString> absent;
    };
    // Money shows Mixed because it sets mixed="true". Plain sets no mixed and shows no Mixed row.
    const std::vector<Case> cases = {
        {"complexType:Money", {{"Name", "Money"}, {"Mixed", "true"}, {"Content", "sequence"}}, {"Category", "Base Type"}},
        // Without its element the composer cannot tell how an imported type derives:
        // the kind of its content is all it shows.
        {"complexType:Rate", {{"Name", "Rate"}, {"Content", "complexContent"}}, {"Mixed", "Category", "Base Type"}},
        {"complexType:Plain", {{"Name", "Plain"}, {"Content", "choice"}}, {"Mixed", "Category"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        auto node = importedDefinition(shown.state(), c.key);
        ASSERT_TRUE(node);
        ASSERT_TRUE(node->isReadOnly());
        shown.select(node);
        ASSERT_TRUE(shown.inspector<ComplexTypePropertiesView>());
        for (const auto& [label, value] : c.rows) EXPECT_EQ(valueOf(shown, label), value) << label.toStdString();
        for (const auto& label : c.absent) EXPECT_FALSE(shown.row<PropertyRow>(label)) << label.toStdString();
        // Each editable row kind is checked under each label, so no editor of any kind slips
        // through.
        for (const char* editor : {"Name", "Category", "Base Type"}) {
            EXPECT_FALSE(shown.row<TextFieldPropertyRow>(editor));
            EXPECT_FALSE(shown.row<PickerPropertyRow>(editor));
            EXPECT_FALSE(shown.row<TypePickerRow>(editor));
        }
        EXPECT_FALSE(shown.row<QCheckBox>("Abstract"));
        EXPECT_FALSE(shown.row<QCheckBox>("Mixed content"));
    }
}

TEST(ComplexTypeInspector, Picture) {
    // Saves the 360 by 560 panel for Address, then opens the conversion alert and waits until it
    // is visible before grabbing it. Cancel then closes it without touching the schema.
    InspectedSchema shown(typesSchema, {360, 560});
    shown.select("complexType:Address");
    shown.host.save(QStringLiteral("inspector-complex-type.png"));
    auto* view = shown.inspector<ComplexTypePropertiesView>();
    chooseItem(shown.menu("Category"), "Complex Content Restriction");
    ASSERT_TRUE(view->conversionAlert());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->conversionAlert()->isVisible(); }, 2000));
    view->conversionAlert()->grab().save(QStringLiteral(VIMBO_TEST_OUTPUT "/inspector-complex-type-alert.png"));
    clickButton(buttonTitled(view->conversionAlert(), "Cancel"));
}
