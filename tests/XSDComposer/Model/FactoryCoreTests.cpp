/*
 * Checks the factory's shared machinery, apart from any one kind of node. It covers the occurrence
 * text formatter, the Ancestors path used to detect cycles, and the lookup of wrappers onto the
 * edited XML tree by an element's opening-tag offset. It also covers the schema prefix, the
 * circular-reference placeholder and read-only marking. The last tests build a primary and an
 * imported schema laid out so that declarations start at equal offsets. They show that an imported
 * node is never matched to a primary element at the same offset, even when it is loaded later by
 * the edited document's factory.
 */
#include "FactoryTestSupport.h"

#include "SchemaEngine/ResolverTestSupport.h"

#include <gtest/gtest.h>

using namespace XSDComposer;
using namespace XMLApiKit;
using namespace vimbo_test;
using Keys = std::vector<std::string>;

// The rows cover the formatter's cases: 1..1 gives nothing; anything else gives "min..max", with
// "*" for unbounded. For example, {1, unbounded} gives "1..*".
TEST(SchemaNodeViewModelFactory, OccurrenceTexts) {
    struct Case {
        std::int64_t min;
        std::optional<std::int64_t> max; // absent: unbounded
        std::optional<std::string> text;
    };
    // Bounds are not checked: {2, 1} prints "2..1" and {-1, 1} prints "-1..1".
    const Case cases[] = {{1, 1, std::nullopt}, {0, 1, "0..1"},       {1, std::nullopt, "1..*"},
                          {0, std::nullopt, "0..*"}, {2, 2, "2..2"}, {1, 2, "1..2"},
                          {2, 1, "2..1"},       {3, 1, "3..1"},      {0, 0, "0..0"},
                          {-1, 1, "-1..1"}};
    for (const auto& row : cases) {
        // A row without max stands for maxOccurs="unbounded".
        const auto max = row.max ? XSDOccurrence::bounded(*row.max) : XSDOccurrence::unbounded();
        EXPECT_EQ(SchemaNodeViewModelFactory::occurrenceText(row.min, max), row.text) << row.min;
    }
}

// Adding a key returns a new path and leaves the original unchanged, so sibling branches never see
// each other's keys.
TEST(Ancestors, KeysStayOnTheirOwnPath) {
    const Ancestors root{"group:G"};
    const auto left = root.adding("complexType:T");
    // foreign() marks the path; the mark carries to later additions.
    const auto right = root.adding("element:e").foreign();
    EXPECT_TRUE(left.contains("group:G") && left.contains("complexType:T"));
    EXPECT_FALSE(root.contains("complexType:T")) << "the caller does not see its callee's key";
    EXPECT_FALSE(right.contains("complexType:T")) << "nor does a sibling";
    EXPECT_EQ(right.keys(), (std::set<std::string>{"group:G", "element:e"}));
    EXPECT_FALSE(left.isForeign());
    EXPECT_TRUE(right.isForeign());
    // foreign(false) does not clear a mark that is already set.
    EXPECT_TRUE(right.adding("x").foreign(false).isForeign()) << "a foreign path stays foreign";

    // A chain as long as a hostile derivation chain is released without a deep stack.
    vimbo_test::runWithStack(64 * 1024, [] {
        // A million links are built and then destroyed on a 64 KiB stack, so releasing the chain
        // must not recurse once per link.
        Ancestors path;
        for (int i = 0; i < 1'000'000; ++i) path = path.adding("k");
        EXPECT_TRUE(path.contains("k"));
    });
}

TEST(SchemaNodeViewModelFactory, WrappersComeFromTheOpeningTagOffset) {
    EditedSchema edited(schemaDocument(R"(<xs:element name="a" type="xs:string"/>)"));
    const auto& range = edited.schema.elements.at(0).sourceRange;
    ASSERT_TRUE(range);
    // Wrappers are looked up by the offset where the element's opening tag starts.
    auto first = edited.factory.domWrapper<XSDElementNode>(range);
    auto second = edited.factory.domWrapper<XSDElementNode>(range);
    ASSERT_TRUE(first && second);
    // Two lookups of one range give separate wrappers over the same XML element.
    EXPECT_EQ(first->element(), second->element()) << "two wrappers of one shared element";
    EXPECT_EQ(first->name(), "a");

    auto inside = *range;
    // One character past the tag start matches nothing.
    inside.openingTagStart.offset += 1;
    EXPECT_FALSE(edited.factory.domWrapper<XSDElementNode>(inside)) << "not the start of a tag";
    EXPECT_FALSE(edited.factory.domWrapper<XSDElementNode>(std::nullopt));
    EXPECT_EQ(edited.factory.xsdPrefix(), "xs");
    // The primary names are the edited schema's global names, here just {"a"}.
    EXPECT_EQ(edited.factory.primaryNames(), (std::unordered_set<std::string>{"a"}));
}

// Without a schema tree the offset map is empty, so no wrapper is found, yet globals are still
// built.
TEST(SchemaNodeViewModelFactory, WithoutASchemaNodeNothingIsMatched) {
    const auto schema = XSDParser::parse(schemaDocument(R"(<xs:element name="a"/>)"));
    SchemaNodeViewModelFactory factory(schema, std::make_shared<SchemaEngine::XSDTypeResolver>(schema));
    EXPECT_TRUE(factory.domElementsByOffset().empty());
    EXPECT_EQ(factory.xsdPrefix(), "xs");
    EXPECT_FALSE(factory.domWrapper<XSDElementNode>(schema.elements[0].sourceRange));
    auto nodes = factory.makeGlobalDefinitions();
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_FALSE(nodes[0]->wrapperElement());
}

// The prefix is whatever the schema element binds to the XML Schema namespace; with a default
// namespace it is empty.
TEST(SchemaNodeViewModelFactory, PrefixIsTheOneTheSchemaElementBinds) {
    const char* ownPrefix = R"(<xsd:schema xmlns:xsd="http://www.w3.org/2001/XMLSchema">
  <xsd:complexType name="T"><xsd:sequence minOccurs="0"><xsd:element name="a"/></xsd:sequence></xsd:complexType>
  <xsd:attribute name="lang"/>
</xsd:schema>)";
    // The XML Schema namespace as the default namespace: children carry no prefix.
    const char* defaultNamespace = R"(<schema xmlns="http://www.w3.org/2001/XMLSchema">
  <complexType name="T"><sequence minOccurs="0"><element name="a"/></sequence></complexType>
  <attribute name="lang"/>
</schema>)";
    // Each text is checked the same way: prefix, compositor lookup, bounds and wrapper.
    for (auto [text, prefix] : {std::pair{ownPrefix, "xsd"}, std::pair{defaultNamespace, ""}}) {
        SCOPED_TRACE(prefix);
        EditedSchema edited(text);
        EXPECT_EQ(edited.factory.xsdPrefix(), prefix);
        auto globals = edited.factory.makeLazyGlobalDefinitions();
        auto sequence = follow(edited.factory, nodeWithKey(globals, "complexType:T"), {"sequence:sequence"});
        ASSERT_TRUE(sequence);
        // The compositor element is found by its written name, "xsd:sequence" or bare "sequence".
        EXPECT_TRUE(sequence->compositorElement()) << "the compositor is found by its written name";
        // minOccurs 0 with the default maxOccurs 1 reads "0..1".
        EXPECT_EQ(sequence->occurrenceText(), "0..1");
        EXPECT_TRUE(nodeWithKey(globals, "attribute:lang")->wrapperAttribute());
    }
}

TEST(SchemaNodeViewModelFactory, PlaceholderAndReadOnlyMarks) {
    // The placeholder is an any-kind node named "..." that is complete and empty.
    auto placeholder = SchemaNodeViewModelFactory::makeCircularReferencePlaceholder();
    EXPECT_EQ(placeholder->kind(), SchemaNodeKind::any);
    EXPECT_EQ(placeholder->name(), "...");
    EXPECT_TRUE(placeholder->isCircularReference());
    EXPECT_TRUE(placeholder->areChildrenLoaded());
    EXPECT_FALSE(placeholder->typeName() || placeholder->occurrenceText() || placeholder->hasChildren());

    // Everything below the listed nodes is marked, placeholders included.
    EditedSchema edited(schemaDocument(R"(
<xs:group name="G"><xs:sequence><xs:element name="x"/><xs:group ref="tns:G"/></xs:sequence></xs:group>)"));
    auto group = global(edited.factory, "group:G");
    loadAll(edited.factory, group);
    auto descendants = group->allDescendants();
    ASSERT_TRUE(std::any_of(descendants.begin(), descendants.end(),
                            [](const auto& node) { return node->isCircularReference(); }));
    // Marking the children makes them and everything below them read-only, while the group itself
    // stays editable.
    SchemaNodeViewModelFactory::markReadOnly(group->children());
    EXPECT_FALSE(group->isReadOnly());
    for (const auto& node : descendants) EXPECT_TRUE(node->isReadOnly()) << node->stateKey();
}

TEST(SchemaNodeViewModelFactory, AnonymousTypesOfOneNameCutEachOther) {
    // Both anonymous types are keyed complexType:item, so the inner one is cut.
    EditedSchema edited(schemaDocument(R"(
<xs:element name="item"><xs:complexType><xs:sequence>
  <xs:element name="item"><xs:complexType><xs:sequence><xs:element name="leaf"/></xs:sequence></xs:complexType></xs:element>
</xs:sequence></xs:complexType></xs:element>)"));
    auto inner = follow(edited.factory, global(edited.factory, "element:item"), {"sequence:sequence", "element:item"});
    ASSERT_TRUE(inner);
    ASSERT_EQ(inner->children().size(), 1u);
    EXPECT_TRUE(inner->children()[0]->isCircularReference());
    EXPECT_TRUE(edited.factory.warnings().empty());
}

namespace {

// A primary schema and an imported one laid out alike, so that declarations of the
// two texts start at the same offsets: the import's x, inside its global element
// "item", stands where the primary's own "item" has its child y.
const char* primaryText = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:o="urn:o" targetNamespace="urn:p">
<xs:import namespace="urn:o"/>
<xs:element name="item"><xs:complexType><xs:sequence><xs:element name="y"/></xs:sequence></xs:complexType></xs:element>
<xs:element name="root"><xs:complexType><xs:sequence><xs:element ref="o:item"/></xs:sequence></xs:complexType></xs:element>
</xs:schema>)";
const char* importedText = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:p="urn:p" targetNamespace="urn:o">
<xs:import namespace="urn:p"/>
<xs:element name="item"><xs:complexType><xs:sequence><xs:element name="x"/></xs:sequence></xs:complexType></xs:element>
<xs:element name="rest" type="xs:string"/>
</xs:schema>)";

// imported is declared before edited, so it is parsed before edited's constructor reads it.
struct ImportedItem {
    XMLSchema imported = XSDParser::parse(importedText);
    EditedSchema edited;
    ImportedItem()
        : edited(primaryText, imported, "urn:o") {}
};

} // namespace

TEST(SchemaNodeViewModelFactory, AnImportedDeclarationIsNeverEditedThroughTheEditedTree) {
    ImportedItem set;
    // Equal ranges show that an offset alone would match the wrong element.
    ASSERT_EQ(set.imported.elements[0].sourceRange, set.edited.schema.elements[0].sourceRange)
        << "the fixture lines the two texts up";
    auto& factory = set.edited.factory;
    // root's sequence refers to o:item from the import.
    auto reference = follow(factory, global(factory, "element:root"), {"sequence:sequence", "element:o:item"});
    ASSERT_TRUE(reference);
    EXPECT_TRUE(reference->isReference());
    EXPECT_TRUE(reference->isReadOnly()) << "the local name item is the primary's too, but the record is the import's";
    auto x = follow(factory, reference, {"sequence:sequence", "element:x"});
    ASSERT_TRUE(x);
    EXPECT_TRUE(x->isReadOnly());
    EXPECT_FALSE(x->wrapperElement()) << "the primary's element y stands at x's offset";
    // The sequence under the imported item gets no compositor element either.
    EXPECT_FALSE(reference->children()[0]->compositorElement());

    // The primary's own item is matched and open to change.
    auto y = follow(factory, global(factory, "element:item"), {"sequence:sequence", "element:y"});
    ASSERT_TRUE(y && y->wrapperElement());
    EXPECT_EQ(y->wrapperElement()->name(), "y");
    EXPECT_FALSE(y->isReadOnly());
}

TEST(SchemaNodeViewModelFactory, ImportedGlobalsLoadedLaterStayUnmatched) {
    // The composer lists an import's definitions through a factory without a tree;
    // their children are later loaded by a factory over the edited document.
    ImportedItem set;
    // This factory is given no XML tree, so nothing it builds is wrapped.
    SchemaNodeViewModelFactory importFactory(set.imported, set.edited.resolver);
    auto item = nodeWithKey(importFactory.makeLazyGlobalDefinitions(), "element:item");
    ASSERT_TRUE(item);
    // Loading continues through the edited document's factory, which still does not match the
    // imported node's offsets to primary elements.
    auto x = follow(set.edited.factory, item, {"sequence:sequence", "element:x"});
    ASSERT_TRUE(x);
    EXPECT_FALSE(x->wrapperElement());
    EXPECT_TRUE(x->isReadOnly());
}
