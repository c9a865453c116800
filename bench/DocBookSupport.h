#pragma once

#include "SchemaEngine/ResolvedSchemaSet.h"

#include <cstddef>
#include <filesystem>
#include <string>

// The DocBook 5 material of the schema and completion areas.
namespace bench {

// The DocBook 5 schemas that Debian's docbook5-xml installs.
inline constexpr const char* docbookSchema = "/usr/share/xml/docbook/schema/xsd/5.0/docbook.xsd";

// The schema at `path` with everything it imports and includes, read as the
// application reads it with only the schema's folder granted. Throws what reading,
// parsing or resolving throws.
SchemaEngine::ResolvedSchemaSet resolvedSchemaSet(const std::filesystem::path& path);

// A generated DocBook 5 book of about `targetBytes`, the same for every run, valid
// against the DocBook schemas: chapters of sections with titles, paragraphs with
// inline markup and links, lists, notes and program listings, and non-ASCII text.
std::string docbookDocument(std::size_t targetBytes);

} // namespace bench
