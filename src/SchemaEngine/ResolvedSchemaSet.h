#pragma once

#include "XMLApiKit/XMLSchema.h"

#include <optional>
#include <string>
#include <vector>

namespace SchemaEngine {

// A primary schema with every schema reached from it through imports and includes.
struct ResolvedSchemaSet {
    struct ImportedSchema {
        std::string id;                           // lists of imported schemas are keyed by it
        XMLApiKit::XMLSchema schema;
        std::optional<std::string> namespaceName; // the namespace the import resolver recorded
        std::optional<std::string> sourceURL;     // where the schema was read from
        std::string displayName;

        friend bool operator==(const ImportedSchema&, const ImportedSchema&) = default;
    };

    XMLApiKit::XMLSchema primary;
    std::vector<ImportedSchema> imported{}; // in the order they were gathered

    friend bool operator==(const ResolvedSchemaSet&, const ResolvedSchemaSet&) = default;
};

} // namespace SchemaEngine
