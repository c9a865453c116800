/*
 * Checks how ComposerState adds global definitions to a loaded schema and changes a complex type's
 * base, derivation and content model. Each test builds a LoadedComposer from schema text, calls
 * one ComposerState operation, and then checks the rewritten source text, the undo stack's count
 * and last step name, and which node became the active root or the selection. definitionText finds
 * a global definition by its "kind:name" key, serializes a whitespace-stripped copy of its DOM
 * element on one line, and returns marker strings when the key or element is missing, so
 * comparisons ignore indentation.
 */
#include "StateTestSupport.h"

#include "XMLApiKit/XMLDocumentSerializer.h"

using namespace XSDComposer;
using namespace XMLApiKit;
using namespace vimbo_test;

namespace {

// Declares the "xsd" prefix rather than "xs", so the tests can see that new names take the prefix
// the schema itself uses.
const std::string xsdSchemaStart = "<xsd:schema xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n";

// The text of a global definition of the current text, as written.
std::string definitionText(const ComposerState& state, std::string_view key) {
    // Keys are the kind and name joined by a colon, e.g. "element:item" or "complexType:Derived".
    auto node = ComposerState::findNode(key, state.globalDefinitions());
    if (!node) return "<missing " + std::string(key) + ">";
    // domElement is called through a non-const reference, so the const state is cast for this
    // lookup.
    auto& self = const_cast<ComposerState&>(state);
    auto element = self.domElement(*node);
    if (!element) return "<no element>";
    // On one line: the layout of the text is not what these tests look at.
    auto copy = element->deepCopy();
    ComposerState::stripWhitespaceTextNodes(*copy);
    return XMLDocumentSerializer::writeElement(*copy, {"", "", false, false}, 0);
}

} // namespace

TEST(ComposerGlobalDefinitions, AddingAnElementAppendsItSelectsItAndIsOneStep) {
    LoadedComposer composer(xsdSchemaStart + "    <xsd:import namespace=\"urn:x\"/>\n    <xsd:element name=\"order\"/>\n"
                                             "</xsd:schema>");
    ComposerState& state = composer.state;
    // Both flags are cleared and the zoom changed first, so the test can tell what the add resets
    // and what it leaves alone.
    state.setNeedsLayout(false);
    state.setNeedsResetPan(false);
    state.setScaleValue(2.0);
    state.addGlobalDefinition({SchemaNodeKind::element, "item"});
    // The element is appended after the existing children with the siblings' four-space
    // indentation, and it gets a default type xsd:string that uses the schema's own prefix.
    EXPECT_EQ(state.sourceText(), "<xsd:schema xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
                                  "    <xsd:import namespace=\"urn:x\"/>\n"
                                  "    <xsd:element name=\"order\"/>\n"
                                  "    <xsd:element name=\"item\" type=\"xsd:string\"/>\n"
                                  "</xsd:schema>");
    // The whole add is a single undo step named "Add Element".
    ASSERT_EQ(composer.undoStack.count(), 1);
    EXPECT_EQ(composer.undoStack.undoText(), QStringLiteral("Add Element"));
    auto item = composer.global("element:item");
    ASSERT_TRUE(item);
    // The new definition becomes both the active root and the selected node, and its own selection
    // flag is set.
    EXPECT_EQ(state.activeRootNode(), item);
    EXPECT_EQ(state.selectedNode(), item);
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(state.needsLayout());
    EXPECT_TRUE(state.needsResetPan());
    EXPECT_EQ(state.scale(), 2.0) << "the zoom stays";
}

// With the XML Schema namespace as the default namespace an "xs:" prefix would be
// undeclared, and the schema would no longer read.
TEST(ComposerGlobalDefinitions, ASchemaWithoutAnXSDPrefixGetsNamesWithoutOne) {
    // The XML Schema namespace is the default namespace here, so the schema has no prefix at all.
    LoadedComposer composer("<schema xmlns=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:t\">\n"
                            "    <element name=\"order\"/>\n</schema>");
    ComposerState& state = composer.state;
    state.addGlobalDefinition({SchemaNodeKind::element, "item"});
    state.addGlobalDefinition({.kind = SchemaNodeKind::complexType,
                               .name = "Derived",
                               .complexTypeCategory = ComplexTypeCategory::complexContentExtension});
    state.addGlobalDefinition({SchemaNodeKind::group, "G"});
    // Default type names are written unprefixed: "string" here, and "anyType" for the derived type
    // below.
    EXPECT_EQ(definitionText(state, "element:item"), "<element name=\"item\" type=\"string\"/>");
    EXPECT_EQ(definitionText(state, "complexType:Derived"),
              "<complexType name=\"Derived\"><complexContent><extension base=\"anyType\"/></complexContent></complexType>");
    EXPECT_EQ(definitionText(state, "group:G"), "<group name=\"G\"><sequence/></group>");
    // No reason to block edits appears, because the rewritten text still parses.
    EXPECT_EQ(state.editBlockedReason(), std::nullopt) << "the text still reads as a schema";
    // Three adds give three separate undo steps.
    EXPECT_EQ(composer.undoStack.count(), 3);
}

TEST(ComposerGlobalDefinitions, EachKindIsBuiltFromTheSheetsChoices) {
    struct Case {
        NewDefinitionConfig config;
        std::string key;
        std::string written;
        QString action;
    };
    // Each case gives the sheet's config, the key of the definition it creates, its expected
    // one-line text and the undo step's name. The cases show the defaults: a group gets a sequence
    // unless choice or all is chosen, a simple type restricts xs:string, a list's itemType comes
    // from simpleTypeBase, union member types are copied exactly (even with a double space), an
    // empty union falls back to xs:string, empty content gives a bare complexType, and a
    // simple-content extension without a base uses xs:string.
    const std::vector<Case> cases = {
        {{SchemaNodeKind::attribute, "lang"}, "attribute:lang", "<xs:attribute name=\"lang\" type=\"xs:string\"/>",
         "Add Attribute"},
        {{SchemaNodeKind::attributeGroup, "Common"}, "attributeGroup:Common", "<xs:attributeGroup name=\"Common\"/>",
         "Add Attribute Group"},
        {{.kind = SchemaNodeKind::group, .name = "G", .compositor = CompositorChoice::choice}, "group:G",
         "<xs:group name=\"G\"><xs:choice/></xs:group>", "Add Group"},
        {{.kind = SchemaNodeKind::group, .name = "A", .compositor = CompositorChoice::all}, "group:A",
         "<xs:group name=\"A\"><xs:all/></xs:group>", "Add Group"},
        {{SchemaNodeKind::simpleType, "Code"}, "simpleType:Code",
         "<xs:simpleType name=\"Code\"><xs:restriction base=\"xs:string\"/></xs:simpleType>", "Add Simple Type"},
        {{.kind = SchemaNodeKind::simpleType,
          .name = "Days",
          .simpleTypeBase = SimpleTypeBase::dateTime,
          .simpleTypeVariant = SimpleTypeVariant::list},
         "simpleType:Days", "<xs:simpleType name=\"Days\"><xs:list itemType=\"xs:dateTime\"/></xs:simpleType>",
         "Add Simple Type"},
        {{.kind = SchemaNodeKind::simpleType,
          .name = "Either",
          .simpleTypeVariant = SimpleTypeVariant::union_,
          .unionMemberTypes = "xs:int  tns:Code"},
         "simpleType:Either", "<xs:simpleType name=\"Either\"><xs:union memberTypes=\"xs:int  tns:Code\"/></xs:simpleType>",
         "Add Simple Type"},
        {{.kind = SchemaNodeKind::simpleType, .name = "Any", .simpleTypeVariant = SimpleTypeVariant::union_},
         "simpleType:Any", "<xs:simpleType name=\"Any\"><xs:union memberTypes=\"xs:string\"/></xs:simpleType>",
         "Add Simple Type"},
        {{.kind = SchemaNodeKind::complexType, .name = "Empty", .complexTypeContent = ComplexTypeContent::empty},
         "complexType:Empty", "<xs:complexType name=\"Empty\"/>", "Add Complex Type"},
        {{.kind = SchemaNodeKind::complexType, .name = "Pick", .complexTypeContent = ComplexTypeContent::choice},
         "complexType:Pick", "<xs:complexType name=\"Pick\"><xs:choice/></xs:complexType>", "Add Complex Type"},
        {{.kind = SchemaNodeKind::complexType,
          .name = "Ext",
          .complexTypeContent = ComplexTypeContent::sequence,
          .complexTypeCategory = ComplexTypeCategory::complexContentExtension,
          .baseTypeName = "tns:Base"},
         "complexType:Ext",
         "<xs:complexType name=\"Ext\"><xs:complexContent><xs:extension base=\"tns:Base\"><xs:sequence/>"
         "</xs:extension></xs:complexContent></xs:complexType>",
         "Add Complex Type"},
        {{.kind = SchemaNodeKind::complexType, .name = "Text", .complexTypeCategory = ComplexTypeCategory::simpleContentExtension},
         "complexType:Text",
         "<xs:complexType name=\"Text\"><xs:simpleContent><xs:extension base=\"xs:string\"/></xs:simpleContent>"
         "</xs:complexType>",
         "Add Complex Type"},
        {{.kind = SchemaNodeKind::complexType,
          .name = "Short",
          .complexTypeCategory = ComplexTypeCategory::simpleContentRestriction,
          .baseTypeName = "tns:Text"},
         "complexType:Short",
         "<xs:complexType name=\"Short\"><xs:simpleContent><xs:restriction base=\"tns:Text\"/></xs:simpleContent>"
         "</xs:complexType>",
         "Add Complex Type"},
    };
    // A fresh composer per case keeps the cases independent, so the undo text read afterwards
    // belongs to that case alone.
    for (const auto& testCase : cases) {
        LoadedComposer composer(schemaDocument("<xs:element name=\"order\"/>"));
        composer.state.addGlobalDefinition(testCase.config);
        EXPECT_EQ(definitionText(composer.state, testCase.key), testCase.written) << testCase.key;
        EXPECT_EQ(composer.undoStack.undoText(), testCase.action) << testCase.key;
        ASSERT_TRUE(composer.state.activeRootNode()) << testCase.key;
        // The active root's stateKey matches the case's key, which confirms the new definition is
        // the one shown.
        EXPECT_EQ(composer.state.activeRootNode()->stateKey(), testCase.key);
    }
}

TEST(ComposerGlobalDefinitions, KindsThatAreNoDefinitionChangeNothing) {
    LoadedComposer composer(schemaDocument("<xs:element name=\"order\"/>"));
    const std::string before = composer.state.sourceText();
    // Neither sequence nor anyAttribute is a kind that can be added as a global definition, so
    // both calls are expected to do nothing.
    composer.state.addGlobalDefinition({SchemaNodeKind::sequence, "s"});
    composer.state.addGlobalDefinition({SchemaNodeKind::anyAttribute, "w"});
    EXPECT_EQ(composer.state.sourceText(), before);
    EXPECT_EQ(composer.undoStack.count(), 0);
    // The active root stays on the existing "order" element.
    EXPECT_EQ(composer.state.activeRootNode(), composer.global("element:order"));
    // No text reached the host: nothing was committed, not merely left unchanged.
    EXPECT_TRUE(composer.hostTexts.empty()) << "not even committed";
}

TEST(ComposerGlobalDefinitions, OfTwoDefinitionsWithOneNameTheNewOneIsShown) {
    // The schema already holds an element named "item", so the add below creates a second one with
    // the same key.
    LoadedComposer composer(schemaDocument("<xs:element name=\"item\"/>\n<xs:element name=\"other\"/>"));
    composer.state.addGlobalDefinition({SchemaNodeKind::element, "item"});
    const auto& definitions = composer.state.globalDefinitions();
    // Both elements named "item" are kept; the duplicate name is not rejected.
    ASSERT_EQ(definitions.size(), 3u);
    // The new definition is appended last, at index 2, and it becomes the active root rather than
    // the earlier one with the same key.
    EXPECT_EQ(composer.state.activeRootNode(), definitions[2]);
}

// A restriction starts from everything its base allows: the bases' compositors merged
// (the farthest base's particles first), then the base's attributes.
TEST(ComposerGlobalDefinitions, ARestrictionIsPrefilledWithItsBasesContent) {
    // A has the particles a and b, an attribute and an annotation; B extends A by adding x. Loop1
    // and Loop2 name each other as their base.
    LoadedComposer composer(schemaDocument(
        "<xs:complexType name=\"A\"><xs:sequence><xs:element name=\"a\"/><xs:element name=\"b\"/></xs:sequence>"
        "<xs:attribute name=\"id\"/><xs:annotation><xs:documentation>dropped</xs:documentation></xs:annotation>"
        "</xs:complexType>\n"
        "<xs:complexType name=\"B\"><xs:complexContent><xs:extension base=\"tns:A\"><xs:sequence>"
        "<xs:element name=\"x\"/></xs:sequence></xs:extension></xs:complexContent></xs:complexType>\n"
        "<xs:complexType name=\"Loop1\"><xs:complexContent><xs:extension base=\"tns:Loop2\"><xs:sequence>"
        "<xs:element name=\"one\"/></xs:sequence></xs:extension></xs:complexContent></xs:complexType>\n"
        "<xs:complexType name=\"Loop2\"><xs:complexContent><xs:restriction base=\"tns:Loop1\"><xs:sequence>"
        "<xs:element name=\"two\"/></xs:sequence></xs:restriction></xs:complexContent></xs:complexType>"));
    ComposerState& state = composer.state;
    // Adds a complex-content restriction with the given name and base.
    auto restrict = [&state](std::string name, std::string base) {
        state.addGlobalDefinition({.kind = SchemaNodeKind::complexType,
                                   .name = std::move(name),
                                   .complexTypeCategory = ComplexTypeCategory::complexContentRestriction,
                                   .baseTypeName = std::move(base)});
    };
    // C restricts B. The walk goes B then A, and the farthest base's particles come first: a, b,
    // then x. The attribute id comes from A, and A's annotation is not copied.
    restrict("C", "tns:B");
    EXPECT_EQ(definitionText(state, "complexType:C"),
              "<xs:complexType name=\"C\"><xs:complexContent><xs:restriction base=\"tns:B\"><xs:sequence>"
              "<xs:element name=\"a\"/><xs:element name=\"b\"/><xs:element name=\"x\"/></xs:sequence>"
              "<xs:attribute name=\"id\"/></xs:restriction></xs:complexContent></xs:complexType>");
    // The bases themselves are untouched.
    EXPECT_EQ(definitionText(state, "complexType:B"),
              "<xs:complexType name=\"B\"><xs:complexContent><xs:extension base=\"tns:A\"><xs:sequence>"
              "<xs:element name=\"x\"/></xs:sequence></xs:extension></xs:complexContent></xs:complexType>");

    // A loop of bases ends at the repeated name.
    restrict("L", "tns:Loop1");
    // The walk goes Loop1, Loop2, then Loop1 again, where it stops. The farther Loop2's "two"
    // comes before Loop1's "one".
    EXPECT_EQ(definitionText(state, "complexType:L"),
              "<xs:complexType name=\"L\"><xs:complexContent><xs:restriction base=\"tns:Loop1\"><xs:sequence>"
              "<xs:element name=\"two\"/><xs:element name=\"one\"/></xs:sequence></xs:restriction></xs:complexContent>"
              "</xs:complexType>");
    // Built-in, imported or unknown bases give an empty restriction.
    for (const char* base : {"xs:anyType", "other:Imported", "tns:Nowhere"}) {
        // The new types are named from the base's first character: "xs:anyType" gives Rx,
        // "other:Imported" gives Ro and "tns:Nowhere" gives Rt. Each is written as a self-closing
        // restriction.
        restrict(std::string("R") + base[0], base);
        EXPECT_EQ(definitionText(state, "complexType:R" + std::string(1, base[0])),
                  "<xs:complexType name=\"R" + std::string(1, base[0]) +
                      "\"><xs:complexContent><xs:restriction base=\"" + base +
                      "\"/></xs:complexContent></xs:complexType>");
    }
}

// A schema may chain thousands of derivations; the walk must neither recurse on
// them nor copy the growing content once per level.
TEST(ComposerGlobalDefinitions, ALongChainOfBasesIsWalkedWithoutRecursion) {
    // T0 holds the only particle, e0; T1 to T19999 each extend the level below with no content of
    // their own.
    std::string declarations = "<xs:complexType name=\"T0\"><xs:sequence><xs:element name=\"e0\"/></xs:sequence>"
                               "</xs:complexType>\n";
    constexpr int length = 20000;
    for (int level = 1; level < length; ++level)
        declarations += "<xs:complexType name=\"T" + std::to_string(level) +
                        "\"><xs:complexContent><xs:extension base=\"tns:T" + std::to_string(level - 1) +
                        "\"/></xs:complexContent></xs:complexType>\n";
    LoadedComposer composer(schemaDocument(declarations));
    composer.state.addGlobalDefinition({.kind = SchemaNodeKind::complexType,
                                        .name = "Last",
                                        .complexTypeCategory = ComplexTypeCategory::complexContentRestriction,
                                        .baseTypeName = "tns:T" + std::to_string(length - 1)});
    // The restriction of T19999 gets e0, the particle from T0 at the bottom of the chain. It is
    // found in the full, indented text, so the spacing here is the composer's own layout.
    EXPECT_NE(composer.state.sourceText().find("<xs:restriction base=\"tns:T19999\">\n                <xs:sequence>\n"
                                               "                    <xs:element name=\"e0\"/>"),
              std::string::npos);
}

TEST(ComposerDerivation, ChangingTheBaseTrimsBlanksAndNeedsADerivation) {
    LoadedComposer composer(schemaDocument(
        "<xs:complexType name=\"D\"><xs:complexContent><xs:extension base=\"tns:A\"/></xs:complexContent>"
        "</xs:complexType>\n<xs:complexType name=\"Plain\"><xs:sequence/></xs:complexType>"));
    ComposerState& state = composer.state;
    // This commits the DOM once inside an undo step, so the text takes the composer's own layout.
    // The stack is then cleared, so "tidy" is the baseline and the undo count starts at 0.
    state.performUndoable("Tidy", [&] { state.commitDOMChanges(); });
    composer.undoStack.clear();
    const std::string tidy = state.sourceText();
    // A base made only of blanks is ignored.
    state.changeComplexTypeBase(composer.global("complexType:D"), " \t ");
    // Plain has no derivation whose base could change, so this call is ignored too.
    state.changeComplexTypeBase(composer.global("complexType:Plain"), "tns:B");
    auto readOnly = composer.global("complexType:D");
    // A read-only node is also left unchanged; its flag is restored afterwards so the next call
    // can edit it.
    readOnly->setReadOnly(true);
    state.changeComplexTypeBase(readOnly, "tns:B");
    readOnly->setReadOnly(false);
    // None of the three calls changed the text or recorded a step.
    EXPECT_EQ(state.sourceText(), tidy);
    EXPECT_EQ(composer.undoStack.count(), 0);

    state.setNeedsLayout(false);
    // Blanks around the new base are trimmed, so "  tns:B\t" is written as "tns:B". The call then
    // marks the layout as needed again.
    state.changeComplexTypeBase(composer.global("complexType:D"), "  tns:B\t");
    EXPECT_NE(state.sourceText().find("<xs:extension base=\"tns:B\"/>"), std::string::npos);
    EXPECT_EQ(composer.undoStack.undoText(), QStringLiteral("Change Base Type"));
    EXPECT_TRUE(state.needsLayout());
    // The derivation info reads back complex content, an extension, and the trimmed base.
    auto info = state.complexTypeDerivationInfo(*composer.global("complexType:D"));
    ASSERT_TRUE(info);
    EXPECT_EQ(*info, (ComposerState::ComplexTypeDerivationInfo{ComposerState::ComplexTypeDerivationInfo::ContentKind::complexContent,
                                                               ComposerState::ComplexTypeDerivationKind::extension_,
                                                               "tns:B"}));
}

TEST(ComposerDerivation, SwitchingTheDerivationKeepsTheContent) {
    LoadedComposer composer(schemaDocument(
        "<xs:complexType name=\"D\"><xs:complexContent><xs:extension base=\"tns:A\"><xs:sequence>"
        "<xs:element name=\"x\"/></xs:sequence></xs:extension></xs:complexContent></xs:complexType>"));
    ComposerState& state = composer.state;
    // D is already an extension, so switching to extension records no step.
    state.changeComplexTypeDerivation(ComposerState::ComplexTypeDerivationKind::extension_, composer.global("complexType:D"));
    EXPECT_EQ(composer.undoStack.count(), 0) << "already an extension";
    // Only the element's name changes: the base and the sequence with x are carried over into the
    // restriction.
    state.changeComplexTypeDerivation(ComposerState::ComplexTypeDerivationKind::restriction, composer.global("complexType:D"));
    EXPECT_EQ(definitionText(state, "complexType:D"),
              "<xs:complexType name=\"D\"><xs:complexContent><xs:restriction base=\"tns:A\"><xs:sequence>"
              "<xs:element name=\"x\"/></xs:sequence></xs:restriction></xs:complexContent></xs:complexType>");
    EXPECT_EQ(composer.undoStack.undoText(), QStringLiteral("Change Derivation"));
    EXPECT_EQ(state.complexTypeCategory(*composer.global("complexType:D")), ComplexTypeCategory::complexContentRestriction);
}

TEST(ComposerDerivation, ChangingTheContentModelReplacesEverythingInTheType) {
    LoadedComposer composer(schemaDocument(
        "<xs:complexType name=\"T\"><xs:annotation><xs:documentation>Doc</xs:documentation></xs:annotation>"
        "<xs:sequence><xs:element name=\"a\"/></xs:sequence><xs:attribute name=\"id\"/></xs:complexType>\n"
        "<xs:complexType name=\"Base\"><xs:sequence><xs:element name=\"b\"/></xs:sequence></xs:complexType>\n"
        "<xs:element name=\"e\"/>"));
    ComposerState& state = composer.state;
    struct Case {
        ComplexTypeCategory category;
        std::string base;
        std::string written;
        ComplexTypeCategory readBack;
    };
    // The cases run in order on the same T, so each starts from the previous case's result. The
    // first case drops T's annotation, sequence and attribute altogether. The restriction is
    // prefilled from Base's sequence. Here the extension's base keeps its leading blank, unlike
    // changeComplexTypeBase, which trims it. The basic case ignores the base and leaves T empty.
    const std::vector<Case> cases = {
        {ComplexTypeCategory::simpleContentExtension, "xs:string",
         "<xs:complexType name=\"T\"><xs:simpleContent><xs:extension base=\"xs:string\"/></xs:simpleContent>"
         "</xs:complexType>",
         ComplexTypeCategory::simpleContentExtension},
        {ComplexTypeCategory::complexContentRestriction, "tns:Base",
         "<xs:complexType name=\"T\"><xs:complexContent><xs:restriction base=\"tns:Base\"><xs:sequence>"
         "<xs:element name=\"b\"/></xs:sequence></xs:restriction></xs:complexContent></xs:complexType>",
         ComplexTypeCategory::complexContentRestriction},
        {ComplexTypeCategory::complexContentExtension, " tns:Base",
         "<xs:complexType name=\"T\"><xs:complexContent><xs:extension base=\" tns:Base\"/></xs:complexContent>"
         "</xs:complexType>",
         ComplexTypeCategory::complexContentExtension},
        {ComplexTypeCategory::basic, "ignored", "<xs:complexType name=\"T\"/>", ComplexTypeCategory::basic},
    };
    for (const auto& testCase : cases) {
        state.changeContentModel(composer.global("complexType:T"), testCase.category, testCase.base);
        EXPECT_EQ(definitionText(state, "complexType:T"), testCase.written);
        EXPECT_EQ(state.complexTypeCategory(*composer.global("complexType:T")), testCase.readBack);
        EXPECT_EQ(composer.undoStack.undoText(), QStringLiteral("Change Content Model"));
    }
    // An element that is not a complex type reads as basic and has no derivation info.
    EXPECT_EQ(state.complexTypeCategory(*composer.global("element:e")), ComplexTypeCategory::basic);
    EXPECT_EQ(state.complexTypeDerivationInfo(*composer.global("element:e")), std::nullopt);
}
