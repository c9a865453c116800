/*
 * Tests converting local element and attribute declarations to global ones, and renaming nodes,
 * mostly on a schema built around the Order type. Each test reaches its node with shownNode, which
 * loads every level on the way and makes the global root the active root. It then opens an
 * EditWatch before the edit, so the watch holds the text and undo count to compare against.
 * oneValidStep requires one named undo step, a schema valid by the meta-schema, and byte-exact
 * undo and redo. refused requires unchanged text and history plus a signalled reason.
 */
#include "OperationsTestSupport.h"

using namespace XSDComposer;
using namespace vimbo_test;

namespace {

// A complex type with four local elements and one local attribute. note carries nearly every
// attribute an element declaration may have, plus an annotation, so a conversion must split them
// between the reference and the new global. address has an inline type that must travel with it.
// The attribute code has its own form, which later lets a search for form= tell the two apart.
const std::string orderType = "<xs:complexType name=\"Order\"><xs:sequence>"
                              "<xs:element name=\"first\"/>"
                              "<xs:element name=\"note\" minOccurs=\"0\" maxOccurs=\"3\" nillable=\"true\" "
                              "default=\"none\" form=\"qualified\" block=\"#all\" id=\"n1\" type=\"xs:string\">"
                              "<xs:annotation><xs:documentation>A note.</xs:documentation></xs:annotation></xs:element>"
                              "<xs:element name=\"address\"><xs:complexType><xs:sequence><xs:element name=\"street\"/>"
                              "</xs:sequence></xs:complexType></xs:element>"
                              "<xs:element name=\"last\"/>"
                              "</xs:sequence><xs:attribute name=\"code\" type=\"xs:token\" use=\"required\" "
                              "default=\"x\" form=\"unqualified\"/></xs:complexType>";

} // namespace

TEST(ComposerConvertToGlobal, ADeclarationMovesToTheEndAndTheLocalOneRefersToIt) {
    LoadedComposer composer(schemaDocument(orderType));
    // Order becomes the active root here, and note is a node with its children already loaded,
    // inside Order's sequence.
    auto note = shownNode(composer, "complexType:Order", {"sequence:sequence", "element:note"});
    ASSERT_TRUE(note);
    EditWatch watch(composer);
    composer.state.convertToGlobal(note);
    const std::string& text = composer.state.sourceText();
    // What XML Schema allows beside "ref" stays; what describes the declaration moves.
    EXPECT_TRUE(holds(text, "            <xs:element id=\"n1\" maxOccurs=\"3\" minOccurs=\"0\" ref=\"tns:note\"/>\n"
                            "            <xs:element name=\"address\">"));
    // The global is expected as the schema's last child, right before the closing tag, indented
    // four spaces. Its attributes are in alphabetical order, as the reference's are: block,
    // default, nillable and type, with the annotation, leave the local element.
    EXPECT_TRUE(holds(text, "    <xs:element block=\"#all\" default=\"none\" name=\"note\" nillable=\"true\" "
                            "type=\"xs:string\">\n        <xs:annotation>\n"
                            "            <xs:documentation>A note.</xs:documentation>\n        </xs:annotation>\n"
                            "    </xs:element>\n</xs:schema>"));
    // No form= may be left on either side of the converted element, so the first form= in the text
    // must be the one on the attribute code.
    EXPECT_EQ(text.find("form="), text.find("form=\"unqualified\""));
    // oneValidStep ends with a redo, so the converted text is current again when the new global is
    // looked up below.
    EXPECT_TRUE(watch.oneValidStep("Convert to Global"));
    EXPECT_TRUE(composer.global("element:note"));
}

TEST(ComposerConvertToGlobal, AnInlineTypeMovesWithItsElementAndAnAttributeKeepsItsUse) {
    LoadedComposer composer(schemaDocument(orderType));
    auto address = shownNode(composer, "complexType:Order", {"sequence:sequence", "element:address"});
    EditWatch first(composer);
    composer.state.convertElementToGlobal(address);
    EXPECT_TRUE(holds(composer.state.sourceText(), "<xs:element ref=\"tns:address\"/>"));
    // The inline complexType is expected under the global declaration, so the reference keeps only
    // ref.
    EXPECT_TRUE(holds(composer.state.sourceText(), "    <xs:element name=\"address\">\n        <xs:complexType>\n"));
    EXPECT_TRUE(first.oneValidStep("Convert to Global"));

    // shownNode walks down from the global root again, so code is found in the text as the first
    // conversion left it.
    auto code = shownNode(composer, "complexType:Order", {"attribute:code"});
    ASSERT_TRUE(code);
    EditWatch second(composer);
    composer.state.convertAttributeToGlobal(code);
    // use and default stay on the reference, where XML Schema allows them; type moves to the
    // global and form is dropped on both.
    EXPECT_TRUE(holds(composer.state.sourceText(), "<xs:attribute default=\"x\" ref=\"tns:code\" use=\"required\"/>"));
    EXPECT_TRUE(holds(composer.state.sourceText(), "    <xs:attribute name=\"code\" type=\"xs:token\"/>\n</xs:schema>"));
    EXPECT_TRUE(second.oneValidStep("Convert to Global"));
}

// A global element named first already follows Order, so converting the local first must be
// refused rather than write a second declaration; the reason names the clash.
TEST(ComposerConvertToGlobal, AGlobalOfThatNameIsNeverWrittenTwice) {
    LoadedComposer composer(schemaDocument(orderType + "<xs:element name=\"first\" type=\"xs:int\"/>"));
    auto first = shownNode(composer, "complexType:Order", {"sequence:sequence", "element:first"});
    EditWatch watch(composer);
    composer.state.convertToGlobal(first);
    EXPECT_TRUE(watch.refused());
    EXPECT_NE(watch.reason().find("exists already"), std::string::npos);
}

TEST(ComposerConvertToGlobal, ANamespaceNoReferenceCouldNameIsRefused) {
    // The target namespace has no prefix and the default namespace is another one: a
    // bare name would point elsewhere.
    LoadedComposer composer("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns=\"urn:other\" "
                            "targetNamespace=\"urn:t\">\n<xs:complexType name=\"T\"><xs:sequence>"
                            "<xs:element name=\"a\"/></xs:sequence></xs:complexType>\n</xs:schema>");
    // Here the target namespace is bound to no prefix and the default namespace is urn:other, so
    // no written ref could point at the new global.
    auto a = shownNode(composer, "complexType:T", {"sequence:sequence", "element:a"});
    EditWatch watch(composer);
    composer.state.convertToGlobal(a);
    EXPECT_TRUE(watch.refused());

    // Declared as the default namespace, the target namespace takes bare names.
    LoadedComposer bare("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns=\"urn:t\" "
                        "targetNamespace=\"urn:t\">\n<xs:complexType name=\"T\"><xs:sequence>"
                        "<xs:element name=\"a\"/></xs:sequence></xs:complexType>\n</xs:schema>");
    auto local = shownNode(bare, "complexType:T", {"sequence:sequence", "element:a"});
    EditWatch converted(bare);
    bare.state.convertToGlobal(local);
    // With the target namespace as default namespace, the ref is written without a prefix.
    EXPECT_TRUE(holds(bare.state.sourceText(), "<xs:element ref=\"a\"/>"));
    EXPECT_TRUE(converted.oneValidStep("Convert to Global"));
}

// A global element, a compositor and a read-only local element are each passed to convertToGlobal.
// Only the text and the undo count are checked, so whether a reason is signalled is not tested
// here.
TEST(ComposerConvertToGlobal, NodesThatAreNoNamedLocalDeclarationsAreLeftAlone) {
    LoadedComposer composer(schemaDocument(orderType + "<xs:element name=\"top\"/>"));
    EditWatch watch(composer);
    composer.state.convertToGlobal(composer.global("element:top"));
    composer.state.convertToGlobal(shownNode(composer, "complexType:Order", {"sequence:sequence"}));
    auto readOnly = shownNode(composer, "complexType:Order", {"sequence:sequence", "element:last"});
    readOnly->setReadOnly(true);
    composer.state.convertToGlobal(readOnly);
    EXPECT_FALSE(watch.changed());
    EXPECT_EQ(watch.newSteps(), 0);
}

// ---- Renaming ----

TEST(ComposerRename, TheActiveRootAndTheSelectionFollowTheNewName) {
    // The global element order refers to Order by name, which lets the test check that renaming
    // leaves such references as written.
    LoadedComposer composer(schemaDocument(orderType + "<xs:element name=\"order\" type=\"tns:Order\"/>"));
    ComposerState& state = composer.state;
    auto order = shownNode(composer, "complexType:Order");
    // Order is now both the active root (from shownNode) and the selection, so both must move to
    // the node under the new key.
    state.setSelectedNode(order);
    EditWatch watch(composer);
    state.renameNode(order, "PurchaseOrder");
    ASSERT_TRUE(state.activeRootNode());
    // A node's key is its kind and name joined by a colon, so the rename shows up as
    // complexType:PurchaseOrder.
    EXPECT_EQ(state.activeRootNode()->stateKey(), "complexType:PurchaseOrder");
    EXPECT_EQ(state.selectedNode(), state.activeRootNode());
    EXPECT_FALSE(state.activeRootNode()->children().empty()) << "its content is shown";
    // References to the old name stay as they are.
    EXPECT_TRUE(holds(state.sourceText(), "type=\"tns:Order\""));
    EXPECT_TRUE(watch.oneValidStep("Rename"));
}

TEST(ComposerRename, ALocalElementStaysSelectedUnlessAGlobalComesFirst) {
    LoadedComposer composer(schemaDocument(orderType + "<xs:element name=\"other\"/>"));
    ComposerState& state = composer.state;
    auto first = shownNode(composer, "complexType:Order", {"sequence:sequence", "element:first"});
    state.setSelectedNode(first);
    // A local element renamed to a free name stays selected; the new node still has a parent, so
    // it is the local one, not a global.
    state.renameNode(first, "opening");
    ASSERT_TRUE(state.selectedNode());
    EXPECT_EQ(state.selectedNode()->stateKey(), "element:opening");
    EXPECT_TRUE(state.selectedNode()->parent());

    auto last = shownNode(composer, "complexType:Order", {"sequence:sequence", "element:last"});
    state.setSelectedNode(last);
    // After this rename, the local last and the global element share the key element:other. The
    // selection is expected to be the global one.
    state.renameNode(last, "other");
    EXPECT_EQ(state.selectedNode(), composer.global("element:other"));
}

TEST(ComposerRename, WhatCannotBeANameOrIsTakenIsRefused) {
    LoadedComposer composer(schemaDocument(orderType + "<xs:simpleType name=\"Code\"><xs:restriction "
                                                       "base=\"xs:string\"/></xs:simpleType>"
                                                       "<xs:element name=\"g\"/><xs:element name=\"user\">"
                                                       "<xs:complexType><xs:sequence><xs:element ref=\"tns:g\"/>"
                                                       "</xs:sequence></xs:complexType></xs:element>"));
    ComposerState& state = composer.state;
    auto order = shownNode(composer, "complexType:Order");
    // Code is taken by a simple type, and type definitions share one name space in XML Schema. The
    // others are not plain names: one has a space, one is empty, one has a prefix, and one starts
    // with a digit.
    for (std::string_view name : {"Code", "two words", "", "p:x", "1st"}) {
        SCOPED_TRACE(name);
        // A fresh watch per name makes every name give its own reason, not inherit one from the
        // name before.
        EditWatch watch(composer);
        state.renameNode(order, name);
        EXPECT_TRUE(watch.refused());
    }
    // A reference's key uses its ref value, so the path ends in element:tns:g.
    auto reference = shownNode(composer, "element:user", {"sequence:sequence", "element:tns:g"});
    EditWatch watch(composer);
    state.renameNode(reference, "h");
    EXPECT_TRUE(watch.refused()) << "a reference has no name of its own";
}

TEST(ComposerRename, ACompositorChangesItsShownNameOnly) {
    LoadedComposer composer(schemaDocument(orderType));
    auto sequence = shownNode(composer, "complexType:Order", {"sequence:sequence"});
    EditWatch watch(composer);
    // Renaming a compositor only changes the name the canvas shows. The text and history stay as
    // they are, but a new layout is asked for.
    composer.state.renameNode(sequence, "steps");
    EXPECT_EQ(sequence->name(), "steps");
    EXPECT_FALSE(watch.changed());
    EXPECT_EQ(watch.newSteps(), 0);
    EXPECT_TRUE(composer.state.needsLayout());
}

TEST(ComposerRename, ANameWithSpacesAroundIsWrittenAsGiven) {
    LoadedComposer composer(schemaDocument(orderType));
    auto first = shownNode(composer, "complexType:Order", {"sequence:sequence", "element:first"});
    EditWatch watch(composer);
    // Unlike renameAttribute, which trims, renameNode writes the name as given. The meta-schema
    // still accepts it, because name values collapse whitespace before they are checked.
    composer.state.renameNode(first, " opening ");
    EXPECT_TRUE(holds(composer.state.sourceText(), "<xs:element name=\" opening \"/>"));
    EXPECT_TRUE(watch.oneValidStep("Rename"));
}
