/*
 * Tests the child-kind catalogue, the XML name check and the editing permissions NodeActionRules
 * derives for canvas nodes. ChildKind gives each kind a raw value, display name and symbol and
 * round-trips from the raw value. The permission tests load one schema, find shown nodes by root
 * key and child path, and compare allowedChildKinds and the can-queries against a table. A final
 * test marks nodes read-only or circular to show how those flags narrow what is offered.
 */
#include "XSDComposer/Canvas/NodeActionRules.h"

#include "../Operations/OperationsTestSupport.h"

using namespace XSDComposer;
using namespace vimbo_test;

TEST(ChildKind, NamesAndSymbolsOfEveryKindInOrder) {
    struct Row {
        ChildKind kind;
        std::string_view raw, display, symbol;
    };
    const std::vector<Row> rows{
        {ChildKind::element, "element", "Element", "rectangle.fill"},
        {ChildKind::attribute, "attribute", "Attribute", "tag"},
        {ChildKind::sequence, "sequence", "Sequence", "arrow.right"},
        {ChildKind::choice, "choice", "Choice", "arrow.triangle.branch"},
        {ChildKind::all, "all", "All", "square.grid.2x2"},
        {ChildKind::any, "any", "Any", "questionmark.diamond"},
        {ChildKind::groupRef, "groupRef", "Group Reference", "folder"},
        {ChildKind::attributeGroupRef, "attributeGroupRef", "Attribute Group Reference", "folder.badge.gearshape"},
        {ChildKind::anyAttribute, "anyAttribute", "Any Attribute", "questionmark.circle"},
    };
    // Each row is checked against allCases at its index, so the table also pins the order of the
    // kinds.
    ASSERT_EQ(ChildKind::allCases().size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].raw);
        EXPECT_EQ(ChildKind::allCases()[i], rows[i].kind);
        EXPECT_EQ(rows[i].kind.rawValue(), rows[i].raw);
        EXPECT_EQ(rows[i].kind.displayName(), rows[i].display);
        EXPECT_EQ(rows[i].kind.symbolName(), rows[i].symbol);
        EXPECT_EQ(ChildKind::fromRawValue(rows[i].raw), rows[i].kind);
    }
    // fromRawValue matches raw values exactly, so a display-cased spelling or an empty string
    // finds nothing.
    EXPECT_EQ(ChildKind::fromRawValue("Element"), std::nullopt);
    EXPECT_EQ(ChildKind::fromRawValue(""), std::nullopt);
}

TEST(NodeActionRules, TheNameCheckTakesLettersDigitsAndPunctuationOfXMLNames) {
    const std::vector<std::pair<std::string, bool>> cases{
        {"", false},
        {"_", true},
        {"a", true},
        {"order-line_2.b", true},
        {"1a", false},
        {"-a", false},
        {".a", false},
        {"xs:element", false},
        {"a b", false},
        {"a\tb", false},
        {"\u00C5ngstr\u00F6m", true},
        {"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35", true},    // Thai, with its vowel marks after the first letter
        {"x\u0663", true},                                // an Arabic-Indic digit after the first letter
        {"\u0663x", false},                               // …and first
        {"e\u0301", true},                                // a combining accent after a letter
        {"\u0301e", false},                               // a mark cannot begin an XML name
        {"a\u00B7b", false},                              // a middle dot is no letter, digit or "-_."
        {"\xFF", false},                                  // not UTF-8
    };
    // Beyond ASCII, letters, digits and combining marks count after the first character, but only
    // a letter or underscore may start a name, and invalid UTF-8 is rejected.
    for (const auto& [name, valid] : cases) EXPECT_EQ(isValidXMLName(name), valid) << name;
}

namespace {

// Each declaration below is a node that the permission table looks up by its kind:name key.
const std::string rulesSchema = schemaDocument(R"(
<xs:element name="untyped"/>
<xs:element name="typed" type="xs:string"/>
<xs:element name="modelled"><xs:complexType><xs:sequence><xs:element name="inner"/><xs:element ref="tns:typed"/>
  <xs:group ref="tns:G"/><xs:any/></xs:sequence><xs:attribute name="a"/><xs:anyAttribute/></xs:complexType></xs:element>
<xs:element name="wildcardOnly"><xs:complexType><xs:anyAttribute/></xs:complexType></xs:element>
<xs:element name="simple"><xs:simpleType><xs:restriction base="xs:string"/></xs:simpleType></xs:element>
<xs:element name="unordered"><xs:complexType><xs:all><xs:element name="x"/></xs:all></xs:complexType></xs:element>
<xs:complexType name="Empty"/>
<xs:complexType name="Text"><xs:simpleContent><xs:extension base="xs:string"/></xs:simpleContent></xs:complexType>
<xs:complexType name="Derived"><xs:complexContent><xs:extension base="tns:Empty"><xs:choice/></xs:extension>
  </xs:complexContent></xs:complexType>
<xs:simpleType name="S"><xs:restriction base="xs:string"/></xs:simpleType>
<xs:group name="G"><xs:sequence><xs:element name="g"/></xs:sequence></xs:group>
<xs:attributeGroup name="AG"><xs:attribute name="ag"/></xs:attributeGroup>
<xs:attributeGroup name="AGW"><xs:anyAttribute/></xs:attributeGroup>
<xs:attribute name="global"/>)");

using K = ChildKind;
// These vectors are compared with EXPECT_EQ against allowedChildKinds, so their order is part of
// the expectation.
const std::vector<ChildKind> six{K::sequence, K::choice, K::all, K::attribute, K::attributeGroupRef, K::anyAttribute};
const std::vector<ChildKind> attributeSide{K::attribute, K::attributeGroupRef, K::anyAttribute};
const std::vector<ChildKind> particles{K::element, K::sequence, K::choice, K::any, K::groupRef};

} // namespace

// Rows are compared in order. An anyAttribute already present in modelled, wildcardOnly and AGW
// drops it from their offers, and rows reached through a reference or group offer no children.
TEST(NodeActionRules, EachNodeIsOfferedWhatItsSchemaCanTake) {
    LoadedComposer composer(rulesSchema);
    struct Row {
        std::string_view root;
        std::vector<std::string_view> path;
        std::vector<ChildKind> kinds;
        bool occurrence, convert, remove;
    };
    const std::vector<Row> rows{
        {"element:untyped", {}, six, false, false, false},
        // Content comes from the type or the referenced global, not from the element.
        {"element:typed", {}, {}, false, false, false},
        {"element:modelled", {}, {K::attribute, K::attributeGroupRef}, false, false, false},
        {"element:modelled", {"sequence:sequence"}, particles, true, false, true},
        {"element:modelled", {"sequence:sequence", "element:inner"}, six, true, true, true},
        {"element:modelled", {"sequence:sequence", "element:tns:typed"}, {}, true, false, true},
        {"element:modelled", {"sequence:sequence", "group:tns:G"}, {}, false, false, true},
        // The compositor a named group consists of takes no occurrence and stays.
        {"element:modelled", {"sequence:sequence", "group:tns:G", "sequence:sequence"}, particles, false, false, false},
        {"element:modelled", {"sequence:sequence", "any:any"}, {}, true, false, true},
        {"element:modelled", {"attribute:a"}, {}, false, true, true},
        {"element:modelled", {"anyAttribute:anyAttribute"}, {}, false, false, true},
        {"element:wildcardOnly", {}, {K::sequence, K::choice, K::all, K::attribute, K::attributeGroupRef}, false, false,
         false},
        {"element:simple", {}, {}, false, false, false},
        {"element:unordered", {"all:all"}, {K::element}, true, false, true},
        {"complexType:Empty", {}, six, false, false, false},
        {"complexType:Text", {}, attributeSide, false, false, false},
        {"complexType:Derived", {}, attributeSide, false, false, false},
        {"simpleType:S", {}, {}, false, false, false},
        {"group:G", {}, {}, false, false, false},
        {"group:G", {"sequence:sequence"}, particles, false, false, false},
        {"attributeGroup:AG", {}, attributeSide, false, false, false},
        {"attributeGroup:AGW", {}, {K::attribute, K::attributeGroupRef}, false, false, false},
        {"attribute:global", {}, {}, false, false, false},
    };
    // The root and path keys joined into a trace label show which row failed.
    for (const auto& row : rows) {
        std::string where(row.root);
        for (auto key : row.path) where += " / " + std::string(key);
        SCOPED_TRACE(where);
        SchemaNodeRef node;
        // Paths go at most three deep here, and each length spells its keys out to shownNode
        // separately.
        if (row.path.empty()) {
            node = shownNode(composer, row.root);
        } else if (row.path.size() == 1) {
            node = shownNode(composer, row.root, {row.path[0]});
        } else if (row.path.size() == 2) {
            node = shownNode(composer, row.root, {row.path[0], row.path[1]});
        } else {
            node = shownNode(composer, row.root, {row.path[0], row.path[1], row.path[2]});
        }
        ASSERT_TRUE(node);
        EXPECT_EQ(NodeActionRules::allowedChildKinds(*node), row.kinds);
        // canAddChild is expected to hold exactly when some kind is allowed.
        EXPECT_EQ(NodeActionRules::canAddChild(*node), !row.kinds.empty());
        EXPECT_EQ(NodeActionRules::canEditOccurrence(*node), row.occurrence);
        EXPECT_EQ(NodeActionRules::canConvertToGlobal(*node), row.convert);
        EXPECT_EQ(NodeActionRules::canRemoveNode(*node), row.remove);
    }
}

// The read-only row loses every action, including the occurrence edit, while the circular
// reference keeps only that edit.
TEST(NodeActionRules, ReadOnlyAndCircularNodesAreOfferedNothingButTheirOccurrence) {
    LoadedComposer composer(schemaDocument(
        "<xs:element name=\"list\"><xs:complexType><xs:sequence><xs:element name=\"item\"/>"
        "<xs:element ref=\"tns:list\" minOccurs=\"0\"/></xs:sequence></xs:complexType></xs:element>"));
    auto item = shownNode(composer, "element:list", {"sequence:sequence", "element:item"});
    ASSERT_TRUE(item);
    item->setReadOnly(true);
    EXPECT_TRUE(NodeActionRules::allowedChildKinds(*item).empty());
    EXPECT_FALSE(NodeActionRules::canEditOccurrence(*item));
    EXPECT_FALSE(NodeActionRules::canConvertToGlobal(*item));
    EXPECT_FALSE(NodeActionRules::canRemoveNode(*item));

    auto nested = shownNode(composer, "element:list", {"sequence:sequence", "element:tns:list"});
    ASSERT_TRUE(nested);
    nested->setCircularReference(true);
    EXPECT_TRUE(NodeActionRules::allowedChildKinds(*nested).empty());
    EXPECT_TRUE(NodeActionRules::canEditOccurrence(*nested));
    EXPECT_FALSE(NodeActionRules::canConvertToGlobal(*nested));
    EXPECT_FALSE(NodeActionRules::canRemoveNode(*nested));
}
