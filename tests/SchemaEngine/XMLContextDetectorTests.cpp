/*
 * Tests XMLContextDetector::detectContext, which takes a document's text and a caret offset in
 * UTF-16 code units and reports where the caret stands. It reports the kind of location, the path
 * of open elements, attributes already in the tag, earlier siblings, the partly typed prefix and
 * where that prefix starts. atEnd puts the caret at the end of the text, so most cases describe
 * text as it is being typed. The cases cover tags, attributes, comments, CDATA, processing
 * instructions, DOCTYPE, names in several scripts, out-of-range offsets, UTF-16 counting and a
 * very deep document.
 */
#include "SchemaEngine/XMLContextDetector.h"

#include "Platform/TextOffsets.h"

#include <gtest/gtest.h>

using namespace SchemaEngine;
using Location = XMLEditingContext::Location;
using Names = std::vector<std::string>;

namespace {

std::int64_t utf16Length(std::string_view text) {
    // Gives the length in UTF-16 code units, the unit the detector's offsets use; for ASCII text
    // this equals the byte count.
    return static_cast<std::int64_t>(Platform::TextOffsets::utf16Count(text));
}

XMLEditingContext atEnd(std::string_view text) {
    return XMLContextDetector::detectContext(text, utf16Length(text));
}

} // namespace

// Each text is the whole document with the caret at its end.
TEST(XMLContextDetector, ClassifiesTheCaretAtTheEndOfTypedText) {
    struct Case {
        std::string text;
        Location location;
        Names path;
        Names attributes;
        Names siblings;
        std::string prefix;
        std::optional<std::int64_t> prefixStart{}; // the caret minus the prefix when not given
    };
    // A space before "=" still gives attributeValue, but with an empty attribute name. Inside an
    // open value, a space or "/" turns the result back to attributeName, with the text after it as
    // prefix. A close tag for an outer element pops the inner ones too, so `</a>` leaves a as a
    // sibling of root's child. A close tag matching nothing open changes nothing.
    const std::vector<Case> cases{
        {"<root><a/><b></b><", Location::elementName(), {"root"}, {}, {"a", "b"}, ""},
        {"<root><a/><b></b><c", Location::elementName(), {"root"}, {}, {"a", "b"}, "c", 18},
        {"<root><a>text</", Location::closeTag(), {"root", "a"}, {}, {}, ""},
        {"<root><item ", Location::attributeName("item"), {"root"}, {}, {}, ""},
        {"<root><item id='1' na", Location::attributeName("item"), {"root"}, {"id"}, {}, "na"},
        {"<root><item id='1' name='x", Location::attributeValue("item", "name"), {"root"}, {"id"}, {}, "x"},
        {"<root><item id = 'x", Location::attributeValue("item", "id"), {"root"}, {}, {}, "x"},
        {"<root><item id=", Location::attributeValue("item", "id"), {"root"}, {"id"}, {}, ""},
        {"<root><item id =", Location::attributeValue("item", ""), {"root"}, {}, {}, ""},
        {"<root><item class='x y", Location::attributeName("item"), {"root"}, {"class"}, {}, "y"},
        {"<root><item name='x'", Location::attributeName("item"), {"root"}, {"name"}, {}, ""},
        // b is not listed: a space stands before its "=".
        {"<root><item a='1' b = '2' c", Location::attributeName("item"), {"root"}, {"a"}, {}, "c"},
        {"<root><a>tex", Location::textContent(), {"root", "a"}, {}, {}, "tex", 9},
        {"<root><!-- note ", Location::noCompletion(), {}, {}, {}, "", 16},
        {"<?xml ver", Location::noCompletion(), {}, {}, {}, "", 6},
        {"<?xml version='1.0'?>\n<root>", Location::textContent(), {"root"}, {}, {}, ""},
        {"<root><![CDATA[ <b> ]]><", Location::elementName(), {"root"}, {}, {}, ""},
        {"<root><a><b></a><", Location::elementName(), {"root"}, {}, {"a"}, ""},
        {"<a></b><", Location::elementName(), {"a"}, {}, {}, ""},
        {"<root><xs:ele", Location::elementName(), {"root"}, {}, {}, "xs:ele", 7},
        {"<root><a href='x/", Location::attributeName("a"), {"root"}, {"href"}, {}, ""},
        {"ab", Location::textContent(), {}, {}, {}, "ab", 0},
        // Nearest attribute first.
        {"<root><item a='1' b='2' ", Location::attributeName("item"), {"root"}, {"b", "a"}, {}, ""},
        // Names in any script are names, combining marks and all; a character that is
        // no name character ends one.
        {"<caf\u00E9><", Location::elementName(), {"caf\u00E9"}, {}, {}, ""},
        {"<\u0E40\u0E08\u0E21\u0E2A\u0E4C ", Location::attributeName("\u0E40\u0E08\u0E21\u0E2A\u0E4C"), {}, {}, {}, ""},
        {"<\u092A\u0941\u0938\u094D\u0924\u0915><\u0928\u093E\u092E/><\u0928\u093E", Location::elementName(),
         {"\u092A\u0941\u0938\u094D\u0924\u0915"}, {}, {"\u0928\u093E\u092E"}, "\u0928\u093E", 15},
        {"<r><\u0E0A\u0E37\u0E48\u0E2D a\u0E01='1' \u0E2A\u0E35", Location::attributeName("\u0E0A\u0E37\u0E48\u0E2D"),
         {"r"}, {"a\u0E01"}, {}, "\u0E2A\u0E35", 16},
        {"<r \u0E2A\u0E35='\u0E41", Location::attributeValue("r", "\u0E2A\u0E35"), {}, {}, {}, "\u0E41", 7},
        {"<r>\u3000ab", Location::textContent(), {"r"}, {}, {}, "ab"},
        {"<a\u00D7b ", Location::attributeName("a"), {}, {}, {}, ""},
        {"<r>\U00010400x", Location::textContent(), {"r"}, {}, {}, "\U00010400x", 3},
        // "/>" closes an element only right before ">", inside a value too.
        {"<root><a title='x/>y'><", Location::elementName(), {"root"}, {}, {"a"}, ""},
        {"<root><a title='x>y'><", Location::elementName(), {"root", "a"}, {}, {}, ""},
        // A DOCTYPE with an internal subset is passed over; so is a finished comment.
        {"<!DOCTYPE r [<!ELEMENT r ANY>]><r><!-- c --><a/><", Location::elementName(), {"r"}, {}, {"a"}, ""},
        {"<root><![CDATA[ x", Location::noCompletion(), {}, {}, {}, "", 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto found = atEnd(c.text);
        // Each field is compared on its own, so a failure names the field that differs.
        EXPECT_EQ(found.location, c.location);
        EXPECT_EQ(found.elementPath, c.path);
        EXPECT_EQ(found.existingAttributes, c.attributes);
        EXPECT_EQ(found.existingSiblings, c.siblings);
        EXPECT_EQ(found.prefix, c.prefix);
        // The default start subtracts the prefix's byte length from the UTF-16 length, which is
        // right only for ASCII prefixes. Cases with non-ASCII prefixes give the start explicitly:
        // "<r>\U00010400x" has 6 units but a 5-byte prefix, so its start, 3, is given.
        EXPECT_EQ(found.prefixStartOffset,
                  c.prefixStart.value_or(utf16Length(c.text) - static_cast<std::int64_t>(c.prefix.size())));
    }
}

TEST(XMLContextDetector, OffsetsBelowOneAndEmptyTextGiveTextContentAtTheStart) {
    // The start value has textContent, an empty path, attribute list and sibling list, an empty
    // prefix and offset 0.
    const XMLEditingContext start{Location::textContent(), {}, {}, {}, "", 0};
    EXPECT_EQ(XMLContextDetector::detectContext("<root><", 0), start);
    EXPECT_EQ(XMLContextDetector::detectContext("<root><", -5), start);
    EXPECT_EQ(XMLContextDetector::detectContext("", 3), start);
}

// The caret and the prefix start count UTF-16 code units: an accented letter is one,
// a character outside the basic plane two.
TEST(XMLContextDetector, PositionsAreUTF16CodeUnits) {
    const std::string text = "<root>\u00E9\U0001F600<a/><it and more";
    //                         0     6    7 (two units) 9   13
    auto found = XMLContextDetector::detectContext(text, 16);
    EXPECT_EQ(found.location, Location::elementName());
    EXPECT_EQ(found.elementPath, Names{"root"});
    EXPECT_EQ(found.existingSiblings, Names{"a"});
    EXPECT_EQ(found.prefix, "it");
    EXPECT_EQ(found.prefixStartOffset, 14);

    // A caret beyond the end stands for the end.
    const std::string open = "<r>\U0001F600 <";
    // The text is 3 + 2 + 1 + 1 = 7 units, so caret 1000 is treated as 7.
    auto end = XMLContextDetector::detectContext(open, 1000);
    EXPECT_EQ(end.location, Location::elementName());
    EXPECT_EQ(end.prefixStartOffset, utf16Length(open));
    EXPECT_EQ(utf16Length(open), 7);

    // Non-ASCII text in an earlier value does not disturb the scan.
    const std::string value = "<r><a t='\u65E5\U0001F600' n='";
    auto inValue = XMLContextDetector::detectContext(value, utf16Length(value));
    EXPECT_EQ(inValue.location, Location::attributeValue("a", "n"));
    EXPECT_EQ(inValue.existingAttributes, Names{"t"});
    EXPECT_EQ(inValue.prefixStartOffset, utf16Length(value));
}

TEST(XMLContextDetector, TheCaretInsideTheTextSeesOnlyWhatComesBefore) {
    const std::string text = "<root><item id='1' na></item><other/></root>";
    // Caret 21 falls just after "na", which spans 19–20. The ">" and everything after it are not
    // read.
    auto found = XMLContextDetector::detectContext(text, 21);
    EXPECT_EQ(found.location, Location::attributeName("item"));
    EXPECT_EQ(found.existingAttributes, Names{"id"});
    EXPECT_EQ(found.prefix, "na");
    EXPECT_EQ(found.prefixStartOffset, 19);
}

// The element path is found without recursion, however deep the document.
TEST(XMLContextDetector, DeepDocumentsAreScanned) {
    std::string text;
    // 100,000 nested unclosed tags, each of which must appear as one entry in the element path.
    for (int i = 0; i < 100000; ++i) text += "<d>";
    text += "<";
    auto found = atEnd(text);
    EXPECT_EQ(found.location, Location::elementName());
    EXPECT_EQ(found.elementPath.size(), 100000u);
}
