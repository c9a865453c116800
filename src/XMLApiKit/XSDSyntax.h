#pragma once

#include "XMLApiKit/StringDictionary.h"
#include "XMLApiKit/XMLElement.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace XMLApiKit {

// Small pieces of XSD syntax that the schema reader and the schema wrappers share.

// The namespace name of XML Schema documents, compared and written exactly.
inline constexpr std::string_view xsdNamespace = "http://www.w3.org/2001/XMLSchema";

// The value of the attribute with exactly this name, as written.
std::optional<std::string> attributeValue(const XMLElement& element, std::string_view name);
// True only for the exact value "true": "1", "TRUE" and " true" are false.
bool boolAttribute(const XMLElement& element, std::string_view name);

// Prefix to namespace URI from an element's own namespace declarations: its "xmlns"
// attribute under the empty prefix and each "xmlns:" attribute under its prefix (a
// bare "xmlns:" declares nothing).
StringDictionary declaredNamespaces(const XMLElement& element);

// The text of a documentation element as the model keeps it: its direct text
// children joined, trimmed of white space and line breaks; absent when that leaves
// nothing. CDATA sections, comments and nested elements contribute nothing.
std::optional<std::string> documentationText(const XMLElement& documentation);

// A list attribute split at single spaces (U+0020 only), empty pieces dropped.
std::vector<std::string> spaceSeparatedItems(std::string_view text);
// Items joined with single spaces.
std::string spaceSeparatedList(const std::vector<std::string>& items);

} // namespace XMLApiKit
