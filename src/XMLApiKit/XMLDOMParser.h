#pragma once

#include "XMLApiKit/StringDictionary.h"
#include "XMLApiKit/XMLDOMParserError.h"
#include "XMLApiKit/XMLDocument.h"
#include "XMLApiKit/XMLName.h"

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
// not checked, declared entities are not expanded (their references stay in the tree
// as written, marked as references). The validator reports what a stricter reading
// would. Text and attribute values otherwise hold what every XML reader reads: line
// ends and attribute values normalised, character references decoded.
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

    // Character data as an XML processor reads it, and as the tree holds it: line ends
    // are line feeds, the five predefined references and every character reference to
    // a character XML allows are decoded. A reference to any other entity (and a
    // character reference to a character XML forbids, such as "&#0;") stays as written
    // and is listed in `references`, so that it is told apart from the same letters
    // read from "&amp;...". In an attribute value each tab, line feed and carriage
    // return written as such becomes a blank, as XML normalises attribute values; the
    // characters of references are kept. An "&" that starts no reference (which the
    // reader lets pass in attribute values) is an ampersand.
    struct CharacterData {
        enum class Context { content, attributeValue };
        std::string text;
        ReferenceOffsets references;
    };
    static CharacterData decodeCharacterData(std::string_view raw, CharacterData::Context context);

    // The length of the well-formed entity or character reference ("&name;", "&#10;"
    // or "&#xA;") that valid UTF-8 `text` begins with, or 0 when it begins with none.
    static std::size_t referenceLength(std::string_view text);
    static bool startsWithReference(std::string_view text) { return referenceLength(text) != 0; }

    // The index of the "]" that ends a DOCTYPE's internal subset whose "[" stands just
    // before `from`, or npos when the text ends first. Brackets nest; those inside
    // quoted literals, comments and processing instructions do not count, so
    // <!ENTITY x "a]b"> does not end the subset. A broken subset, whose literal never
    // closes, ends at the first "]" followed by ">" and markup, as a DOCTYPE's end is.
    static std::size_t internalSubsetEnd(std::string_view text, std::size_t from);

    // XML 1.0's NameStartChar and NameChar (see XMLName).
    static bool isNameStartCharacter(char32_t c) { return XMLName::isNameStartCharacter(c); }
    static bool isNameCharacter(char32_t c) { return XMLName::isNameCharacter(c); }
};

} // namespace XMLApiKit
