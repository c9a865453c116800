#pragma once

#include "SchemaEngine/ResolvedSchemaSet.h"

#include "XMLApiKit/XMLSchema.h"

#include <optional>
#include <string>
#include <vector>

namespace App {

// One schema file of an assignment's dependency tree: the schemas it imports, then
// those it includes, in directive order. Each file appears under its first reference
// only; a location that matches no resolved schema is a leaf with the namespace its
// directive names.
struct SchemaTreeNode {
    std::string id; // the schema's URL
    std::string displayName;
    std::optional<std::string> targetNamespace;
    std::optional<std::string> sourceURL;
    std::vector<SchemaTreeNode> children;

    friend bool operator==(const SchemaTreeNode&, const SchemaTreeNode&) = default;

    // The tree of the schema at `schemaURL` (a file URL); without a resolved set, the
    // schema alone. Locations are read as URI references against the URL of the
    // schema that holds them, as the resolver read them, so the files found are the
    // files it loaded.
    static SchemaTreeNode build(const std::string& schemaURL, const XMLApiKit::XMLSchema& schema,
                                const std::optional<SchemaEngine::ResolvedSchemaSet>& schemaSet);

    // The namespaces of the tree, depth first, each once.
    std::vector<std::string> namespaces() const;
};

} // namespace App
