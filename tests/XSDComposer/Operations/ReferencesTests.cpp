/*
 * Tests for changing references, converting between local declarations and references, the
 * reference predicates and lookups, and the name lists offered as candidates. Each test loads a
 * schema into a LoadedComposer and reaches a node with shownNode or nthChild. It wraps the edit in
 * an EditWatch that checks for one valid undo step with a given name, or for a refusal. Texts are
 * checked by fragments with holds, and the expected fragments show the written form, with
 * attributes in alphabetical order and children re-indented.
 */
#include "OperationsTestSupport.h"

using namespace XSDComposer;
using namespace vimbo_test;

namespace {

// Two references to one group and one attribute group in the same type, and a global
// of the same names: a change must touch the reference it was given and nothing else.
const std::string referenceSchema = schemaDocument(R"(
<xs:element name="item"/>
<xs:element name="other"/>
<xs:complexType name="T"><xs:sequence><xs:element ref="tns:item" minOccurs="0" maxOccurs="2"/>
  <xs:group ref="tns:G"/><xs:group ref="tns:G" minOccurs="0"/><xs:element name="item"/></xs:sequence>
  <xs:attribute ref="tns:lang" use="required"/><xs:attributeGroup ref="tns:AG"/><xs:attributeGroup ref="tns:AG"/>
</xs:complexType>
<xs:complexType name="E"><xs:complexContent><xs:extension base="tns:T"><xs:attributeGroup ref="tns:AG"/></xs:extension>
</xs:complexContent></xs:complexType>
<xs:group name="G"><xs:sequence><xs:element name="g"/></xs:sequence></xs:group>
<xs:group name="H"><xs:choice><xs:element name="h"/></xs:choice></xs:group>
<xs:attributeGroup name="AG"><xs:attribute name="ag"/></xs:attributeGroup>
<xs:attributeGroup name="BG"><xs:attribute name="bg"/></xs:attributeGroup>
<xs:attribute name="lang" type="xs:language"/>)");

// The n-th child with the key (0 for the first).
SchemaNodeRef nthChild(const SchemaNodeRef& parent, std::string_view key, std::size_t n) {
    // n counts down on each match. For n = 1, the first match turns 1 into 0 and is skipped, and
    // the second match finds 0 and is returned. With fewer matches the result is nullptr.
    for (const auto& child : parent->children())
        if (child->stateKey() == key && n-- == 0) return child;
    return nullptr;
}

} // namespace

TEST(ComposerChangeReference, TheSecondOfTwoEqualReferencesIsTheOneChanged) {
    LoadedComposer composer(referenceSchema);
    auto sequence = shownNode(composer, "complexType:T", {"sequence:sequence"});
    auto second = nthChild(sequence, "group:tns:G", 1);
    ASSERT_TRUE(second);
    EditWatch watch(composer);
    composer.state.changeGroupReference(second, "tns:H");
    // The first G reference stays as it was, and the second keeps its minOccurs and gets ref
    // tns:H.
    EXPECT_TRUE(holds(composer.state.sourceText(),
                      "<xs:group ref=\"tns:G\"/>\n            <xs:group minOccurs=\"0\" ref=\"tns:H\"/>"));
    EXPECT_TRUE(watch.oneValidStep("Change Reference"));

    auto type = shownNode(composer, "complexType:T");
    // Attribute groups are children of the type node itself, not of its sequence, so the lookup
    // starts at the type.
    auto secondGroup = nthChild(type, "attributeGroup:tns:AG", 1);
    ASSERT_TRUE(secondGroup);
    EditWatch attributeGroups(composer);
    composer.state.changeAttributeGroupReference(secondGroup, "tns:BG");
    EXPECT_TRUE(holds(composer.state.sourceText(),
                      "<xs:attributeGroup ref=\"tns:AG\"/>\n        <xs:attributeGroup ref=\"tns:BG\"/>\n"
                      "    </xs:complexType>"));
    EXPECT_TRUE(attributeGroups.oneValidStep("Change Reference"));
}

TEST(ComposerChangeReference, AReferenceInsideAnExtensionIsFound) {
    LoadedComposer composer(referenceSchema);
    auto type = shownNode(composer, "complexType:E");
    SchemaNodeRef own;
    for (const auto& child : type->children())
        if (child->stateKey() == "attributeGroup:tns:AG" && !child->nestedScopeOrigin()) own = child;
    ASSERT_TRUE(own);
    EditWatch watch(composer);
    composer.state.changeAttributeGroupReference(own, "tns:BG");
    EXPECT_TRUE(holds(composer.state.sourceText(),
                      "<xs:extension base=\"tns:T\">\n                <xs:attributeGroup ref=\"tns:BG\"/>"));
    EXPECT_TRUE(watch.oneValidStep("Change Reference"));
}

TEST(ComposerChangeReference, ANameNothingDefinesIsCreatedInTheSameStep) {
    LoadedComposer composer(referenceSchema);
    ComposerState& state = composer.state;
    auto sequence = shownNode(composer, "complexType:T", {"sequence:sequence"});
    auto reference = nthChild(sequence, "element:tns:item", 0);
    ASSERT_TRUE(reference);
    const auto definitions = state.globalDefinitions().size();
    EditWatch watch(composer);
    state.changeElementReference(reference, "tns:fresh");
    const std::string& text = state.sourceText();
    // The reference keeps its occurrence, and the new name gets a global xs:string element at the
    // end of the schema. Both happen within the single step that oneValidStep checks.
    EXPECT_TRUE(holds(text, "<xs:element maxOccurs=\"2\" minOccurs=\"0\" ref=\"tns:fresh\"/>"));
    EXPECT_TRUE(holds(text, "    <xs:element name=\"fresh\" type=\"xs:string\"/>\n</xs:schema>"));
    // The local element of the old name is not the reference.
    EXPECT_TRUE(holds(text, "<xs:element name=\"item\"/>\n        </xs:sequence>"));
    EXPECT_EQ(state.globalDefinitions().size(), definitions + 1);
    ASSERT_TRUE(state.activeRootNode());
    EXPECT_EQ(state.activeRootNode()->stateKey(), "complexType:T") << "the shown definition stays";
    EXPECT_TRUE(watch.oneValidStep("Change Reference"));

    // A defined name only rewrites the reference.
    auto again = nthChild(shownNode(composer, "complexType:T", {"sequence:sequence"}), "element:tns:fresh", 0);
    ASSERT_TRUE(again);
    EditWatch defined(composer);
    state.changeElementReference(again, "tns:other");
    EXPECT_EQ(state.globalDefinitions().size(), definitions + 1);
    EXPECT_TRUE(defined.oneValidStep("Change Reference"));
}

TEST(ComposerChangeReference, TextsThatNameNothingAreRefused) {
    LoadedComposer composer(referenceSchema);
    auto sequence = shownNode(composer, "complexType:T", {"sequence:sequence"});
    auto reference = nthChild(sequence, "element:tns:item", 0);
    auto declaration = nthChild(sequence, "element:item", 0);
    // Refused are an empty text, a text with a space, an undeclared prefix and an empty prefix. A
    // fresh EditWatch for each case checks that case alone.
    for (std::string_view text : {"", "two words", "undeclared:item", ":item"}) {
        SCOPED_TRACE(text);
        EditWatch watch(composer);
        composer.state.changeElementReference(reference, text);
        EXPECT_TRUE(watch.refused());
    }
    EditWatch watch(composer);
    // A local declaration has no reference to change, so even a defined name is refused.
    composer.state.changeElementReference(declaration, "tns:other");
    EXPECT_TRUE(watch.refused()) << "a declaration is no reference";
}

TEST(ComposerChangeReference, AnAttributeReferenceKeepsItsUse) {
    LoadedComposer composer(referenceSchema + "");
    auto lang = shownNode(composer, "complexType:T", {"attribute:tns:lang"});
    ASSERT_TRUE(lang);
    EditWatch watch(composer);
    // The use attribute stays on the reference. No global of the old local name is created, as the
    // negative check below shows.
    composer.state.changeAttributeReference(lang, "xml:lang");
    EXPECT_TRUE(holds(composer.state.sourceText(), "<xs:attribute ref=\"xml:lang\" use=\"required\"/>"));
    EXPECT_FALSE(holds(composer.state.sourceText(), "name=\"lang\" type=\"xs:string\""));
    // xml:lang needs the XML namespace imported to resolve, which is beside the point
    // here: the text is a valid schema document.
    EXPECT_TRUE(isValidSchema(composer.state.sourceText()));
}

// ---- Declarations and references ----

TEST(ComposerConvertToReference, OnlyWhatAReferenceMayCarryStays) {
    LoadedComposer composer(schemaDocument(R"(
<xs:element name="shared"/>
<xs:complexType name="T"><xs:sequence>
  <xs:element name="local" type="xs:string" minOccurs="0" maxOccurs="4" nillable="true" default="d" form="qualified"
    block="#all" id="e1"><xs:annotation><xs:documentation>x</xs:documentation></xs:annotation></xs:element>
</xs:sequence>
<xs:attribute name="code" use="required" default="c" form="qualified" type="xs:token">
  <xs:annotation><xs:documentation>y</xs:documentation></xs:annotation></xs:attribute>
<xs:attribute name="inline"><xs:simpleType><xs:restriction base="xs:int"/></xs:simpleType></xs:attribute>
</xs:complexType>
<xs:attribute name="codeGlobal"/>)"));
    ComposerState& state = composer.state;
    auto local = shownNode(composer, "complexType:T", {"sequence:sequence", "element:local"});
    state.setSelectedNode(local);
    EditWatch element(composer);
    state.convertElementToReference(local, "tns:shared");
    // id and the occurrence attributes stay. type, nillable, default, form, block and the
    // annotation go.
    EXPECT_TRUE(holds(state.sourceText(), "<xs:element id=\"e1\" maxOccurs=\"4\" minOccurs=\"0\" ref=\"tns:shared\"/>"));
    ASSERT_TRUE(state.selectedNode());
    // The selection follows the converted node to its new reference key.
    EXPECT_EQ(state.selectedNode()->stateKey(), "element:tns:shared");
    EXPECT_TRUE(element.oneValidStep("Convert to Reference"));

    auto code = shownNode(composer, "complexType:T", {"attribute:code"});
    EditWatch attribute(composer);
    state.convertAttributeToReference(code, "tns:codeGlobal");
    // For an attribute, default, use and the annotation stay, while form and type go.
    EXPECT_TRUE(holds(state.sourceText(), "<xs:attribute default=\"c\" ref=\"tns:codeGlobal\" use=\"required\">\n"
                                          "            <xs:annotation>"));
    EXPECT_TRUE(attribute.oneValidStep("Convert to Reference"));

    // The inline type goes: a reference has its global's type.
    auto inlineTyped = shownNode(composer, "complexType:T", {"attribute:inline"});
    EditWatch typed(composer);
    state.convertAttributeToReference(inlineTyped, "tns:codeGlobal");
    EXPECT_FALSE(holds(state.sourceText(), "xs:int"));
    EXPECT_TRUE(typed.oneValidStep("Convert to Reference"));
}

TEST(ComposerConvertToReference, ANameNothingDefinesIsCreatedAsAStepOfItsOwn) {
    LoadedComposer composer(schemaDocument("<xs:complexType name=\"T\"><xs:sequence><xs:element name=\"a\"/>"
                                           "<xs:element name=\"b\"/></xs:sequence></xs:complexType>"));
    ComposerState& state = composer.state;
    const std::string original = state.sourceText();
    auto b = shownNode(composer, "complexType:T", {"sequence:sequence", "element:b"});
    state.convertElementToReference(b, "tns:fresh");
    // A name with no global first adds the element as its own step, Add Element, and then
    // converts. That makes two undo steps, where changeElementReference made one.
    EXPECT_EQ(composer.undoStack.count(), 2);
    EXPECT_TRUE(holds(state.sourceText(), "<xs:element name=\"a\"/>\n            <xs:element ref=\"tns:fresh\"/>"));
    EXPECT_TRUE(holds(state.sourceText(), "<xs:element name=\"fresh\" type=\"xs:string\"/>"));
    EXPECT_TRUE(isValidSchema(state.sourceText()));
    EXPECT_EQ(composer.undoStack.undoText(), QStringLiteral("Convert to Reference"));
    composer.undoStack.undo();
    // Undoing the conversion brings back b but keeps fresh, and a second undo restores the
    // original text exactly.
    EXPECT_TRUE(holds(state.sourceText(), "<xs:element name=\"b\"/>"));
    EXPECT_TRUE(holds(state.sourceText(), "<xs:element name=\"fresh\""));
    EXPECT_EQ(composer.undoStack.undoText(), QStringLiteral("Add Element"));
    composer.undoStack.undo();
    EXPECT_EQ(state.sourceText(), original);
}

TEST(ComposerConvertToReference, AReferenceBecomesADeclarationAgain) {
    LoadedComposer composer(schemaDocument("<xs:element name=\"g\"/><xs:attribute name=\"ga\"/>"
                                           "<xs:complexType name=\"T\"><xs:sequence><xs:element ref=\"tns:g\" "
                                           "minOccurs=\"0\"/></xs:sequence><xs:attribute ref=\"tns:ga\" "
                                           "use=\"required\"/></xs:complexType>"));
    ComposerState& state = composer.state;
    auto element = shownNode(composer, "complexType:T", {"sequence:sequence", "element:tns:g"});
    ASSERT_TRUE(state.isElementReference(*element));
    EditWatch first(composer);
    state.convertReferenceToElement(element);
    // The new declaration is named newElement with type xs:string and keeps minOccurs. The
    // attribute below likewise becomes newAttribute and keeps use.
    EXPECT_TRUE(holds(state.sourceText(), "<xs:element minOccurs=\"0\" name=\"newElement\" type=\"xs:string\"/>"));
    EXPECT_TRUE(first.oneValidStep("Convert to Element"));

    auto attribute = shownNode(composer, "complexType:T", {"attribute:tns:ga"});
    ASSERT_TRUE(state.isAttributeReference(*attribute));
    EditWatch second(composer);
    state.convertReferenceToAttribute(attribute);
    EXPECT_TRUE(holds(state.sourceText(), "<xs:attribute name=\"newAttribute\" type=\"xs:string\" use=\"required\"/>"));
    EXPECT_TRUE(second.oneValidStep("Convert to Attribute"));

    auto declaration = shownNode(composer, "complexType:T", {"sequence:sequence", "element:newElement"});
    EditWatch third(composer);
    state.convertReferenceToElement(declaration);
    // A node that is already a declaration is refused.
    EXPECT_TRUE(third.refused()) << "a declaration already";
}

TEST(ComposerConvertToReference, PredicatesAndLookups) {
    LoadedComposer composer(schemaDocument("<xs:element name=\"g\"/><xs:group name=\"G\"><xs:sequence>"
                                           "<xs:element ref=\"tns:g\"/><xs:element ref=\"\"/></xs:sequence></xs:group>"
                                           "<xs:attribute name=\"ga\"/>"));
    ComposerState& state = composer.state;
    auto global = composer.global("element:g");
    // A global element is not offered for conversion, and a read-only reference is not offered
    // either.
    EXPECT_FALSE(state.canConvertElementToReference(*global));
    auto sequence = shownNode(composer, "group:G", {"sequence:sequence"});
    auto reference = sequence->children().at(0);
    EXPECT_TRUE(state.canConvertElementToReference(*reference));
    EXPECT_TRUE(state.isElementReference(*reference));
    // The second child has ref="", which still counts as an element reference.
    EXPECT_TRUE(state.isElementReference(*sequence->children().at(1))) << "an empty ref is still a reference";
    EXPECT_FALSE(state.canConvertAttributeToReference(*reference));
    reference->setReadOnly(true);
    EXPECT_FALSE(state.canConvertElementToReference(*reference));

    // The name lookups trim surrounding spaces and ignore the prefix. Elements and groups are
    // looked up separately, so G is a group but not an element.
    EXPECT_TRUE(state.hasGlobalElement(" tns:g "));
    EXPECT_TRUE(state.hasGlobalElement("other:g")) << "the prefix is not interpreted";
    EXPECT_FALSE(state.hasGlobalElement("G"));
    EXPECT_TRUE(state.hasGlobalGroup("G"));
    EXPECT_TRUE(state.hasGlobalAttribute("ga"));
    EXPECT_FALSE(state.hasGlobalAttributeGroup("ga"));
    // Empty names, a prefix alone and a name that is already defined create nothing. None of the
    // lookups or attempts here pushed an undo step.
    EXPECT_FALSE(state.createReferencedElement(""));
    EXPECT_FALSE(state.createReferencedElement("tns:"));
    EXPECT_FALSE(state.createReferencedElement("g"));
    EXPECT_EQ(composer.undoStack.count(), 0);
}

// ---- Candidate lists ----

TEST(ComposerCandidateLists, NamesAreQualifiedAndSortedWithoutRegardToCase) {
    LoadedComposer withPrefix(schemaDocument("<xs:element name=\"cherry\"/><xs:element name=\"apple\"/>"
                                             "<xs:element name=\"Banana\"/><xs:group name=\"G\"><xs:sequence/>"
                                             "</xs:group>"));
    // Names get the tns: prefix and are sorted without regard to case, so Banana sits between
    // apple and cherry.
    EXPECT_EQ(withPrefix.state.elementReferenceNames(),
              (std::vector<std::string>{"tns:apple", "tns:Banana", "tns:cherry"}));
    EXPECT_EQ(withPrefix.state.groupReferenceNames(), (std::vector<std::string>{"tns:G"}));
    EXPECT_TRUE(withPrefix.state.attributeGroupReferenceNames().empty());

    LoadedComposer bare("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n<xs:element name=\"cherry\"/>"
                        "<xs:element name=\"apple\"/><xs:element name=\"Banana\"/>\n</xs:schema>");
    // A schema without the tns prefix declaration lists bare names.
    EXPECT_EQ(bare.state.elementReferenceNames(), (std::vector<std::string>{"apple", "Banana", "cherry"}));

    LoadedComposer empty("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>");
    // Even an empty schema offers 44 type names, sorted, from xs:anySimpleType to
    // xs:unsignedShort.
    const auto types = empty.state.typeNameCandidates();
    ASSERT_EQ(types.size(), 44u);
    EXPECT_EQ(std::vector<std::string>(types.begin(), types.begin() + 3),
              (std::vector<std::string>{"xs:anySimpleType", "xs:anyType", "xs:anyURI"}));
    EXPECT_EQ(types.back(), "xs:unsignedShort");

    ComposerState unloaded;
    // A ComposerState with nothing loaded offers no type names.
    EXPECT_TRUE(unloaded.typeNameCandidates().empty());
}
