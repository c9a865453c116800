/*
 * Checks the node view model on its own. It covers the starting state, which setters notify only
 * on a real change, how setChildren adopts children through a weak parent link, how expand spreads
 * to a depth, the tree queries, the tooltip text, and that very deep chains are handled without a
 * deep stack. Nodes get random ids through makeNode, and SmallTree supplies a fixed four-level
 * tree for several tests. Every QSignalSpy is attached before the calls it counts, so it sees only
 * the signals of those calls.
 */
#include "FactoryTestSupport.h"

#include "XSDComposer/Model/SchemaNodeViewModel.h"

#include "XMLApiKit/XMLDOMParser.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace XSDComposer;
using namespace XMLApiKit;
using vimbo_test::keysOf;
using Keys = std::vector<std::string>;

namespace {

// Only kind and name vary between test nodes, and the stateKey is built from them as "kind:name".
// For example, element with "order" gives "element:order", the key that the assertions and keysOf
// compare.
SchemaNodeRef makeNode(SchemaNodeKind kind, std::string name) {
    return SchemaNodeViewModel::make(Platform::UUID::random(), kind, std::move(name));
}

// a(b(d, e), c(f(g)))
struct SmallTree {
    SchemaNodeRef a = makeNode(SchemaNodeKind::element, "a");
    // Compositors are named after their kind, so b's key is "sequence:sequence" and f's is
    // "choice:choice", as the key lists below expect.
    SchemaNodeRef b = makeNode(SchemaNodeKind::sequence, "sequence");
    SchemaNodeRef c = makeNode(SchemaNodeKind::element, "c");
    SchemaNodeRef d = makeNode(SchemaNodeKind::element, "d");
    SchemaNodeRef e = makeNode(SchemaNodeKind::attribute, "e");
    SchemaNodeRef f = makeNode(SchemaNodeKind::choice, "choice");
    SchemaNodeRef g = makeNode(SchemaNodeKind::element, "g");
    // Children are set top-down once every member exists. d, e and g stay leaves, so the expansion
    // tests can show that childless nodes keep their flag.
    SmallTree() {
        a->setChildren({b, c});
        b->setChildren({d, e});
        c->setChildren({f});
        f->setChildren({g});
    }
};

} // namespace

TEST(SchemaNodeViewModel, StartsExpandedUnselectedAndEmpty) {
    const auto id = Platform::UUID::random();
    // The optional type name and occurrence text go straight into make and are read back
    // unchanged.
    auto node = SchemaNodeViewModel::make(id, SchemaNodeKind::element, "order", "tns:OrderType", "0..1");
    EXPECT_EQ(node->id(), id);
    EXPECT_EQ(node->kind(), SchemaNodeKind::element);
    EXPECT_EQ(node->typeName(), "tns:OrderType");
    EXPECT_EQ(node->occurrenceText(), "0..1");
    EXPECT_TRUE(node->isExpanded());
    EXPECT_FALSE(node->isSelected() || node->isCircularReference() || node->areChildrenLoaded() ||
                 node->isReference() || node->isReadOnly() || node->isPlaceholder() || node->hasWarning());
    EXPECT_FALSE(node->scopeOrigin() || node->nestedScopeOrigin() || node->parent());
    EXPECT_EQ(node->frame(), QRectF());
    EXPECT_EQ(node->subtreeSize(), QSizeF(0, 0));
    EXPECT_EQ(node->xsdElement(), nullptr);
    EXPECT_FALSE(node->wrapperElement());
    // No parent and no scope take part in the key: only kind and name do.
    EXPECT_EQ(node->stateKey(), "element:order");

    // A node without children keeps its expansion whatever asks it to change.
    QSignalSpy expansion(node.get(), &SchemaNodeViewModel::isExpandedChanged);
    // On a node with children, either call would collapse it. Here the flag stays true and the spy
    // records no signal at all.
    node->toggleExpanded();
    node->expand(0);
    EXPECT_TRUE(node->isExpanded());
    EXPECT_EQ(expansion.count(), 0);
}

// Each setter compares the new value with the stored one and emits only when they differ. The
// first block assigns every default again and expects zero signals in total.
TEST(SchemaNodeViewModel, EqualValuesAreStoredWithoutNotifying) {
    auto node = makeNode(SchemaNodeKind::element, "order");
    QSignalSpy name(node.get(), &SchemaNodeViewModel::nameChanged);
    QSignalSpy frame(node.get(), &SchemaNodeViewModel::frameChanged);
    QSignalSpy size(node.get(), &SchemaNodeViewModel::subtreeSizeChanged);
    QSignalSpy warning(node.get(), &SchemaNodeViewModel::warningChanged);
    QSignalSpy origin(node.get(), &SchemaNodeViewModel::scopeOriginChanged);
    QSignalSpy record(node.get(), &SchemaNodeViewModel::xsdElementChanged);
    QSignalSpy wrapper(node.get(), &SchemaNodeViewModel::wrapperElementChanged);

    node->setName("order");
    node->setFrame(QRectF());
    node->setSubtreeSize(QSizeF(0, 0));
    node->setWarning(std::nullopt);
    node->setScopeOrigin(std::nullopt);
    node->setXSDElement(std::nullopt);
    // The wrapper spy is left out of this sum because setWrapperElement is not called in the block
    // above.
    EXPECT_EQ(name.count() + frame.count() + size.count() + warning.count() + origin.count() + record.count(), 0);

    node->setName("item");
    node->setFrame(QRectF(40, 40, 200, 48));
    node->setFrame(QRectF(40, 40, 200, 48));
    // Frames are compared exactly. Of the three frame assignments, the first and the third differ
    // from what is stored, so the count is 2.
    node->setFrame(QRectF(40, 40, 200, 48.000001)); // no rounding: a layout pass that moves a node is seen
    node->setScopeOrigin(ScopeOrigin::typeContent("T"));
    node->setScopeOrigin(ScopeOrigin::typeContent("T"));
    node->setXSDElement(XSDElement{.name = "item"});
    node->setXSDElement(XSDElement{.name = "item"});
    // XSDElement records compare by value: the second equal record is silent and the "other"
    // record notifies, so the count is 2.
    node->setXSDElement(XSDElement{.name = "other"});
    EXPECT_EQ(name.count(), 1);
    EXPECT_EQ(frame.count(), 2);
    EXPECT_EQ(origin.count(), 1);
    EXPECT_EQ(record.count(), 2);
    EXPECT_EQ(node->xsdElement()->name, "other");

    // Wrappers have no equality: every assignment tells.
    auto element = XMLElement::make("xs:element");
    node->setWrapperElement(XSDElementNode(element));
    node->setWrapperElement(XSDElementNode(element));
    EXPECT_EQ(wrapper.count(), 2);
}

// Compositor elements compare by their content, not by pointer. An equal parsed tree is stored
// without a signal, yet the node then holds the newer pointer, so later edits reach the tree
// passed last.
TEST(SchemaNodeViewModel, AnEqualElementTreeReplacesTheObjectSilently) {
    auto node = makeNode(SchemaNodeKind::sequence, "sequence");
    QSignalSpy changed(node.get(), &SchemaNodeViewModel::compositorElementChanged);
    auto first = XMLDOMParser::parse("<xs:sequence minOccurs='0'><xs:element name='a'/></xs:sequence>").root;
    auto equal = XMLDOMParser::parse("<xs:sequence minOccurs='0'><xs:element name='a'/></xs:sequence>").root;
    auto other = XMLDOMParser::parse("<xs:sequence><xs:element name='a'/></xs:sequence>").root;
    node->setCompositorElement(first);
    node->setCompositorElement(equal);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(node->compositorElement(), equal) << "the node refers to the element given last";
    node->setCompositorElement(other);
    node->setCompositorElement(nullptr);
    // 3 counts one signal each for the first tree, for the tree without minOccurs, and for the
    // reset to null.
    EXPECT_EQ(changed.count(), 3);
}

// setChildren emits and reparents on every call, even for the list it already holds, so a repeated
// assignment is never a silent no-op.
TEST(SchemaNodeViewModel, ChildrenAreAdoptedOnEveryAssignment) {
    auto parent = makeNode(SchemaNodeKind::sequence, "sequence");
    auto a = makeNode(SchemaNodeKind::element, "a");
    auto b = makeNode(SchemaNodeKind::element, "b");
    QSignalSpy children(parent.get(), &SchemaNodeViewModel::childrenChanged);
    QSignalSpy aParent(a.get(), &SchemaNodeViewModel::parentChanged);
    parent->setChildren({a, b});
    parent->setChildren(parent->children());
    EXPECT_EQ(children.count(), 2) << "a list is never compared";
    EXPECT_EQ(aParent.count(), 2) << "each assignment sets every child's parent again";
    EXPECT_EQ(a->parent(), parent);

    auto c = makeNode(SchemaNodeKind::element, "c");
    parent->appendChild(c);
    EXPECT_EQ(children.count(), 3);
    EXPECT_EQ(c->parent(), parent);

    // Replacing the list does not clear the parent of a node that drops out of it.
    parent->setChildren({b});
    EXPECT_EQ(a->parent(), parent) << "a node taken out keeps its link";

    // The parent link is weak: dropping the root releases it.
    std::weak_ptr<SchemaNodeViewModel> gone = parent;
    // Children hold the parent only weakly, so this local shared_ptr is its sole owner and reset
    // frees it. b then reports a null parent.
    parent.reset();
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(b->parent(), nullptr);
}

TEST(SchemaNodeViewModel, ToggleFlipsAndNotifiesEachTime) {
    SmallTree tree;
    QSignalSpy expansion(tree.a.get(), &SchemaNodeViewModel::isExpandedChanged);
    tree.a->toggleExpanded();
    EXPECT_FALSE(tree.a->isExpanded());
    // While collapsed, visibleChildren is empty. Once expanded again it returns the full child
    // list in order.
    EXPECT_TRUE(tree.a->visibleChildren().empty());
    tree.a->toggleExpanded();
    EXPECT_TRUE(tree.a->isExpanded());
    EXPECT_EQ(keysOf(tree.a->visibleChildren()), (Keys{"sequence:sequence", "element:c"}));
    EXPECT_EQ(expansion.count(), 2);
}

// A node with children at level L ends up expanded exactly when L < depth. For depth 2, a (level
// 0) and b and c (level 1) open, while f (level 2) closes.
TEST(SchemaNodeViewModel, ExpandToDepthOpensTheLevelsAboveIt) {
    struct Case {
        std::int64_t depth;
        bool a, b, c, f;
    };
    // Only nodes with children take part: d, e and g keep what they had.
    const Case cases[] = {{0, false, false, false, false}, {1, true, false, false, false},
                          {2, true, true, true, false},    {3, true, true, true, true}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.depth);
        SmallTree tree;
        // d is closed beforehand so the test can show that a leaf's false flag survives expand,
        // just as g's true flag does.
        tree.d->setExpanded(false);
        tree.a->expand(row.depth);
        EXPECT_EQ(tree.a->isExpanded(), row.a);
        EXPECT_EQ(tree.b->isExpanded(), row.b);
        EXPECT_EQ(tree.c->isExpanded(), row.c);
        EXPECT_EQ(tree.f->isExpanded(), row.f);
        EXPECT_FALSE(tree.d->isExpanded());
        EXPECT_TRUE(tree.g->isExpanded());
    }
}

TEST(SchemaNodeViewModel, TreeQueries) {
    SmallTree tree;
    // depth counts parent links up to the root, and ancestorKeys collects their keys as a set, so
    // the root gives 0 and an empty set.
    EXPECT_EQ(tree.a->depth(), 0u);
    EXPECT_TRUE(tree.a->ancestorKeys().empty());
    EXPECT_EQ(tree.g->depth(), 3u);
    EXPECT_EQ(tree.g->ancestorKeys(), (std::set<std::string>{"element:a", "element:c", "choice:choice"}));
    // Breadth-first order: a's children b and c, then b's d and e, then c's f, then g. The root
    // itself is not listed.
    EXPECT_EQ(keysOf(tree.a->allDescendants()),
              (Keys{"sequence:sequence", "element:c", "element:d", "attribute:e", "choice:choice", "element:g"}))
        << "breadth-first";
    EXPECT_TRUE(tree.g->allDescendants().empty());
}

TEST(SchemaNodeViewModel, ToolTipLines) {
    auto sequence = makeNode(SchemaNodeKind::sequence, "sequence");
    sequence->setOccurrenceText("0..*");
    // A compositor's tooltip is its name, followed by the occurrence text in brackets when one is
    // set.
    EXPECT_EQ(sequence->tooltipText(), "sequence [0..*]");

    // These nodes come from the factory, which reads the documentation and the source line from
    // the parsed document. Hand-made nodes have neither.
    auto element = vimbo_test::EditedSchema(vimbo_test::schemaDocument(R"(
<xs:element name="order" type="tns:OrderType">
  <xs:annotation><xs:documentation>
     One order.
  </xs:documentation></xs:annotation>
</xs:element>
<xs:element name="blank"><xs:annotation><xs:documentation>   </xs:documentation></xs:annotation></xs:element>)"));
    auto nodes = element.factory.makeLazyGlobalDefinitions();
    ASSERT_EQ(nodes.size(), 2u);
    nodes[0]->setWarning("Unresolved type 'tns:OrderType' on element 'order'");
    // The three lines are the kind label with the name and the type in parentheses, then the
    // warning after a warning sign, then the documentation trimmed of its surrounding whitespace.
    EXPECT_EQ(nodes[0]->tooltipText(), "Element: order (tns:OrderType)\n\u26A0 Unresolved type 'tns:OrderType' on "
                                       "element 'order'\nOne order.");
    EXPECT_EQ(nodes[0]->documentation(), "One order.");
    EXPECT_EQ(nodes[1]->tooltipText(), "Element: blank") << "blank documentation adds nothing";
    EXPECT_EQ(nodes[0]->sourceLine(), 3);

    auto bare = makeNode(SchemaNodeKind::attribute, "id");
    // A node made by hand has no parsed source behind it, so both optionals stay empty and the
    // tooltip is only the label.
    EXPECT_EQ(bare->sourceLine(), std::nullopt);
    EXPECT_EQ(bare->documentation(), std::nullopt);
    EXPECT_EQ(bare->tooltipText(), "Attribute: id");
}

TEST(SchemaNodeViewModel, DeepTreesNeedNoDeepStack) {
    // Far deeper than any call stack would take a recursive walk.
    constexpr int levels = 200'000;
    auto root = makeNode(SchemaNodeKind::element, "n");
    auto last = root;
    // Each level gets exactly one child, so the node at level i has depth i and the chain ends
    // with a leaf attribute below the last element.
    for (int i = 0; i < levels; ++i) {
        auto child = makeNode(SchemaNodeKind::element, "n");
        last->setChildren({child});
        last = child;
    }
    last->setChildren({makeNode(SchemaNodeKind::attribute, "leaf")});
    EXPECT_EQ(last->depth(), static_cast<std::size_t>(levels));
    // The root sees every one of the 200,000 elements below it plus the attribute leaf, which
    // gives levels + 1.
    EXPECT_EQ(root->allDescendants().size(), static_cast<std::size_t>(levels) + 1);
    // expand(3) opens levels 0 to 2 only. last has the leaf as a child and lies far deeper than 3,
    // so it is closed.
    root->expand(3);
    EXPECT_TRUE(root->children()[0]->children()[0]->isExpanded());
    EXPECT_FALSE(last->isExpanded());
    // After both outside references go, the whole chain is freed down to the leaf, which the
    // expired weak_ptr confirms.
    std::weak_ptr<SchemaNodeViewModel> leaf = last->children()[0];
    last.reset();
    root.reset();
    EXPECT_TRUE(leaf.expired());
}
