/*
 * Tests ComposerState's property edits in table form: occurrences, values, flags, types, names,
 * documentation and simple type content. A case names a global root, a path of child keys, the
 * edit, the expected undo step name and a fragment of the result. Every case loads its own
 * composer from the shared schema text, so one case's edit never shows in the next. A case with no
 * step name expects no change and no undo step; a case with one must also pass oneValidStep.
 * Refusals are tested on their own. The simple type cases also check that removed content is gone
 * from that type's own declaration.
 */
#include "OperationsTestSupport.h"

using namespace XSDComposer;
using namespace vimbo_test;

namespace {

// One of each node kind the cases edit: element and attribute references (tns:top and tns:ga),
// both wildcards, a choice nested in a sequence, an all, and a named group's sequence. It also has
// an annotation that mixes appinfo with two documentation entries, one of them with xml:lang.
const std::string propertySchema = schemaDocument(R"(
<xs:element name="top" type="xs:string"/>
<xs:element name="doc"><xs:annotation><xs:appinfo>tool data</xs:appinfo><xs:documentation>Old.</xs:documentation>
  <xs:documentation xml:lang="fr">Vieux.</xs:documentation></xs:annotation></xs:element>
<xs:complexType name="T"><xs:sequence><xs:element name="a" type="xs:string"/><xs:element ref="tns:top"/>
  <xs:any/><xs:choice><xs:element name="c"/></xs:choice></xs:sequence>
  <xs:attribute name="at" type="xs:string"/><xs:attribute ref="tns:ga"/><xs:anyAttribute/></xs:complexType>
<xs:complexType name="U"><xs:all><xs:element name="x"/></xs:all></xs:complexType>
<xs:group name="G"><xs:sequence><xs:element name="g"/></xs:sequence></xs:group>
<xs:attribute name="ga" type="xs:string"/>)");

using Change = std::function<void(ComposerState&, const SchemaNodeRef&)>;

// One row of runCases: where to go, what to do, and what the text and undo stack must show
// afterwards.
struct ChangeCase {
    std::string_view title;
    std::string_view root;
    // Child keys followed from the root; reachNode follows at most the first three.
    std::vector<std::string_view> path;
    Change change;
    QString step;         // empty: the text stays as it is and no step is recorded
    std::string expected; // a fragment of the text after the change
};

// Passes the path on to shownNode with at most three keys, so a longer path is cut to its first
// three. An empty path gives the root itself, with its children loaded.
SchemaNodeRef reachNode(LoadedComposer& composer, std::string_view root, const std::vector<std::string_view>& path) {
    switch (path.size()) {
    case 0: return shownNode(composer, root);
    case 1: return shownNode(composer, root, {path[0]});
    case 2: return shownNode(composer, root, {path[0], path[1]});
    default: return shownNode(composer, root, {path[0], path[1], path[2]});
    }
}

// ASSERT_TRUE inside the loop returns from runCases, so a case whose node is missing also skips
// every case after it.
void runCases(const std::vector<ChangeCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        LoadedComposer composer(propertySchema);
        auto node = reachNode(composer, c.root, c.path);
        ASSERT_TRUE(node);
        EditWatch watch(composer);
        c.change(composer.state, node);
        // No step name: the edit set an implied value, gave nothing to change, or hit a node the
        // property does not belong to. Text and history must be untouched.
        if (c.step.isEmpty()) {
            EXPECT_FALSE(watch.changed());
            EXPECT_EQ(watch.newSteps(), 0);
            continue;
        }
        // The fragment is checked first, because oneValidStep undoes and redoes and reports in its
        // own terms.
        EXPECT_TRUE(holds(composer.state.sourceText(), c.expected));
        EXPECT_TRUE(watch.oneValidStep(c.step));
    }
}

// The local element a inside T's sequence, the target of most element cases.
const std::vector<std::string_view> toA{"sequence:sequence", "element:a"};

} // namespace

TEST(ComposerPropertyChanges, ValuesAreTrimmedAndImpliedValuesRemoveTheAttribute) {
    // Values are trimmed, so " 0 " writes 0. A value XML Schema already implies (minOccurs 1,
    // namespace ##any, nillable false) writes nothing. Attributes come out in alphabetical order,
    // as in minOccurs before name. A type of blanks drops the type attribute. A default on a type
    // or documentation on a sequence leaves the text alone.
    runCases({
        {"a minimum of 0", "complexType:T", toA,
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeMinOccurs(n, " 0 "); }, "Change Min Occurs",
         "<xs:element minOccurs=\"0\" name=\"a\" type=\"xs:string\"/>"},
        {"a minimum of 1 is what XML Schema implies", "complexType:T", toA,
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeMinOccurs(n, "\t1 "); }, {}, {}},
        {"the overlay's presets write both bounds", "complexType:T", toA,
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeOccurrence(n, "0", "unbounded"); },
         "Change Occurrence", "<xs:element maxOccurs=\"unbounded\" minOccurs=\"0\" name=\"a\""},
        {"the occurrence of a sequence is its own", "complexType:T", {"sequence:sequence", "choice:choice"},
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeMaxOccurs(n, "unbounded"); }, "Change Max Occurs",
         "<xs:choice maxOccurs=\"unbounded\">"},
        {"an element reference has an occurrence", "complexType:T", {"sequence:sequence", "element:tns:top"},
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeOccurrence(n, "0", "1"); }, "Change Occurrence",
         "<xs:element minOccurs=\"0\" ref=\"tns:top\"/>"},
        {"a wildcard's namespace", "complexType:T", {"sequence:sequence", "any:any"},
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeNamespace(n, "##other"); }, "Change Namespace",
         "<xs:any namespace=\"##other\"/>"},
        {"##any is implied", "complexType:T", {"sequence:sequence", "any:any"},
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeNamespace(n, "##any"); }, {}, {}},
        {"an attribute wildcard's processing", "complexType:T", {"anyAttribute:anyAttribute"},
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeProcessContents(n, "skip"); }, "Change Process Contents",
         "<xs:anyAttribute processContents=\"skip\"/>"},
        {"a use of required", "complexType:T", {"attribute:at"},
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeAttributeUse(n, "required"); }, "Change Attribute Use",
         "<xs:attribute name=\"at\" type=\"xs:string\" use=\"required\"/>"},
        {"a default value", "complexType:T", toA,
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeDefaultValue(n, " none "); }, "Change Default Value",
         "<xs:element default=\"none\" name=\"a\""},
        {"an attribute reference takes a fixed value", "complexType:T", {"attribute:tns:ga"},
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeFixedValue(n, "v"); }, "Change Fixed Value",
         "<xs:attribute fixed=\"v\" ref=\"tns:ga\"/>"},
        {"default on a type does nothing", "complexType:T", {},
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeDefaultValue(n, "x"); }, {}, {}},
        {"mixed content", "complexType:T", {}, [](ComposerState& s, const SchemaNodeRef& n) { s.changeMixed(n, true); },
         "Change Mixed", "<xs:complexType mixed=\"true\" name=\"T\">"},
        {"an abstract global type", "complexType:T", {},
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeAbstract(n, true); }, "Change Abstract",
         "<xs:complexType abstract=\"true\" name=\"T\">"},
        {"nillable", "complexType:T", toA, [](ComposerState& s, const SchemaNodeRef& n) { s.changeNillable(n, true); },
         "Change Nillable", "nillable=\"true\""},
        {"not nillable, as it was", "complexType:T", toA,
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeNillable(n, false); }, {}, {}},
        {"final on a global element", "element:top", {},
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeFinal(n, "#all"); }, "Change Final",
         "<xs:element final=\"#all\" name=\"top\""},
        {"block on a local element", "complexType:T", toA,
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeBlock(n, "substitution"); }, "Change Block",
         "block=\"substitution\""},
        {"a type of blanks removes the type", "complexType:T", toA,
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeElementType(n, "  "); }, "Change Type",
         "<xs:element name=\"a\"/>"},
        {"an attribute's type", "complexType:T", {"attribute:at"},
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeAttributeType(n, " xs:int "); }, "Change Type",
         "<xs:attribute name=\"at\" type=\"xs:int\"/>"},
        {"a renamed attribute", "complexType:T", {"attribute:at"},
         [](ComposerState& s, const SchemaNodeRef& n) { s.renameAttribute(n, " code "); }, "Rename",
         "<xs:attribute name=\"code\""},
        {"a rename to blanks does nothing", "complexType:T", {"attribute:at"},
         [](ComposerState& s, const SchemaNodeRef& n) { s.renameAttribute(n, "  "); }, {}, {}},
        {"a renamed type", "complexType:U", {},
         [](ComposerState& s, const SchemaNodeRef& n) { s.renameComplexType(n, "V"); }, "Rename",
         "<xs:complexType name=\"V\">"},
        {"documentation of a sequence does nothing", "complexType:T", {"sequence:sequence"},
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeDocumentation(n, "x"); }, {}, {}},
    });
}

TEST(ComposerPropertyChanges, WhatXMLSchemaForbidsThereIsRefused) {
    struct Refusal {
        std::string_view title;
        std::string_view root;
        std::vector<std::string_view> path;
        Change change;
    };
    // Each case asks for something XML Schema forbids in that place. Forbidden are default,
    // nillable, block or type on an element reference; type or name on an attribute reference;
    // final on a local element; and occurrence on a global element or a named group's sequence.
    // Also forbidden are maxOccurs above 1 in an all, fixed beside default, undeclared prefixes,
    // spaced type names, use on a global attribute, and a taken type name.
    const std::vector<Refusal> cases{
        {"a default on an element reference", "complexType:T", {"sequence:sequence", "element:tns:top"},
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeDefaultValue(n, "x"); }},
        {"nillable on an element reference", "complexType:T", {"sequence:sequence", "element:tns:top"},
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeNillable(n, true); }},
        {"block on an element reference", "complexType:T", {"sequence:sequence", "element:tns:top"},
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeBlock(n, "#all"); }},
        {"a type on an element reference", "complexType:T", {"sequence:sequence", "element:tns:top"},
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeElementType(n, "xs:int"); }},
        {"a type on an attribute reference", "complexType:T", {"attribute:tns:ga"},
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeAttributeType(n, "xs:int"); }},
        {"a name on an attribute reference", "complexType:T", {"attribute:tns:ga"},
         [](ComposerState& s, const SchemaNodeRef& n) { s.renameAttribute(n, "x"); }},
        {"final on a local element", "complexType:T", toA,
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeFinal(n, "#all"); }},
        {"an occurrence on a global element", "element:top", {},
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeMinOccurs(n, "0"); }},
        {"an occurrence on a named group's sequence", "group:G", {"sequence:sequence"},
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeOccurrence(n, "0", "unbounded"); }},
        {"an unbounded all", "complexType:U", {"all:all"},
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeMaxOccurs(n, "unbounded"); }},
        {"an unbounded element in an all", "complexType:U", {"all:all", "element:x"},
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeOccurrence(n, "1", "unbounded"); }},
        {"a fixed value beside a default", "complexType:T", toA,
         [](ComposerState& s, const SchemaNodeRef& n) {
             // The default is written on the first run, so the fixed value that follows is refused
             // because a default is already there.
             s.changeDefaultValue(n, "d");
             s.changeFixedValue(n, "f");
         }},
        {"a type whose prefix is not declared", "complexType:T", toA,
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeElementType(n, "q:T"); }},
        {"a type name with a space", "complexType:T", {"attribute:at"},
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeAttributeType(n, "xs:int x"); }},
        {"a use on a global attribute", "attribute:ga", {},
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeAttributeUse(n, "required"); }},
        {"a rename to the name of another type", "complexType:U", {},
         [](ComposerState& s, const SchemaNodeRef& n) { s.renameComplexType(n, "T"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        LoadedComposer composer(propertySchema);
        auto node = reachNode(composer, c.root, c.path);
        ASSERT_TRUE(node);
        // The first run leaves any earlier edit of a case in the text before the watch starts.
        c.change(composer.state, node);
        // The last edit is the refused one; an edit before it may have been written.
        EditWatch watch(composer);
        // The node is reached again on the text after the first run. Writing default d over the
        // same d must change nothing, leaving only the refused fixed value to give a reason.
        c.change(composer.state, reachNode(composer, c.root, c.path));
        EXPECT_FALSE(watch.changed());
        EXPECT_FALSE(watch.refusals.isEmpty());
        // Neither run may have left an invalid schema behind.
        EXPECT_TRUE(isValidSchema(composer.state.sourceText()));
    }
}

TEST(ComposerPropertyChanges, DocumentationKeepsTheOtherAnnotationContent) {
    LoadedComposer composer(propertySchema);
    auto doc = shownNode(composer, "element:doc");
    EditWatch watch(composer);
    // The blanks and newlines around the text are trimmed. The entry without xml:lang is the one
    // replaced; appinfo and the French entry stay.
    composer.state.changeDocumentation(doc, "\n  New text.  \n");
    const std::string& text = composer.state.sourceText();
    EXPECT_TRUE(holds(text, "<xs:appinfo>tool data</xs:appinfo>"));
    EXPECT_TRUE(holds(text, "<xs:documentation>New text.</xs:documentation>"));
    EXPECT_TRUE(holds(text, "<xs:documentation xml:lang=\"fr\">Vieux.</xs:documentation>"));
    EXPECT_TRUE(watch.oneValidStep("Change Documentation"));

    EditWatch cleared(composer);
    // Documentation of only blanks removes the replaced entry, but the annotation stays for its
    // appinfo.
    composer.state.changeDocumentation(shownNode(composer, "element:doc"), " \n ");
    EXPECT_EQ(composer.state.sourceText().find("New text."), std::string::npos);
    EXPECT_TRUE(holds(composer.state.sourceText(), "<xs:appinfo>tool data</xs:appinfo>"));
    EXPECT_TRUE(cleared.oneValidStep("Change Documentation"));

    auto top = shownNode(composer, "element:top");
    EditWatch added(composer);
    // top has no annotation, so one is added as its first child, indented one level deeper, and
    // the self-closing tag is opened.
    composer.state.changeDocumentation(top, "Top.");
    EXPECT_TRUE(holds(composer.state.sourceText(),
                      "    <xs:element name=\"top\" type=\"xs:string\">\n        <xs:annotation>\n"
                      "            <xs:documentation>Top.</xs:documentation>\n"));
    EXPECT_TRUE(added.oneValidStep("Change Documentation"));
}

TEST(ComposerPropertyChanges, AGroupReferenceHasNoOccurrenceTargetButALayoutIsAsked) {
    LoadedComposer composer(schemaDocument("<xs:group name=\"G\"><xs:sequence/></xs:group><xs:complexType name=\"T\">"
                                           "<xs:sequence><xs:group ref=\"tns:G\"/></xs:sequence></xs:complexType>"));
    auto reference = shownNode(composer, "complexType:T", {"sequence:sequence", "group:tns:G"});
    ASSERT_TRUE(reference);
    // needsLayout is cleared first, so only the edit below can set it again.
    composer.state.setNeedsLayout(false);
    EditWatch watch(composer);
    // A group reference takes no occurrence here, so nothing is written, yet the canvas is still
    // asked for a layout.
    composer.state.changeOccurrence(reference, "0", "1");
    EXPECT_FALSE(watch.changed());
    EXPECT_EQ(watch.newSteps(), 0);
    EXPECT_TRUE(composer.state.needsLayout());
}

TEST(ComposerPropertyChanges, ReadOnlyNodesChangeNothing) {
    LoadedComposer composer(propertySchema);
    auto a = shownNode(composer, "complexType:T", toA);
    a->setReadOnly(true);
    // Cleared so the check below shows that the read-only node also asked for no layout.
    composer.state.setNeedsLayout(false);
    EditWatch watch(composer);
    composer.state.changeMinOccurs(a, "0");
    composer.state.changeElementType(a, "xs:int");
    composer.state.changeDocumentation(a, "x");
    EXPECT_FALSE(watch.changed());
    EXPECT_FALSE(composer.state.needsLayout());
}

// ---- Simple types ----

namespace {

// Code has an annotation, two patterns and three enumerations, so edits can be checked to keep or
// drop their siblings. Codes is a list and Either a union, one for each variant.
const std::string simpleTypes = schemaDocument(R"(
<xs:simpleType name="Code"><xs:annotation><xs:documentation>Codes.</xs:documentation></xs:annotation>
  <xs:restriction base="xs:string"><xs:pattern value="[A-Z]+"/><xs:pattern value="[0-9]+"/>
  <xs:enumeration value="A"/><xs:enumeration value="B"/><xs:enumeration value="1"/></xs:restriction></xs:simpleType>
<xs:simpleType name="Codes"><xs:list itemType="xs:int"/></xs:simpleType>
<xs:simpleType name="Either"><xs:union memberTypes="xs:int xs:date"/></xs:simpleType>)");

} // namespace

TEST(ComposerSimpleTypeEdits, VariantsFacetsAndMembers) {
    struct Case {
        std::string_view title;
        std::string_view root;
        Change change;
        QString step;
        std::vector<std::string> expected;
        std::vector<std::string> gone;
    };
    // The cases cover these rules. A variant change replaces the restriction and all its facets
    // with a union whose memberTypes is the default xs:string, placed after the annotation.
    // Picking the variant already there does nothing. A pattern edit touches one pattern only. A
    // new length facet goes after the enumerations. Enumerations are written in the order given,
    // repeats kept. A list or union takes blank-trimmed types.
    const std::vector<Case> cases{
        {"a restriction becomes a union after its annotation", "simpleType:Code",
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeSimpleTypeVariant(n, SimpleTypeVariant::union_); },
         "Change Variant", {"</xs:annotation>\n        <xs:union memberTypes=\"xs:string\"/>\n    </xs:simpleType>"},
         {"pattern", "enumeration"}},
        {"choosing the variant it has keeps everything", "simpleType:Code",
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeSimpleTypeVariant(n, SimpleTypeVariant::restriction); },
         {}, {}, {}},
        {"changing one pattern keeps the others", "simpleType:Code",
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeFacet(n, "pattern", " [a-z]+ "); }, "Change pattern",
         {"<xs:pattern value=\"[a-z]+\"/>\n            <xs:pattern value=\"[0-9]+\"/>"}, {"[A-Z]+"}},
        {"removing one pattern keeps the others", "simpleType:Code",
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeFacet(n, "pattern", std::nullopt); }, "Change pattern",
         {"<xs:pattern value=\"[0-9]+\"/>"}, {"[A-Z]+"}},
        {"a length facet is written last, trimmed", "simpleType:Code",
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeFacet(n, "minLength", " 1 "); }, "Change minLength",
         {"<xs:enumeration value=\"1\"/>\n            <xs:minLength value=\"1\"/>\n"}, {}},
        {"a facet outside the table", "simpleType:Code",
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeFacet(n, "length", "1"); }, {}, {}, {}},
        {"a facet of a list", "simpleType:Codes",
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeFacet(n, "maxLength", "3"); }, {}, {}, {}},
        {"enumerations in the given order, repeats kept", "simpleType:Code",
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeEnumerations(n, {"Z", "Z"}); }, "Change Enumerations",
         {"<xs:enumeration value=\"Z\"/>\n            <xs:enumeration value=\"Z\"/>\n        </xs:restriction>"},
         {"value=\"A\""}},
        {"a new item type, trimmed", "simpleType:Codes",
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeItemType(n, " xs:token "); }, "Change Item Type",
         {"<xs:list itemType=\"xs:token\"/>"}, {"xs:int"}},
        {"an item type of blanks", "simpleType:Codes",
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeItemType(n, "  "); }, {}, {}, {}},
        {"member types joined by spaces", "simpleType:Either",
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeMemberTypes(n, {"xs:int", "xs:boolean"}); },
         "Change Member Types", {"<xs:union memberTypes=\"xs:int xs:boolean\"/>"}, {}},
        {"a new base keeps the facets", "simpleType:Code",
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeRestrictionBase(n, "xs:token"); }, "Change Base Type",
         {"<xs:restriction base=\"xs:token\">", "[A-Z]+"}, {}},
        {"a list becomes a restriction of the default type", "simpleType:Codes",
         [](ComposerState& s, const SchemaNodeRef& n) { s.changeSimpleTypeVariant(n, SimpleTypeVariant::restriction); },
         "Change Variant", {"<xs:simpleType name=\"Codes\">\n        <xs:restriction base=\"xs:string\"/>"}, {"xs:list"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        LoadedComposer composer(simpleTypes);
        auto node = shownNode(composer, c.root);
        ASSERT_TRUE(node);
        EditWatch watch(composer);
        c.change(composer.state, node);
        if (c.step.isEmpty()) {
            EXPECT_FALSE(watch.changed());
            EXPECT_EQ(watch.newSteps(), 0);
            continue;
        }
        for (const auto& fragment : c.expected) EXPECT_TRUE(holds(composer.state.sourceText(), fragment));
        for (const auto& fragment : c.gone) {
            // substr(11) drops the eleven characters of simpleType:, so simpleType:Code gives
            // name="Code". The closing quote keeps it from matching name="Codes". Gone fragments
            // are searched only between that name and the next closing simpleType tag, so the same
            // text in another type does not count.
            const auto start = composer.state.sourceText().find("name=\"" + std::string(c.root.substr(11)) + "\"");
            const auto end = composer.state.sourceText().find("</xs:simpleType>", start);
            EXPECT_EQ(composer.state.sourceText().substr(start, end - start).find(fragment), std::string::npos)
                << fragment;
        }
        EXPECT_TRUE(watch.oneValidStep(c.step));
    }
}

TEST(ComposerSimpleTypeEdits, ASchemaWithAnotherPrefixForXMLSchemaGetsItsDefaultType) {
    // XML Schema is bound to xsd here and there is no target namespace. The default member type
    // must then be written as xsd:string, with that prefix.
    LoadedComposer composer("<xsd:schema xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
                            "<xsd:simpleType name=\"S\"><xsd:list itemType=\"xsd:int\"/></xsd:simpleType>\n"
                            "</xsd:schema>");
    EditWatch watch(composer);
    composer.state.changeSimpleTypeVariant(shownNode(composer, "simpleType:S"), SimpleTypeVariant::union_);
    EXPECT_TRUE(holds(composer.state.sourceText(), "<xsd:union memberTypes=\"xsd:string\"/>"));
    EXPECT_TRUE(watch.oneValidStep("Change Variant"));
}
