/*
 * Checks the canvas geometry numerically: TreeLayoutEngine measures and places schema node view
 * models into frames, ConnectorRenderer draws the parent-to-child curves, and
 * ScopeEnclosureRenderer outlines rows that share a scope origin. Layout must run before the
 * renderers, because both read the frames it writes. The expected values come from a few fixed
 * sizes: 200×48 rows, 120×28 compositor boxes, a 14-unit occurrence band, a 40 margin, a 60 gap
 * between columns and a 12 gap between siblings.
 */
#include "CanvasTestSupport.h"

#include "XSDComposer/Canvas/ConnectorRenderer.h"
#include "XSDComposer/Canvas/ScopeEnclosureRenderer.h"
#include "XSDComposer/Canvas/TreeLayoutEngine.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace XSDComposer;
using vimbo_test::canvasNode;
using vimbo_test::ThreeLeaves;

namespace {

// Shared origin for the TypeScope rows, so they all count as one type scope.
const ScopeOrigin typeT = ScopeOrigin::typeContent("T");

// A node whose visible children are a sequence and two attribute rows, all from the
// content of type T.
struct TypeScope {
    SchemaNodeRef parent = canvasNode(SchemaNodeKind::element, "item");
    SchemaNodeRef sequence = canvasNode(SchemaNodeKind::sequence, "sequence", typeT);
    SchemaNodeRef first = canvasNode(SchemaNodeKind::attribute, "id", typeT);
    SchemaNodeRef second = canvasNode(SchemaNodeKind::attribute, "lang", typeT);
    TypeScope() { parent->setChildren({sequence, first, second}); }
};

} // namespace

// Root at margin 40; the leaf column starts at 40 + 200 + 60 = 300; the leaves sit 48 + 12 apart;
// the parent is centred on the span 40..208 (middle 124, so top 100); the subtree is 200 + 60 +
// 200 wide and 3·48 + 2·12 = 168 tall.
TEST(TreeLayoutEngine, ThreeLeavesStackToTheRightAndCentreTheParent) {
    ThreeLeaves tree;
    TreeLayoutEngine{}.layout({tree.parent}, QPointF(0, 0));
    EXPECT_EQ(tree.leaves[0]->frame(), QRectF(300, 40, 200, 48));
    EXPECT_EQ(tree.leaves[1]->frame(), QRectF(300, 100, 200, 48));
    EXPECT_EQ(tree.leaves[2]->frame(), QRectF(300, 160, 200, 48));
    EXPECT_EQ(tree.parent->frame(), QRectF(40, 100, 200, 48));
    EXPECT_EQ(tree.parent->subtreeSize(), QSizeF(460, 168));
}

// The sequence-to-attribute step is 40 more than the plain 12, and the spacing after the last or
// an out-of-range index is 0. With top 28 and bottom 24 the column is traced as 40 + 28 = 68 for
// the sequence, 68 + 28 + 52 = 148, then 148 + 60 = 208, and it ends at 256 + 24 = 280, which
// gives a height of 240.
TEST(TreeLayoutEngine, TypeScopeReservesEnclosureRoom) {
    TypeScope tree;
    TreeLayoutEngine engine;
    EXPECT_EQ(engine.spacingAfterChild(0, tree.parent->children()), 52);
    EXPECT_EQ(engine.spacingAfterChild(1, tree.parent->children()), 12);
    EXPECT_EQ(engine.spacingAfterChild(2, tree.parent->children()), 0);
    EXPECT_EQ(engine.spacingAfterChild(9, tree.parent->children()), 0);
    EXPECT_EQ(engine.enclosurePadding(tree.parent->children()), std::make_pair(28.0, 24.0));
    engine.layout({tree.parent}, QPointF(0, 0));
    EXPECT_EQ(tree.parent->subtreeSize(), QSizeF(200 + 60 + 200 + 12, 240));
    EXPECT_EQ(tree.sequence->frame(), QRectF(300, 68, 120, 28));
    EXPECT_EQ(tree.first->frame(), QRectF(300, 148, 200, 48));
    EXPECT_EQ(tree.second->frame(), QRectF(300, 208, 200, 48));
}

// The third case shows that a collapsed node with a child still measures as its own box. A
// non-empty occurrence adds the 14 band, as 48 + 14 = 62 shows, and the last case shows an empty
// one does too.
TEST(TreeLayoutEngine, LeavesMeasureAsTheirOwnBox) {
    struct Case {
        SchemaNodeKind kind;
        std::optional<std::string> occurrence;
        bool collapsedWithChild;
        QSizeF expected;
    };
    const Case cases[] = {
        {SchemaNodeKind::element, std::nullopt, false, {200, 48}},
        {SchemaNodeKind::element, std::nullopt, true, {200, 48}},
        {SchemaNodeKind::choice, std::nullopt, true, {120, 28}},
        {SchemaNodeKind::element, "0..*", false, {200, 62}},
        {SchemaNodeKind::all, "", false, {120, 42}}, // an empty occurrence still takes the band
    };
    for (const auto& c : cases) {
        auto node = canvasNode(c.kind, "n", std::nullopt, c.occurrence);
        if (c.collapsedWithChild) {
            node->setChildren({canvasNode(SchemaNodeKind::element, "x")});
            node->setExpanded(false);
        }
        TreeLayoutEngine{}.measureSubtree(node);
        EXPECT_EQ(node->subtreeSize(), c.expected) << node->kind().rawValue();
    }
}

// The subtree is 48 + 14 = 62 tall, so the only child is centred at 100 + (62 − 48) / 2 = 107 and
// the parent lines up with it.
TEST(TreeLayoutEngine, OccurrenceBandLowersTheBoxOverASingleChild) {
    auto parent = canvasNode(SchemaNodeKind::element, "p", std::nullopt, "0..1");
    auto child = canvasNode(SchemaNodeKind::element, "c");
    parent->setChildren({child});
    TreeLayoutEngine engine;
    engine.measureSubtree(parent);
    engine.placeSubtree(parent, 0, 100);
    EXPECT_EQ(child->frame(), QRectF(260, 107, 200, 48));
    EXPECT_EQ(parent->frame(), QRectF(0, 107, 200, 48));
}

// A row carrying both a type origin and a nested attribute-group origin reserves 84 = 3·28 above
// the first child, and an empty list reserves nothing.
TEST(TreeLayoutEngine, FirstChildWithBothOriginsAsTypeScopedAttributeGetsTopPadding84) {
    auto attribute = canvasNode(SchemaNodeKind::attribute, "a", typeT);
    attribute->setNestedScopeOrigin(ScopeOrigin::attributeGroupReference("G"));
    EXPECT_EQ(TreeLayoutEngine{}.enclosurePadding({attribute}).first, 84);
    EXPECT_EQ(TreeLayoutEngine{}.enclosurePadding({}), std::make_pair(0.0, 0.0));
}

// Moving from a sequence to an anyAttribute keeps the plain 12, unlike the 52 in the TypeScope
// test.
TEST(TreeLayoutEngine, AnyAttributeOpensNoAttributeStep) {
    auto sequence = canvasNode(SchemaNodeKind::sequence, "sequence", typeT);
    auto wildcard = canvasNode(SchemaNodeKind::anyAttribute, "anyAttribute", typeT);
    EXPECT_FALSE(TreeLayoutEngine{}.crossesAttributeBoundary(*sequence, *wildcard));
    EXPECT_EQ(TreeLayoutEngine{}.spacingAfterChild(0, {sequence, wildcard}), 12);
}

// Entering a group costs 28 while leaving it adds nothing beyond 12. Leaving one scope and
// entering a typed attribute adds two 28 openings. Same-scope rows whose nested origins differ are
// 12 + 28 apart, and a single child has no spacing.
TEST(TreeLayoutEngine, ScopeTransitionsAddClosingAndOpeningRoom) {
    auto plain = canvasNode(SchemaNodeKind::element, "plain");
    auto grouped = canvasNode(SchemaNodeKind::element, "g", ScopeOrigin::groupReference("G"));
    auto typedAttribute = canvasNode(SchemaNodeKind::attribute, "a", typeT);
    TreeLayoutEngine engine;
    EXPECT_EQ(engine.scopeTransitionSpacing(*plain, *grouped), 28);
    EXPECT_EQ(engine.scopeTransitionSpacing(*grouped, *plain), 12);
    EXPECT_EQ(engine.scopeTransitionSpacing(*grouped, *typedAttribute), 12 + 28 + 28);
    auto nestedA = canvasNode(SchemaNodeKind::element, "x", typeT);
    auto nestedB = canvasNode(SchemaNodeKind::element, "y", typeT);
    nestedA->setNestedScopeOrigin(ScopeOrigin::groupReference("A"));
    nestedB->setNestedScopeOrigin(ScopeOrigin::groupReference("B"));
    EXPECT_EQ(engine.sameScopeSpacing(*nestedA, *nestedB), 40);
    EXPECT_EQ(engine.sameScopeSpacing(*nestedA, *plain), 12);
    EXPECT_EQ(engine.totalChildSpacing({nestedA}), 0);
}

// Separate roots stack with 24 between subtrees: 40 + 168 + 24. The spies confirm that a second
// layout with unchanged results emits neither frameChanged nor subtreeSizeChanged, and the last
// call checks that an empty root list is accepted.
TEST(TreeLayoutEngine, SecondRunWritesNothingAndRootsStack) {
    ThreeLeaves first;
    ThreeLeaves second;
    TreeLayoutEngine engine;
    engine.layout({first.parent, second.parent}, QPointF(0, 0));
    EXPECT_EQ(second.parent->subtreeSize().height(), 168);
    EXPECT_EQ(second.leaves[0]->frame().y(), 40 + 168 + 24);
    QSignalSpy frames(first.leaves[1].get(), &SchemaNodeViewModel::frameChanged);
    QSignalSpy sizes(first.parent.get(), &SchemaNodeViewModel::subtreeSizeChanged);
    engine.layout({first.parent, second.parent}, QPointF(0, 0));
    EXPECT_EQ(frames.count(), 0);
    EXPECT_EQ(sizes.count(), 0);
    engine.layout({}, QPointF(0, 0));
}

// The path is a moveTo plus one cubic, four elements in all: from the parent's right middle (240,
// 124) to the leaf's left middle (300, 64), with both control points at the midway x of 270.
TEST(ConnectorRenderer, CurveJoinsBoxEdgeMiddles) {
    ThreeLeaves tree;
    TreeLayoutEngine{}.layout({tree.parent}, QPointF(0, 0));
    const QPainterPath path = ConnectorRenderer::makePath(*tree.parent, *tree.leaves[0]);
    ASSERT_EQ(path.elementCount(), 4);
    EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(240, 124));
    EXPECT_EQ(QPointF(path.elementAt(1)), QPointF(270, 124));
    EXPECT_EQ(QPointF(path.elementAt(2)), QPointF(270, 64));
    EXPECT_EQ(QPointF(path.elementAt(3)), QPointF(300, 64));
}

// Three leaves plus two grandchildren give five paths. An expanded leaf with no children adds
// none. Collapsing leaf 1 drops its two, and collapsing the root drops every path.
TEST(ConnectorRenderer, OnePathPerVisibleNonRootNode) {
    ThreeLeaves tree;
    auto grandChild = canvasNode(SchemaNodeKind::element, "g");
    tree.leaves[1]->setChildren({grandChild, canvasNode(SchemaNodeKind::element, "h")});
    tree.leaves[2]->setExpanded(true); // expanded, but nothing loaded
    TreeLayoutEngine{}.layout({tree.parent}, QPointF(0, 0));
    const auto paths = ConnectorRenderer::connectorPaths({tree.parent});
    ASSERT_EQ(paths.size(), 5u);
    // Depth first: the grandchildren's connectors follow their parent's at once.
    EXPECT_EQ(paths[2].elementAt(3).x, grandChild->frame().left());
    tree.leaves[1]->setExpanded(false);
    EXPECT_EQ(ConnectorRenderer::connectorPaths({tree.parent}).size(), 3u);
    tree.parent->setExpanded(false);
    EXPECT_TRUE(ConnectorRenderer::connectorPaths({tree.parent}).empty());
    EXPECT_TRUE(ConnectorRenderer::connectorPaths({}).empty());
}

// The attribute run gets 12 at the sides, 28 on top and 12 below: 300 − 12 = 288, 148 − 28 = 120,
// and 208 + 48 + 12 = 268. The type enclosure takes 24 at the sides and exactly the reserved block
// from 40 to 280, and it is listed after the Attributes one.
TEST(ScopeEnclosureRenderer, TypeScopeEnclosesAttributeRunAndFillsReservedBlock) {
    TypeScope tree;
    TreeLayoutEngine{}.layout({tree.parent}, QPointF(0, 0));
    ScopeEnclosureRenderer renderer;
    std::vector<ScopeEnclosure> enclosures;
    renderer.collectEnclosures({tree.parent}, enclosures);
    ASSERT_EQ(enclosures.size(), 2u);
    EXPECT_EQ(enclosures[0].label, "Attributes");
    EXPECT_EQ(enclosures[0].boundingRect, QRectF(288, 120, 224, 148));
    EXPECT_EQ(enclosures[1].label, "Type: T");
    EXPECT_EQ(enclosures[1].boundingRect, QRectF(276, 40, 248, 240));
}

// The plain row splits the two Group B rows into separate enclosures, and the anyAttribute splits
// the attribute rows into two Attributes runs. In the expected order both Attributes enclosures
// come ahead of the scope ones, and a collapsed parent yields none.
TEST(ScopeEnclosureRenderer, RunsSplitOnGapsPayloadsAndAnyAttribute) {
    auto parent = canvasNode(SchemaNodeKind::element, "p");
    parent->setChildren({
        canvasNode(SchemaNodeKind::element, "a", ScopeOrigin::groupReference("A")),
        canvasNode(SchemaNodeKind::element, "b", ScopeOrigin::groupReference("B")),
        canvasNode(SchemaNodeKind::element, "plain"),
        canvasNode(SchemaNodeKind::element, "c", ScopeOrigin::groupReference("B")),
        canvasNode(SchemaNodeKind::attribute, "x", typeT),
        canvasNode(SchemaNodeKind::anyAttribute, "anyAttribute", typeT),
        canvasNode(SchemaNodeKind::attribute, "y", ScopeOrigin::typeExtension("U")),
    });
    auto nestedOnly = canvasNode(SchemaNodeKind::attribute, "z");
    nestedOnly->setNestedScopeOrigin(typeT);
    parent->appendChild(nestedOnly);
    TreeLayoutEngine{}.layout({parent}, QPointF(0, 0));
    std::vector<ScopeEnclosure> enclosures;
    ScopeEnclosureRenderer{}.collectEnclosures({parent}, enclosures);
    std::vector<std::string> labels;
    for (const auto& e : enclosures) labels.push_back(e.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Attributes", "Attributes", "Type: T", "Group: A", "Group: B",
                                                "Group: B", "Type: T", "Extension: U"}));
    parent->setExpanded(false);
    enclosures.clear();
    ScopeEnclosureRenderer{}.collectEnclosures({parent}, enclosures);
    EXPECT_TRUE(enclosures.empty());
}

// Sides add 12 each (88, 224 wide) and the top adds 28 (72). The height is the 48 box plus the 14
// band plus 28 above and 12 below. An empty row list gives a null rect.
TEST(ScopeEnclosureRenderer, OccurrenceBandStaysInside) {
    auto row = canvasNode(SchemaNodeKind::element, "a", ScopeOrigin::groupReference("G"), "1..*");
    row->setFrame(QRectF(100, 100, 200, 48));
    EXPECT_EQ(ScopeEnclosureRenderer{}.paddedBounds({row}, {}), QRectF(88, 72, 224, 48 + 14 + 40));
    EXPECT_EQ(ScopeEnclosureRenderer{}.paddedBounds({}, {}), QRectF());
}

// The dark variants use stronger fill and label alpha than the light ones.
TEST(ScopeEnclosureRenderer, LabelsAndAlphas) {
    EXPECT_EQ(ScopeEnclosureRenderer::label(ScopeOrigin::typeRestriction("R")), "Restriction: R");
    EXPECT_EQ(ScopeEnclosureRenderer::label(ScopeOrigin::attributeGroupReference("AG")), "Attribute Group: AG");
    const auto light = ScopeEnclosureRenderer::colors(ScopeOrigin::groupReference("G"), false);
    const auto dark = ScopeEnclosureRenderer::colors(ScopeOrigin::groupReference("G"), true);
    EXPECT_NEAR(light.fill.alphaF(), 0.06, 0.01);
    EXPECT_NEAR(light.stroke.alphaF(), 0.2, 0.01);
    EXPECT_NEAR(light.label.alphaF(), 0.55, 0.01);
    EXPECT_NEAR(dark.fill.alphaF(), 0.1, 0.01);
    EXPECT_NEAR(dark.label.alphaF(), 0.7, 0.01);
}
