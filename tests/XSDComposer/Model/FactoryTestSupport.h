#pragma once

#include "XSDComposer/Model/SchemaNodeViewModelFactory.h"

#include "SchemaEngine/MultiSchemaTypeResolver.h"
#include "SchemaEngine/XSDTypeResolver.h"
#include "XMLApiKit/XMLDOMParser.h"
#include "XMLApiKit/XSDParser.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace XSDComposer {
inline void PrintTo(const ScopeOrigin& origin, std::ostream* os) {
    constexpr const char* kinds[] = {"typeExtension",           "typeRestriction",  "typeContent", "groupReference",
                                     "attributeGroupReference", "attributesSection"};
    *os << kinds[static_cast<int>(origin.kind())] << "(" << origin.name() << ")";
}
} // namespace XSDComposer

namespace vimbo_test {

inline constexpr std::string_view xsdNamespace = "http://www.w3.org/2001/XMLSchema";

// A schema document with the usual "xs" binding, the target namespace urn:t bound
// to "tns", and the given declarations.
inline std::string schemaDocument(std::string_view declarations, std::string_view attributes = "") {
    return "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:tns=\"urn:t\" targetNamespace=\"urn:t\"" +
           std::string(attributes.empty() ? "" : " ") + std::string(attributes) + ">\n" + std::string(declarations) +
           "\n</xs:schema>";
}

// A schema being edited: its text read into the XML tree and the schema model, a
// resolver over the model, and a factory over all three.
struct EditedSchema {
    XMLApiKit::XMLDocument document;
    XMLApiKit::XMLSchema schema;
    std::shared_ptr<const SchemaEngine::TypeResolving> resolver;
    XSDComposer::SchemaNodeViewModelFactory factory;

    explicit EditedSchema(std::string_view text)
        : EditedSchema(XMLApiKit::XMLDOMParser::parse(text), nullptr) {}
    // With a resolver of one's own (a schema set).
    EditedSchema(std::string_view text, std::shared_ptr<const SchemaEngine::TypeResolving> setResolver)
        : EditedSchema(XMLApiKit::XMLDOMParser::parse(text), std::move(setResolver)) {}
    // Importing one other schema for the namespace.
    EditedSchema(std::string_view text, const XMLApiKit::XMLSchema& imported, std::string importedNamespace)
        : EditedSchema(text, std::make_shared<SchemaEngine::MultiSchemaTypeResolver>(SchemaEngine::ResolvedSchemaSet{
                                 XMLApiKit::XSDParser::parse(text),
                                 {{"imported", imported, std::move(importedNamespace), std::nullopt, "imported"}}})) {}

private:
    EditedSchema(XMLApiKit::XMLDocument parsed, std::shared_ptr<const SchemaEngine::TypeResolving> setResolver)
        : document(std::move(parsed)), schema(XMLApiKit::XSDParser::parse(document)),
          resolver(setResolver ? std::move(setResolver) : std::make_shared<SchemaEngine::XSDTypeResolver>(schema)),
          factory(schema, resolver, XMLApiKit::XSDSchemaNode(document.root)) {}
};

// The node's children after loading them.
inline std::vector<XSDComposer::SchemaNodeRef> loaded(XSDComposer::SchemaNodeViewModelFactory& factory,
                                                              const XSDComposer::SchemaNodeRef& node) {
    factory.loadChildren(node);
    return node->children();
}

// Loads everything below the node, as a whole build would have made it.
inline void loadAll(XSDComposer::SchemaNodeViewModelFactory& factory, const XSDComposer::SchemaNodeRef& node) {
    ASSERT_TRUE(factory.loadChildren(node, 1000));
}

// The state keys of the nodes, in order: "element:first".
inline std::vector<std::string> keysOf(const std::vector<XSDComposer::SchemaNodeRef>& nodes) {
    std::vector<std::string> keys;
    for (const auto& node : nodes) keys.push_back(node->stateKey());
    return keys;
}

// The first node with the given state key, or null.
inline XSDComposer::SchemaNodeRef nodeWithKey(const std::vector<XSDComposer::SchemaNodeRef>& nodes,
                                              std::string_view key) {
    for (const auto& node : nodes)
        if (node->stateKey() == key) return node;
    return nullptr;
}

// The node reached from `node` through its children with these state keys, loading
// each on the way; null as soon as one is missing.
inline XSDComposer::SchemaNodeRef follow(XSDComposer::SchemaNodeViewModelFactory& factory,
                                         XSDComposer::SchemaNodeRef node, std::initializer_list<std::string_view> keys) {
    for (auto key : keys) {
        if (!node) return nullptr;
        node = nodeWithKey(loaded(factory, node), key);
    }
    return node;
}

// The global definition with this state key.
inline XSDComposer::SchemaNodeRef global(XSDComposer::SchemaNodeViewModelFactory& factory, std::string_view key) {
    return nodeWithKey(factory.makeLazyGlobalDefinitions(), key);
}

inline std::string textOr(const std::optional<std::string>& text, std::string absent = "<absent>") {
    return text ? *text : absent;
}

} // namespace vimbo_test
