#pragma once

#include "SchemaEngine/ResolvedSchemaSet.h"

#include "XMLApiKit/XMLSchema.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace App {

class DocumentTab;

// What the schema-location sheet edits: the chosen schema and the tab whose document
// it is assigned to.
struct SchemaAssignmentContext {
    std::filesystem::path schemaURL;
    std::shared_ptr<DocumentTab> tab;
    XMLApiKit::XMLSchema schema;
    // Relative to the document's folder, or absolute.
    std::string schemaPath;
    std::vector<std::string> rootElementNames;
    // Whether the document already has a root start tag.
    bool hasRoot = false;
    // Absent when the schema has no imports or includes, or they could not be resolved.
    std::optional<SchemaEngine::ResolvedSchemaSet> resolvedSchemaSet;
};

// One row of the sheet's namespace prefix table: the prefix (empty for the default
// namespace) the document is to declare for a namespace.
struct NamespacePrefixEntry {
    std::string id;
    std::string prefix;
    std::string namespaceURI;

    friend bool operator==(const NamespacePrefixEntry&, const NamespacePrefixEntry&) = default;
};

} // namespace App
