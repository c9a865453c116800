/*
 * Checks ComposerState::addChild end to end. For a node and a ChildKind it either writes the new
 * child into the schema text where XML Schema places it, as a single undo step, or refuses,
 * leaving the text and the diagram unchanged. Each case builds a LoadedComposer from a schema,
 * walks to the node with reach or shownNode, and watches the edit with EditWatch. Further tests
 * fix the selection and inline rename of new nodes, the placeholder used for references,
 * unprefixed schemas, read-only nodes, and that every kind NodeActionRules offers is written
 * validly.
 */
#include "OperationsTestSupport.h"

#include "XSDComposer/Canvas/NodeActionRules.h"

using namespace XSDComposer;
using namespace vimbo_test;

namespace {

// One table row. path lists child keys below root, and expected is a fragment of the text after
// the add, left empty for refusals.
struct AddCase {
    std::string_view title;
    std::string declarations;
    std::string_view root;
    std::vector<std::string_view> path;
    ChildKind kind;
    std::string expected; // a fragment of the text after the add
};

// Starts at the shown root and, for each key, loads the node's children before scanning them, then
// steps to the child with that key (the last one if several match). It returns null once a key has
// no match, so callers can assert the node was reached.
SchemaNodeRef reach(LoadedComposer& composer, std::string_view root, const std::vector<std::string_view>& path) {
    auto node = shownNode(composer, root);
    for (auto key : path) {
        if (!node) return nullptr;
        composer.state.ensureChildrenLoaded(node);
        SchemaNodeRef next;
        for (const auto& child : node->children())
            if (child->stateKey() == key) next = child;
        node = next;
    }
    // The target's children are loaded too, so that a lazy load during addChild cannot change the
    // child count the refusal cases compare.
    if (node) composer.state.ensureChildrenLoaded(node);
    return node;
}

} // namespace

TEST(ComposerAddChild, EachKindGoesWhereXMLSchemaPutsIt) {
    // The fragments show the placement rules: an untyped element gets an inline complexType,
    // placed after its annotation, and attributes follow the compositor inside a derivation but
    // precede anyAttribute. New compositors are written self-closed, and wildcards are written
    // with processContents="lax".
    const std::vector<AddCase> cases{
        {"an attribute makes an untyped element an inline type",
         "<xs:element name=\"e\"/>", "element:e", {}, ChildKind::attribute,
         "    <xs:element name=\"e\">\n        <xs:complexType>\n"
         "            <xs:attribute name=\"newAttribute\" type=\"xs:string\"/>\n        </xs:complexType>\n"},
        {"the inline type goes after the element's annotation",
         "<xs:element name=\"e\"><xs:annotation><xs:documentation>d</xs:documentation></xs:annotation></xs:element>",
         "element:e", {}, ChildKind::sequence,
         "        </xs:annotation>\n        <xs:complexType>\n            <xs:sequence/>\n        </xs:complexType>\n"},
        {"an attribute goes into a complex-content extension",
         "<xs:complexType name=\"B\"/><xs:complexType name=\"T\"><xs:complexContent><xs:extension base=\"tns:B\">"
         "<xs:sequence/></xs:extension></xs:complexContent></xs:complexType>",
         "complexType:T", {}, ChildKind::attribute,
         "            <xs:extension base=\"tns:B\">\n                <xs:sequence/>\n"
         "                <xs:attribute name=\"newAttribute\" type=\"xs:string\"/>\n"},
        {"an attribute goes into a simple-content restriction",
         "<xs:complexType name=\"B\"><xs:simpleContent><xs:extension base=\"xs:string\"/></xs:simpleContent>"
         "</xs:complexType><xs:complexType name=\"T\"><xs:simpleContent><xs:restriction base=\"tns:B\">"
         "<xs:maxLength value=\"3\"/></xs:restriction></xs:simpleContent></xs:complexType>",
         "complexType:T", {}, ChildKind::attribute,
         "                <xs:maxLength value=\"3\"/>\n                <xs:attribute name=\"newAttribute\" "
         "type=\"xs:string\"/>\n"},
        {"an attribute goes before the wildcard",
         "<xs:complexType name=\"T\"><xs:attribute name=\"a\"/><xs:anyAttribute/></xs:complexType>",
         "complexType:T", {}, ChildKind::attribute,
         "        <xs:attribute name=\"a\"/>\n        <xs:attribute name=\"newAttribute\" type=\"xs:string\"/>\n"
         "        <xs:anyAttribute/>\n"},
        {"a compositor goes before the attributes of a type",
         "<xs:complexType name=\"T\"><xs:attribute name=\"a\"/></xs:complexType>", "complexType:T", {},
         ChildKind::choice, "        <xs:choice/>\n        <xs:attribute name=\"a\"/>\n"},
        {"a compositor goes into a complex-content extension",
         "<xs:complexType name=\"B\"/><xs:complexType name=\"T\"><xs:complexContent><xs:extension base=\"tns:B\">"
         "<xs:attribute name=\"a\"/></xs:extension></xs:complexContent></xs:complexType>",
         "complexType:T", {}, ChildKind::sequence,
         "            <xs:extension base=\"tns:B\">\n                <xs:sequence/>\n"
         "                <xs:attribute name=\"a\"/>\n"},
        {"an all makes the element's content model",
         "<xs:element name=\"e\"/>", "element:e", {}, ChildKind::all,
         "    <xs:element name=\"e\">\n        <xs:complexType>\n            <xs:all/>\n"},
        {"a nested choice goes last in its sequence",
         "<xs:element name=\"e\"><xs:complexType><xs:sequence><xs:element name=\"a\"/></xs:sequence></xs:complexType>"
         "</xs:element>",
         "element:e", {"sequence:sequence"}, ChildKind::choice,
         "                <xs:element name=\"a\"/>\n                <xs:choice/>\n"},
        {"a wildcard accepts any element laxly",
         "<xs:element name=\"e\"><xs:complexType><xs:choice><xs:element name=\"a\"/></xs:choice></xs:complexType>"
         "</xs:element>",
         "element:e", {"choice:choice"}, ChildKind::any,
         "                <xs:element name=\"a\"/>\n                <xs:any processContents=\"lax\"/>\n"},
        {"an attribute wildcard goes last",
         "<xs:attributeGroup name=\"AG\"><xs:attribute name=\"a\"/></xs:attributeGroup>", "attributeGroup:AG", {},
         ChildKind::anyAttribute,
         "        <xs:attribute name=\"a\"/>\n        <xs:anyAttribute processContents=\"lax\"/>\n"},
        {"a sequence inside the content of a referenced group changes that group",
         "<xs:element name=\"e\"><xs:complexType><xs:sequence><xs:group ref=\"tns:G\"/></xs:sequence></xs:complexType>"
         "</xs:element><xs:group name=\"G\"><xs:choice/></xs:group>",
         "element:e", {"sequence:sequence", "group:tns:G", "choice:choice"}, ChildKind::sequence,
         "    <xs:group name=\"G\">\n        <xs:choice>\n            <xs:sequence/>\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Each case gets its own composer, so text and undo history never carry over between
        // cases.
        LoadedComposer composer(schemaDocument(c.declarations));
        auto node = reach(composer, c.root, c.path);
        ASSERT_TRUE(node);
        EditWatch watch(composer);
        composer.state.addChild(c.kind, node);
        // Fragments include indentation, four spaces per level, so the check also fixes how the
        // new text is formatted.
        EXPECT_TRUE(holds(composer.state.sourceText(), c.expected));
        // The expected step title is "Add " plus the kind's display name, e.g. "Add Attribute".
        EXPECT_TRUE(watch.oneValidStep(QString::fromUtf8("Add ") + QString::fromUtf8(c.kind.displayName().data())));
    }
}

TEST(ComposerAddChild, WhatTheSchemaCannotTakeChangesNothingAndSaysWhy) {
    // These are placements the XML Schema structure forbids: a second content model, children of
    // an element reference, content for named or simple types, particles outside a compositor, and
    // all or wildcards in the wrong compositor.
    const std::vector<AddCase> cases{
        {"a second content model beside a choice",
         "<xs:complexType name=\"T\"><xs:choice/></xs:complexType>", "complexType:T", {}, ChildKind::sequence, {}},
        {"a content model in simple content",
         "<xs:complexType name=\"T\"><xs:simpleContent><xs:extension base=\"xs:string\"/></xs:simpleContent>"
         "</xs:complexType>",
         "complexType:T", {}, ChildKind::all, {}},
        {"a second attribute wildcard",
         "<xs:complexType name=\"T\"><xs:anyAttribute/></xs:complexType>", "complexType:T", {}, ChildKind::anyAttribute,
         {}},
        {"an attribute on an element reference",
         "<xs:element name=\"g\"/><xs:element name=\"e\"><xs:complexType><xs:sequence><xs:element ref=\"tns:g\"/>"
         "</xs:sequence></xs:complexType></xs:element>",
         "element:e", {"sequence:sequence", "element:tns:g"}, ChildKind::attribute, {}},
        {"a content model on an element reference",
         "<xs:element name=\"g\"/><xs:element name=\"e\"><xs:complexType><xs:sequence><xs:element ref=\"tns:g\"/>"
         "</xs:sequence></xs:complexType></xs:element>",
         "element:e", {"sequence:sequence", "element:tns:g"}, ChildKind::sequence, {}},
        {"an attribute on an element of a named type, which keeps its type",
         "<xs:element name=\"e\" type=\"xs:string\"/>", "element:e", {}, ChildKind::attribute, {}},
        {"a compositor on an element of a named complex type",
         "<xs:element name=\"e\" type=\"tns:T\"/><xs:complexType name=\"T\"/>", "element:e", {}, ChildKind::sequence,
         {}},
        {"an attribute on an element with an inline simple type",
         "<xs:element name=\"e\"><xs:simpleType><xs:restriction base=\"xs:string\"/></xs:simpleType></xs:element>",
         "element:e", {}, ChildKind::attribute, {}},
        {"an element directly under a complex type",
         "<xs:complexType name=\"T\"/>", "complexType:T", {}, ChildKind::element, {}},
        {"an element directly under an element",
         "<xs:element name=\"e\"/>", "element:e", {}, ChildKind::element, {}},
        {"a wildcard directly under a type",
         "<xs:complexType name=\"T\"/>", "complexType:T", {}, ChildKind::any, {}},
        {"an all inside a sequence",
         "<xs:element name=\"e\"><xs:complexType><xs:sequence/></xs:complexType></xs:element>", "element:e",
         {"sequence:sequence"}, ChildKind::all, {}},
        {"a wildcard inside an all",
         "<xs:element name=\"e\"><xs:complexType><xs:all/></xs:complexType></xs:element>", "element:e", {"all:all"},
         ChildKind::any, {}},
        {"an attribute on a simple type",
         "<xs:simpleType name=\"S\"><xs:restriction base=\"xs:string\"/></xs:simpleType>", "simpleType:S", {},
         ChildKind::attribute, {}},
        {"a group reference into an all",
         "<xs:element name=\"e\"><xs:complexType><xs:all/></xs:complexType></xs:element>", "element:e", {"all:all"},
         ChildKind::groupRef, {}},
        {"an attribute-group reference on an element reference",
         "<xs:element name=\"g\"/><xs:element name=\"e\"><xs:complexType><xs:sequence><xs:element ref=\"tns:g\"/>"
         "</xs:sequence></xs:complexType></xs:element>",
         "element:e", {"sequence:sequence", "element:tns:g"}, ChildKind::attributeGroupRef, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        LoadedComposer composer(schemaDocument(c.declarations));
        auto node = reach(composer, c.root, c.path);
        ASSERT_TRUE(node);
        // The count is taken after reach has loaded the node, so only addChild itself could change
        // it.
        const auto childrenBefore = node->children().size();
        EditWatch watch(composer);
        composer.state.addChild(c.kind, node);
        EXPECT_TRUE(watch.refused());
        // Nothing stands in the diagram that the text does not hold.
        EXPECT_EQ(node->children().size(), childrenBefore);
        // A refused reference kind must not leave a placeholder behind in the diagram.
        EXPECT_EQ(composer.state.placeholderNode(), nullptr);
        // The text is still checked for validity, since a refusal has to leave the schema as it
        // was.
        EXPECT_TRUE(isValidSchema(composer.state.sourceText()));
    }
}

TEST(ComposerAddChild, ASchemaWithoutPrefixForXMLSchemaGetsNamesWithoutOne) {
    // XML Schema is the default namespace here, so the new names and the built-in type are written
    // without a prefix, as "string".
    LoadedComposer composer("<schema xmlns=\"http://www.w3.org/2001/XMLSchema\" xmlns:t=\"urn:t\" "
                            "targetNamespace=\"urn:t\">\n<element name=\"e\"/>\n</schema>");
    auto element = shownNode(composer, "element:e");
    ASSERT_TRUE(element);
    EditWatch watch(composer);
    composer.state.addChild(ChildKind::attribute, element);
    EXPECT_TRUE(holds(composer.state.sourceText(),
                      "    <element name=\"e\">\n        <complexType>\n"
                      "            <attribute name=\"newAttribute\" type=\"string\"/>\n"));
    EXPECT_TRUE(watch.oneValidStep("Add Attribute"));

    // The element is fetched from the shown tree again for the next add, as the later tests also
    // do after each edit.
    auto sequenceHolder = shownNode(composer, "element:e");
    composer.state.addChild(ChildKind::sequence, sequenceHolder);
    auto sequence = shownNode(composer, "element:e", {"sequence:sequence"});
    ASSERT_TRUE(sequence);
    EditWatch second(composer);
    composer.state.addChild(ChildKind::element, sequence);
    // The self-closed sequence opens up to hold the new element, which is indented one level
    // deeper.
    EXPECT_TRUE(holds(composer.state.sourceText(), "<sequence>\n                <element name=\"newElement\"/>"));
    EXPECT_TRUE(second.oneValidStep("Add Element"));
}

TEST(ComposerAddChild, ANewElementOrAttributeIsSelectedForItsInlineRename) {
    LoadedComposer composer(schemaDocument("<xs:element name=\"e\"><xs:complexType><xs:sequence/></xs:complexType>"
                                           "</xs:element>"));
    ComposerState& state = composer.state;
    auto sequence = shownNode(composer, "element:e", {"sequence:sequence"});
    state.addChild(ChildKind::element, sequence);
    // Each added element becomes the selected node.
    auto first = state.selectedNode();
    ASSERT_TRUE(first);
    sequence = shownNode(composer, "element:e", {"sequence:sequence"});
    state.addChild(ChildKind::element, sequence);
    auto second = state.selectedNode();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->stateKey(), "element:newElement");
    ASSERT_TRUE(second->parent());
    EXPECT_EQ(second->parent()->children().size(), 2u);
    // Both new elements share the name "newElement", and the second is appended after the first.
    EXPECT_EQ(second, second->parent()->children().back()) << "the later of the two";
    EXPECT_EQ(state.pendingInlineEditNode(), second);

    auto root = shownNode(composer, "element:e");
    state.addChild(ChildKind::attribute, root);
    ASSERT_TRUE(state.selectedNode());
    EXPECT_EQ(state.selectedNode()->stateKey(), "attribute:newAttribute");
    EXPECT_EQ(state.pendingInlineEditNode(), state.selectedNode());
    // Three adds make three undo steps.
    EXPECT_EQ(composer.undoStack.count(), 3);
}

TEST(ComposerAddChild, WithoutAnActiveRootTheChildIsWrittenButNothingSelected) {
    LoadedComposer composer(schemaDocument("<xs:complexType name=\"T\"/>"));
    auto type = shownNode(composer, "complexType:T");
    // Clearing the active root leaves the edit itself working but gives the selection nothing to
    // land on.
    composer.state.setActiveRootNode(nullptr);
    composer.state.addChild(ChildKind::attribute, type);
    EXPECT_TRUE(holds(composer.state.sourceText(), "newAttribute"));
    EXPECT_EQ(composer.state.selectedNode(), nullptr);
    EXPECT_EQ(composer.state.pendingInlineEditNode(), nullptr);
}

TEST(ComposerAddChild, AReferenceStartsAsAPlaceholderInTheDiagramOnly) {
    LoadedComposer composer(schemaDocument("<xs:element name=\"e\"><xs:complexType><xs:sequence/></xs:complexType>"
                                           "</xs:element><xs:group name=\"G\"><xs:sequence/></xs:group>"));
    auto sequence = shownNode(composer, "element:e", {"sequence:sequence"});
    EditWatch watch(composer);
    // A group reference has no name yet, so it is shown as an empty-named placeholder under the
    // sequence and given to the inline editor.
    composer.state.addChild(ChildKind::groupRef, sequence);
    auto placeholder = composer.state.placeholderNode();
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->kind(), SchemaNodeKind::group);
    EXPECT_TRUE(placeholder->isPlaceholder());
    EXPECT_TRUE(placeholder->isReference());
    EXPECT_EQ(placeholder->name(), "");
    EXPECT_EQ(placeholder->parent(), sequence);
    EXPECT_EQ(composer.state.selectedNode(), placeholder);
    EXPECT_EQ(composer.state.pendingInlineEditNode(), placeholder);
    // The text and the undo stack stay untouched until a name is entered.
    EXPECT_FALSE(watch.changed());
    EXPECT_EQ(watch.newSteps(), 0);
}

TEST(ComposerAddChild, ReadOnlyNodesAreLeftAlone) {
    LoadedComposer composer(schemaDocument("<xs:complexType name=\"T\"/>"));
    auto type = shownNode(composer, "complexType:T");
    type->setReadOnly(true);
    EditWatch watch(composer);
    // Every kind is tried, and each is ignored without a refusal message.
    for (auto kind : ChildKind::allCases()) composer.state.addChild(kind, type);
    EXPECT_FALSE(watch.changed());
    EXPECT_TRUE(watch.refusals.isEmpty());
    EXPECT_EQ(composer.state.placeholderNode(), nullptr);
}

// What the rules offer for a node, the operation writes: every kind the overlay shows
// leaves a valid schema.
TEST(ComposerAddChild, EveryOfferedKindIsWrittenValidly) {
    // The roots cover an element with an annotation, a type with a sequence, a restriction, simple
    // content and an empty attribute group.
    const std::string declarations =
        "<xs:element name=\"e\"><xs:annotation><xs:documentation>d</xs:documentation></xs:annotation></xs:element>"
        "<xs:complexType name=\"B\"><xs:sequence><xs:element name=\"b\"/></xs:sequence></xs:complexType>"
        "<xs:complexType name=\"T\"><xs:complexContent><xs:restriction base=\"tns:B\"><xs:sequence>"
        "<xs:element name=\"b\"/></xs:sequence></xs:restriction></xs:complexContent></xs:complexType>"
        "<xs:complexType name=\"Text\"><xs:simpleContent><xs:extension base=\"xs:string\"/></xs:simpleContent>"
        "</xs:complexType><xs:attributeGroup name=\"AG\"/>";
    for (std::string_view root : {"element:e", "complexType:B", "complexType:T", "complexType:Text", "attributeGroup:AG"}) {
        // probe serves only to ask the rules which kinds are offered. Each kind is then tried on a
        // fresh composer, so earlier adds cannot affect later ones.
        LoadedComposer probe(schemaDocument(declarations));
        auto node = shownNode(probe, root);
        ASSERT_TRUE(node);
        for (auto kind : NodeActionRules::allowedChildKinds(*node)) {
            // Reference kinds are skipped because they begin as a diagram-only placeholder and
            // write nothing until named.
            if (kind == ChildKind::groupRef || kind == ChildKind::attributeGroupRef) continue;
            SCOPED_TRACE(std::string(root) + " + " + std::string(kind.rawValue()));
            LoadedComposer composer(schemaDocument(declarations));
            auto fresh = shownNode(composer, root);
            EditWatch watch(composer);
            composer.state.addChild(kind, fresh);
            EXPECT_TRUE(watch.oneValidStep(QString::fromUtf8("Add ") + QString::fromUtf8(kind.displayName().data())));
        }
    }
}
