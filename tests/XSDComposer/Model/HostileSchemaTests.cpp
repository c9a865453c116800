// Real schemas and schemas built to make a builder recurse, loop or blow up.
#include "FactoryTestSupport.h"
#include "RealSchema.h"

#include "SchemaEngine/ResolverTestSupport.h"

#include "Platform/FileIO.h"
#include "Platform/ResourceLocator.h"
#include "Platform/Sandbox.h"
#include "SchemaEngine/SchemaImportResolver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

using namespace XSDComposer;
using namespace XMLApiKit;
using namespace vimbo_test;
using Keys = std::vector<std::string>;

namespace {

// Small enough that a builder recursing once per level of schema structure would
// run out of it well before the inputs below end.
constexpr std::size_t smallStack = 256 * 1024;

// Counts the roots plus all their descendants. For example, one root with three descendants gives
// 4.
std::size_t treeSize(const std::vector<SchemaNodeRef>& roots) {
    std::size_t size = roots.size();
    for (const auto& root : roots) size += root->allDescendants().size();
    return size;
}

// Builds groups G0 to G(count-1). Each group's sequence holds referencesPerGroup references to the
// next group, and the last group holds a single leaf element. With count 3 and 2 references, G0
// holds two references to G1, G1 holds two to G2, and G2 holds leaf.
std::string chainOfGroups(int count, int referencesPerGroup) {
    std::string declarations;
    for (int i = 0; i < count; ++i) {
        declarations += "<xs:group name=\"G" + std::to_string(i) + "\"><xs:sequence>";
        // The last group has no next group to refer to, so it ends the chain with an element.
        if (i + 1 < count)
            for (int r = 0; r < referencesPerGroup; ++r)
                declarations += "<xs:group ref=\"G" + std::to_string(i + 1) + "\"/>";
        else
            declarations += "<xs:element name=\"leaf\"/>";
        declarations += "</xs:sequence></xs:group>\n";
    }
    return schemaDocument(declarations);
}

} // namespace

// For each installed real schema, every global definition must load to depth 2 without hitting the
// node bound and without becoming read-only. Any warning must be an unresolved-reference text.
TEST(HostileSchemas, RealSchemasLoadEveryDefinitionToDepthTwo) {
    struct Case {
        std::filesystem::path path;
        std::string_view someGlobal;
    };
    const Case cases[] = {
        {"/usr/share/xml/docbook/schema/xsd/5.0/docbook.xsd", "element:book"},
        {Platform::ResourceLocator::resourceFolder() / "Schemas" / "XMLSchema.xsd", "complexType:complexType"},
        {Platform::ResourceLocator::resourceFolder() / "Schemas" / "schema-for-xslt20.xsd", "element:stylesheet"},
        {Platform::ResourceLocator::resourceFolder() / "Schemas" / "cmlCore.xsd", "element:molecule"},
        {"/usr/share/fop/fop.xsd", "element:root"},
        {"/usr/lib/python3/dist-packages/xmlschema/schemas/XHTML/xhtml1-strict.xsd", "element:html"},
        {"/usr/lib/python3/dist-packages/xmlschema/schemas/WSDL/soap-envelope.xsd", "element:Envelope"},
        {"/usr/lib/python3/dist-packages/xmlschema/schemas/WSDL/wsdl.xsd", "element:definitions"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.path.string());
        // A missing file fails the test rather than skipping it.
        ASSERT_TRUE(std::filesystem::exists(row.path)) << "installed by scripts/install-deps.sh";
        RealSchema real(row.path);
        // The time measured covers building the factory and loading, and it is only printed.
        const auto started = std::chrono::steady_clock::now();
        SchemaNodeViewModelFactory factory(real.schema, real.resolver, XSDSchemaNode(real.document.root));
        auto globals = factory.makeLazyGlobalDefinitions();
        ASSERT_TRUE(nodeWithKey(globals, row.someGlobal));
        for (const auto& node : globals) {
            // A false result would mean the load stopped at the node bound.
            ASSERT_TRUE(factory.loadChildren(node, 2)) << node->stateKey();
            node->expand(2);
        }
        const auto milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started);
        for (const auto& node : globals) {
            EXPECT_TRUE(node->areChildrenLoaded());
            EXPECT_FALSE(node->isReadOnly()) << node->stateKey();
            // Depth 2 means each global's direct children have their own children loaded as well.
            for (const auto& child : node->children()) EXPECT_TRUE(child->areChildrenLoaded()) << child->stateKey();
        }
        // Whatever the build met is reported in full texts.
        for (const auto& warning : factory.warnings()) EXPECT_EQ(warning.rfind("Unresolved ", 0), 0u) << warning;
        // The printed line is for information only and is not checked.
        std::printf("%s: %zu definitions, %zu nodes to depth 2, %zu warnings, %.1f ms\n",
                    row.path.filename().c_str(), globals.size(), treeSize(globals), factory.warnings().size(),
                    milliseconds.count());
    }
}

// Loads book three levels deep and requires every node to stay editable. It also requires at least
// one compositor linked to its element in the XML tree and at least one imported attribute
// reference.
TEST(HostileSchemas, DocBookDefinitionsAreMatchedWithTheirElements) {
    RealSchema real("/usr/share/xml/docbook/schema/xsd/5.0/docbook.xsd");
    SchemaNodeViewModelFactory factory(real.schema, real.resolver, XSDSchemaNode(real.document.root));
    auto book = global(factory, "element:book");
    ASSERT_TRUE(book && book->wrapperElement());
    EXPECT_EQ(book->wrapperElement()->name(), "book");
    ASSERT_TRUE(factory.loadChildren(book, 3));
    std::size_t compositors = 0, imported = 0;
    for (const auto& node : book->allDescendants()) {
        EXPECT_FALSE(node->isReadOnly()) << node->stateKey();
        if (node->kind().isCompositor() && node->compositorElement()) ++compositors;
        // The xml: and xlink: attributes are declared by the imported schemas; their
        // references are edited where the book's schema writes them.
        if (node->isReference() && node->kind() == SchemaNodeKind::attribute && !node->xsdAttribute()->ref) {
            ++imported;
            ASSERT_TRUE(node->wrapperAttribute()) << node->stateKey();
            // The wrapper's ref text equals the node's name, so the reference is edited as the
            // book's schema writes it.
            EXPECT_EQ(node->wrapperAttribute()->ref(), node->name());
        }
    }
    EXPECT_GT(compositors, 0u);
    EXPECT_GT(imported, 0u);
}

TEST(HostileSchemas, FanningGroupReferencesCostOnlyTheLevelsOpened) {
    // 25 levels of a group referenced twice: 2^24 paths if every one were built.
    EditedSchema edited(chainOfGroups(25, 2));
    auto g0 = global(edited.factory, "group:G0");
    // Loading G0 builds only its sequence, and loading that sequence builds only the two
    // references to G1, which stay unloaded.
    EXPECT_EQ(keysOf(loaded(edited.factory, g0)), (Keys{"sequence:sequence"}));
    const auto& references = loaded(edited.factory, g0->children()[0]);
    EXPECT_EQ(keysOf(references), (Keys{"group:G1", "group:G1"}));
    EXPECT_FALSE(references[0]->areChildrenLoaded());

    // Opening everything stops at the bound and says so.
    EXPECT_FALSE(edited.factory.loadChildren(g0, 1000));
    // The total may pass the bound by at most 64 nodes.
    EXPECT_LE(treeSize({g0}), SchemaNodeViewModelFactory::maximumNodesPerLoad + 64);
    ASSERT_FALSE(edited.factory.warnings().empty());
    EXPECT_EQ(edited.factory.warnings().back(),
              "Expansion stopped after 10000 nodes; the nodes left closed load when they are opened");
    // What was left closed still opens, one node at a time.
    auto descendants = g0->allDescendants();
    // A node left with deferred children still loads when it is opened on its own.
    auto closed = std::find_if(descendants.begin(), descendants.end(),
                               [](const auto& node) { return node->hasDeferredChildren(); });
    ASSERT_NE(closed, descendants.end());
    EXPECT_FALSE(loaded(edited.factory, *closed).empty());
}

// Three kinds of cycle in one schema: groups A, B and C refer to one another, types T and U extend
// each other, and attribute groups AG and AH include each other.
TEST(HostileSchemas, CyclesEndEverywhere) {
    EditedSchema edited(schemaDocument(R"(
<xs:group name="A"><xs:choice><xs:group ref="tns:B"/><xs:element ref="tns:e"/></xs:choice></xs:group>
<xs:group name="B"><xs:sequence><xs:group ref="tns:C"/><xs:group ref="tns:A"/></xs:sequence></xs:group>
<xs:group name="C"><xs:sequence><xs:group ref="tns:A"/><xs:element name="local" type="tns:T"/></xs:sequence></xs:group>
<xs:element name="e"><xs:complexType><xs:group ref="tns:A"/><xs:attributeGroup ref="tns:AG"/></xs:complexType></xs:element>
<xs:complexType name="T"><xs:complexContent><xs:extension base="tns:U"><xs:group ref="tns:B"/></xs:extension></xs:complexContent></xs:complexType>
<xs:complexType name="U"><xs:complexContent><xs:extension base="tns:T"><xs:attributeGroup ref="tns:AG"/></xs:extension></xs:complexContent></xs:complexType>
<xs:attributeGroup name="AG"><xs:attributeGroup ref="tns:AH"/></xs:attributeGroup>
<xs:attributeGroup name="AH"><xs:attributeGroup ref="tns:AG"/><xs:attribute name="z"/></xs:attributeGroup>)"));
    auto globals = edited.factory.makeLazyGlobalDefinitions();
    std::size_t placeholders = 0;
    for (const auto& node : globals) {
        // A depth of one million still returns true, because every cycle ends in a placeholder
        // before the node bound is reached.
        ASSERT_TRUE(edited.factory.loadChildren(node, 1'000'000)) << node->stateKey();
        for (const auto& below : node->allDescendants()) {
            EXPECT_FALSE(below->hasDeferredChildren()) << "everything was opened";
            placeholders += below->isCircularReference();
        }
    }
    EXPECT_GT(placeholders, 0u);
    // With cycles cut, the full tree of all globals stays under 5000 nodes.
    EXPECT_LT(treeSize(globals), 5000u);
}

TEST(HostileSchemas, LongChainsNeedNoDeepStack) {
    // Three thousand types each deriving from the next, and three thousand groups each
    // referencing the next: the schema parser reads both flat, whatever their length.
    constexpr int length = 3000;
    std::string types;
    for (int i = 0; i < length; ++i) {
        const auto n = std::to_string(i);
        // Each type T(i) extends T(i+1) and adds attribute a(i). The last type, which has no base,
        // declares its attribute directly.
        types += i + 1 < length ? "<xs:complexType name=\"T" + n + "\"><xs:complexContent><xs:extension base=\"tns:T" +
                                      std::to_string(i + 1) + "\"><xs:attribute name=\"a" + n +
                                      "\"/></xs:extension></xs:complexContent></xs:complexType>\n"
                                : "<xs:complexType name=\"T" + n + "\"><xs:attribute name=\"a" + n + "\"/></xs:complexType>\n";
    }
    EditedSchema derivations(schemaDocument(types));
    EditedSchema groups(chainOfGroups(length, 1));
    // The definitions are listed on the main thread, where the composer lists them.
    auto t0 = global(derivations.factory, "complexType:T0");
    auto g0 = global(groups.factory, "group:G0");
    // Both loads, and the release of their trees, run with the 256 KiB stack given to
    // runWithStack.
    runWithStack(smallStack, [&] {
        const auto attributes = loaded(derivations.factory, t0);
        ASSERT_EQ(attributes.size(), static_cast<std::size_t>(length));
        // Attributes inherited from the farthest base come first. Their nested origin names T0's
        // own base, tns:T1.
        EXPECT_EQ(attributes.front()->stateKey(), "attribute:a" + std::to_string(length - 1)) << "the farthest base first";
        EXPECT_EQ(attributes.front()->nestedScopeOrigin(), ScopeOrigin::typeExtension("tns:T1"));
        EXPECT_EQ(attributes.back()->stateKey(), "attribute:a0");
        // Clearing the children releases the 3000 attribute nodes while still on the small stack.
        t0->setChildren({});

        // A depth limit of 9000 exceeds the chain's deepest level, so the load completes.
        ASSERT_TRUE(groups.factory.loadChildren(g0, 3 * length));
        auto descendants = g0->allDescendants();
        EXPECT_EQ(descendants.back()->stateKey(), "element:leaf");
        // Each group adds a reference node and a sequence node, so the last reference sits at 2 ×
        // 2999 = 5998, its sequence at 5999 and leaf at 6000.
        EXPECT_EQ(descendants.back()->depth(), static_cast<std::size_t>(2 * length));
        descendants.clear();
        g0->setChildren({}); // the deep tree is released here, on the small stack
    });
}

TEST(HostileSchemas, DeepXMLTreesAndDeepDeclarations) {
    // Annotations may nest without end; declarations as deep as the schema parser takes.
    constexpr int annotationDepth = 30'000;
    std::string appinfo = "<xs:annotation><xs:appinfo>";
    for (int i = 0; i < annotationDepth; ++i) appinfo += "<d>";
    for (int i = 0; i < annotationDepth; ++i) appinfo += "</d>";
    appinfo += "</xs:appinfo></xs:annotation>";
    constexpr int declarationDepth = 300;
    std::string nested;
    for (int i = 0; i < declarationDepth; ++i) nested += "<xs:element name=\"e" + std::to_string(i) + "\"><xs:complexType><xs:sequence>";
    nested += "<xs:element name=\"bottom\"/>";
    for (int i = 0; i < declarationDepth; ++i) nested += "</xs:sequence></xs:complexType></xs:element>";

    EditedSchema edited(schemaDocument(appinfo + nested));
    std::optional<SchemaNodeViewModelFactory> factory;
    // The factory itself is built on the small stack. Building it indexes the XML tree, including
    // the 30 000 nested annotation elements, which the size check below confirms.
    runWithStack(smallStack, [&] { factory.emplace(edited.schema, edited.resolver, XSDSchemaNode(edited.document.root)); });
    ASSERT_TRUE(factory);
    EXPECT_GT(factory->domElementsByOffset().size(), static_cast<std::size_t>(annotationDepth));
    auto top = global(*factory, "element:e0");
    runWithStack(smallStack, [&] {
        ASSERT_TRUE(factory->loadChildren(top, 10 * declarationDepth));
        auto descendants = top->allDescendants();
        ASSERT_EQ(descendants.back()->stateKey(), "element:bottom");
        // Each declaration level adds an element and a sequence, so bottom sits at depth 2 × 300 =
        // 600.
        EXPECT_EQ(descendants.back()->depth(), static_cast<std::size_t>(2 * declarationDepth));
        ASSERT_TRUE(descendants.back()->wrapperElement());
        EXPECT_TRUE(descendants.back()->parent()->compositorElement()) << "found without searching the deep annotation";
        descendants.clear();
        top->setChildren({});
    });
}
