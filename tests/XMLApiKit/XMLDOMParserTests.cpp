/*
 * Checks XMLDOMParser on single documents. It covers the kind, text and position of the first
 * error; element ranges; line-end handling; positions counted in Unicode scalars; and how text and
 * attribute values are decoded, with marks for unexpanded references. It also covers comments,
 * CDATA and instructions, namespace binding, element fragments, and very deep or very long inputs.
 * Positions are built with at(line, column, offset): line and column start at 1, offset at 0.
 * documentError gives the error a parse throws, if any.
 */
#include "ParserTestSupport.h"

#include "XMLApiKit/XMLDOMParser.h"

#include <gtest/gtest.h>

using namespace XMLApiKit;
using vimbo_test::at;
using vimbo_test::documentError;
using E = XMLDOMParserError;

namespace {

// Parses a whole document and keeps only its root; a parse error propagates as an exception and
// fails the test.
XMLElementRef rootOf(std::string_view text) { return XMLDOMParser::parse(text).root; }

// An input and the one error expected from it, compared with ==.
struct ErrorCase {
    std::string input;
    XMLDOMParserError error;
};

} // namespace

TEST(XMLDOMParser, ReportsTheFirstProblemWithItsKindTextAndPlace) {
    const ErrorCase cases[] = {
        {"<a></b>", E::mismatchedClosingTag("a", "b", at(1, 7, 6))},
        {"<p:a></q:a>", E::mismatchedClosingTag("p:a", "q:a", at(1, 11, 10))},
        {"<a>\n  <b>\n</a>", E::mismatchedClosingTag("b", "a", at(3, 4, 13))},
        {"<a>", E::unexpectedEOF("closing tag </a>", at(1, 4, 3))},
        {"<a/ >", E::unexpectedCharacter(" ", "'>' after '/'' in self-closing tag", at(1, 4, 3))},
        {"<a/", E::unexpectedEOF("'>' after '/'' in self-closing tag", at(1, 4, 3))},
        {"<1a/>", E::unexpectedCharacter("1", "a valid XML name start character", at(1, 2, 1))},
        {"<", E::unexpectedEOF("an element or attribute name", at(1, 2, 1))},
        {"<a x='1'", E::unexpectedEOF("an element or attribute name", at(1, 9, 8))},
        {"<a x/>", E::unexpectedCharacter("/", "'=' after attribute name", at(1, 5, 4))},
        {"<a x=1/>", E::unexpectedCharacter("1", "a quoted attribute value", at(1, 6, 5))},
        {"<a x=", E::unexpectedEOF("a quoted attribute value", at(1, 6, 5))},
        {"<a x='1/>", E::unexpectedEOF("closing quote for attribute value", at(1, 10, 9))},
        {"<a>&</a>", E::malformedXML("Unescaped '&' in text content", at(1, 4, 3))},
        {"<a>&#X41;</a>", E::malformedXML("Unescaped '&' in text content", at(1, 4, 3))},
        {"<a>&#;</a>", E::malformedXML("Unescaped '&' in text content", at(1, 4, 3))},
        {"<a>&1;</a>", E::malformedXML("Unescaped '&' in text content", at(1, 4, 3))},
        {"<a>&lt;&amp</a>", E::malformedXML("Unescaped '&' in text content", at(1, 8, 7))},
        {"<a></ a>", E::unexpectedCharacter(" ", "a valid XML name start character", at(1, 6, 5))},
        {"<a></a", E::unexpectedEOF("'>' to end closing tag", at(1, 7, 6))},
        {"<a></a x>", E::unexpectedCharacter("x", "'>' to end closing tag", at(1, 8, 7))},
        {"<a><!-- x</a>", E::unexpectedEOF("--> to close comment", at(1, 14, 13))},
        {"<a><![CDATA[x</a>", E::unexpectedEOF("]]> to close CDATA", at(1, 18, 17))},
        {"<a><?p x</a>", E::unexpectedEOF("?> to close processing instruction", at(1, 13, 12))},
        {"<a><!DOCTYPE x></a>", E::unexpectedCharacter("!", "a valid XML name start character", at(1, 5, 4))},
        // The found character is the whole scalar, and positions count scalars.
        {"<\xC3\xA9 \xE6\x97\xA5/>", E::unexpectedCharacter("/", "'=' after attribute name", at(1, 5, 4))},
        {"<a>\xF0\x9F\x98\x80</\xC3\xA9>", E::mismatchedClosingTag("a", "\xC3\xA9", at(1, 8, 7))},
        {"<a \xF3\xB0\x80\x80='1'/>", E::unexpectedCharacter("\xF3\xB0\x80\x80", "a valid XML name start character", at(1, 4, 3))},
    };
    for (const auto& c : cases) {
        // ASSERT first, so that a case which parses does not dereference an empty optional; each
        // message names its input.
        auto error = documentError(c.input);
        ASSERT_TRUE(error.has_value()) << c.input;
        EXPECT_EQ(*error, c.error) << c.input;
    }
}

TEST(XMLDOMParser, ErrorDescriptionsAreTheUserFacingTexts) {
    // A description is the kind's text, then what was expected, then line, column and offset. An
    // empty document lacks a root at its very start.
    EXPECT_EQ(documentError("<a></b>")->description(),
              "Mismatched closing tag, expected </a> but found </b> at line 1, column 7, offset 6.");
    EXPECT_EQ(documentError("<a/ >")->description(),
              "Unexpected character ' ', expected '>' after '/'' in self-closing tag at line 1, column 4, offset 3.");
    EXPECT_EQ(documentError("<a>")->description(),
              "Unexpected end of file, expected closing tag </a> at line 1, column 4, offset 3.");
    EXPECT_EQ(documentError("<a>&</a>")->description(),
              "Malformed XML: Unescaped '&' in text content at line 1, column 4, offset 3.");
    EXPECT_EQ(documentError("")->description(),
              "No root element found in XML document at line 1, column 1, offset 0.");
}

// openingTagStart is the offset of the '<' and closingTagEnd that of the last '>', inclusive. In
// "<a>x</a>" the last '>' is at offset 7 and in "<a/>" at 3. White space before the '>' of a
// closing tag belongs to the range.
TEST(XMLDOMParser, RangesSpanFromTheOpeningLessThanToTheFinalGreaterThan) {
    auto root = rootOf("<a>x</a>");
    EXPECT_EQ(root->range().openingTagStart, at(1, 1, 0));
    EXPECT_EQ(root->range().closingTagEnd, at(1, 8, 7));
    ASSERT_EQ(root->children().size(), 1u);
    EXPECT_EQ(root->children()[0], XMLNode::text("x"));

    auto empty = rootOf("<a/>");
    EXPECT_EQ(empty->range().openingTagStart.offset, 0);
    EXPECT_EQ(empty->range().closingTagEnd.offset, 3);
    EXPECT_TRUE(empty->children().empty());
    EXPECT_EQ(rootOf("<a />")->range().closingTagEnd.offset, 4);
    EXPECT_EQ(rootOf("<a></a  >")->range().closingTagEnd, at(1, 9, 8));
}

TEST(XMLDOMParser, LineEndsAreReadAsLineFeedsAndOnlyLineFeedEndsALine) {
    // The text is what XML makes of the line ends; positions count the text as written.
    auto root = rootOf("<a>\r\n<b/></a>");
    ASSERT_EQ(root->children().size(), 2u);
    EXPECT_EQ(root->children()[0], XMLNode::text("\n"));
    EXPECT_EQ(root->children()[1].element()->range().openingTagStart, at(2, 1, 5));

    auto lone = rootOf("<a>\r<b/></a>");
    EXPECT_EQ(lone->children()[0], XMLNode::text("\n"));
    EXPECT_EQ(lone->children()[1].element()->range().openingTagStart, at(1, 5, 4));

    // The same normalisation reaches text, comments, CDATA and instruction data. "\r\r\n" gives
    // two line feeds, because the CR LF pair counts as one.
    auto everywhere = rootOf("<a>x\r\r\ny<!--c\r\n--><![CDATA[d\r]]><?p e\r\nf\r?></a>")->children();
    ASSERT_EQ(everywhere.size(), 4u);
    EXPECT_EQ(everywhere[0], XMLNode::text("x\n\ny"));
    EXPECT_EQ(everywhere[1], XMLNode::comment("c\n"));
    EXPECT_EQ(everywhere[2], XMLNode::cdata("d\n"));
    EXPECT_EQ(everywhere[3], XMLNode::processingInstruction({"p", "e\nf\n"}));
}

TEST(XMLDOMParser, WhitespaceTextIsKeptAsChildren) {
    // White-space-only runs between elements are neither dropped nor trimmed, giving three
    // children.
    auto root = rootOf("<a>\n  <b/>\n</a>");
    ASSERT_EQ(root->children().size(), 3u);
    EXPECT_EQ(root->children()[0], XMLNode::text("\n  "));
    EXPECT_EQ(root->children()[1].element()->name(), "b");
    EXPECT_EQ(root->children()[2], XMLNode::text("\n"));
}

TEST(XMLDOMParser, PositionsCountUnicodeScalarsNotBytes) {
    // é (2 bytes), 日 (3 bytes), an emoji (4 bytes, two UTF-16 units) before <c/>.
    auto root = rootOf("<r>\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80<c/>\n\xF0\x9F\x98\x80<d/></r>");
    // The two child elements sit on either side of a line feed, after runs of multi-byte
    // characters, so both the column reset and the scalar count are exercised.
    auto children = root->childElements();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->range().openingTagStart, at(1, 7, 6));
    EXPECT_EQ(children[0]->range().closingTagEnd, at(1, 10, 9));
    EXPECT_EQ(children[1]->range().openingTagStart, at(2, 2, 12));
    EXPECT_EQ(root->range().closingTagEnd, at(2, 9, 19));
}

TEST(XMLDOMParser, LeadingByteOrderMarkIsTheFirstCharacter) {
    // The byte-order mark counts as one character, so the root starts at column 2, offset 1, both
    // through parse and through parseData.
    auto root = rootOf("\xEF\xBB\xBF<r/>");
    EXPECT_EQ(root->range().openingTagStart, at(1, 2, 1));
    EXPECT_EQ(XMLDOMParser::parseData("\xEF\xBB\xBF<r/>").root->range().openingTagStart, at(1, 2, 1));
}

TEST(XMLDOMParser, RepeatedAttributesReplaceAndNeedNoSpaceBetweenThem) {
    // The later of two same-named attributes replaces the earlier one, and a closing quote may be
    // followed directly by the next name.
    EXPECT_EQ(rootOf("<a x='1' x='2'/>")->attributes(), (StringDictionary{{"x", "2"}}));
    EXPECT_EQ(rootOf("<a x='1'y=\"2\"/>")->attributes(), (StringDictionary{{"x", "1"}, {"y", "2"}}));
    // A no-break space and a line separator separate attributes like a space: they
    // advance the column, not the line.
    auto root = rootOf("<a\xC2\xA0x='1'\xE2\x80\xA8y='2'><b/></a>");
    EXPECT_EQ(root->attributes().size(), 2u);
    EXPECT_EQ(root->childElements()[0]->range().openingTagStart, at(1, 16, 15));
}

// Text and attribute values hold what an XML reader reads; a reference to an entity
// the reader does not expand stays as written and is marked, so that it is told apart
// from the same letters read from "&amp;".
TEST(XMLDOMParser, CharacterDataIsReadAsXMLReadsIt) {
    // written is the raw character data, text is what the parser makes of it, and references are
    // the offsets in text where a reference kept as written begins.
    const struct {
        const char* written;
        std::string text;
        ReferenceOffsets references;
    } cases[] = {
        {"&amp;quot;", "&quot;", {}},
        {"&#65;&nbsp;&#x41;", "A&nbsp;A", {1}},
        {"&amp;nbsp;", "&nbsp;", {}},
        {"&amp;#65; &#38;#65;", "&#65; &#65;", {}},
        {"&lt;&gt;&amp;&quot;&apos; ]]> &\xC3\xA9;", "<>&\"' ]]> &\xC3\xA9;", {10}},
        {"&#x1F600;&#9;&#13;&#xD;&#10;", "\xF0\x9F\x98\x80\t\r\r\n", {}},
        // Characters XML does not allow cannot stand in the text: their references stay.
        {"a&#0;&#xFFFE;&#xD800;&#x110000;&#99999999999;", "a&#0;&#xFFFE;&#xD800;&#x110000;&#99999999999;",
         {1, 5, 13, 21, 31}},
    };
    // Each case is checked as element text and as an attribute value with the same expectations,
    // so the two must decode alike. In the last case 'a' is offset 0, and the kept references
    // start at 1, 5, 13, 21 and 31, each one after the previous one's written length.
    for (const auto& c : cases) {
        auto root = rootOf(std::string("<a>") + c.written + "</a>");
        ASSERT_EQ(root->children().size(), 1u) << c.written;
        EXPECT_EQ(root->children()[0].string(), c.text) << c.written;
        EXPECT_EQ(root->children()[0].references(), c.references) << c.written;

        auto attribute = rootOf(std::string("<a t='") + c.written + "'/>");
        EXPECT_EQ(*attribute->attribute("t"), c.text) << c.written;
        EXPECT_EQ(attribute->attributeReferences("t"), c.references) << c.written;
    }
    // Marks take part in node equality: the same string, read once from "&nbsp;" and once from
    // "&amp;nbsp;", is not equal.
    EXPECT_NE(rootOf("<a>&nbsp;</a>")->children()[0], rootOf("<a>&amp;nbsp;</a>")->children()[0]);
    // The same holds for whole elements, through the marks on their attributes.
    EXPECT_FALSE(*rootOf("<a t='&nbsp;'/>") == *rootOf("<a t='&amp;nbsp;'/>"));
}

TEST(XMLDOMParser, AttributeValuesAreNormalisedAsXMLReadsThem) {
    // Only one level of references is expanded: "&amp;lt;" yields the letters "&lt;", not a second
    // '<'.
    EXPECT_EQ(*rootOf("<a t='&lt;&amp;lt;'/>")->attribute("t"), "<&lt;");
    // An "&" that starts no reference is let pass as an ampersand.
    EXPECT_EQ(*rootOf("<a t='a & b &#X41; &1;'/>")->attribute("t"), "a & b &#X41; &1;");
    // A '&' that is let pass is plain text and leaves no mark.
    EXPECT_TRUE(rootOf("<a t='a & b'/>")->attributeReferences("t").empty());
    // Each tab and line end written as such is a blank; written as references they stay.
    EXPECT_EQ(*rootOf("<a t=\"it's\n<ok>\tx\r\ny\rz\"/>")->attribute("t"), "it's <ok> x y z");
    EXPECT_EQ(*rootOf("<a t='&#9;&#10;&#13;&#x20;'/>")->attribute("t"), "\t\n\r ");
    // A repeated attribute keeps the marks of the value that stays.
    auto repeated = rootOf("<a t='&nbsp;' t='&amp;nbsp;' u='&amp;x;' u='&x;'/>");
    // t keeps its second value, which has no marks; u keeps its second value, whose "&x;" is
    // marked at offset 0.
    EXPECT_TRUE(repeated->attributeReferences("t").empty());
    EXPECT_EQ(repeated->attributeReferences("u"), ReferenceOffsets{0});
}

TEST(XMLDOMParser, DecodeCharacterDataMakesOnePass) {
    using Context = XMLDOMParser::CharacterData::Context;
    // Decoded output is not decoded again. On its own, decoding passes through a bare '&' and the
    // unterminated "&lt", which whole-document parsing refuses in content. Traced: "&lt;" is 0-3,
    // "&lt" 4-6, '>' 7, '&' 8, and the line feed from CR LF 9, so "&e;" is marked at 10.
    auto decoded = XMLDOMParser::decodeCharacterData("&amp;lt;&lt&gt;&\r\n&e;", Context::content);
    EXPECT_EQ(decoded.text, "&lt;&lt>&\n&e;");
    EXPECT_EQ(decoded.references, ReferenceOffsets{10});
    // Text without references comes back unchanged in the attribute-value context.
    EXPECT_EQ(XMLDOMParser::decodeCharacterData("plain", Context::attributeValue).text, "plain");
}

TEST(XMLDOMParser, CommentsCDATAAndInstructionsInsideElements) {
    // Six constructs give five children because the empty CDATA section leaves no node while the
    // empty comment does. '--' inside a comment is accepted. An instruction's leading white space
    // is dropped and its trailing white space kept; an instruction without data gets std::nullopt.
    auto root = rootOf("<a><![CDATA[]]><!----><![CDATA[<&>]]><!-- -- --><?p  x y \t?><?q?></a>");
    ASSERT_EQ(root->children().size(), 5u);
    EXPECT_EQ(root->children()[0], XMLNode::comment(""));
    EXPECT_EQ(root->children()[1], XMLNode::cdata("<&>"));
    EXPECT_EQ(root->children()[2], XMLNode::comment(" -- "));
    EXPECT_EQ(root->children()[3], XMLNode::processingInstruction({"p", "x y \t"}));
    EXPECT_EQ(root->children()[4], XMLNode::processingInstruction({"q", std::nullopt}));
}

// The data is everything after the white space that follows the target, as written;
// only XML's white space separates, so a no-break space is data.
TEST(XMLDOMParser, InstructionDataKeepsItsTrailingWhiteSpace) {
    // The expected target and data; the data is std::nullopt when nothing but white space follows
    // the target.
    const struct {
        const char* written;
        ProcessingInstruction instruction;
    } cases[] = {
        {"<?pi data ?>", {"pi", "data "}},
        {"<?pi x\n?>", {"pi", "x\n"}},
        {"<?pi \t\r\n x  y\t?>", {"pi", "x  y\t"}},
        {"<?pi \xC2\xA0x?>", {"pi", "\xC2\xA0x"}},
        {"<?pi\xC2\xA0x?>", {"pi", "\xC2\xA0x"}},
        {"<?pi\xE3\x80\x80?>", {"pi", "\xE3\x80\x80"}},
        {"<?pi \n ?>", {"pi", std::nullopt}},
    };
    // A character that cannot continue the target ends it even without white space and starts the
    // data.
    for (const auto& c : cases) {
        auto root = rootOf(std::string("<a>") + c.written + "</a>");
        ASSERT_EQ(root->children().size(), 1u) << c.written;
        EXPECT_EQ(root->children()[0], XMLNode::processingInstruction(c.instruction)) << c.written;
    }
}

TEST(XMLDOMParser, NamesStartWithLettersOfAnyScript) {
    // A name may start with a letter outside ASCII and may contain '-', '.' and digits after its
    // first character.
    EXPECT_EQ(rootOf("<\xC3\xA9/>")->name(), "\xC3\xA9");
    EXPECT_EQ(rootOf("<a-1.b/>")->name(), "a-1.b");
}

TEST(XMLDOMParser, NamespacesAreBoundFromDeclarationsInScope) {
    // The prefixed root binds through its own declaration, which also stays among its attributes.
    // The unprefixed child b has no namespace because no default is declared.
    auto root = rootOf("<p:a xmlns:p='urn:x'><b/></p:a>");
    EXPECT_EQ(root->prefix(), "p");
    EXPECT_EQ(root->localName(), "a");
    EXPECT_EQ(root->namespaceURI(), "urn:x");
    EXPECT_EQ(root->namespaceDeclarations(), (StringDictionary{{"p", "urn:x"}}));
    EXPECT_TRUE(root->attributes().contains("xmlns:p"));
    auto b = root->childElements()[0];
    EXPECT_EQ(b->prefix(), std::nullopt);
    EXPECT_EQ(b->namespaceURI(), std::nullopt);

    auto defaulted = rootOf("<a xmlns='urn:d'><b/><c xmlns=''/></a>")->childElements();
    // A default namespace reaches unprefixed descendants without appearing among their own
    // declarations.
    EXPECT_EQ(defaulted[0]->namespaceURI(), "urn:d");
    EXPECT_TRUE(defaulted[0]->namespaceDeclarations().empty());
    EXPECT_EQ(defaulted[1]->namespaceURI(), ""); // an empty value binds, it does not unbind

    auto unbound = rootOf("<q:a/>");
    // An undeclared prefix is kept and leaves the namespace unset instead of failing the parse.
    EXPECT_EQ(unbound->prefix(), "q");
    EXPECT_EQ(unbound->namespaceURI(), std::nullopt);

    // An inner declaration of the same prefix wins, and is gone after its element.
    auto nested = rootOf("<p:a xmlns:p='urn:1'><p:b xmlns:p='urn:2'/><p:c/></p:a>")->childElements();
    // The inner declaration covers only p:b; its sibling p:c sees the outer binding again.
    EXPECT_EQ(nested[0]->namespaceURI(), "urn:2");
    EXPECT_EQ(nested[1]->namespaceURI(), "urn:1");
    EXPECT_EQ(rootOf("<xml:a/>")->namespaceURI(), std::nullopt); // nothing is bound in advance

    // "xmlns:" with nothing after the colon declares nothing: it is an attribute.
    auto bare = rootOf("<e xmlns:b='ht' xmlns:='a' xmlns='http://example.org'><f xmlns:='b'/></e>");
    EXPECT_EQ(bare->namespaceURI(), "http://example.org");
    // The default namespace is keyed by "" among the declarations, and "xmlns:" is absent from
    // them.
    EXPECT_EQ(bare->namespaceDeclarations(), (StringDictionary{{"", "http://example.org"}, {"b", "ht"}}));
    EXPECT_EQ(*bare->attribute("xmlns:"), "a");
    EXPECT_EQ(bare->childElements()[0]->namespaceURI(), "http://example.org");
    // The child's own "xmlns:" neither declares anything nor replaces the inherited default.
    EXPECT_TRUE(bare->childElements()[0]->namespaceDeclarations().empty());
}

TEST(XMLDOMParser, ElementFragments) {
    StringDictionary none;
    // A fragment may be followed by white space, but by nothing else.
    EXPECT_EQ(XMLDOMParser::parseElementFragment("<b/>  ", none)->name(), "b");
    try {
        XMLDOMParser::parseElementFragment("<b/><c/>", none);
        FAIL();
    } catch (const XMLDOMParserError& error) {
        // The second element is found at offset 4, right after the first element's '>'.
        EXPECT_EQ(error, E::malformedXML("Extra content after element", at(1, 5, 4)));
    }
    try {
        XMLDOMParser::parseElementFragment(" <b/>", none);
        FAIL();
    } catch (const XMLDOMParserError& error) {
        // A fragment must start with '<' itself; leading white space is refused at offset 0.
        EXPECT_EQ(error, E::unexpectedCharacter(" ", "'<' to start an element", at(1, 1, 0)));
    }
    // The dictionary supplies bindings in scope from outside, with the "" key acting as the
    // default namespace for the unprefixed child c.
    auto bound = XMLDOMParser::parseElementFragment("<p:b><c/></p:b>", StringDictionary{{"p", "urn:x"}, {"", "urn:d"}});
    EXPECT_EQ(bound->namespaceURI(), "urn:x");
    EXPECT_EQ(bound->childElements()[0]->namespaceURI(), "urn:d");
}

TEST(XMLDOMParser, DeepNestingParsesWithoutExhaustingTheStack) {
    constexpr int depth = 100000;
    std::string text;
    // Seven bytes per level cover "<a>" plus "</a>".
    text.reserve(depth * 7);
    for (int i = 0; i < depth; ++i) text += "<a>";
    // Copied before the closing tags are appended, so this text leaves every element open.
    std::string unclosed = text;
    for (int i = 0; i < depth; ++i) text += "</a>";

    XMLElementRef root = XMLDOMParser::parse(text).root;
    const XMLElement* deepest = root.get();
    int levels = 1;
    // Each level has exactly one child, and it is an element, so following children()[0] reaches
    // the deepest one; levels starts at 1 for the root.
    while (!deepest->children().empty()) {
        deepest = deepest->children()[0].asElement();
        ++levels;
    }
    EXPECT_EQ(levels, depth);
    // Each opening tag is 3 characters, so the deepest element starts at (depth - 1) * 3.
    EXPECT_EQ(deepest->range().openingTagStart.offset, (depth - 1) * 3);

    // Equality, copying and shifting walk the whole depth too.
    XMLElementRef copy = root->deepCopy();
    EXPECT_TRUE(*copy == *root);
    // Shifting every offset by one must make the copy unequal, which shows that ranges take part
    // in equality.
    copy->shiftOffsets(1);
    EXPECT_FALSE(*copy == *root);

    auto error = documentError(unclosed);
    ASSERT_TRUE(error);
    // The unclosed text ends at offset depth * 3, and that is where the end of file is reported.
    EXPECT_EQ(*error, E::unexpectedEOF("closing tag </a>", at(1, depth * 3 + 1, depth * 3)));
    // Releasing the trees must not recurse either; falling out of scope is the test.
}

TEST(XMLDOMParser, VeryLongInputsParse) {
    std::string longName(1 << 20, 'n');
    std::string longValue(8 << 20, 'v');
    // A 1 MiB name, an 8 MiB attribute value and 8 MiB of text must all come back at full length.
    auto root = rootOf("<" + longName + " a='" + longValue + "'>" + std::string(8 << 20, 't') + "</" + longName + ">");
    EXPECT_EQ(root->name().size(), longName.size());
    EXPECT_EQ(root->attribute("a")->size(), longValue.size());

    std::string siblings = "<r>";
    for (int i = 0; i < 200000; ++i) siblings += "<i/>";
    siblings += "</r>";
    // 200000 empty siblings under one root must all become children.
    EXPECT_EQ(rootOf(siblings)->children().size(), 200000u);

    std::string attributes = "<r";
    // 20000 distinct attributes; the last one is looked up to check that none was lost or
    // overwritten.
    for (int i = 0; i < 20000; ++i) attributes += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
    attributes += "/>";
    auto many = rootOf(attributes);
    EXPECT_EQ(many->attributes().size(), 20000u);
    EXPECT_EQ(*many->attribute("a19999"), "19999");
}


