/*
 * Checks the serializer against exact expected text under two option sets. composer lays out
 * element-only content with four-space indents and line feeds, and bridge adds no white space at
 * all. Trees come either from XMLElement::make, where text means its letters, or from
 * XMLDOMParser::parse, where kept references and text outside the root must be written back.
 * Several tests close the loop: they read the written text again and compare trees with
 * treeContent, or they write twice and require identical text, so the layout is a fixed point.
 */
#include "Support/TreeContent.h"
#include "XMLApiKit/XMLDOMParser.h"
#include "XMLApiKit/XMLDocumentSerializer.h"

#include <gtest/gtest.h>

using namespace XMLApiKit;
using vimbo_test::TextRule;
using vimbo_test::treeContent;
using Options = XMLDocumentSerializer::Options;

namespace {

// Four spaces per level and a line feed between the children of element-only content.
// ComposerLayoutOfElementOnlyContent shows the resulting shape.
const Options composer{"    ", "\n", false, false};
// No indent and no line break, so the written text holds only the white space the tree already
// has. WithoutIndentNothingIsAdded and the exact round trip depend on this.
const Options bridge{"", "", true, false};

XMLNode element(XMLElementRef e) { return XMLNode::element(std::move(e)); }

// Parsing first gives the tree what only the parser records, such as kept references and text
// outside the root, so the writer's handling of them is exercised.
std::string serialize(std::string_view text, const Options& options) {
    return XMLDocumentSerializer::serialize(XMLDOMParser::parse(text), options);
}

} // namespace

// A text-only element stays on one line. An element holding only elements puts each child on its
// own line.
TEST(XMLDocumentSerializer, ComposerLayoutOfElementOnlyContent) {
    auto c = XMLElement::make("c", StringDictionary{}, std::vector<XMLNode>{XMLNode::text("x")});
    auto r = XMLElement::make("r", StringDictionary{}, std::vector<XMLNode>{element(c)});
    // c holds only text and is written inline as <c>x</c>. r holds only an element, so c goes on
    // its own line at one indent and </r> returns to column zero.
    EXPECT_EQ(XMLDocumentSerializer::serialize(XMLDocument(r), composer), "<r>\n    <c>x</c>\n</r>");

    // Comments, instructions and CDATA sections are laid out like elements here: each sits on its
    // own line, eight spaces deep inside xs:element.
    auto schema = serialize("<xs:schema xmlns:xs='urn:xs'><xs:element name='a'><!--note--><xs:complexType/>"
                            "<?pi data?><![CDATA[<raw>]]></xs:element></xs:schema>",
                            composer);
    EXPECT_EQ(schema, "<xs:schema xmlns:xs=\"urn:xs\">\n"
                      "    <xs:element name=\"a\">\n"
                      "        <!--note-->\n"
                      "        <xs:complexType/>\n"
                      "        <?pi data?>\n"
                      "        <![CDATA[<raw>]]>\n"
                      "    </xs:element>\n"
                      "</xs:schema>");
}

TEST(XMLDocumentSerializer, EmptyElementsAndEmptyText) {
    auto bare = XMLElement::make("e");
    // Depth 0 adds no indent, and an element with no children closes itself.
    EXPECT_EQ(XMLDocumentSerializer::writeElement(*bare, composer, 0), "<e/>");
    auto withAttribute = XMLElement::make("e", StringDictionary{{"a", "1"}});
    // Depth 2 with four spaces per level prefixes eight blanks.
    EXPECT_EQ(XMLDocumentSerializer::writeElement(*withAttribute, composer, 2), "        <e a=\"1\"/>");
    auto emptyText = XMLElement::make("e", StringDictionary{}, std::vector<XMLNode>{XMLNode::text("")});
    // An empty text node is still a child, so the element gets separate open and close tags
    // instead of closing itself.
    EXPECT_EQ(XMLDocumentSerializer::writeElement(*emptyText, composer, 0), "<e></e>");
}

// Attributes come out in code-point order of their names whether sortAttributes is false or true.
// Upper-case B and Z precede lower-case a and b, and the non-ASCII name comes last because its
// UTF-8 lead byte exceeds every ASCII byte.
TEST(XMLDocumentSerializer, AttributesInCodePointOrderWhateverTheFlag) {
    StringDictionary attributes{{"b", "2"}, {"a", "1"}, {"Z", "3"}, {"\xC3\xA9", "4"}, {"B", "5"}};
    for (bool sortAttributes : {false, true}) {
        Options options = composer;
        options.sortAttributes = sortAttributes;
        EXPECT_EQ(XMLDocumentSerializer::writeElement(*XMLElement::make("e", attributes), options, 0),
                  "<e B=\"5\" Z=\"3\" a=\"1\" b=\"2\" \xC3\xA9=\"4\"/>");
    }
}

TEST(XMLDocumentSerializer, Escaping) {
    const struct {
        const char* name;
        std::string value;
        const char* inAttribute;
        const char* inText;
    } cases[] = {
        {"markup characters", "<&\"'>", "&lt;&amp;&quot;&apos;&gt;", "&lt;&amp;\"'&gt;"},
        {"a lone ampersand", "a & b", "a &amp; b", "a &amp; b"},
        // Text made in code means its letters: every "&" is an ampersand.
        {"letters of character references", "&#160;&#xA0;", "&amp;#160;&amp;#xA0;", "&amp;#160;&amp;#xA0;"},
        {"letters of an entity reference", "&nbsp;", "&amp;nbsp;", "&amp;nbsp;"},
        {"letters of a predefined reference", "&lt;", "&amp;lt;", "&amp;lt;"},
        // What a reader would turn into a line feed or a blank is written as a reference.
        {"carriage return", "a\r\nb", "a&#13;&#10;b", "a&#13;\nb"},
        {"tab and line feed", "a\tb\nc", "a&#9;b&#10;c", "a\tb\nc"},
        {"other characters", "\xC2\xA0\xE2\x80\xA8]]>", "\xC2\xA0\xE2\x80\xA8]]&gt;", "\xC2\xA0\xE2\x80\xA8]]&gt;"},
    };
    // Elements built in code carry no reference marks, so every & is escaped. In attributes both
    // quote kinds are escaped, in text only <, & and >, so ]]> can never stand unescaped in text.
    // Carriage returns are always written as references. Tab and line feed need references only in
    // attributes.
    for (const auto& c : cases) {
        auto inAttribute = XMLElement::make("e", StringDictionary{{"v", c.value}});
        EXPECT_EQ(XMLDocumentSerializer::writeElement(*inAttribute, bridge, 0),
                  std::string("<e v=\"") + c.inAttribute + "\"/>")
            << c.name;
        auto inText = XMLElement::make("e", StringDictionary{}, std::vector<XMLNode>{XMLNode::text(c.value)});
        EXPECT_EQ(XMLDocumentSerializer::writeElement(*inText, bridge, 0), std::string("<e>") + c.inText + "</e>")
            << c.name;
    }
    // The references the parser keeps are written as references, and only those.
    const struct {
        const char* written;
        const char* inAttribute;
        const char* inText;
    } kept[] = {
        {"&nbsp;&amp;nbsp;", "&nbsp;&amp;nbsp;", "&nbsp;&amp;nbsp;"},
        {"&#65;&amp;#65;&#38;#65;&#0;", "A&amp;#65;&amp;#65;&#0;", "A&amp;#65;&amp;#65;&#0;"},
        {"&#13;&#9;&#10;&#xD;", "&#13;&#9;&#10;&#13;", "&#13;\t\n&#13;"},
        {"a\r\n\tb", "a  b", "a\n\tb"},
    };
    // An entity reference such as &nbsp; is kept and written back, while &amp;nbsp; was letters
    // and is escaped again. &#65; becomes A. &#38;#65; becomes the letters &#65;, written as
    // &amp;#65;. &#0; stays a reference, and &#xD; returns in decimal as &#13;. Raw CR LF reads as
    // LF, and in an attribute LF and tab become blanks, giving two spaces.
    for (const auto& c : kept) {
        EXPECT_EQ(serialize(std::string("<e v='") + c.written + "'/>", bridge),
                  std::string("<e v=\"") + c.inAttribute + "\"/>")
            << c.written;
        EXPECT_EQ(serialize(std::string("<e>") + c.written + "</e>", bridge), std::string("<e>") + c.inText + "</e>")
            << c.written;
    }
    // A value set after reading is text of its own, whatever the value read held.
    auto changed = XMLDOMParser::parse("<e a='&x;' b='&x;'>&x;</e>").root;
    changed->attributes().set("a", "&x; &y;");
    changed->children().push_back(XMLNode::text("&y;"));
    EXPECT_EQ(XMLDocumentSerializer::writeElement(*changed, bridge, 0),
              "<e a=\"&amp;x; &amp;y;\" b=\"&x;\">&x;&amp;y;</e>");
    // A mark where no reference stands is not trusted.
    auto odd = XMLElement::make("e", StringDictionary{}, std::vector{XMLNode::text("a&b &c", {1, 3})});
    EXPECT_EQ(XMLDocumentSerializer::writeElement(*odd, bridge, 0), "<e>a&amp;b &amp;c</e>");

    // Comments, CDATA sections and instructions are written as they are.
    EXPECT_EQ(serialize("<e><!--a&b<--><![CDATA[a&b<]]><?p a&b<?></e>", bridge),
              "<e><!--a&b<--><![CDATA[a&b<]]><?p a&b<?></e>");
}

TEST(XMLDocumentSerializer, Declaration) {
    auto document = [](std::optional<std::string> version, std::optional<std::string> encoding,
                       std::optional<bool> standalone) {
        // Only the three declaration fields vary. Every other document argument is left empty
        // around a bare r.
        return XMLDocument(XMLElement::make("r"), std::move(version), std::move(encoding), standalone, {}, {}, {}, {});
    };
    Options withDeclaration = composer;
    withDeclaration.includeXMLDeclaration = true;
    const struct {
        const char* name;
        XMLDocument document;
        Options options;
        const char* text;
    } cases[] = {
        {"all three", document("1.0", "UTF-8", true), withDeclaration,
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<r/>"},
        {"standalone no", document("1.0", std::nullopt, false), withDeclaration,
         "<?xml version=\"1.0\" standalone=\"no\"?>\n<r/>"},
        {"only an encoding", document(std::nullopt, "ISO-8859-1", std::nullopt), withDeclaration,
         "<?xml encoding=\"ISO-8859-1\"?>\n<r/>"},
        {"only standalone", document(std::nullopt, std::nullopt, true), withDeclaration, "<r/>"},
        {"not asked for", document("1.0", "UTF-8", true), composer, "<r/>"},
    };
    // The declaration appears only when includeXMLDeclaration is set. It holds just the fields
    // present, in the order version, encoding, standalone, with false written as "no". A
    // standalone value alone yields no declaration at all.
    for (const auto& c : cases) EXPECT_EQ(XMLDocumentSerializer::serialize(c.document, c.options), c.text) << c.name;
}

TEST(XMLDocumentSerializer, InstructionsOfADocumentBuiltInCode) {
    XMLDocument document(XMLElement::make("r"), std::nullopt, std::nullopt, std::nullopt,
                         {{"xml-stylesheet", "href=\"s.xsl\""}, {"empty", std::nullopt}}, {}, {}, {});
    // Instructions given in code precede the root, one per line. One without data is written with
    // no trailing blank.
    EXPECT_EQ(XMLDocumentSerializer::serialize(document, composer),
              "<?xml-stylesheet href=\"s.xsl\"?>\n<?empty?>\n<r/>");
}

TEST(XMLDocumentSerializer, WithoutIndentNothingIsAdded) {
    // bridge copies the input's newlines and two-space indents unchanged. The input's declaration
    // is dropped because includeXMLDeclaration is not set.
    EXPECT_EQ(serialize("<?xml version='1.0'?>\n<r>\n  <a x='1'>t</a>\n  <!--c-->\n  <b/>\n</r>", bridge),
              "<r>\n  <a x=\"1\">t</a>\n  <!--c-->\n  <b/>\n</r>");
    // Default Options also add no white space.
    EXPECT_EQ(serialize("<r><a>t</a><b/></r>", Options{}), "<r><a>t</a><b/></r>");
}

TEST(XMLDocumentSerializer, MixedContentIsWrittenAsItStands) {
    // Indenting inside mixed content would add to its text on every write.
    const char* documentation =
        "<xs:annotation><xs:documentation>See <b>this  note</b>, <i><u>then</u></i> <!--c-->the rest.\n"
        "  Second line</xs:documentation></xs:annotation>";
    // xs:annotation holds only an element and gets the layout. xs:documentation mixes text and
    // elements, so its content, including the double blank and the unindented second line, is
    // written byte for byte.
    EXPECT_EQ(serialize(documentation, composer),
              "<xs:annotation>\n"
              "    <xs:documentation>See <b>this  note</b>, <i><u>then</u></i> <!--c-->the rest.\n"
              "  Second line</xs:documentation>\n"
              "</xs:annotation>");
}

TEST(XMLDocumentSerializer, WhitespaceBetweenElementsGivesWayToTheLayout) {
    // White-space-only text between elements, whether tab, trailing blanks or CR LF, is dropped
    // and replaced by the layout: b at one indent, c at two.
    EXPECT_EQ(serialize("<r>\n\t<a/>  \n<b>\n  <c/>\n  </b>\r\n</r>", composer),
              "<r>\n    <a/>\n    <b>\n        <c/>\n    </b>\n</r>");
    // Text that is only white space stays when nothing else is in the element.
    EXPECT_EQ(serialize("<r><a>  </a></r>", composer), "<r>\n    <a>  </a>\n</r>");
}

// A blank between two inline elements is content: the layout would turn it into a line
// break, and a line break is never how such content was written.
TEST(XMLDocumentSerializer, ABlankBetweenElementsIsContentAndStays) {
    struct Case {
        const char* text;
        const char* written;
    };
    const Case cases[] = {
        {"<p><b>x</b> <i>y</i></p>", "<p><b>x</b> <i>y</i></p>"},
        {"<p><b>x</b>\t<i>y</i> </p>", "<p><b>x</b>\t<i>y</i> </p>"},
        // Inside element content laid out by lines, the inline element keeps its blank.
        {"<xs:annotation>\n  <xs:documentation><b>Note:</b> <em>keep</em></xs:documentation>\n</xs:annotation>",
         "<xs:annotation>\n    <xs:documentation><b>Note:</b> <em>keep</em></xs:documentation>\n</xs:annotation>"},
        {"<doc>\n  <p><b>x</b> <i>y</i></p>\n  <p/>\n</doc>", "<doc>\n    <p><b>x</b> <i>y</i></p>\n    <p/>\n</doc>"},
        // Once a blank makes the content mixed, its line breaks are content too.
        {"<p>\n  <b>x</b> <i>y</i>\n</p>", "<p>\n  <b>x</b> <i>y</i>\n</p>"},
    };
    // Writing the output a second time must give the same text. This shows the blank survives and
    // no layout creeps into mixed content.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string written = serialize(c.text, composer);
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(serialize(written, composer), written);
    }
    // The written text is <doc> followed by a line break, four blanks and the p element, so the
    // layout text is child 0 of doc and p is child 1. Its middle child must still be the single
    // blank.
    XMLDocument read = XMLDOMParser::parse(serialize("<doc><p><b>x</b> <i>y</i></p></doc>", composer));
    const XMLElement& p = *read.root->children().at(1).asElement();
    ASSERT_EQ(p.children().size(), 3u);
    EXPECT_EQ(p.children()[1].string(), " ");
}

TEST(XMLDocumentSerializer, WhatStandsOutsideTheRootIsKeptAsWritten) {
    const std::string prolog = "<!-- Orders schema, version 2 -->\n"
                               "<?xml-stylesheet href='s.xsl'   type='text/xsl'?>\n"
                               "<!DOCTYPE xs:schema PUBLIC \"-//X//DTD S//EN\" \"s.dtd\" [\n"
                               "  <!ENTITY owner \"ACME &amp; Co\">\n"
                               "  <!ATTLIST xs:schema id ID #IMPLIED>\n"
                               "]>";
    const std::string epilog = "<!-- end -->\n<?done yes?>";
    // The byte order mark and the single-quoted declaration are not copied. The declaration is
    // rebuilt from parsed fields with double quotes, while the prolog, including the DOCTYPE
    // internal subset, and the epilog are copied verbatim. The final line feed after the epilog is
    // not written.
    const std::string text = "\xEF\xBB\xBF<?xml version='1.0' encoding='UTF-8'?>\n" + prolog +
                             "\n<xs:schema xmlns:xs='urn:xs'><xs:element name='a'/></xs:schema>\n" + epilog + "\n";
    XMLDocument document = XMLDOMParser::parse(text);
    ASSERT_TRUE(document.dtd.has_value());

    Options withDeclaration = composer;
    withDeclaration.includeXMLDeclaration = true;
    const std::string written = XMLDocumentSerializer::serialize(document, withDeclaration);
    EXPECT_EQ(written, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + prolog +
                           "\n<xs:schema xmlns:xs=\"urn:xs\">\n    <xs:element name=\"a\"/>\n</xs:schema>\n" + epilog);

    // Reading the written text back gives the same prolog, epilog, DTD, instructions and public
    // ID, and writing that again reproduces the text exactly.
    XMLDocument again = XMLDOMParser::parse(written);
    EXPECT_EQ(again.prolog, document.prolog);
    EXPECT_EQ(again.epilog, document.epilog);
    EXPECT_EQ(again.dtd, document.dtd);
    EXPECT_EQ(again.processingInstructions, document.processingInstructions);
    EXPECT_EQ(again.doctypePublicID, "-//X//DTD S//EN");
    EXPECT_EQ(XMLDocumentSerializer::serialize(again, withDeclaration), written);

    // Without a declaration asked for, the rest of the prolog still stands.
    EXPECT_EQ(XMLDocumentSerializer::serialize(document, bridge),
              prolog + "<xs:schema xmlns:xs=\"urn:xs\"><xs:element name=\"a\"/></xs:schema>" + epilog);
}

TEST(XMLDocumentSerializer, WritingAndReadingAgainKeepsTheTree) {
    const char* documents[] = {
        "<r/>",
        "<?xml version='1.0' encoding='UTF-8'?><r a='1' b=\"2\"><c>x</c></r>",
        "<p:r xmlns:p='urn:p' xmlns='urn:d'><p:a q='&lt;&amp;&gt;&quot;&apos;'/><b>1 &lt; 2 &amp;&amp; 3 &gt; 2</b></p:r>",
        "<r>\n  <a>\n    <b>text</b>\n    <!-- comment -->\n  </a>\n  <![CDATA[ <kept> & ]]>\n  <?pi with data?>\n</r>",
        "<doc><p>Mixed <em>inline</em> text, <a href='x'>link</a> and &#160;&#x2014; references &ent;.</p></doc>",
        "<r t='a\nb\tc' u='&#9;&#10;&#13;' v='&amp;nbsp; &nbsp;'>caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC &#13;\r\n</r>",
        "<r><?pi data ?><?pi\xC2\xA0x\t?></r>",
        "<e xmlns:b='ht' xmlns:='a' xmlns='http://example.org'><b:f xmlns:=''/></e>",
        "<r><a></a><b>  </b><c><!----></c></r>",
        "<doc>\n<p><b>x</b> <i>y</i></p>\n<p>a <b>b</b>\t<!--c--> </p><q> <r/></q></doc>",
        "<!DOCTYPE r [<!ENTITY e 'x'>]><!-- before --><r><e/></r><!-- after -->",
    };
    for (const char* text : documents) {
        SCOPED_TRACE(text);
        XMLDocument parsed = XMLDOMParser::parse(text);

        // Without indentation nothing is added: the very same tree comes back.
        XMLDocument exact = XMLDOMParser::parse(XMLDocumentSerializer::serialize(parsed, bridge));
        // treeContent of both roots must match in full, since bridge adds no white space.
        EXPECT_EQ(treeContent(*exact.root), treeContent(*parsed.root));
        EXPECT_EQ(exact.prolog, parsed.prolog);
        EXPECT_EQ(exact.epilog, parsed.epilog);

        // With the composer's layout only the white space between elements changes, and
        // writing the result again gives the same text.
        std::string written = XMLDocumentSerializer::serialize(parsed, composer);
        XMLDocument laidOut = XMLDOMParser::parse(written);
        // White-space-only text is dropped before comparing, because that is exactly what the
        // layout replaces.
        EXPECT_EQ(treeContent(*laidOut.root, TextRule::dropWhitespace),
                  treeContent(*parsed.root, TextRule::dropWhitespace));
        // Writing the laid-out tree again must give the same text, or every save would shift the
        // layout.
        EXPECT_EQ(XMLDocumentSerializer::serialize(laidOut, composer), written);
        EXPECT_EQ(XMLDocumentSerializer::serialize(XMLDOMParser::parse(written), composer), written);
    }
}

TEST(XMLDocumentSerializer, DeepTreesAreWrittenWithoutRecursion) {
    constexpr std::size_t depth = 100'000;
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += "<a>";
    text += "x";
    for (std::size_t i = 0; i < depth; ++i) text += "</a>";
    XMLDocument document = XMLDOMParser::parse(text);
    // Bridge output equals the input across a hundred thousand levels, which a writer using one
    // stack frame per level could exhaust.
    EXPECT_EQ(XMLDocumentSerializer::serialize(document, bridge), text);

    // The line layout walks the same way. Its indentation stops growing past a depth
    // no real document reaches, so the text stays within a small multiple of the tree
    // rather than growing with the square of its depth.
    std::string written = XMLDocumentSerializer::serialize(document, composer);
    // At the cap each level costs about 128 blanks twice, plus 3 and 4 bytes of tags and two line
    // feeds, about 265 bytes. The input spends 7 bytes per level, a ratio near 38, just under 40.
    EXPECT_LT(written.size(), 40 * text.size());
    // Indentation stops at 32 levels of four spaces, so the innermost element sits after 128
    // blanks.
    const std::string deepest = "\n" + std::string(32 * 4, ' ') + "<a>x</a>\n";
    EXPECT_NE(written.find(deepest), std::string::npos);
    EXPECT_NO_THROW(XMLDOMParser::parse(written));

    std::string nested;
    // Each a holds a b and then the next a, so every level is element content and gets the layout.
    // Comparing with white space dropped shows that nothing else changes at 300 levels.
    for (int i = 0; i < 300; ++i) nested += "<a><b/>";
    for (int i = 0; i < 300; ++i) nested += "</a>";
    std::string laidOut = XMLDocumentSerializer::serialize(XMLDOMParser::parse(nested), composer);
    EXPECT_EQ(treeContent(*XMLDOMParser::parse(laidOut).root, TextRule::dropWhitespace),
              treeContent(*XMLDOMParser::parse(nested).root, TextRule::dropWhitespace));
}
