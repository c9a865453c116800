/*
 * Checks how view state survives a rebuild of the node tree. carryOverViewState pairs each new
 * node with the first old node of the same kind and name and copies expansion, selection, frame
 * and read-only marks onto it. transferViewState does this for a single pair and then matches
 * their children down the tree. findCompositorElement is checked on the side: it finds the XML
 * compositor of a given kind whose direct child starts at a given offset.
 */
#include "FactoryTestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace XSDComposer;
using namespace XMLApiKit;
using namespace vimbo_test;
using Factory = SchemaNodeViewModelFactory;

namespace {

SchemaNodeRef makeNode(SchemaNodeKind kind, std::string name) {
    return SchemaNodeViewModel::make(Platform::UUID::random(), kind, std::move(name));
}

} // namespace

TEST(ViewStateCarryOver, NewNodesWithoutTwinsKeepTheirBuiltState) {
    auto fresh = makeNode(SchemaNodeKind::element, "order");
    // With no old nodes, the same list is returned and each node keeps the state it was built
    // with.
    auto result = Factory::carryOverViewState({}, {fresh});
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0], fresh);
    EXPECT_TRUE(fresh->isExpanded());
    EXPECT_FALSE(fresh->isSelected());

    // A renamed definition, or one of another kind, has no twin.
    auto renamed = makeNode(SchemaNodeKind::complexType, "A");
    renamed->setExpanded(false);
    renamed->setSelected(true);
    renamed->setFrame(QRectF(40, 40, 200, 48));
    auto sameNameOtherKind = makeNode(SchemaNodeKind::complexType, "B");
    sameNameOtherKind->setExpanded(false);
    auto b = makeNode(SchemaNodeKind::complexType, "B");
    auto elementB = makeNode(SchemaNodeKind::element, "A");
    // Twins pair only on kind and name. The old complexType A matches neither complexType B nor
    // element A, so both new nodes keep their defaults.
    Factory::carryOverViewState({renamed}, {b, elementB});
    EXPECT_TRUE(b->isExpanded());
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(b->frame(), QRectF());
    EXPECT_TRUE(elementB->isExpanded());
}

TEST(ViewStateCarryOver, TheFirstOldTwinGivesItsState) {
    auto collapsed = makeNode(SchemaNodeKind::element, "order");
    collapsed->setExpanded(false);
    collapsed->setFrame(QRectF(40, 40, 200, 48));
    auto expanded = makeNode(SchemaNodeKind::element, "order");
    auto first = makeNode(SchemaNodeKind::element, "order");
    auto second = makeNode(SchemaNodeKind::element, "order");
    QSignalSpy frame(first.get(), &SchemaNodeViewModel::frameChanged);
    // Both new twins copy from collapsed, the first old match. first's frame moves from empty to
    // collapsed's rect, which is one signal.
    Factory::carryOverViewState({collapsed, expanded}, {first, second});
    EXPECT_FALSE(first->isExpanded());
    EXPECT_FALSE(second->isExpanded());
    EXPECT_EQ(second->frame(), QRectF(40, 40, 200, 48));
    EXPECT_EQ(frame.count(), 1);
}

TEST(ViewStateCarryOver, ReadOnlyMarksOnlyGrow) {
    auto oldOpen = makeNode(SchemaNodeKind::group, "G");
    auto oldReadOnly = makeNode(SchemaNodeKind::group, "H");
    oldReadOnly->setReadOnly(true);
    auto builtReadOnly = makeNode(SchemaNodeKind::group, "G");
    builtReadOnly->setReadOnly(true);
    auto builtOpen = makeNode(SchemaNodeKind::group, "H");
    // Read-only is combined: a mark on either side stays, and no mark is ever removed by the
    // carry-over.
    Factory::carryOverViewState({oldOpen, oldReadOnly}, {builtReadOnly, builtOpen});
    EXPECT_TRUE(builtReadOnly->isReadOnly());
    EXPECT_TRUE(builtOpen->isReadOnly());
}

TEST(ViewStateCarryOver, LoadedChildrenMoveToAnUnloadedTwin) {
    auto old = makeNode(SchemaNodeKind::complexType, "T");
    auto a = makeNode(SchemaNodeKind::element, "a");
    auto b = makeNode(SchemaNodeKind::element, "b");
    old->setChildren({a, b});
    old->setChildrenLoaded(true);
    auto fresh = makeNode(SchemaNodeKind::complexType, "T");
    // fresh has not loaded its children, so it takes over old's child objects, their parent links
    // and the loaded flag.
    Factory::transferViewState(old, fresh);
    EXPECT_TRUE(fresh->areChildrenLoaded());
    EXPECT_EQ(fresh->children(), old->children()) << "the same objects";
    EXPECT_EQ(a->parent(), fresh);
    EXPECT_EQ(b->parent(), fresh);
}

TEST(ViewStateCarryOver, TwinChildrenAreMatchedDownTheTree) {
    auto build = [](bool expanded) {
        auto root = makeNode(SchemaNodeKind::complexType, "T");
        auto sequence = makeNode(SchemaNodeKind::sequence, "sequence");
        auto leaf = makeNode(SchemaNodeKind::element, "x");
        auto deeper = makeNode(SchemaNodeKind::choice, "choice");
        deeper->setChildren({makeNode(SchemaNodeKind::element, "y")});
        leaf->setChildren({deeper});
        sequence->setChildren({leaf});
        root->setChildren({sequence});
        for (auto node : {root, sequence, leaf, deeper}) node->setChildrenLoaded(true);
        deeper->setExpanded(expanded);
        sequence->setSelected(!expanded);
        return root;
    };
    auto old = build(false);
    auto fresh = build(true);
    // When both sides have loaded children, twins are paired level by level, and each old node's
    // selection or expansion is copied onto the fresh node at the same place.
    Factory::transferViewState(old, fresh);
    auto sequence = fresh->children()[0];
    EXPECT_TRUE(sequence->isSelected());
    EXPECT_FALSE(sequence->children()[0]->children()[0]->isExpanded());
    EXPECT_NE(sequence, old->children()[0]) << "loaded twins keep their own children";
}

TEST(CompositorElementSearch, FindsTheCompositorHoldingTheOffset) {
    EditedSchema edited(schemaDocument(R"(
<xs:complexType name="T">
  <xs:sequence>
    <xs:choice><xs:element name="inner"/></xs:choice>
    <xs:element name="direct"/>
  </xs:sequence>
</xs:complexType>)"));
    const auto& root = *edited.document.root;
    const auto& particles = *edited.schema.types[0].asComplex()->content->particles();
    // Offsets are where each element's opening tag starts, read from the parsed model.
    const auto inner = particles[0].asCompositor()->particles[0].asElement()->sourceRange->openingTagStart.offset;
    const auto direct = particles[1].asElement()->sourceRange->openingTagStart.offset;

    // direct is an immediate child of the sequence, so the sequence is found.
    auto sequence = edited.factory.findCompositorElement("sequence", direct, root);
    ASSERT_TRUE(sequence);
    EXPECT_EQ(sequence->name(), "xs:sequence");
    // inner is a grandchild of the sequence: only the choice holds it.
    EXPECT_FALSE(edited.factory.findCompositorElement("sequence", inner, root));
    auto choice = edited.factory.findCompositorElement("choice", inner, root);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->name(), "xs:choice");
    // One past a child's opening tag start no longer matches, so the offset must be exact.
    EXPECT_FALSE(edited.factory.findCompositorElement("sequence", direct + 1, root));
    // The kind must match too: no all compositor holds direct.
    EXPECT_FALSE(edited.factory.findCompositorElement("all", direct, root));
}
