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
// and edit: a comment (unresolved or recursive types, names that are no XML names,
// limits reached) or a value beginning with "TODO". Values are escaped so that they
// read back as the schema holds them (references the schema kept as written stay
// references), and every element is in the namespace its schema puts it in, with each
// prefix declared on the root, so the sample is always namespace-well-formed. Each
// made-up ID is another (id1, id2, ...), copies of a repeated element included, and
// a made-up IDREF names the first.
//
// Recursion is cut at its first repetition on the path from the root: a named
// complex type inside itself, a global element inside itself (through an anonymous
// type), a group inside itself, a base type inside its own derivation chain. Below
// `maximumDepth` levels of elements, or `maximumNesting` levels of groups, base types
// and compositors, nothing more is nested, so no schema can exhaust the stack. No
// schema can make the sample grow without bound either: an element is written at most
// `maximumRepeats` times in a row, and the sample ends (its open elements closed)
// once it is `maximumOutputBytes` long or the walk has taken `maximumSteps`
// particles; a comment says where and why.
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
    static constexpr std::size_t maximumNesting = 1000;
    static constexpr std::size_t maximumRepeats = 1000;
    static constexpr std::size_t maximumOutputBytes = 8 * 1024 * 1024;
    static constexpr std::size_t maximumSteps = 4 * 1000 * 1000;

    // Absent when the schema has no global element of that name (or its name is no
    // XML name).
    static std::optional<std::string> generate(const XMLApiKit::XMLSchema& schema, std::string_view rootElement,
                                               const Options& options);
    // The root may be a global element of any schema of the set; the declarations
    // written on the root come from the primary schema, with a default namespace
    // declaration for the root's own namespace.
    static std::optional<std::string> generate(const SchemaEngine::ResolvedSchemaSet& schemaSet,
                                               std::string_view rootElement, const Options& options);

    // The names of the schema's global elements that are not abstract and are XML
    // names, in declaration order: the roots a user may choose.
    static std::vector<std::string> rootElementNames(const XMLApiKit::XMLSchema& schema);
};

} // namespace TransformEngine
