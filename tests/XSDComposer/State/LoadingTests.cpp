/*
 * Checks how ComposerState::load turns a parsed schema into global definitions, an active root and
 * a selection, and what a reload of edited text carries over. The root and the selection are
 * matched again by stateKey, and top-level frames, scale, the pan flag, imported definition groups
 * and a pending navigation target all survive the reload. Further tests cover the default
 * expansion depth for the new root and a load given only the parsed schema. Warnings met while
 * building children below the root reach the host through the warnings callback, not through
 * load's return value.
 */
#include "StateTestSupport.h"

#include "SchemaEngine/MultiSchemaTypeResolver.h"

using namespace XSDComposer;
using namespace XMLApiKit;
using namespace vimbo_test;

namespace {

// Reads a new text into the state as the watcher does.
std::vector<std::string> reload(ComposerState& state, const std::string& text) {
    // The source text is set before parsing, and load receives the parsed schema, the DOM document
    // and its schema node. The function returns whatever warnings load reports.
    state.setSourceText(text);
    auto document = XMLDOMParser::parse(text);
    return state.load(XSDParser::parse(document), document, XSDSchemaNode(document.root));
}

// An imported schema in urn:i whose complexType Money holds one element, amount; price in the
// tests below takes its content from it.
const std::string importedText = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:i\">"
                                 "<xs:complexType name=\"Money\"><xs:sequence><xs:element name=\"amount\"/>"
                                 "</xs:sequence></xs:complexType></xs:schema>";

} // namespace

TEST(ComposerLoading, TheFirstElementOrElseTheFirstDefinitionBecomesTheRoot) {
    // The element wins as root even though the complexType comes first in the text.
    LoadedComposer withElement(schemaDocument("<xs:complexType name=\"T\"/><xs:element name=\"e\"/>"));
    EXPECT_EQ(withElement.state.activeRootNode(), withElement.global("element:e"));

    // Without an element, text order does not decide: the group is written first, yet complexType
    // T becomes the root.
    LoadedComposer withoutElement(schemaDocument("<xs:group name=\"G\"><xs:sequence/></xs:group>"
                                                 "<xs:complexType name=\"T\"/>"));
    EXPECT_EQ(withoutElement.state.activeRootNode(), withoutElement.global("complexType:T")) << "factory order";

    // An empty schema yields no definitions and a null root, but a layout is still requested.
    LoadedComposer empty(schemaDocument(""));
    EXPECT_TRUE(empty.state.globalDefinitions().empty());
    EXPECT_EQ(empty.state.activeRootNode(), nullptr);
    EXPECT_TRUE(empty.state.needsLayout());
}

TEST(ComposerLoading, AReloadKeepsTheRootTheSelectionAndTheTopLevelViewState) {
    const std::string text = schemaDocument("<xs:element name=\"first\"/>\n"
                                            "<xs:element name=\"order\"><xs:complexType><xs:sequence>"
                                            "<xs:element name=\"id\"/></xs:sequence></xs:complexType></xs:element>");
    LoadedComposer composer(text);
    ComposerState& state = composer.state;
    // revealAndSelect makes order the root, and the id element is then found inside that root and
    // selected.
    state.revealAndSelect(composer.global("element:order"));
    auto id = ComposerState::findNode("element:id", {state.activeRootNode()});
    state.select(id);
    composer.global("element:first")->setExpanded(false);
    composer.global("element:first")->setFrame(QRectF(1, 2, 3, 4));
    state.setScaleValue(2.0);
    state.setNeedsResetPan(false);

    // The appended comment changes the text but no definition. The nodes are rebuilt (the selected
    // pointer differs from id), yet they are matched again by stateKey.
    reload(state, text + "\n<!-- typed -->");
    auto order = state.activeRootNode();
    ASSERT_TRUE(order);
    EXPECT_EQ(order->stateKey(), "element:order");
    ASSERT_TRUE(state.selectedNode());
    EXPECT_EQ(state.selectedNode()->stateKey(), "element:id");
    EXPECT_NE(state.selectedNode(), id);
    // The frame set by hand on a top-level node is copied to its rebuilt node.
    EXPECT_EQ(composer.global("element:first")->frame(), QRectF(1, 2, 3, 4));
    EXPECT_EQ(state.scale(), 2.0);
    EXPECT_FALSE(state.needsResetPan());
    EXPECT_EQ(state.editBlockedReason(), std::nullopt);

    // Renamed in the text: the root falls back to the first element, the selection goes.
    reload(state, schemaDocument("<xs:element name=\"first\"/>\n<xs:element name=\"renamed\"/>"));
    EXPECT_EQ(state.activeRootNode(), composer.global("element:first"));
    EXPECT_EQ(state.selectedNode(), nullptr);
}

TEST(ComposerLoading, TheRootOpensToTheDefaultDepth) {
    const std::string text = schemaDocument("<xs:element name=\"order\"><xs:complexType><xs:sequence>"
                                            "<xs:element name=\"id\"/></xs:sequence></xs:complexType></xs:element>");
    ComposerState state;
    // Depth 1 opens only the root; its single child stays closed.
    state.setDefaultExpandDepth(1);
    reload(state, text);
    auto order = state.activeRootNode();
    ASSERT_TRUE(order);
    EXPECT_TRUE(order->isExpanded());
    ASSERT_EQ(order->children().size(), 1u);
    EXPECT_FALSE(order->children()[0]->isExpanded());
}

TEST(ComposerLoading, AnAbsentDocumentOrSchemaNodeLeavesTheOldOne) {
    LoadedComposer composer(schemaDocument("<xs:element name=\"a\"/>"));
    const auto document = composer.state.schemaDocument();
    const auto root = composer.state.schemaNode()->element();
    // A load given only the parsed schema keeps the old DOM document and schema node, while the
    // definitions come from the new schema, so b exists.
    composer.state.load(XSDParser::parse(schemaDocument("<xs:element name=\"b\"/>")));
    EXPECT_EQ(composer.state.schemaDocument(), document);
    EXPECT_EQ(composer.state.schemaNode()->element(), root);
    EXPECT_NE(composer.global("element:b"), nullptr);
}

TEST(ComposerLoading, ImportedGroupsAreReadOnlyAndOutliveALoadWithoutTheSet) {
    const std::string text = schemaDocument("<xs:import namespace=\"urn:i\" schemaLocation=\"i.xsd\"/>\n"
                                            "<xs:element name=\"price\" type=\"i:Money\"/>",
                                            "xmlns:i=\"urn:i\"");
    ComposerState state;
    state.setSourceText(text);
    auto document = XMLDOMParser::parse(text);
    // The imported entry gives, in order, the group id, the parsed schema, the namespace, the
    // source URL and the display name, as the checks on the group below show.
    SchemaEngine::ResolvedSchemaSet set{XSDParser::parse(document),
                                        {{"money", XSDParser::parse(importedText), "urn:i", "file:///p/i.xsd", "i.xsd"}}};
    auto warnings = state.load(set, document, XSDSchemaNode(document.root));
    EXPECT_TRUE(warnings.empty());
    ASSERT_EQ(state.importedDefinitionGroups().size(), 1u);
    const auto& group = state.importedDefinitionGroups()[0];
    EXPECT_EQ(group.id, "money");
    EXPECT_EQ(group.displayName, "i.xsd");
    EXPECT_EQ(group.namespaceName, "urn:i");
    EXPECT_EQ(group.sourceURL, "file:///p/i.xsd");
    ASSERT_EQ(group.definitions.size(), 1u);
    EXPECT_TRUE(group.definitions[0]->isReadOnly());
    // When a set with imports is loaded, the resolver is a MultiSchemaTypeResolver.
    EXPECT_NE(std::dynamic_pointer_cast<const SchemaEngine::MultiSchemaTypeResolver>(state.resolver()), nullptr);
    // price is the only element, so it is the root, and amount comes from its imported type and is
    // read-only.
    auto amount = ComposerState::findNode("element:amount", {state.activeRootNode()});
    ASSERT_TRUE(amount) << "the imported type's content is shown";
    EXPECT_TRUE(amount->isReadOnly());

    // Typing elsewhere: loaded without the set, the imports still resolve.
    warnings = reload(state, text + "\n<!-- typed -->");
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    EXPECT_EQ(state.importedDefinitionGroups().size(), 1u);
    EXPECT_TRUE(ComposerState::findNode("element:amount", {state.activeRootNode()}));
}

TEST(ComposerLoading, APendingNavigationIsCarriedOutAndCleared) {
    const std::string text = schemaDocument("<xs:element name=\"start\"/>\n"
                                            "<xs:complexType name=\"Address\"><xs:sequence><xs:element name=\"city\"/>"
                                            "</xs:sequence></xs:complexType>");
    // The target names a root definition and an optional child key. root and selected are the
    // expected stateKeys, with "" meaning nothing is selected.
    struct Case {
        ComposerState::PendingNavigation target;
        std::string root;
        std::string selected;
    };
    const std::vector<Case> cases = {
        {{"complexType:Address", "sequence:sequence"}, "complexType:Address", "sequence:sequence"},
        {{"complexType:Address", "element:nowhere"}, "complexType:Address", "complexType:Address"},
        {{"complexType:Nowhere", std::nullopt}, "element:start", ""},
    };
    for (const auto& testCase : cases) {
        ComposerState state;
        state.setPendingNavigationTarget(testCase.target);
        reload(state, text);
        // The target is cleared in every case, whether or not it was found.
        EXPECT_FALSE(state.pendingNavigationTarget()) << testCase.target.rootDefinitionID;
        EXPECT_EQ(state.activeRootNode()->stateKey(), testCase.root);
        EXPECT_EQ(state.selectedNode() ? state.selectedNode()->stateKey() : "", testCase.selected);
    }
}

// The top level is built without children: what the active root's children meet
// reaches the host on its own.
TEST(ComposerLoading, UnresolvedNamesBelowTheRootReachTheHost) {
    ComposerState state;
    std::vector<std::string> warned;
    state.setOnComposerWarnings([&warned](const std::vector<std::string>& warnings) { warned = warnings; });
    auto returned = reload(state, schemaDocument("<xs:element name=\"a\"><xs:complexType><xs:sequence>"
                                                 "<xs:element ref=\"tns:missing\"/></xs:sequence></xs:complexType>"
                                                 "</xs:element>"));
    // load itself returns no warnings, while the callback receives exactly one warning for the
    // unresolved reference.
    EXPECT_TRUE(returned.empty());
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_TRUE(warned[0].starts_with("Unresolved ")) << warned[0];
}
