#pragma once

#include "XMLApiKit/StringDictionary.h"
#include "XMLApiKit/XMLDOMParserError.h"
#include "XMLApiKit/XMLDocument.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace XMLApiKit {

// The program's own XML reader: one pass over the text that builds the tree with a
// source range on every element and throws the first well-formedness problem as an
// XMLDOMParserError.
//
// Deliberately lenient: a repeated attribute replaces the earlier one, prefixes are
// not checked, references other than the five predefined ones are kept as written,
// line ends and attribute values are not normalised. The validator reports what a
// stricter reading would.
//
// It keeps no state between calls; parses on different threads do not interact.
// Nesting depth is bounded only by memory: elements are read without recursion.
class XMLDOMParser {
public:
    // Text that is not valid UTF-8 throws malformedXML "Input data is not valid UTF-8.".
    static XMLDocument parse(std::string_view text);
    // The same reading, also noting in `leniencies` what it lets pass and a strict
    // reader would refuse: an attribute repeated in a tag, a prefix of an element or
    // attribute that no declaration in scope binds, and, in a document without a
    // document type, a reference to an entity other than the five predefined ones.
    // Each is a malformedXML error at the place it stands, in document order.
    static XMLDocument parse(std::string_view text, std::vector<XMLDOMParserError>& leniencies);
    // The bytes as UTF-8, whatever the XML declaration says; a leading byte-order
    // mark is kept and counted as the first character.
    static XMLDocument parseData(std::string_view bytes);
    // Reading failures, non-UTF-8 content included, are Platform::FileError.
    static XMLDocument parseContentsOf(const std::filesystem::path& path);

    // Exactly one element, read with the given namespace bindings in force around it
    // (prefix to namespace name, the empty prefix for the default namespace).
    // Positions count from the fragment's own start.
    static XMLElementRef parseElementFragment(std::string_view text, const StringDictionary& namespaces);

    // The five predefined references, in one pass; every other reference stays as written.
    static std::string decodePredefinedEntities(std::string_view text);

    // Whether valid UTF-8 `text` begins with a well-formed entity or character
    // reference: "&name;", "&#10;" or "&#xA;".
    static bool startsWithReference(std::string_view text);

    // The index of the "]" that ends a DOCTYPE's internal subset whose "[" stands just
    // before `from`, or npos when the text ends first. Brackets nest; those inside
    // quoted literals, comments and processing instructions do not count, so
    // <!ENTITY x "a]b"> does not end the subset.
    static std::size_t internalSubsetEnd(std::string_view text, std::size_t from);

    // XML 1.0's NameStartChar and NameChar, used for the names of references.
    static bool isNameStartCharacter(char32_t c);
    static bool isNameCharacter(char32_t c);
};

} // namespace XMLApiKit
