// The dependency tree of a schema, over real files resolved by the import resolver:
// imports before includes, each file under its first reference only, a cycle ended,
// a location the resolver could not read shown as a leaf, and names with spaces.
#include "App/Sheets/SchemaDependencyTree.h"

#include "SchemaEngine/SchemaImportResolver.h"

#include "XMLApiKit/XSDParser.h"

#include "Platform/FileIO.h"
#include "Platform/FileURL.h"

#include "Support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

std::string schema(const std::string& targetNamespace, const std::string& directives) {
    std::string ns = targetNamespace.empty() ? "" : " targetNamespace=\"" + targetNamespace + "\"";
    return "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"" + ns + ">\n" + directives +
           "<xs:element name=\"e\" type=\"xs:string\"/>\n</xs:schema>\n";
}

std::string import(const std::string& ns, const std::string& location) {
    return "<xs:import namespace=\"" + ns + "\" schemaLocation=\"" + location + "\"/>\n";
}

std::string include(const std::string& location) { return "<xs:include schemaLocation=\"" + location + "\"/>\n"; }

// displayName, namespace or "-", then the children in brackets.
std::string shape(const App::SchemaTreeNode& node) {
    std::string text = node.displayName + " " + node.targetNamespace.value_or("-");
    if (node.children.empty()) return text;
    text += " [";
    for (std::size_t index = 0; index < node.children.size(); ++index)
        text += (index ? ", " : "") + shape(node.children[index]);
    return text + "]";
}

} // namespace

TEST(SchemaDependencyTreeTests, ImportsThenIncludesEachFileOnceAndCyclesEnd) {
    vimbo_test::ScratchFolder folder;
    std::filesystem::path docs = folder.path() / "my docs";
    std::filesystem::create_directories(docs / "sub dir");
    Platform::writeFileAtomically(docs / "main.xsd",
                                  schema("urn:a", import("urn:b", "sub%20dir/b.xsd") + import("urn:c", "../c.xsd") +
                                                      import("urn:b", "sub dir/./b.xsd") +
                                                      import("urn:gone", "missing.xsd") + include("main-part.xsd")));
    Platform::writeFileAtomically(docs / "main-part.xsd", schema("urn:a", ""));
    Platform::writeFileAtomically(docs / "sub dir" / "b.xsd", schema("urn:b", include("b-part.xsd")));
    Platform::writeFileAtomically(docs / "sub dir" / "b-part.xsd", schema("urn:b", ""));
    // C imports the main schema back.
    Platform::writeFileAtomically(folder.path() / "c.xsd", schema("urn:c", import("urn:a", "my docs/main.xsd")));

    XMLApiKit::XMLSchema primary = XMLApiKit::XSDParser::parseData(Platform::readFile(docs / "main.xsd"));
    SchemaEngine::SchemaImportResolver resolver;
    SchemaEngine::ResolvedSchemaSet set =
        resolver.resolveImports(primary, docs, [](const std::string& url) { return Platform::readFile(*Platform::filePath(url)); })
            .get();
    App::SchemaTreeNode tree = App::SchemaTreeNode::build(Platform::fileURL(docs / "main.xsd"), primary, set);
    EXPECT_EQ(shape(tree), "main.xsd urn:a [b.xsd urn:b [b-part.xsd urn:b], c.xsd urn:c, missing.xsd urn:gone, "
                           "main-part.xsd urn:a]");
    EXPECT_EQ(tree.namespaces(), (std::vector<std::string>{"urn:a", "urn:b", "urn:c", "urn:gone"}));

    // Without a resolved set: the schema alone.
    App::SchemaTreeNode alone = App::SchemaTreeNode::build(Platform::fileURL(docs / "main.xsd"), primary, std::nullopt);
    EXPECT_EQ(shape(alone), "main.xsd urn:a");
}
