/*
 * Checks ComposerState's properties in isolation: the values a fresh state holds, which setters
 * stay silent when given the value already held, how selection moves a node's selection flag, how
 * the base folder is obtained from the host's save callback and then kept, and how edits are
 * blocked while the source text differs from the text the tree was built from. QSignalSpy counts
 * the change signals, so each count shows exactly how many notifications a sequence of calls
 * produced.
 */
#include "StateTestSupport.h"

#include <QSignalSpy>

using namespace XSDComposer;
using namespace vimbo_test;

namespace {

// Each call draws a fresh random UUID, so two nodes with the same kind and name are still distinct
// objects.
SchemaNodeRef makeNode(SchemaNodeKind kind, std::string name) {
    return SchemaNodeViewModel::make(Platform::UUID::random(), kind, std::move(name));
}

} // namespace

// Of the flags read here, only needsResetPan and needsLayout start true; scale starts at 1.0 and
// the default expand depth at 2.
TEST(ComposerStateProperties, ANewStateHoldsTheInitialValues) {
    ComposerState state;
    EXPECT_FALSE(state.schema());
    EXPECT_FALSE(state.resolver());
    EXPECT_TRUE(state.globalDefinitions().empty());
    EXPECT_TRUE(state.importedDefinitionGroups().empty());
    EXPECT_FALSE(state.isLoading());
    EXPECT_FALSE(state.selectedNode());
    EXPECT_FALSE(state.activeRootNode());
    EXPECT_EQ(state.actionOverlayRepositionToken(), 0u);
    EXPECT_EQ(state.scale(), 1.0);
    EXPECT_EQ(state.panOffset(), QPointF(0, 0));
    EXPECT_FALSE(state.isMinimapVisible());
    EXPECT_TRUE(state.needsResetPan());
    EXPECT_TRUE(state.needsLayout());
    EXPECT_FALSE(state.exportImageHandler());
    EXPECT_FALSE(state.exportPDFHandler());
    EXPECT_FALSE(state.baseURL());
    EXPECT_EQ(state.sourceText(), "");
    EXPECT_FALSE(state.schemaDocument());
    EXPECT_FALSE(state.schemaNode());
    EXPECT_EQ(state.undoManager(), nullptr);
    EXPECT_FALSE(state.isRecordingUndo());
    EXPECT_EQ(state.defaultExpandDepth(), 2);
    EXPECT_FALSE(state.editBlockedReason());
}

// Views redraw on change signals; a value equal to the one held must not make them.
TEST(ComposerStateProperties, EqualValuesNotifyNobodyWhileListsAndNodesAlwaysDo) {
    ComposerState state;
    QSignalSpy text(&state, &ComposerState::sourceTextChanged);
    QSignalSpy layout(&state, &ComposerState::needsLayoutChanged);
    QSignalSpy scale(&state, &ComposerState::scaleChanged);
    QSignalSpy definitions(&state, &ComposerState::globalDefinitionsChanged);
    QSignalSpy root(&state, &ComposerState::activeRootNodeChanged);
    QSignalSpy undo(&state, &ComposerState::undoManagerChanged);

    // Each of these three setters is given the value a new state already holds, so none of the
    // spies may fire.
    state.setSourceText("");
    state.setNeedsLayout(true);
    state.setScaleValue(1.0);
    EXPECT_EQ(text.count() + layout.count() + scale.count(), 0);
    state.setSourceText("<a/>");
    state.setSourceText("<a/>");
    EXPECT_EQ(text.count(), 1);

    auto node = makeNode(SchemaNodeKind::element, "a");
    // The definitions list and the active root notify on every set, even with the same node, so
    // each count reaches 2.
    state.setGlobalDefinitions({node});
    state.setGlobalDefinitions({node});
    EXPECT_EQ(definitions.count(), 2);
    state.setActiveRootNode(node);
    state.setActiveRootNode(node);
    EXPECT_EQ(root.count(), 2);

    QUndoStack stack;
    // The undo manager is compared by pointer: the second set of the same stack is silent and the
    // count stays 1.
    state.setUndoManager(&stack);
    state.setUndoManager(&stack);
    EXPECT_EQ(undo.count(), 1);
}

TEST(ComposerStateProperties, SelectingMovesTheSelectionFlag) {
    ComposerState state;
    auto a = makeNode(SchemaNodeKind::element, "a");
    auto b = makeNode(SchemaNodeKind::complexType, "B");
    state.setSelectedNode(a);
    EXPECT_TRUE(a->isSelected());

    // The spies are attached after a is already selected, so they count only the move from a to b.
    QSignalSpy aFlag(a.get(), &SchemaNodeViewModel::isSelectedChanged);
    QSignalSpy bFlag(b.get(), &SchemaNodeViewModel::isSelectedChanged);
    state.setSelectedNode(b);
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    state.setSelectedNode(b); // selecting it again changes neither flag
    // a flipped once to false and b once to true; the repeated selection of b added nothing.
    EXPECT_EQ(aFlag.count(), 1);
    EXPECT_EQ(bFlag.count(), 1);

    state.setSelectedNode(nullptr);
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(state.selectedNode(), nullptr);
}

TEST(ComposerStateProperties, TheBaseFolderComesFromTheHostsSaveWhenThereIsNone) {
    ComposerState state;
    // Without an onSaveRequired callback there is nobody to ask, so the result is nullopt.
    EXPECT_EQ(state.requestBaseURL(), std::nullopt) << "no host, no folder";
    int asked = 0;
    std::optional<std::filesystem::path> answer;
    state.setOnSaveRequired([&] {
        ++asked;
        return answer;
    });
    // The callback runs but returns an empty optional, which counts as a cancel; asked is now 1.
    EXPECT_EQ(state.requestBaseURL(), std::nullopt) << "the user cancelled";
    answer = "/home/user/schemas/order.xsd";
    // The folder is the parent of the saved file: "/home/user/schemas/order.xsd" gives
    // "/home/user/schemas", and it is stored as baseURL.
    EXPECT_EQ(state.requestBaseURL(), std::filesystem::path("/home/user/schemas"));
    EXPECT_EQ(state.baseURL(), std::filesystem::path("/home/user/schemas"));
    // This third request is answered from the stored baseURL without calling the callback, so
    // asked stays at 2.
    EXPECT_EQ(state.requestBaseURL(), std::filesystem::path("/home/user/schemas"));
    EXPECT_EQ(asked, 2) << "a saved document is not saved again";
}

// Between a new text and its reading, the composer's tree is of the text before.
TEST(ComposerStateProperties, EditsWaitForANewTextToBeRead) {
    LoadedComposer composer(schemaDocument("<xs:element name=\"a\"/>"));
    ComposerState& state = composer.state;
    QSignalSpy blocked(&state, &ComposerState::editBlockedReasonChanged);
    EXPECT_FALSE(state.editBlockedReason());
    // The new text has not been read yet, so edits are blocked with the fixed notYetReadReason.
    state.setSourceText(schemaDocument("<xs:element name=\"b\"/>"));
    ASSERT_TRUE(state.editBlockedReason());
    EXPECT_EQ(*state.editBlockedReason(), ComposerState::notYetReadReason);
    // A parse failure replaces the reason with a fixed sentence followed by the parser's message.
    state.noteUnreadableText("XML parse error: nothing");
    EXPECT_EQ(*state.editBlockedReason(),
              "Composer edits are off until the schema text can be read again. XML parse error: nothing");
    // Back to the text the tree came from: nothing to wait for.
    state.setSourceText(schemaDocument("<xs:element name=\"a\"/>"));
    EXPECT_FALSE(state.editBlockedReason());
    // Three notifications: blocked, the reason text changed, unblocked.
    EXPECT_EQ(blocked.count(), 3);
}
