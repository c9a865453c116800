/*
 * Tests that removing a node, removing a global definition, filling or discarding a reference
 * placeholder, and reordering children each change only the targeted markup in the schema text and
 * record one named undo step, or else are refused without changing anything. Each case loads a
 * fresh LoadedComposer from a schema string and finds diagram nodes through shownNode and the
 * local child helper. It wraps the edit in an EditWatch, then checks the source text with holds
 * and the step record with oneValidStep, refused, changed or newSteps. After an edit, tests look
 * nodes up again through shownNode when they need the rebuilt tree.
 */
#include "OperationsTestSupport.h"

using namespace XSDComposer;
using namespace vimbo_test;

namespace {

// Shared fixture. Type T's sequence holds a comment first, then a local element item, a reference
// to the global item, two references to group G that differ only by minOccurs, a wildcard and a
// choice. T's attributes are a local one, a reference to AG and an attribute wildcard. The
// same-name pairs let the removal tests check that only the chosen node goes.
const std::string removalSchema = schemaDocument(R"(
<xs:element name="item"/>
<xs:complexType name="T"><xs:sequence><!-- first --><xs:element name="item"/><xs:element ref="tns:item"/>
  <xs:group ref="tns:G"/><xs:group ref="tns:G" minOccurs="0"/><xs:any/><xs:choice><xs:element name="c"/></xs:choice>
  </xs:sequence><xs:attribute name="a"/><xs:attributeGroup ref="tns:AG"/><xs:anyAttribute/></xs:complexType>
<xs:group name="G"><xs:sequence><xs:element name="g"/></xs:sequence></xs:group>
<xs:attributeGroup name="AG"><xs:attribute name="ag"/></xs:attributeGroup>)");

// Returns the n-th child of parent whose stateKey equals key, counting from zero, or null when
// fewer match. Because of the short-circuit, n counts down only on matching children, so for the
// two group:tns:G references in removalSchema, n=1 picks the second, the one with minOccurs.
SchemaNodeRef child(const SchemaNodeRef& parent, std::string_view key, std::size_t n = 0) {
    for (const auto& candidate : parent->children())
        if (candidate->stateKey() == key && n-- == 0) return candidate;
    return nullptr;
}

} // namespace

// Each sequence case removes one particle and checks four things: its own markup is gone, a
// same-named sibling stays, the global item and the leading comment stay, and the undo step
// carries the expected title.
TEST(ComposerRemove, EachNodeTakesOutItsOwnElementAndNothingOfTheSameName) {
    struct Case {
        std::string_view key;
        std::size_t n;
        QString step;
        std::string kept;    // still in the text afterwards
        std::string removed; // gone from the text
    };
    // The strings are chosen so they match only the intended markup. The first case's removed
    // string carries the twelve-space indent of sequence content, so the four-space global item
    // with identical text is not counted. In the second case the local item must now sit directly
    // before the group reference. Removing the second G reference is the only way minOccurs
    // disappears.
    const std::vector<Case> cases{
        {"element:item", 0, "Remove Element", "<xs:element ref=\"tns:item\"/>", "            <xs:element name=\"item\"/>"},
        {"element:tns:item", 0, "Remove Element", "<xs:element name=\"item\"/>\n            <xs:group",
         "<xs:element ref=\"tns:item\"/>"},
        {"group:tns:G", 1, "Remove Group", "<xs:group ref=\"tns:G\"/>", "minOccurs=\"0\""},
        {"any:any", 0, "Remove any", "<xs:element name=\"c\"/>", "<xs:any/>"},
        {"choice:choice", 0, "Remove choice", "<xs:any/>", "<xs:element name=\"c\"/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // A fresh composer per case, since every removal rewrites the shared text.
        LoadedComposer composer(removalSchema);
        auto sequence = shownNode(composer, "complexType:T", {"sequence:sequence"});
        auto node = child(sequence, c.key, c.n);
        ASSERT_TRUE(node);
        // Started right before the removal so its step count covers only that edit.
        EditWatch watch(composer);
        composer.state.removeNode(node);
        EXPECT_TRUE(holds(composer.state.sourceText(), c.kept));
        EXPECT_FALSE(holds(composer.state.sourceText(), c.removed));
        // The four-space indent before complexType identifies the top-level declaration, whose
        // text equals the removed local one.
        EXPECT_TRUE(holds(composer.state.sourceText(), "<xs:element name=\"item\"/>\n    <xs:complexType"))
            << "the global of that name stays";
        EXPECT_TRUE(holds(composer.state.sourceText(), "<!-- first -->"));
        EXPECT_TRUE(watch.oneValidStep(c.step));
    }
    // Attribute-side children hang directly off T, not its sequence. The expected title is built
    // from the node's kind display name, so each of the three kinds yields its own title.
    for (std::string_view key : {"attribute:a", "attributeGroup:tns:AG", "anyAttribute:anyAttribute"}) {
        SCOPED_TRACE(key);
        LoadedComposer composer(removalSchema);
        auto node = child(shownNode(composer, "complexType:T"), key);
        ASSERT_TRUE(node);
        EditWatch watch(composer);
        composer.state.removeNode(node);
        EXPECT_TRUE(holds(composer.state.sourceText(), "<xs:attributeGroup name=\"AG\">")) << "the definition stays";
        EXPECT_TRUE(watch.oneValidStep(QString("Remove ") + QString::fromUtf8(node->kind().displayName().data())));
    }
}

// Removing a node clears the inline-editing, pending-inline-edit and action-overlay references
// that pointed at it. A selection of a different node survives; removing the selected node clears
// the selection.
TEST(ComposerRemove, TheTransientStateOnTheNodeIsCleared) {
    LoadedComposer composer(removalSchema);
    ComposerState& state = composer.state;
    auto sequence = shownNode(composer, "complexType:T", {"sequence:sequence"});
    auto item = child(sequence, "element:item");
    auto any = child(sequence, "any:any");
    state.setSelectedNode(any);
    state.setInlineEditingNode(item);
    state.setPendingInlineEditNode(item);
    state.setActionOverlayNode(item);
    state.removeNode(item);
    EXPECT_EQ(state.inlineEditingNode(), nullptr);
    EXPECT_EQ(state.pendingInlineEditNode(), nullptr);
    EXPECT_EQ(state.actionOverlayNode(), nullptr);
    ASSERT_TRUE(state.selectedNode());
    EXPECT_EQ(state.selectedNode()->stateKey(), "any:any") << "another selection stays";

    state.removeNode(state.selectedNode());
    EXPECT_EQ(state.selectedNode(), nullptr);
}

// Three removals that must not go through. The sequence that is group G's whole content model is
// refused with a reason. removeNode on a global element and on a read-only node leaves both the
// text and the undo stack untouched.
TEST(ComposerRemove, AGroupKeepsItsContentModelAndGlobalsAndReadOnlyNodesStay) {
    LoadedComposer composer(removalSchema);
    auto groupSequence = shownNode(composer, "group:G", {"sequence:sequence"});
    EditWatch watch(composer);
    composer.state.removeNode(groupSequence);
    EXPECT_TRUE(watch.refused());

    EditWatch untouched(composer);
    composer.state.removeNode(composer.global("element:item"));
    auto readOnly = shownNode(composer, "complexType:T", {"sequence:sequence"});
    // A node shown fresh and marked read-only must be skipped even though its kind is otherwise
    // removable.
    readOnly->setReadOnly(true);
    composer.state.removeNode(readOnly);
    EXPECT_FALSE(untouched.changed());
    EXPECT_EQ(untouched.newSteps(), 0);
}

// removeGlobalDefinition hands the active root to the next remaining global in document order:
// after a goes, b is active; after b, T; after T, none. Removing the selected node also clears the
// selection, and the schema with no globals left must still validate.
TEST(ComposerRemoveGlobal, TheNextElementBecomesTheActiveRootAndUsesStay) {
    LoadedComposer composer(schemaDocument("<xs:element name=\"a\" type=\"tns:T\"/><xs:element name=\"b\"/>"
                                           "<xs:complexType name=\"T\"/>"));
    ComposerState& state = composer.state;
    auto a = shownNode(composer, "element:a");
    state.setSelectedNode(a);
    EditWatch first(composer);
    state.removeGlobalDefinition(a);
    ASSERT_TRUE(state.activeRootNode());
    EXPECT_EQ(state.activeRootNode()->stateKey(), "element:b");
    EXPECT_EQ(state.selectedNode(), nullptr);
    EXPECT_TRUE(first.oneValidStep("Remove Element"));

    EditWatch second(composer);
    state.removeGlobalDefinition(shownNode(composer, "element:b"));
    ASSERT_TRUE(state.activeRootNode());
    EXPECT_EQ(state.activeRootNode()->stateKey(), "complexType:T");
    EXPECT_TRUE(second.oneValidStep("Remove Element"));

    state.removeGlobalDefinition(shownNode(composer, "complexType:T"));
    EXPECT_EQ(state.activeRootNode(), nullptr);
    EXPECT_TRUE(isValidSchema(state.sourceText()));

    // A type still referenced through type= can be removed; the referencing attribute is kept as
    // written, not rewritten.
    LoadedComposer used(schemaDocument("<xs:element name=\"a\" type=\"tns:T\"/><xs:complexType name=\"T\"/>"));
    used.state.removeGlobalDefinition(used.global("complexType:T"));
    EXPECT_TRUE(holds(used.state.sourceText(), "<xs:element name=\"a\" type=\"tns:T\"/>"));
}

// ---- Placeholders ----

TEST(ComposerAddReference, AChosenGroupIsWrittenAndSelected) {
    // addChild with groupRef creates a placeholder rather than markup. addReference then writes
    // the reference after the last particle, here the choice. It drops the placeholder, selects
    // the new reference node and records one step.
    LoadedComposer composer(removalSchema);
    ComposerState& state = composer.state;
    auto sequence = shownNode(composer, "complexType:T", {"sequence:sequence"});
    state.addChild(ChildKind::groupRef, sequence);
    auto placeholder = state.placeholderNode();
    ASSERT_TRUE(placeholder);
    EditWatch watch(composer);
    state.addReference(placeholder, "tns:G");
    EXPECT_EQ(state.placeholderNode(), nullptr);
    EXPECT_TRUE(holds(state.sourceText(), "</xs:choice>\n            <xs:group ref=\"tns:G\"/>\n        </xs:sequence>"));
    ASSERT_TRUE(state.selectedNode());
    EXPECT_EQ(state.selectedNode()->kind(), SchemaNodeKind::group);
    EXPECT_TRUE(state.selectedNode()->isReference());
    // The selected node is its parent's last child, matching where the text placed it.
    EXPECT_EQ(state.selectedNode(), state.selectedNode()->parent()->children().back());
    EXPECT_TRUE(watch.oneValidStep("Add Reference"));
}

// The new attributeGroup reference lands after the existing one and before anyAttribute, which
// stays last. Undoing the step does not bring the placeholder back.
TEST(ComposerAddReference, AnAttributeGroupGoesBeforeTheWildcard) {
    LoadedComposer composer(removalSchema);
    ComposerState& state = composer.state;
    state.addChild(ChildKind::attributeGroupRef, shownNode(composer, "complexType:T"));
    EditWatch watch(composer);
    state.addReference(state.placeholderNode(), "tns:AG");
    EXPECT_TRUE(holds(state.sourceText(), "<xs:attributeGroup ref=\"tns:AG\"/>\n        <xs:attributeGroup "
                                          "ref=\"tns:AG\"/>\n        <xs:anyAttribute/>"));
    EXPECT_TRUE(watch.oneValidStep("Add Reference"));
    composer.undoStack.undo();
    EXPECT_EQ(state.placeholderNode(), nullptr) << "undo does not bring the placeholder back";
}

// An element with no type gets an anonymous complexType wrapping the group reference.
// addReferencePlaceholder is called directly here instead of addChild.
TEST(ComposerAddReference, AGroupBecomesTheContentModelOfAnUntypedElement) {
    LoadedComposer composer(schemaDocument("<xs:element name=\"e\"/><xs:group name=\"G\"><xs:sequence/></xs:group>"));
    ComposerState& state = composer.state;
    auto element = shownNode(composer, "element:e");
    state.addReferencePlaceholder(ChildKind::groupRef, element);
    EditWatch watch(composer);
    state.addReference(state.placeholderNode(), "tns:G");
    EXPECT_TRUE(holds(state.sourceText(), "<xs:element name=\"e\">\n        <xs:complexType>\n"
                                          "            <xs:group ref=\"tns:G\"/>"));
    EXPECT_TRUE(watch.oneValidStep("Add Reference"));
}

// discardPlaceholder removes the placeholder and clears the selection, with no text change and no
// undo step. The child count must equal the count taken before addChild.
TEST(ComposerAddReference, ClosingWithoutAChoiceDiscardsThePlaceholder) {
    LoadedComposer composer(removalSchema);
    ComposerState& state = composer.state;
    auto sequence = shownNode(composer, "complexType:T", {"sequence:sequence"});
    const auto count = sequence->children().size();
    state.addChild(ChildKind::groupRef, sequence);
    EditWatch watch(composer);
    state.discardPlaceholder();
    EXPECT_EQ(state.placeholderNode(), nullptr);
    EXPECT_EQ(state.selectedNode(), nullptr);
    EXPECT_EQ(sequence->children().size(), count);
    EXPECT_FALSE(watch.changed());
    EXPECT_EQ(watch.newSteps(), 0);

    // A name that is none keeps the placeholder for another choice.
    state.addChild(ChildKind::groupRef, sequence);
    EditWatch refused(composer);
    state.addReference(state.placeholderNode(), "no such:name");
    EXPECT_TRUE(refused.refused());
    EXPECT_TRUE(state.placeholderNode());
}

// ---- Reordering ----

TEST(ComposerReorder, AMovedChildKeepsCommentsAndAnnotationInPlace) {
    // An annotation precedes five particles, and a comment sits between the first and second.
    // After the move the annotation stays first, and the comment still sits between the first and
    // second slot (now group G and b). Comments and annotation are thus tied to positions, not to
    // the elements they were beside.
    LoadedComposer composer(schemaDocument(R"(<xs:complexType name="T"><xs:sequence>
<xs:annotation><xs:documentation>d</xs:documentation></xs:annotation>
<xs:element name="a"/><!-- between --><xs:element name="b"/><xs:element ref="tns:g"/><xs:any/><xs:group ref="tns:G"/>
</xs:sequence></xs:complexType><xs:element name="g"/><xs:group name="G"><xs:sequence/></xs:group>)"));
    ComposerState& state = composer.state;
    auto sequence = shownNode(composer, "complexType:T", {"sequence:sequence"});
    auto order = sequence->children();
    // The annotation is not a child node, so the sequence has exactly the five particles indexed
    // below.
    ASSERT_EQ(order.size(), 5u);
    // The group reference first, then the wildcard before the element reference.
    std::vector<SchemaNodeRef> moved{order[4], order[1], order[0], order[3], order[2]};
    EditWatch watch(composer);
    state.reorderChildren(sequence, moved);
    EXPECT_TRUE(holds(state.sourceText(),
                      "            </xs:annotation>\n            <xs:group ref=\"tns:G\"/>\n"
                      "            <!-- between -->\n            <xs:element name=\"b\"/>\n"
                      "            <xs:element name=\"a\"/>\n            <xs:any/>\n"
                      "            <xs:element ref=\"tns:g\"/>\n        </xs:sequence>"));
    EXPECT_TRUE(watch.oneValidStep("Reorder"));
    // Looked up again to confirm the diagram tree was rebuilt in the new order, not only the text.
    auto rebuilt = shownNode(composer, "complexType:T", {"sequence:sequence"});
    std::vector<std::string> keys;
    for (const auto& node : rebuilt->children()) keys.push_back(node->stateKey());
    EXPECT_EQ(keys, (std::vector<std::string>{"group:tns:G", "element:b", "element:a", "any:any", "element:tns:g"}));
}

// Three cases. reorderChildren refuses an order that swaps the base type's content with the
// extension's own, and swapping just the two attributes is written as one Reorder step. On a
// read-only parent the request is ignored without even a refusal message.
TEST(ComposerReorder, AMoveTheSchemaCannotHoldIsRefusedAndTheDiagramKeepsItsOrder) {
    LoadedComposer composer(schemaDocument("<xs:complexType name=\"B\"><xs:sequence><xs:element name=\"b\"/>"
                                           "</xs:sequence></xs:complexType><xs:complexType name=\"T\">"
                                           "<xs:complexContent><xs:extension base=\"tns:B\"><xs:sequence>"
                                           "<xs:element name=\"t\"/></xs:sequence><xs:attribute name=\"x\"/>"
                                           "<xs:attribute name=\"y\"/></xs:extension></xs:complexContent>"
                                           "</xs:complexType>"));
    ComposerState& state = composer.state;
    auto type = shownNode(composer, "complexType:T");
    const auto order = type->children();
    // The children: the base's sequence, then x, y and the type's own sequence in some
    // order the factory gives; swapping the base's content with the type's own cannot
    // be written.
    std::vector<SchemaNodeRef> swapped(order.rbegin(), order.rend());
    EditWatch watch(composer);
    state.reorderChildren(type, swapped);
    EXPECT_TRUE(watch.refused());
    // A refusal must leave the child list exactly as it was, so the diagram does not show an order
    // the text lacks.
    EXPECT_EQ(type->children(), order);

    // The two attributes trade places.
    std::vector<SchemaNodeRef> attributesSwapped = order;
    auto x = std::find_if(attributesSwapped.begin(), attributesSwapped.end(),
                          [](const SchemaNodeRef& n) { return n->stateKey() == "attribute:x"; });
    auto y = std::find_if(attributesSwapped.begin(), attributesSwapped.end(),
                          [](const SchemaNodeRef& n) { return n->stateKey() == "attribute:y"; });
    ASSERT_TRUE(x != attributesSwapped.end() && y != attributesSwapped.end());
    std::iter_swap(x, y);
    EditWatch written(composer);
    state.reorderChildren(type, attributesSwapped);
    // The sixteen-space indent follows from nesting: schema, complexType, complexContent,
    // extension, attribute.
    EXPECT_TRUE(holds(state.sourceText(), "<xs:attribute name=\"y\"/>\n                <xs:attribute name=\"x\"/>"));
    EXPECT_TRUE(written.oneValidStep("Reorder"));

    // Fetched again after the write, then marked read-only; a full reversal on it must change
    // nothing and record no refusal.
    type = shownNode(composer, "complexType:T");
    type->setReadOnly(true);
    EditWatch readOnly(composer);
    auto reversed = type->children();
    std::reverse(reversed.begin(), reversed.end());
    state.reorderChildren(type, reversed);
    EXPECT_FALSE(readOnly.changed());
    EXPECT_TRUE(readOnly.refusals.isEmpty());
}
