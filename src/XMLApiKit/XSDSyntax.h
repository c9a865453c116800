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

// Prefix to namespace URI from an element's own "xmlns:" attributes, then its
// "xmlns" attribute under the empty prefix (which wins over a malformed "xmlns:").
StringDictionary declaredNamespaces(const XMLElement& element);

// The text of a documentation element as the model keeps it: its direct text
// children joined, trimmed of white space and line breaks; absent when that leaves
// nothing. CDATA sections, comments and nested elements contribute nothing.
std::optional<std::string> documentationText(const XMLElement& documentation);

// A list attribute split at single spaces (U+0020 only), empty pieces dropped.
std::vector<std::string> spaceSeparatedItems(std::string_view text);

} // namespace XMLApiKit
