/*
 * Tests that SourceNavigator maps schema nodes to 1-based source lines and lines back to nodes,
 * using a fixed schema text whose line numbers are noted beside it. Node-to-line lookups use
 * loaded nodes found by state key, and also bare nodes built outside any tree, which can only be
 * matched by kind and name attribute. Line-to-node lookups search a given list of definitions. The
 * tests expect blank lines and closing tags to resolve to the node above them, and only nodes in
 * that list to ever be returned.
 */
#include "StateTestSupport.h"

#include "XSDComposer/State/SourceNavigator.h"

using namespace XSDComposer;
using namespace vimbo_test;

namespace {

const std::string text = schemaDocument(           // line 1: <xs:schema …>
    "<xs:element name=\"order\">\n"                 // 2
    "  <xs:complexType><xs:sequence>\n"             // 3
    "    <xs:element name=\"id\"/>\n"               // 4
    "\n"                                            // 5
    "    <xs:element name=\"note\"/>\n"             // 6
    "  </xs:sequence></xs:complexType>\n"           // 7
    "</xs:element>\n"                               // 8
    "<xs:complexType name=\"Unopened\"><xs:sequence><xs:element name=\"deep\"/></xs:sequence></xs:complexType>"); // 9

// A fresh random UUID and no parent or children, so the navigator has only the kind and name to go
// on.
SchemaNodeRef bare(SchemaNodeKind kind, std::string name) {
    return SchemaNodeViewModel::make(Platform::UUID::random(), kind, std::move(name));
}

} // namespace

TEST(SourceNavigator, NodesAndLinesMapBothWays) {
    LoadedComposer composer(text);
    const auto& globals = composer.state.globalDefinitions();
    auto order = composer.global("element:order");
    auto id = ComposerState::findNode("element:id", {order});
    auto note = ComposerState::findNode("element:note", {order});
    auto sequence = ComposerState::findNode("sequence:sequence", {order});
    ASSERT_TRUE(id && note && sequence);
    EXPECT_EQ(SourceNavigator::line(*order, text), 2);
    EXPECT_EQ(SourceNavigator::line(*sequence, text), 3);
    EXPECT_EQ(SourceNavigator::line(*note, text), 6);

    struct Case {
        std::int64_t line;
        SchemaNodeRef node;
    };
    for (const auto& [line, node] : std::vector<Case>{
             {1, nullptr}, {2, order}, {3, sequence}, {4, id}, {5, id}, {7, note}, {9, composer.global("complexType:Unopened")}}) {
        EXPECT_EQ(SourceNavigator::node(line, text, globals), node) << "line " << line;
    }
}

TEST(SourceNavigator, NodesWithoutAnElementAreFoundByTheirNameAttribute) {
    EXPECT_EQ(SourceNavigator::line(*bare(SchemaNodeKind::element, "note"), text), 6);
    EXPECT_EQ(SourceNavigator::line(*bare(SchemaNodeKind::element, ""), text), std::nullopt);
    EXPECT_EQ(SourceNavigator::line(*bare(SchemaNodeKind::element, "absent"), text), std::nullopt);
    // The first name attribute with that value wins, whoever carries it; the search is
    // literal: no spaces, no single quotes.
    const std::string other = "<a name='x'/>\n<b name = \"x\"/>\n<c name=\"x\"/>\n<d name=\"x\"/>";
    EXPECT_EQ(SourceNavigator::line(*bare(SchemaNodeKind::group, "x"), other), 3);
    // Line ends count as the parser counts them.
    EXPECT_EQ(SourceNavigator::line(*bare(SchemaNodeKind::group, "x"), "<a>\r\n<b>\r<c name=\"x\"/>"), 3);
}

TEST(SourceNavigator, OnOneLineTheParentComesFirst) {
    auto parent = bare(SchemaNodeKind::element, "p");
    auto child = bare(SchemaNodeKind::complexType, "c");
    parent->setChildren({child});
    const std::string line = "<e name=\"p\"><t name=\"c\"/></e>";
    EXPECT_EQ(SourceNavigator::node(1, line, {parent}), parent);
    // A node never loaded is never returned.
    auto unloaded = bare(SchemaNodeKind::element, "u");
    // The text names u, but an empty definition list means nothing is found.
    EXPECT_EQ(SourceNavigator::node(1, "<u name=\"u\"/>", {}), nullptr);
    EXPECT_EQ(SourceNavigator::node(1, "<u name=\"u\"/>", {unloaded}), unloaded);
}
