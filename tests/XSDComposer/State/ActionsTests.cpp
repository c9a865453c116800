/*
 * Tests ComposerState::addElementChild. Adding an element under a compositor node writes it into
 * the schema text as one undoable "Add Element" step, selects it and queues it for inline
 * renaming. A compositor whose place the type's content model does not allow, or a read-only node,
 * leaves the text and the undo stack as they were. Each test loads a schema through
 * LoadedComposer, calls the state, then checks the source text, the undo stack and the selection.
 */
#include "StateTestSupport.h"

#include <QSignalSpy>

using namespace XSDComposer;
using namespace vimbo_test;

TEST(ComposerAddElement, ANewLocalElementGoesIntoTheCompositorAndIsRenamedInPlace) {
    LoadedComposer composer(schemaDocument("<xs:element name=\"order\"><xs:complexType><xs:choice>"
                                           "<xs:element name=\"a\"/><xs:sequence><xs:element name=\"s1\"/></xs:sequence>"
                                           "<xs:sequence><xs:element name=\"s2\"/></xs:sequence>"
                                           "</xs:choice></xs:complexType></xs:element>"));
    ComposerState& state = composer.state;
    auto order = state.activeRootNode();
    auto choice = ComposerState::findNode("choice:choice", {order});
    ASSERT_TRUE(choice);
    ASSERT_EQ(choice->children().size(), 3u);
    // The second sequence of the choice, its element not linked yet, found by position.
    auto second = choice->children()[2];
    ASSERT_EQ(second->kind(), SchemaNodeKind::sequence);
    // With the link cleared, addElementChild still finds the sequence's place in the DOM from its
    // position in the tree.
    second->setCompositorElement(nullptr);
    // The path is {0, 2}: the choice is child 0 of the root element, and the target sequence is
    // child 2 of the choice, after element a and the first sequence.
    const auto path = ComposerState::indexPath(*second);
    EXPECT_EQ(path, (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(state.node(path), second);

    state.addElementChild(second);
    // The new element comes right after s2 at the same twenty-space indent, so the whole text was
    // laid out again by the commit.
    EXPECT_NE(state.sourceText().find("<xs:sequence>\n                    <xs:element name=\"s2\"/>\n"
                                      "                    <xs:element name=\"newElement\"/>\n"),
              std::string::npos)
        << state.sourceText();
    EXPECT_EQ(composer.undoStack.undoText(), QStringLiteral("Add Element"));
    auto added = state.selectedNode();
    ASSERT_TRUE(added);
    EXPECT_EQ(added->stateKey(), "element:newElement");
    EXPECT_EQ(state.pendingInlineEditNode(), added);
    // The commit rebuilds the tree, so node(path) now returns a fresh node; because the same index
    // path reaches the new element's parent, the position carried over.
    EXPECT_EQ(state.node(path), added->parent()) << "the same place in the new tree";
    EXPECT_TRUE(state.needsLayout());

    // Undoing the single step removes every trace of the new element from the text.
    composer.undoStack.undo();
    EXPECT_EQ(state.sourceText().find("newElement"), std::string::npos);
}

TEST(ComposerAddElement, ATypeWithAnotherContentModelRefusesAndSaysWhy) {
    LoadedComposer composer(schemaDocument("<xs:element name=\"e\" type=\"tns:T\"/>\n"
                                           "<xs:complexType name=\"T\"><xs:choice><xs:element name=\"c\"/></xs:choice>"
                                           "</xs:complexType>"));
    ComposerState& state = composer.state;
    // The root's type T has a choice, so a sequence appended straight under the root fits no
    // content model in the DOM.
    auto orphanSequence = SchemaNodeViewModel::make(Platform::UUID::random(), SchemaNodeKind::sequence, "sequence");
    state.activeRootNode()->appendChild(orphanSequence);
    // The refusal must come with exactly one editRefused signal, and it must leave no text change
    // and no undo step.
    QSignalSpy refused(&state, &ComposerState::editRefused);
    const std::string before = state.sourceText();
    state.addElementChild(orphanSequence);
    EXPECT_EQ(state.sourceText(), before);
    EXPECT_EQ(composer.undoStack.count(), 0);
    EXPECT_EQ(refused.count(), 1);
}

TEST(ComposerAddElement, ReadOnlyNodesAreLeftAlone) {
    LoadedComposer composer(schemaDocument("<xs:element name=\"e\"><xs:complexType><xs:sequence/></xs:complexType>"
                                           "</xs:element>"));
    auto sequence = ComposerState::findNode("sequence:sequence", {composer.state.activeRootNode()});
    ASSERT_TRUE(sequence);
    // addElementChild must neither edit the text nor select anything for a read-only node.
    sequence->setReadOnly(true);
    const std::string before = composer.state.sourceText();
    composer.state.addElementChild(sequence);
    EXPECT_EQ(composer.state.sourceText(), before);
    EXPECT_EQ(composer.state.selectedNode(), nullptr);
}
