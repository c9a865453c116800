/*
 * Reads a schema file from disk the way the composer does, so tests can run the factory on real
 * schemas with their imports resolved.
 */
#pragma once

#include "Platform/Sandbox.h"
#include "SchemaEngine/MultiSchemaTypeResolver.h"
#include "SchemaEngine/ResolvedSchemaSet.h"
#include "SchemaEngine/SchemaImportResolver.h"
#include "XMLApiKit/XMLDOMParser.h"
#include "XMLApiKit/XSDParser.h"

#include <filesystem>
#include <memory>
#include <string>

namespace vimbo_test {

// A schema read as the composer reads one: its text into the XML tree and the model,
// its imports and includes resolved with only its folder granted.
struct RealSchema {
    // The members are initialized in declaration order, and each one is built from those above it:
    // document, then schema, set and resolver. Reordering these fields would read members that are
    // not yet built.
    XMLApiKit::XMLDocument document;
    XMLApiKit::XMLSchema schema;
    SchemaEngine::ResolvedSchemaSet set;
    std::shared_ptr<const SchemaEngine::TypeResolving> resolver;

    explicit RealSchema(const std::filesystem::path& path)
        : document(XMLApiKit::XMLDOMParser::parseData(readAll(path))), schema(XMLApiKit::XSDParser::parse(document)),
          set(resolvedSet(path, schema)), resolver(std::make_shared<SchemaEngine::MultiSchemaTypeResolver>(set)) {}

    // Each read uses its own sandbox, which grants only the schema's own folder.
    static std::string readAll(const std::filesystem::path& path) {
        Platform::Sandbox sandbox;
        sandbox.grantFolder(path.parent_path());
        return sandbox.readFile(path);
    }
    static SchemaEngine::ResolvedSchemaSet resolvedSet(const std::filesystem::path& path,
                                                       const XMLApiKit::XMLSchema& schema) {
        Platform::Sandbox sandbox;
        sandbox.grantFolder(path.parent_path());
        // Imports and includes are resolved relative to the schema's folder, and files are loaded
        // through the sandboxed loader.
        return SchemaEngine::SchemaImportResolver()
            .resolveImports(schema, path.parent_path(), SchemaEngine::SchemaImportResolver::sandboxedFileLoader(sandbox))
            .get();
    }
};

} // namespace vimbo_test
