/*
 * Checks the viewport arithmetic of ComposerState (content bounds, pan clamping, zoom to fit and
 * the scale limits), lookup of nodes by stateKey, building children on demand, revealing a node as
 * the root, and going to definitions. Some nodes are made by hand with frames, while others are
 * built from schema text through LoadedComposer. A local definition becomes the active root and is
 * selected. A read-only node from an imported schema is passed to the host callback as a source
 * URL, a root key and an optional child key.
 */
#include "StateTestSupport.h"

#include "SchemaEngine/MultiSchemaTypeResolver.h"

#include <QSignalSpy>

using namespace XSDComposer;
using namespace XMLApiKit;
using namespace vimbo_test;

namespace {

// Each node gets a random UUID. The default empty frame marks a node that has not been laid out.
SchemaNodeRef makeNode(SchemaNodeKind kind, std::string name, QRectF frame = {}) {
    auto node = SchemaNodeViewModel::make(Platform::UUID::random(), kind, std::move(name));
    node->setFrame(frame);
    return node;
}

// A state whose active root is one laid-out node.
struct Viewport {
    ComposerState state;
    SchemaNodeRef root;
    // The root is installed directly with setActiveRootNode, with no schema loaded.
    explicit Viewport(QRectF frame) : root(makeNode(SchemaNodeKind::element, "root", frame)) {
        state.setActiveRootNode(root);
    }
};

} // namespace

TEST(ComposerViewport, ContentBoundsCoverTheVisibleLaidOutTree) {
    ComposerState state;
    // With no root, the bounds are the null rectangle.
    EXPECT_EQ(state.contentBounds(), QRectF());
    auto root = makeNode(SchemaNodeKind::element, "root", QRectF(40, 40, 200, 48));
    auto child = makeNode(SchemaNodeKind::element, "child", QRectF(300, 100, 200, 48));
    auto unlaid = makeNode(SchemaNodeKind::element, "unlaid");
    auto belowUnlaid = makeNode(SchemaNodeKind::element, "below", QRectF(900, 900, 10, 10));
    unlaid->setChildren({belowUnlaid});
    auto grandchild = makeNode(SchemaNodeKind::element, "grandchild", QRectF(600, 500, 200, 48));
    child->setChildren({grandchild});
    root->setChildren({child, unlaid});
    state.setActiveRootNode(root);
    // The union of root (40,40,200,48), child (300,100,200,48) and grandchild (600,500,200,48)
    // reaches x 800 and y 548, giving 760 × 508. The unlaid node and below, which hangs under it,
    // are both left out.
    EXPECT_EQ(state.contentBounds(), QRectF(40, 40, 760, 508));
    child->setExpanded(false);
    // Collapsing child hides grandchild, so only root and child remain: 460 × 108.
    EXPECT_EQ(state.contentBounds(), QRectF(40, 40, 460, 108));
    // Without a laid-out root: the zero rectangle, and the viewport stays.
    state.setActiveRootNode(unlaid);
    EXPECT_EQ(state.contentBounds(), QRectF());
    state.setPanOffset(QPointF(5, 5));
    state.clampPanOffset(QSizeF(800, 600));
    state.zoomToFit(QSizeF(800, 600));
    EXPECT_EQ(state.panOffset(), QPointF(5, 5));
    EXPECT_EQ(state.scale(), 1.0);
}

TEST(ComposerViewport, PanIsHeldSoTheContentStaysInReach) {
    // Fits both ways: 40 from the left edge, centred vertically.
    Viewport fits(QRectF(40, 40, 200, 48));
    fits.state.setPanOffset(QPointF(-300, 900));
    fits.state.clampPanOffset(QSizeF(800, 600));
    // Clamping moves the offset from (-300, 900) to (0, 216).
    EXPECT_EQ(fits.state.panOffset(), QPointF(0, 216));

    // Too large for a 200 × 100 view: x between -80 and 0, y between -68 and 0.
    struct Case {
        QPointF from;
        QPointF to;
    };
    for (const auto& [from, to] : std::vector<Case>{{{-500, -500}, {-80, -68}},
                                                    {{500, 500}, {0, 0}},
                                                    {{-30, -20}, {-30, -20}}}) {
        Viewport small(QRectF(40, 40, 200, 48));
        small.state.setPanOffset(from);
        QSignalSpy pan(&small.state, &ComposerState::panOffsetChanged);
        small.state.clampPanOffset(QSizeF(200, 100));
        EXPECT_EQ(small.state.panOffset(), to) << from.x() << "," << from.y();
        // panOffsetChanged fires once when clamping changes the offset, and not at all for an
        // offset already in range.
        EXPECT_EQ(pan.count(), from == to ? 0 : 1);
    }
}

TEST(ComposerViewport, ZoomToFitCentresTheContentWithinTheScaleLimits) {
    Viewport wide(QRectF(0, 0, 4000, 100));
    wide.state.zoomToFit(QSizeF(480, 400));
    EXPECT_EQ(wide.state.scale(), 0.25) << "the fitting factor 0.1 is held at the lower limit";
    // 4000 × 100 would fit in 480 × 400 at 0.1, which is held at 0.25. The content centre
    // (2000,50), scaled by 0.25, is then placed at the view centre (240,200).
    EXPECT_EQ(wide.state.panOffset(), QPointF(240 - 0.25 * 2000, 200 - 0.25 * 50));

    Viewport single(QRectF(40, 40, 200, 48));
    single.state.zoomToFit(QSizeF(2000, 2000));
    // A 2000 × 2000 view would allow more than 4, so the scale stops there. The frame centre
    // (140,64) is placed at (1000,1000).
    EXPECT_EQ(single.state.scale(), 4.0);
    EXPECT_EQ(single.state.panOffset(), QPointF(1000 - 4.0 * 140, 1000 - 4.0 * 64));

    // A view no larger than the margins changes nothing.
    Viewport tiny(QRectF(40, 40, 200, 48));
    tiny.state.zoomToFit(QSizeF(80, 500));
    EXPECT_EQ(tiny.state.scale(), 1.0);

    // Actual size sets the scale to 1 and the pan offset to the origin.
    single.state.zoomToActualSize();
    EXPECT_EQ(single.state.scale(), 1.0);
    EXPECT_EQ(single.state.panOffset(), QPointF(0, 0));
    // setScale holds any value within 0.25..4.
    for (const auto& [asked, kept] : std::vector<std::pair<double, double>>{{0.1, 0.25}, {9, 4}, {1.5, 1.5}}) {
        single.state.setScale(asked);
        EXPECT_EQ(single.state.scale(), kept);
    }
}

TEST(ComposerNodes, FindNodeWalksLoadedChildrenDepthFirst) {
    auto first = makeNode(SchemaNodeKind::element, "a");
    auto hidden = makeNode(SchemaNodeKind::element, "x");
    auto collapsed = makeNode(SchemaNodeKind::sequence, "sequence");
    collapsed->setChildren({hidden});
    collapsed->setExpanded(false);
    first->setChildren({collapsed});
    auto second = makeNode(SchemaNodeKind::element, "x");
    // The search is preorder and goes into collapsed nodes, so hidden, under the first root, is
    // found before second; with the roots swapped, second wins.
    EXPECT_EQ(ComposerState::findNode("element:x", {first, second}), hidden) << "preorder, collapsed or not";
    EXPECT_EQ(ComposerState::findNode("element:y", {first, second}), nullptr);
    EXPECT_EQ(ComposerState::findNode("element:x", {second, first}), second);
}

TEST(ComposerNodes, ChildrenAreBuiltOnceAndTheirWarningsReachTheHost) {
    LoadedComposer composer(schemaDocument("<xs:element name=\"a\"/>\n"
                                           "<xs:complexType name=\"T\"><xs:sequence><xs:element ref=\"tns:missing\"/>"
                                           "</xs:sequence></xs:complexType>"));
    ComposerState& state = composer.state;
    std::vector<std::vector<std::string>> warned;
    state.setOnComposerWarnings([&warned](const std::vector<std::string>& warnings) { warned.push_back(warnings); });
    std::vector<Platform::LogRecord> records;
    state.setLogSink([&records](const Platform::LogRecord& record) { records.push_back(record); });

    auto type = composer.global("complexType:T");
    ASSERT_FALSE(type->areChildrenLoaded());
    state.ensureChildrenLoaded(type);
    EXPECT_TRUE(type->areChildrenLoaded());
    ASSERT_EQ(warned.size(), 1u);
    ASSERT_EQ(warned[0].size(), 1u);
    EXPECT_TRUE(warned[0][0].starts_with("Unresolved ")) << warned[0][0];
    ASSERT_EQ(records.size(), 2u);
    // The first record names the resolver in use, which is XSDTypeResolver when no imports are
    // loaded.
    EXPECT_EQ(records[0].message, "ensureChildrenLoaded 'T': resolver=XSDTypeResolver");
    EXPECT_EQ(records[1].level, Platform::LogLevel::error);
    // The error record lists each warning in quotes inside brackets.
    EXPECT_EQ(records[1].message, "Children warnings for 'T': [\"" + warned[0][0] + "\"]");

    const auto children = type->children();
    // A second call on a loaded node leaves the same children, logs nothing and sends no warnings.
    state.ensureChildrenLoaded(type);
    EXPECT_EQ(type->children(), children);
    EXPECT_EQ(records.size(), 2u) << "a loaded node logs nothing";
    EXPECT_EQ(warned.size(), 1u);

    ComposerState empty;
    auto lone = makeNode(SchemaNodeKind::element, "lone");
    // A state with no schema builds nothing, and the loaded flag stays false.
    empty.ensureChildrenLoaded(lone);
    EXPECT_FALSE(lone->areChildrenLoaded()) << "without a schema nothing is built";
}

TEST(ComposerNodes, RevealShowsTheNodeAsTheRootOpenedToTheDefaultDepth) {
    LoadedComposer composer(schemaDocument(
        "<xs:element name=\"start\"/>\n"
        "<xs:element name=\"order\"><xs:complexType><xs:sequence>"
        "<xs:element name=\"line\"><xs:complexType><xs:sequence><xs:element name=\"qty\"/></xs:sequence></xs:complexType>"
        "</xs:element></xs:sequence></xs:complexType></xs:element>"));
    ComposerState& state = composer.state;
    // Scale, layout and pan are moved away from their reset values so that revealAndSelect's reset
    // can be seen.
    state.setScaleValue(2.5);
    state.setNeedsLayout(false);
    state.setNeedsResetPan(false);
    auto order = composer.global("element:order");
    state.revealAndSelect(order);
    EXPECT_EQ(state.activeRootNode(), order);
    EXPECT_EQ(state.selectedNode(), order);
    EXPECT_TRUE(order->isSelected());
    EXPECT_EQ(state.scale(), 1.0);
    EXPECT_TRUE(state.needsLayout());
    EXPECT_TRUE(state.needsResetPan());
    // Depth 2: the element and its children open, its grandchildren closed.
    auto sequence = ComposerState::findNode("sequence:sequence", {order});
    auto line = ComposerState::findNode("element:line", {order});
    ASSERT_TRUE(sequence && line);
    EXPECT_TRUE(order->isExpanded());
    EXPECT_TRUE(sequence->isExpanded());
    EXPECT_TRUE(line->hasChildren());
    EXPECT_FALSE(line->isExpanded());

    QSignalSpy layout(&state, &ComposerState::needsLayoutChanged);
    state.setNeedsLayout(false);
    // Expanding a node marks the layout as needed again.
    state.toggleExpansion(line);
    EXPECT_TRUE(line->isExpanded());
    EXPECT_TRUE(state.needsLayout());
}

namespace {

// Imported schema text in urn:i with element Foo, complexType T holding element inner, and an
// empty complexType Money.
const std::string importedText = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:i\">\n"
                                 "<xs:element name=\"Foo\"/>\n"
                                 "<xs:complexType name=\"T\"><xs:sequence><xs:element name=\"inner\"/></xs:sequence>"
                                 "</xs:complexType>\n"
                                 "<xs:complexType name=\"Money\"/>\n"
                                 "</xs:schema>";

// A schema importing urn:i from a file, loaded with the set.
struct ImportingComposer : LoadedComposer {
    // The base class first loads the text alone, and the constructor then loads it again with the
    // imported set. sourceURL may be nullopt to give a group with no file.
    explicit ImportingComposer(const std::string& text, std::optional<std::string> sourceURL = "file:///p/i.xsd")
        : LoadedComposer(text) {
        auto document = XMLDOMParser::parse(text);
        SchemaEngine::ResolvedSchemaSet set{XSDParser::parse(document),
                                            {{"i", XSDParser::parse(importedText), "urn:i", sourceURL, "i.xsd"}}};
        state.load(set, document, XSDSchemaNode(document.root));
    }
};

} // namespace

TEST(ComposerGoToDefinition, AReferenceLeadsToItsGlobalDefinition) {
    LoadedComposer composer(schemaDocument(
        "<xs:element name=\"root\"><xs:complexType><xs:sequence><xs:element ref=\"tns:Address\"/>"
        "<xs:element ref=\"Address\"/><xs:group ref=\"tns:G\"/></xs:sequence></xs:complexType></xs:element>\n"
        "<xs:element name=\"Address\"/>\n<xs:group name=\"G\"><xs:sequence><xs:element name=\"g\"/></xs:sequence></xs:group>"));
    ComposerState& state = composer.state;
    auto root = composer.global("element:root");
    // A reference's key keeps its name as written, so the prefixed and bare references to Address
    // have different keys.
    auto prefixed = ComposerState::findNode("element:tns:Address", {root});
    auto bare = ComposerState::findNode("element:Address", {root});
    auto group = ComposerState::findNode("group:tns:G", {root});
    ASSERT_TRUE(prefixed && bare && group);
    EXPECT_TRUE(state.hasDefinitionTarget(prefixed));
    // Going to a local definition makes it the active root and selects it.
    state.goToDefinition(prefixed);
    EXPECT_EQ(state.activeRootNode(), composer.global("element:Address"));
    EXPECT_EQ(state.selectedNode(), composer.global("element:Address"));
    state.revealAndSelect(composer.global("element:root"));
    state.goToDefinition(group);
    EXPECT_EQ(state.activeRootNode(), composer.global("group:G"));

    // The scope of a node brought in through a group: that group.
    state.revealAndSelect(composer.global("element:root"));
    auto groupSequence = ComposerState::findNode("sequence:sequence", {group});
    ASSERT_TRUE(groupSequence);
    // The group's sequence builds its children only on demand, so this call is needed before g can
    // be found.
    state.ensureChildrenLoaded(groupSequence);
    auto g = ComposerState::findNode("element:g", {groupSequence});
    ASSERT_TRUE(g);
    // g came in through the group reference, so its definition target is group G.
    EXPECT_TRUE(state.hasDefinitionTarget(g));
    state.goToDefinition(g);
    EXPECT_EQ(state.activeRootNode(), composer.global("group:G"));
    // A global definition leads nowhere.
    EXPECT_FALSE(state.hasDefinitionTarget(composer.global("element:Address")));
}

TEST(ComposerGoToDefinition, ReadOnlyNodesOpenTheImportedSchemaThroughTheHost) {
    ImportingComposer composer(schemaDocument(
        "<xs:import namespace=\"urn:i\" schemaLocation=\"i.xsd\"/>\n"
        "<xs:element name=\"root\"><xs:complexType><xs:sequence><xs:element ref=\"i:Foo\"/></xs:sequence>"
        "</xs:complexType></xs:element>\n<xs:element name=\"typed\" type=\"i:T\"/>\n"
        "<xs:element name=\"money\" type=\"i:Money\"/>",
        "xmlns:i=\"urn:i\""));
    ComposerState& state = composer.state;
    std::vector<std::tuple<std::string, std::string, std::optional<std::string>>> opened;
    // Each request to open an imported schema is recorded as (URL, root key, child key).
    state.setOnOpenImportedSchema([&opened](const std::string& url, const std::string& root,
                                            const std::optional<std::string>& child) { opened.emplace_back(url, root, child); });
    ASSERT_EQ(state.importedDefinitionGroups().size(), 1u);

    // A read-only reference to an imported element.
    auto importedFoo = ComposerState::findNode("element:Foo", state.importedDefinitionGroups()[0].definitions);
    ASSERT_TRUE(importedFoo && importedFoo->isReadOnly());
    auto reference = makeNode(SchemaNodeKind::element, "i:Foo");
    reference->setReference(true);
    reference->setReferenceName("i:Foo");
    reference->setReadOnly(true);
    EXPECT_TRUE(state.hasDefinitionTarget(reference));
    // The imported Foo is opened through the host with its group's URL, its own key and no child
    // key.
    state.goToDefinition(reference);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::make_tuple(std::string("file:///p/i.xsd"), std::string("element:Foo"),
                                         std::optional<std::string>()));

    // A read-only node inside the imported type T: the type, and the node's own key.
    auto typed = composer.global("element:typed");
    state.revealAndSelect(typed);
    auto inner = ComposerState::findNode("element:inner", {typed});
    ASSERT_TRUE(inner);
    ASSERT_TRUE(inner->isReadOnly());
    // For a read-only node inside imported type T, the host gets T as the root key and the node's
    // own key as the child.
    state.goToDefinition(inner);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], std::make_tuple(std::string("file:///p/i.xsd"), std::string("complexType:T"),
                                         std::optional<std::string>("element:inner")));

    // Go to Type Definition: an imported type opens its schema without a child key.
    auto target = state.typeDefinitionTarget(*composer.global("element:money"));
    ASSERT_TRUE(target);
    ASSERT_TRUE(std::holds_alternative<ComposerState::ImportedSourceInfo>(*target));
    EXPECT_EQ(std::get<ComposerState::ImportedSourceInfo>(*target),
              (ComposerState::ImportedSourceInfo{"file:///p/i.xsd", "complexType:Money", std::nullopt}));
    state.goToTypeDefinition(composer.global("element:money"));
    EXPECT_EQ(std::get<1>(opened.back()), "complexType:Money");
}

TEST(ComposerGoToDefinition, AnImportedGroupWithoutAFileIsPassedOver) {
    ImportingComposer composer(schemaDocument("<xs:element name=\"money\" type=\"i:Money\"/>", "xmlns:i=\"urn:i\""),
                               std::nullopt);
    auto reference = makeNode(SchemaNodeKind::element, "i:Foo");
    reference->setReference(true);
    reference->setReferenceName("i:Foo");
    reference->setReadOnly(true);
    // The reference finds Foo among the imported groups, but nothing can open it.
    EXPECT_TRUE(composer.state.hasDefinitionTarget(reference));
    // With no source URL there is nothing to open, so the imported type Money yields no type
    // target.
    EXPECT_FALSE(composer.state.hasTypeDefinitionTarget(*composer.global("element:money")));
}

TEST(ComposerGoToDefinition, TypeDefinitionsOfTheSchemaButNeverBuiltInOnes) {
    LoadedComposer composer(schemaDocument("<xs:element name=\"a\" type=\"xs:string\"/>\n"
                                           "<xs:element name=\"b\" type=\"tns:date\"/>\n"
                                           "<xs:element name=\"c\" type=\"tns:Address\"/>\n"
                                           "<xs:element name=\"d\" type=\"tns:Nowhere\"/>\n"
                                           "<xs:complexType name=\"Address\"/>\n<xs:simpleType name=\"date\">"
                                           "<xs:restriction base=\"xs:string\"/></xs:simpleType>"));
    ComposerState& state = composer.state;
    // xs:string is a built-in type, and Nowhere is defined nowhere, so neither yields a target.
    EXPECT_FALSE(state.typeDefinitionTarget(*composer.global("element:a")));
    // The schema's own simpleType date is passed over because date is a built-in type name.
    EXPECT_FALSE(state.typeDefinitionTarget(*composer.global("element:b"))) << "a built-in name, whatever the prefix";
    EXPECT_FALSE(state.typeDefinitionTarget(*composer.global("element:d")));
    auto target = state.typeDefinitionTarget(*composer.global("element:c"));
    ASSERT_TRUE(target);
    // A type defined in the schema yields its global definition node, and going to it makes that
    // node the root.
    EXPECT_EQ(std::get<SchemaNodeRef>(*target), composer.global("complexType:Address"));
    state.goToTypeDefinition(composer.global("element:c"));
    EXPECT_EQ(state.activeRootNode(), composer.global("complexType:Address"));
}
