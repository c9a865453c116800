/*
 * Builds the tree of schema files an assignment brings in and lists that tree's namespaces.
 * SchemaTreeNode::build starts from the primary schema of the resolved set. A Builder turns each
 * import and include location into a child node, and recurses into every location that matches a
 * loaded schema. One visited set, seeded with the root's URL, is shared by the whole walk, so
 * depth-first order decides under which reference a file appears. namespaces() then walks the
 * finished tree with collect.
 */
#include "App/Sheets/SchemaDependencyTree.h"

#include "SchemaEngine/SchemaLocation.h"

#include "Platform/FileURL.h"
#include "Platform/URIReference.h"

#include <algorithm>
#include <set>

namespace App {

namespace {

using SchemaEngine::ResolvedSchemaSet;

// Gives the last path component, percent-decoded, so ".../my%20types.xsd" becomes "my types.xsd".
// A URL that does not parse is used whole, and a component that fails to decode is kept as
// written.
std::string displayNameOf(const std::string& url) {
    auto reference = Platform::URIReference::parse(url);
    std::string last = reference ? reference->lastPathComponent() : url;
    return Platform::percentDecoded(last).value_or(last);
}

struct Builder {
    const ResolvedSchemaSet& schemaSet;
    std::set<std::string> visited;

    // The children of the schema at `holderURL`: its imports with a location, then its
    // includes.
    std::vector<SchemaTreeNode> childrenOf(const XMLApiKit::XMLSchema& schema, const std::string& holderURL) {
        std::vector<SchemaTreeNode> children;
        for (const auto& import : schema.imports)
            if (import.schemaLocation)
                if (auto node = nodeFor(*import.schemaLocation, holderURL, import.namespaceName))
                    children.push_back(std::move(*node));
        for (const auto& include : schema.includes)
            if (auto node = nodeFor(include.schemaLocation, holderURL, schema.targetNamespace))
                children.push_back(std::move(*node));
        return children;
    }

    std::optional<SchemaTreeNode> nodeFor(const std::string& location, const std::string& holderURL,
                                          const std::optional<std::string>& directiveNamespace) {
        std::optional<std::string> url = SchemaEngine::schemaLocationURL(location, holderURL);
        // Locations that do not resolve give no node, and neither do files already placed
        // elsewhere in the tree, the root included.
        if (!url || visited.contains(*url)) return std::nullopt;
        auto found = std::find_if(schemaSet.imported.begin(), schemaSet.imported.end(),
                                  [&](const ResolvedSchemaSet::ImportedSchema& entry) { return entry.sourceURL == url; });
        // A location with no loaded schema is not added to visited, so each reference to it yields
        // its own leaf.
        if (found == schemaSet.imported.end())
            return SchemaTreeNode{*url, displayNameOf(*url), directiveNamespace, url, {}};
        // Visited before its children are built, so that a cycle ends here.
        visited.insert(*url);
        const ResolvedSchemaSet::ImportedSchema& entry = *found;
        return SchemaTreeNode{*url, displayNameOf(*url), entry.schema.targetNamespace, url,
                              childrenOf(entry.schema, *url)};
    }
};

// Walks the tree in pre-order; the linear search keeps the first occurrence of each namespace, so
// the root's namespace, if any, comes first.
void collect(const SchemaTreeNode& node, std::vector<std::string>& namespaces) {
    if (node.targetNamespace &&
        std::find(namespaces.begin(), namespaces.end(), *node.targetNamespace) == namespaces.end())
        namespaces.push_back(*node.targetNamespace);
    for (const auto& child : node.children) collect(child, namespaces);
}

} // namespace

SchemaTreeNode SchemaTreeNode::build(const std::string& schemaURL, const XMLApiKit::XMLSchema& schema,
                                     const std::optional<ResolvedSchemaSet>& schemaSet) {
    // The schema argument is read only here. With a resolved set, the root's namespace and
    // children come from the set's primary schema instead.
    if (!schemaSet) return {schemaURL, displayNameOf(schemaURL), schema.targetNamespace, schemaURL, {}};
    Builder builder{*schemaSet, {schemaURL}};
    return {schemaURL, displayNameOf(schemaURL), schemaSet->primary.targetNamespace, schemaURL,
            builder.childrenOf(schemaSet->primary, schemaURL)};
}

std::vector<std::string> SchemaTreeNode::namespaces() const {
    std::vector<std::string> all;
    collect(*this, all);
    return all;
}

} // namespace App
