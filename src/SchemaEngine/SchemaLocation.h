#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace SchemaEngine {

// The absolute URL that a schema location names: the location read as a URI
// reference against `baseURL`, the URL of the document or schema that holds it (a
// folder's URL ends in "/", see Platform::folderURL). Characters that a URI cannot
// hold are percent-encoded first, as schema locations are read, so «my schema.xsd»
// works; "/p/x.xsd" and "file:" URLs name what they say. A location with a scheme
// needs no base. Nothing for an empty location (it would name the holder itself),
// for one that is no URI reference even so, and for a relative one without a base
// that has a scheme.
std::optional<std::string> schemaLocationURL(std::string_view location, const std::optional<std::string>& baseURL);

} // namespace SchemaEngine
