/*
 * Tests IncrementalParser::reparse, which applies an edit, given as a scalar range and a
 * replacement, to a document that XMLDOMParser parsed earlier. The result must always equal a
 * whole parse of the edited text. When the edit is spliced, the old root object stays the root,
 * the enclosing element is parsed again and replaced in place, and later ranges move. In the other
 * cases a new tree is returned and the previous one is left untouched. Broken edits must throw the
 * whole parse's error, and out-of-range edits throw std::out_of_range.
 */
#include "ParserTestSupport.h"

#include "Platform/TextOffsets.h"
#include "XMLApiKit/IncrementalParser.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace XMLApiKit;
using vimbo_test::documentError;

namespace {

// The text with the scalars from `start` up to `end` replaced.
std::string edited(std::string_view text, std::int64_t start, std::int64_t end, std::string_view replacement) {
    using Platform::TextOffsets;
    using Platform::TextUnit;
    // Scalar offsets become byte offsets before slicing. In "<r><a>" followed by a two-byte
    // character, scalar 7 is byte 8.
    std::size_t from = TextOffsets::convert(text, static_cast<std::size_t>(start), TextUnit::scalar, TextUnit::byte);
    std::size_t to = TextOffsets::convert(text, static_cast<std::size_t>(end), TextUnit::scalar, TextUnit::byte);
    return std::string(text.substr(0, from)).append(replacement).append(text.substr(to));
}

// Gives the scalar offsets of the element's first '<' and its last '>', both inclusive.
std::pair<std::int64_t, std::int64_t> offsets(const XMLElement& element) {
    return {element.range().openingTagStart.offset, element.range().closingTagEnd.offset};
}

// The edit replaces the scalars from start up to, but not including, end.
struct EditCase {
    std::string text;
    std::int64_t start, end;
    std::string replacement;
    bool spliced; // whether the previous root object stays the document's root
    const char* what;
};

} // namespace

// Replacing x at 6..7 with "yy" falls inside a, so a is parsed again as a new object while r and b
// stay the same objects. Everything after the edit moves by one scalar: b goes from 11..14 to
// 12..15, and r's end goes from 18 to 19.
TEST(IncrementalParser, SplicesTheEnclosingElementAndMovesWhatFollows) {
    const std::string text = "<r><a>x</a><b/></r>";
    XMLDocument previous = XMLDOMParser::parse(text);
    XMLElementRef root = previous.root;
    XMLElementRef a = root->childElements()[0];
    XMLElementRef b = root->childElements()[1];
    ASSERT_EQ(offsets(*root), std::make_pair(std::int64_t{0}, std::int64_t{18}));

    XMLDocument result = IncrementalParser::reparse(previous, text, 6, 7, "yy");

    EXPECT_EQ(result.root, root); // the same object, changed in place
    // The previous document shares the root, so it sees the change too.
    EXPECT_EQ(previous.root, root);
    auto children = root->childElements();
    EXPECT_NE(children[0], a);
    EXPECT_EQ(children[1], b);
    EXPECT_EQ(offsets(*root), std::make_pair(std::int64_t{0}, std::int64_t{19}));
    EXPECT_EQ(offsets(*children[0]), std::make_pair(std::int64_t{3}, std::int64_t{11}));
    EXPECT_EQ(offsets(*children[1]), std::make_pair(std::int64_t{12}, std::int64_t{15}));
    // The spliced tree must also equal a fresh parse, so no range or child was missed.
    EXPECT_EQ(result, XMLDOMParser::parse("<r><a>yy</a><b/></r>"));
}

TEST(IncrementalParser, GivesTheTreeOfAWholeParseAfterEveryEdit) {
    const std::string prolog = "<?xml version='1.0'?>\n<!DOCTYPE r [<!ELEMENT r ANY>]>\n";
    const std::string lines = "<r>\n  <a>x</a>\n  <b k='1'>\n    <c/>text\n  </b><d/>\n</r>\n";
    const std::string wide = "<r>\xE6\x97\xA5\xE6\x9C\xAC<a>\xC3\xA9</a><b>\xF0\x9F\x98\x80</b></r>";
    // These cases cover namespace bindings that the reparsed element inherits, line breaks that
    // shift later lines, and multi-byte characters counted as one scalar each. The unspliced cases
    // cover edits at an element's opening '<' and edits whose enclosing element is the root.
    const EditCase cases[] = {
        {"<r><a>x</a><b/></r>", 6, 7, "y", true, "same length"},
        {"<r><a>xyz</a><b/></r>", 7, 8, "", true, "deletion"},
        {"<r><a>x</a><b/></r>", 10, 10, " ", true, "blank before the end tag's '>'"},
        {"<r><a k='1'>x</a><b/></r>", 9, 10, "22", true, "attribute value"},
        {"<r><a>x</a><b/></r>", 6, 7, "1\n2", true, "new line moves what follows on the line"},
        {"<r><a><b><c>x</c></b></a><d/></r>", 12, 13, "deep", true, "nested three levels"},
        {"<r><a><!-- c --></a><b/></r>", 10, 11, "comment", true, "inside a comment"},
        {"<r><a><p:b/></a></r>", 5, 5, " xmlns:p='urn:y'", true, "declaration reaches the children"},
        {"<r xmlns:p='urn:x'><p:a>x</p:a><p:b/></r>", 24, 25, "y", true, "inherited binding"},
        {"<r xmlns='urn:d'><a xmlns='urn:e'><b>x</b></a></r>", 37, 38, "y", true, "inner default namespace"},
        {prolog + lines, 63, 64, "\n\n", true, "line ends in a text"},
        {prolog + lines, 77, 78, "22", true, "attribute of a multi-line element"},
        {prolog + lines, 89, 89, "<e/>", true, "new element inside b"},
        {wide, 8, 9, "\xE2\x82\xAC\xE2\x82\xAC", true, "characters of several bytes"},
        {wide, 16, 16, "\xF0\x9F\x98\x80", true, "astral character"},
        {"<r><a>x</a><b/></r>", 11, 11, "<c/>", false, "insertion before b's '<'"},
        {"<r><a>x</a><b/></r>", 15, 15, "<c/>", false, "the root encloses the edit"},
        {"<r><a>x</a><b/></r>", 3, 11, "<q/>", false, "replacing a whole element"},
        {"<r>ab<a/></r>", 4, 4, "c", false, "text of the root"},
        {prolog + lines, 15, 18, "1.1", false, "inside the XML declaration"},
        {prolog + lines, 109, 109, "<!-- after -->", false, "after the root"},
        {"<r><a>x</a></r>", 3, 3, "\xEF\xBB\xBF", false, "a byte-order mark before a's '<'"},
        {"<r><a>x</a></r>", 4, 5, "a></a><a", false, "one element becomes two"},
    };
    for (const auto& c : cases) {
        // Each case parses afresh, because a splice changes previous in place.
        XMLDocument previous = XMLDOMParser::parse(c.text);
        XMLElementRef previousRoot = previous.root;
        std::string newText = edited(c.text, c.start, c.end, c.replacement);
        XMLDocument result = IncrementalParser::reparse(previous, c.text, c.start, c.end, c.replacement);
        EXPECT_EQ(result, XMLDOMParser::parse(newText)) << c.what;
        // The root's identity shows which path reparse took.
        EXPECT_EQ(result.root == previousRoot, c.spliced) << c.what;
        if (!c.spliced) {
            EXPECT_EQ(previous, XMLDOMParser::parse(c.text)) << c.what << ": the old tree is left alone";
        }
    }
}

TEST(IncrementalParser, ThrowsTheErrorOfAWholeParseWhenTheEditBreaksTheDocument) {
    const std::string text = "<r><a>x</a><b/></r>";
    const std::tuple<std::int64_t, std::int64_t, std::string> edits[] = {
        {7, 11, ""},          // a's end tag removed
        {4, 5, "q"},          // a's start tag renamed
        {6, 7, "&"},          // unescaped ampersand
        {6, 7, "\xFF"},       // not UTF-8
        {0, 19, ""},          // nothing left
    };
    for (const auto& [start, end, replacement] : edits) {
        XMLDocument previous = XMLDOMParser::parse(text);
        // The expected error comes from a whole parse of the edited text.
        auto expected = documentError(edited(text, start, end, replacement));
        ASSERT_TRUE(expected.has_value()) << replacement;
        try {
            IncrementalParser::reparse(previous, text, start, end, replacement);
            ADD_FAILURE() << "no error for " << start << "-" << end;
        } catch (const XMLDOMParserError& error) {
            EXPECT_EQ(error, *expected);
        }
    }
}

// The two-byte character makes the text 15 scalars long. So 15..15 appends at the end, while a
// negative start, a reversed range, or an end past 15 throws.
TEST(IncrementalParser, RefusesRangesOutsideTheText) {
    const std::string text = "<r><a>\xC3\xA9</a></r>"; // 15 scalars, 16 bytes
    XMLDocument previous = XMLDOMParser::parse(text);
    const std::pair<std::int64_t, std::int64_t> ranges[] = {{-1, 2}, {5, 4}, {15, 16}, {16, 16}, {6, 40}};
    for (const auto& [start, end] : ranges)
        EXPECT_THROW(IncrementalParser::reparse(previous, text, start, end, "x"), std::out_of_range) << start;
    EXPECT_EQ(IncrementalParser::reparse(previous, text, 15, 15, " ").root->name(), "r");
}

// An element encloses a range when its first '<' is at or before start and end is at or before its
// last '>'; the smallest such element wins. So 19..19 goes to r, because a ends at 18. 40..41 goes
// to r, because c starts at 41. 43..46 goes to c, because d starts at 44.
TEST(IncrementalParser, FindsTheSmallestEnclosingElement) {
    XMLDocument document = XMLDOMParser::parse("<r><!--1--><a>x</a>t<!--2--><!--3--><b/>u<c><d/></c></r>");
    const std::tuple<std::int64_t, std::int64_t, const char*> cases[] = {
        {0, 0, "r"},   {11, 11, "a"}, {14, 15, "a"}, {18, 18, "a"}, {19, 19, "r"}, {36, 39, "b"},
        {40, 41, "r"}, {45, 47, "d"}, {43, 46, "c"}, {14, 38, "r"}, {55, 55, "r"},
    };
    for (const auto& [start, end, name] : cases) {
        XMLElementRef found = IncrementalParser::findEnclosingElement(document.root, start, end);
        ASSERT_TRUE(found) << start;
        EXPECT_EQ(found->name(), name) << start << "-" << end;
    }
    // Offset 56 lies past r's last '>' at 55.
    EXPECT_FALSE(IncrementalParser::findEnclosingElement(document.root, 56, 56));
    EXPECT_FALSE(IncrementalParser::findEnclosingElement(document.root, 0, 57));
}

TEST(IncrementalParser, FindsEveryChildAmongManySiblings) {
    std::string text = "<r>";
    // Every third child comes after a comment and a text, so elements sit among other nodes.
    for (int i = 0; i < 500; ++i) text += i % 3 ? "<e/>" : "<!--c-->t<e/>";
    text += "</r>";
    XMLDocument document = XMLDOMParser::parse(text);
    for (const auto& child : document.root->childElements()) {
        // A range one scalar into the child's own tag must find that child itself.
        std::int64_t middle = child->range().openingTagStart.offset + 1;
        EXPECT_EQ(IncrementalParser::findEnclosingElement(document.root, middle, middle + 1), child) << middle;
    }
}

TEST(IncrementalParser, SplicesInTreesDeeperThanAnyStack) {
    constexpr int depth = 100000;
    const std::string text = vimbo_test::nested("d", depth, "<e>x</e>");
    XMLDocument previous = XMLDOMParser::parse(text);
    XMLElementRef root = previous.root;
    // The offset counts depth opening tags of three scalars each plus "<e>", so it lands on the
    // innermost x.
    const std::int64_t x = 3 * depth + 3;
    XMLDocument result = IncrementalParser::reparse(previous, text, x, x + 1, "y\nz");
    EXPECT_EQ(result.root, root);
    EXPECT_EQ(result, XMLDOMParser::parse(edited(text, x, x + 1, "y\nz")));
}
