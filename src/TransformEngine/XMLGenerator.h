#pragma once

#include "SchemaEngine/ResolvedSchemaSet.h"

#include "XMLApiKit/XMLSchema.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TransformEngine {

// Writes a sample instance document for one global element of a schema: the element
// with its attributes and content as the content model says, filled with fixed,
// default, enumerated or made-up values. Every schema question goes through
// SchemaEngine::TypeResolving, so one schema and a schema set are handled alike.
//
// What the schema does not answer is written into the document for the user to see
// and edit: a comment (unresolved or recursive types) or a value beginning with
// "TODO". Values are escaped, so the sample is always well-formed.
//
// Recursion is cut at its first repetition on the path from the root: a named
// complex type inside itself, a global element inside itself (through an anonymous
// type), a group inside itself, a base type inside its own derivation chain. Below
// `maximumDepth` levels nothing more is nested, so no schema can exhaust the stack.
//
// Runs on the caller's thread; nothing is kept between calls.
struct XMLGenerator {
    struct Options {
        bool includeOptional = false;   // also optional elements (minOccurs 0) and optional attributes
        int repeatCount = 1;            // copies of an optional element; least copies of a required one
        bool generateSampleData = true; // when clear, simple content and unanswered attribute values are empty
        std::string indent = "  ";      // written once per nesting level
    };

    static constexpr std::size_t maximumDepth = 100;

    // Absent when the schema has no global element of that name.
    static std::optional<std::string> generate(const XMLApiKit::XMLSchema& schema, std::string_view rootElement,
                                               const Options& options);
    // The root may be a global element of any schema of the set; the root's namespace
    // declarations come from the primary schema.
    static std::optional<std::string> generate(const SchemaEngine::ResolvedSchemaSet& schemaSet,
                                               std::string_view rootElement, const Options& options);

    // The names of the schema's global elements that are not abstract, in declaration
    // order: the roots a user may choose.
    static std::vector<std::string> rootElementNames(const XMLApiKit::XMLSchema& schema);
};

} // namespace TransformEngine
