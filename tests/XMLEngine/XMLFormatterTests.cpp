/*
 * Tests XMLFormatter's text-level layout: each element, comment, instruction and declaration on
 * its own indented line, single-line text kept inline, the XML declaration dropped or added by
 * option, attributes sorted by option, and white space that a reader or an XSLT stylesheet keeps
 * copied as written. Most tests compare output with expected text. Others check properties under
 * four presets: formatting twice changes nothing, the parsed tree differs only in white space, and
 * a stylesheet's output is unchanged. The presets are derived from twoSpaces through with, and
 * format is the shorthand the tests call.
 */
#include "Support/TreeContent.h"
#include "XMLApiKit/XMLDOMParser.h"
#include "XMLApiKit/XSLTTransformer.h"
#include "XMLEngine/XMLFormatter.h"

#include <gtest/gtest.h>

#include <regex>

using namespace XMLEngine;
using vimbo_test::TextRule;
using vimbo_test::treeContent;
using Options = XMLFormatter::Options;
using IndentStyle = XMLFormatter::IndentStyle;
using LineEnding = XMLFormatter::LineEnding;

namespace {

// Two-space indent and LF; every other preset is derived from this one by a single change.
const Options twoSpaces{IndentStyle::spaces(2), LineEnding::lf, false, false};

// Takes the preset by value, so the named constant is never modified; the captureless lambdas
// convert to the function pointer.
Options with(Options options, void (*change)(Options&)) {
    change(options);
    return options;
}
const Options sorted = with(twoSpaces, [](Options& o) { o.sortAttributes = true; });
const Options declared = with(twoSpaces, [](Options& o) { o.includeXMLDeclaration = true; });
// Changes indent and line ending together and keeps the other settings of twoSpaces.
const Options tabsCRLF = with(twoSpaces, [](Options& o) {
    o.indentStyle = IndentStyle::tabs();
    o.lineEnding = LineEnding::crlf;
});

// Uses twoSpaces unless a preset is given.
std::string format(std::string_view text, const Options& options = twoSpaces) {
    return XMLFormatter(options).format(text);
}

struct FormatCase {
    const char* name;
    std::string input;
    Options options;
    std::string output;
};

} // namespace

TEST(XMLFormatter, Layout) {
    // Every output ends with one line ending, even for empty or blank input. Text stays inline
    // only when it is on one line and is the element's only content; otherwise each piece goes on
    // its own line at child depth.
    const FormatCase cases[] = {
        {"nested and empty elements", "<a><b>hi</b><c/></a>", twoSpaces, "<a>\n  <b>hi</b>\n  <c/>\n</a>\n"},
        {"text trimmed, inner blanks kept", "<a>  hi  there </a>", twoSpaces, "<a>hi  there</a>\n"},
        {"content over lines is not inlined", "<a>one\n   two</a>", twoSpaces, "<a>\n  one\n  two\n</a>\n"},
        {"markup in content is not inlined", "<a>x<b/>y</a>", twoSpaces, "<a>\n  x\n  <b/>\n  y\n</a>\n"},
        {"blank content", "<a>  </a>", twoSpaces, "<a>\n</a>\n"},
        {"depth never below zero", "</x></y><a><b/></a>", twoSpaces, "</x>\n</y>\n<a>\n  <b/>\n</a>\n"},
        {"no indentation", "<a><b><c/></b></a>", with(twoSpaces, [](Options& o) { o.indentStyle = IndentStyle::spaces(0); }),
         "<a>\n<b>\n<c/>\n</b>\n</a>\n"},
        {"tabs and CRLF", "<a>\r\n<b>x</b>\r\n</a>", tabsCRLF, "<a>\r\n\t<b>x</b>\r\n</a>\r\n"},
        {"CRLF text splits at its lines", "<a>one\r\ntwo</a>", tabsCRLF, "<a>\r\n\tone\r\n\ttwo\r\n</a>\r\n"},
        {"multi-line constructs copied on their first line's indentation",
         "<a><!-- one\n  two --><![CDATA[x\n y]]><?pi a\nb?></a>", twoSpaces,
         "<a>\n  <!-- one\n  two -->\n  <![CDATA[x\n y]]>\n  <?pi a\nb?>\n</a>\n"},
        {"unterminated tag ends the output as it is", "<a>\n<b attr", twoSpaces, "<a>\n<b attr\n"},
        {"only white space", " \n\t ", twoSpaces, "\n"},
        {"empty", "", twoSpaces, "\n"},
        // Unicode spaces are content, not layout.
        {"no-break space kept", "<a>\xC2\xA0</a>", twoSpaces, "<a>\xC2\xA0</a>\n"},
        {"next line and line separator kept", "\xC2\x85<a/>\xE2\x80\xA8", twoSpaces, "\xC2\x85\n<a/>\n\xE2\x80\xA8\n"},
        {"byte-order mark stays first", "\xEF\xBB\xBF<?xml version='1.0'?><a/>", declared,
         "\xEF\xBB\xBF<?xml version='1.0'?>\n<a/>\n"},
    };
    // Closing tags with no opening tag, as in the "depth never below zero" case, leave the depth
    // at zero, so the following <a> starts unindented. An unterminated tag ends the output as
    // written, followed by the line ending.
    for (const auto& c : cases) EXPECT_EQ(format(c.input, c.options), c.output) << c.name;
}

TEST(XMLFormatter, Declaration) {
    // Without the option, a declaration at the start is dropped, with or without white space
    // before it, and so is a repeat directly after it, while an <?xml?> after a comment stays.
    // With the option, an existing declaration is kept as written, one naming UTF-8 is added when
    // none opens the text, and a declaration after leading white space stays as an instruction.
    const FormatCase cases[] = {
        {"dropped", "<?xml version=\"1.0\"?>\n<a/>", twoSpaces, "<a/>\n"},
        {"dropped after white space", "\n <?xml version=\"1.0\"?>\n<a/>", twoSpaces, "<a/>\n"},
        {"kept", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", declared,
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a/>\n"},
        {"added", "<a/>", declared, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a/>\n"},
        {"white space before it: added, and the old one kept as an instruction", " <?xml version='1.0'?><a/>",
         declared, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?xml version='1.0'?>\n<a/>\n"},
        {"a repeated declaration goes with the first", "<?xml version='1.0'?>\n<?xml version='1.1'?><!--c--><?xml?><a/>",
         twoSpaces, "<!--c-->\n<?xml?>\n<a/>\n"},
        {"never closed: nothing dropped", "<?xml version='1.0'", twoSpaces, "<?xml version='1.0'\n"},
        // A stylesheet instruction is no declaration and is never dropped.
        {"stylesheet instruction kept", "<?xml-stylesheet href='s.xsl'?><a/>", twoSpaces,
         "<?xml-stylesheet href='s.xsl'?>\n<a/>\n"},
        {"stylesheet instruction after an added declaration", "<?xml-stylesheet href='s.xsl'?><a/>", declared,
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?xml-stylesheet href='s.xsl'?>\n<a/>\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(format(c.input, c.options), c.output) << c.name;
}

TEST(XMLFormatter, QuotedGreaterThanSignsDoNotEndTags) {
    // Inside single or double quotes a > belongs to the value, so a tag ends only at a > outside
    // quotes.
    EXPECT_EQ(format("<a title=\"x > y\" alt='>'><b when=\"a>b\"/></a>"),
              "<a title=\"x > y\" alt='>'>\n  <b when=\"a>b\"/>\n</a>\n");
    EXPECT_EQ(format("<a t='>'>x</a>"), "<a t='>'>x</a>\n");
    // A quote that never closes leaves the tag unterminated.
    EXPECT_EQ(format("<a t='x><b/>"), "<a t='x><b/>\n");
}

TEST(XMLFormatter, DoctypeAndMarkupDeclarations) {
    // The internal subset ends only at a ] that is followed by >; brackets and > inside quoted
    // values and comments are skipped, and the whole DOCTYPE is copied unchanged.
    const std::string doctype = "<!DOCTYPE r [\n  <!ELEMENT r (#PCDATA)>\n  <!ATTLIST r a CDATA \"x>]y\">\n"
                                "  <!-- ] > -->\n]>";
    EXPECT_EQ(format(doctype + "<r><s/></r>"), doctype + "\n<r>\n  <s/>\n</r>\n");
    EXPECT_EQ(format("<!doctype html><html/>"), "<!doctype html>\n<html/>\n");
    EXPECT_EQ(format("<!DOCTYPE r SYSTEM \"r>.dtd\" [ <!ENTITY e 'v'> ] ><r/>"),
              "<!DOCTYPE r SYSTEM \"r>.dtd\" [ <!ENTITY e 'v'> ] >\n<r/>\n");
    // A DTD's declarations stand at one level and are not rewritten.
    EXPECT_EQ(format("<!ELEMENT a (b)>\n<!ATTLIST a z CDATA #IMPLIED y CDATA \"1\">\n<!ELEMENT b EMPTY>", sorted),
              "<!ELEMENT a (b)>\n<!ATTLIST a z CDATA #IMPLIED y CDATA \"1\">\n<!ELEMENT b EMPTY>\n");
    // So does an instruction that never reaches its "?>".
    EXPECT_EQ(format("<a><?p b a\n></a>", sorted), "<a>\n  <?p b a\n>\n</a>\n");
}

TEST(XMLFormatter, SortingAttributes) {
    // sortTagAttributes rewrites one opening tag. Names go in code-point order, so uppercase comes
    // before lowercase. Values and the blanks around = are kept, and the white space between
    // attributes becomes single spaces. A tag it cannot split cleanly into a name and quoted
    // attributes (unquoted values, stray quotes or solidus, no name) comes back unchanged.
    const struct {
        const char* name;
        std::string tag;
        std::string result;
    } cases[] = {
        {"names in order, texts as written", "<e b=\"2\" a='1'>", "<e a='1' b=\"2\">"},
        {"blanks around equals signs kept", "<e z = \"1\" y='2'/>", "<e y='2' z = \"1\"/>"},
        {"code point order", "<e b='' a='' B='' \xC3\xA9=''>", "<e B='' a='' b='' \xC3\xA9=''>"},
        {"several lines become one", "<e\n   second=\"2\"\n   first=\"1\"\n/>", "<e first=\"1\" second=\"2\"/>"},
        {"white space before the end", "<e   >", "<e>"},
        {"no white space", "<e/>", "<e/>"},
        {"quoted greater-than and blanks", "<e q=\"a > b\" p='c  d'>", "<e p='c  d' q=\"a > b\">"},
        {"attribute without value", "<e checked a='1'>", "<e a='1' checked>"},
        {"unquoted value left alone", "<e b=2 a=1>", "<e b=2 a=1>"},
        {"quote outside a value left alone", "<e x='1' w\"v='2'\" a>", "<e x='1' w\"v='2'\" a>"},
        {"no name left alone", "<\n/>", "<\n/>"},
        {"stray solidus left alone", "<e b='1' / a='2'>", "<e b='1' / a='2'>"},
        {"quote in the name left alone", "<e\"> x\" b='1' a='2'>", "<e\"> x\" b='1' a='2'>"},
    };
    for (const auto& c : cases) EXPECT_EQ(XMLFormatter::sortTagAttributes(c.tag), c.result) << c.name;
    // Through format, every opening tag is sorted, nested ones included.
    EXPECT_EQ(format("<r b='1' a='2'><c z='' y=''/></r>", sorted), "<r a='2' b='1'>\n  <c y='' z=''/>\n</r>\n");
    // Closing tags are not rewritten.
    EXPECT_EQ(format("<r></r   >", sorted), "<r>\n</r   >\n");
}

// Documents on which formatting must keep every name, attribute value, comment,
// CDATA section and instruction, change text only in its white space, and give a
// text that formatting leaves as it is.
TEST(XMLFormatter, KeepsContentAndIsStable) {
    // Covers quoted > signs and quotes, comments and CDATA holding markup, an entity from an
    // internal subset, mixed content, CRLF input, non-ASCII text and blank lines.
    const char* documents[] = {
        "<a><b>hi</b><c/></a>",
        "<?xml version='1.0' encoding='UTF-8'?>\n<!-- top -->\n<r xmlns='urn:d' xmlns:p='urn:p'>\n"
        "  <p:item id='1' note=\"a > b &amp; c\">Text &lt;here&gt;</p:item>\n</r>\n",
        "<r><x a='>' b=\"'>'\" c='\"'/><y\n  multi=\"line\nvalue\"\n  other='>'>v</y></r>",
        "<r><!-- <not> a tag --><![CDATA[ <raw> & ]]> ]]><?pi keep > this ?></r>",
        "<r>\n<!--\n  multi\n  line\n-->\n<![CDATA[\nline 1\n  line 2\n]]>\n</r>",
        "<!DOCTYPE r [\n<!ENTITY e \"<x>\">\n<!ATTLIST r a CDATA '>'>\n]>\n<r>&e;</r>",
        "<p>Mixed <b>bold</b> and <i>italic <u>under</u></i> text.</p>",
        "<r>\r\n  <a>one\r\n  two</a>\r\n  <b c='d'/>\r\n</r>\r\n",
        "<r><a>caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC &#160;&#x2014;</a><b>\xC2\xA0</b></r>",
        "<catalog><item id='i1' category='books'><name>Item 1</name><price currency='EUR'>1.10</price>"
        "<tags><tag>gear</tag><tag>lamp</tag></tags></item></catalog>",
        "<a><b><c><d><e>deep</e></d></c></b></a>",
        "<?xml-stylesheet type='text/xsl' href='s.xsl'?><r/>",
        "<r>\n\n\n<e/>\n\n</r>",
    };
    // Each document is run under all four presets.
    for (const Options& options : {twoSpaces, sorted, declared, tabsCRLF}) {
        for (const char* document : documents) {
            SCOPED_TRACE(document);
            std::string formatted = format(document, options);
            // Formatting an already formatted text must change nothing.
            EXPECT_EQ(format(formatted, options), formatted);
            auto before = XMLApiKit::XMLDOMParser::parse(document);
            auto after = XMLApiKit::XMLDOMParser::parse(formatted);
            // Compared with TextRule::collapse, so texts may differ only in white space, while
            // instructions and the DTD must match exactly.
            EXPECT_EQ(treeContent(*after.root, TextRule::collapse), treeContent(*before.root, TextRule::collapse));
            EXPECT_EQ(after.processingInstructions, before.processingInstructions);
            EXPECT_EQ(after.dtd, before.dtd);
        }
    }
}

// White space a reader keeps, or a stylesheet outputs, is copied as written.
TEST(XMLFormatter, WhiteSpaceThatMattersIsKept) {
    // Binds the xsl prefix to the XSLT namespace; several cases below use it.
    const std::string xsl = "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"";
    // xsl:text is recognised by the namespace URI, under any prefix, as the default namespace or
    // by the nearest rebinding, and is copied as written; a text element of another namespace is
    // trimmed like any text. Mixed content with non-blank text is copied whole, and
    // xml:space="preserve" copies everything inside as written, nested tags unsorted, until an
    // xml:space="default" lays things out again.
    const FormatCase cases[] = {
        {"xsl:text keeps a lone space",
         "<xsl:stylesheet " + xsl + " version=\"1.0\"><xsl:template match=\"/\"><xsl:value-of select=\"a\"/>"
         "<xsl:text> </xsl:text><xsl:value-of select=\"b\"/></xsl:template></xsl:stylesheet>",
         twoSpaces,
         "<xsl:stylesheet " + xsl + " version=\"1.0\">\n  <xsl:template match=\"/\">\n"
         "    <xsl:value-of select=\"a\"/>\n    <xsl:text> </xsl:text>\n    <xsl:value-of select=\"b\"/>\n"
         "  </xsl:template>\n</xsl:stylesheet>\n"},
        {"under any prefix, trailing blanks and line breaks",
         "<t:transform xmlns:t=\"http://www.w3.org/1999/XSL/Transform\">\n<t:template match=\"/\">\n"
         "<t:text>a, </t:text>\n<t:text>\n</t:text>\n</t:template>\n</t:transform>",
         tabsCRLF,
         "<t:transform xmlns:t=\"http://www.w3.org/1999/XSL/Transform\">\r\n\t<t:template match=\"/\">\r\n"
         "\t\t<t:text>a, </t:text>\r\n\t\t<t:text>\n</t:text>\r\n\t</t:template>\r\n</t:transform>\r\n"},
        {"in the default namespace",
         "<stylesheet xmlns=\"http://www.w3.org/1999/XSL/Transform\"><template><text>  x  </text></template>"
         "</stylesheet>",
         twoSpaces,
         "<stylesheet xmlns=\"http://www.w3.org/1999/XSL/Transform\">\n  <template>\n    <text>  x  </text>\n"
         "  </template>\n</stylesheet>\n"},
        {"a text element of another namespace is laid out",
         "<doc xmlns:xsl=\"urn:other\"><xsl:text>  x  </xsl:text></doc>", twoSpaces,
         "<doc xmlns:xsl=\"urn:other\">\n  <xsl:text>x</xsl:text>\n</doc>\n"},
        {"a prefix bound again inside is what counts",
         "<doc><s xmlns:x=\"http://www.w3.org/1999/XSL/Transform\"><x:text> a </x:text><d xmlns:x=\"urn:o\">"
         "<x:text> b </x:text></d><x:text> c </x:text></s></doc>",
         twoSpaces,
         "<doc>\n  <s xmlns:x=\"http://www.w3.org/1999/XSL/Transform\">\n    <x:text> a </x:text>\n"
         "    <d xmlns:x=\"urn:o\">\n      <x:text>b</x:text>\n    </d>\n    <x:text> c </x:text>\n  </s>\n</doc>\n"},
        // Text that is more than white space is output whole by a stylesheet, the
        // line breaks and blanks around it included.
        {"literal text in a template",
         "<xsl:stylesheet " + xsl + "><xsl:template match=\"/\"><p>Total: <xsl:value-of select=\"n\"/> items"
         "</p><xsl:if test=\"n\">\n  done.\n</xsl:if></xsl:template></xsl:stylesheet>",
         twoSpaces,
         "<xsl:stylesheet " + xsl + ">\n  <xsl:template match=\"/\">\n"
         "    <p>Total: <xsl:value-of select=\"n\"/> items</p>\n    <xsl:if test=\"n\">\n  done.\n</xsl:if>\n"
         "  </xsl:template>\n</xsl:stylesheet>\n"},
        {"a literal result element as the stylesheet",
         "<html xsl:version=\"1.0\" " + xsl + "><body><p>Hello, <xsl:value-of select=\".\"/></p></body></html>",
         twoSpaces,
         "<html xsl:version=\"1.0\" " + xsl + ">\n  <body>\n    <p>Hello, <xsl:value-of select=\".\"/></p>\n"
         "  </body>\n</html>\n"},
        {"xml:space=\"preserve\" holds for everything inside",
         "<svg><text xml:space=\"preserve\">  two  blanks\n   <tspan> x </tspan></text><g><rect/></g></svg>",
         twoSpaces,
         "<svg>\n  <text xml:space=\"preserve\">  two  blanks\n   <tspan> x </tspan></text>\n  <g>\n    <rect/>\n"
         "  </g>\n</svg>\n"},
        {"until xml:space=\"default\"",
         "<doc xml:space=\"preserve\"> a <b xml:space=\"default\"> <c/> </b> z </doc>", twoSpaces,
         "<doc xml:space=\"preserve\"> a <b xml:space=\"default\">\n    <c/>\n  </b> z </doc>\n"},
        {"copied tags keep their attributes' order",
         "<r b='1' a='2'><pre xml:space='preserve'><i z='1' y='2'/> </pre></r>", sorted,
         "<r a='2' b='1'>\n  <pre xml:space='preserve'><i z='1' y='2'/> </pre>\n</r>\n"},
    };
    // Each expected text must also come out unchanged from a second formatting.
    for (const auto& c : cases) {
        std::string formatted = format(c.input, c.options);
        EXPECT_EQ(formatted, c.output) << c.name;
        EXPECT_EQ(format(formatted, c.options), formatted) << c.name;
    }
}

// What a stylesheet outputs is the same before and after formatting, with every option.
TEST(XMLFormatter, StylesheetsOutputTheSameAfterFormatting) {
    const std::string head = "<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" version=\"1.0\">";
    // Text and XML output methods; blanks next to instructions, comments, processing instructions
    // and CDATA inside templates; xml:space; and a literal result element that is the whole
    // stylesheet.
    const std::string stylesheets[] = {
        head + "<xsl:output method=\"text\"/><xsl:template match=\"/\"><xsl:value-of select=\"r/a\"/>"
               "<xsl:text>, </xsl:text><xsl:value-of select=\"r/b\"/><xsl:text>&#10;</xsl:text>"
               "<xsl:text>\n  </xsl:text>.</xsl:template></xsl:stylesheet>",
        head + "<xsl:output method=\"text\"/><xsl:template match=\"/\">[a<!-- c -->   <xsl:value-of "
               "select=\"r/a\"/> b <xsl:if test=\"r\">  c  </xsl:if><?pi x?>d\n   <xsl:for-each select=\"r/*\">"
               "\n  <xsl:value-of select=\".\"/>;</xsl:for-each>]</xsl:template></xsl:stylesheet>",
        head + "<xsl:output method=\"text\"/><xsl:template match=\"/\">  <![CDATA[<x>]]>  "
               "<xsl:apply-templates select=\"r/*\"/></xsl:template><xsl:template match=\"a\"> A </xsl:template>"
               "<xsl:template match=\"b\"><xsl:text/>&#32;<xsl:value-of select=\".\"/></xsl:template>"
               "</xsl:stylesheet>",
        head + "<xsl:template match=\"/\"><out><pre xml:space=\"preserve\">  <xsl:value-of select=\"r/a\"/>  "
               "<x>\n</x></pre><p>Item <b>one</b>\n  and <xsl:value-of select=\"r/b\"/></p><q b=\"1\" a=\"2\"/>"
               "</out></xsl:template></xsl:stylesheet>",
        "<out xsl:version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><p>Sum: "
        "<xsl:value-of select=\"r/a + r/b\"/></p><e> <xsl:value-of select=\"r/a\"/> </e></out>",
    };
    const std::string input = "<r><a>1</a><b>2</b></r>";
    for (const auto& stylesheet : stylesheets) {
        SCOPED_TRACE(stylesheet);
        // The original stylesheet's output is the reference for every preset.
        const std::string expected = XMLApiKit::XSLTTransformer::transformText(input, stylesheet);
        for (const Options& options : {twoSpaces, sorted, declared, tabsCRLF}) {
            std::string formatted = format(stylesheet, options);
            std::string output = XMLApiKit::XSLTTransformer::transformText(input, formatted);
            // Sorting changes the order in which a literal element's attributes are
            // written, which is no change to the document it writes.
            if (options.sortAttributes)
                output = std::regex_replace(output, std::regex("a=\"2\" b=\"1\""), "b=\"1\" a=\"2\"");
            EXPECT_EQ(output, expected) << formatted;
        }
    }
}

TEST(XMLFormatter, DeepNestingIsOnePass) {
    // With zero indentation the expected text is simply each tag on its own line, so the test asks
    // only that 100000 levels are formatted into that layout.
    constexpr std::size_t depth = 100'000;
    std::string text, expected;
    for (std::size_t i = 0; i < depth; ++i) {
        text += "<a>";
        expected += "<a>\n";
    }
    text += "<b/>";
    expected += "<b/>\n";
    for (std::size_t i = 0; i < depth; ++i) {
        text += "</a>";
        expected += "</a>\n";
    }
    // The zero-width preset is built inline, as in the Layout test.
    EXPECT_EQ(format(text, with(twoSpaces, [](Options& o) { o.indentStyle = IndentStyle::spaces(0); })), expected);
}

// A document nested thousands deep must not give a text thousands of times its size.
TEST(XMLFormatter, IndentationStopsGrowingPastADepth) {
    constexpr std::size_t depth = 5'000;
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += "<a>";
    for (std::size_t i = 0; i < depth; ++i) text += "</a>";
    std::string formatted = format(text);
    // The cap bounds the growth: each 3-character "<a>" becomes at most 64 blanks plus the tag and
    // a newline, 68 characters, which stays under 25 times the input.
    EXPECT_LT(formatted.size(), 25 * text.size());
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = formatted.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(formatted.substr(start, end - start));
    // Every opening and closing tag is on its own line, 5000 of each.
    ASSERT_EQ(lines.size(), 2 * depth);
    EXPECT_EQ(lines[31], std::string(62, ' ') + "<a>");
    EXPECT_EQ(lines[32], std::string(64, ' ') + "<a>");
    EXPECT_EQ(lines[depth - 1], std::string(64, ' ') + "<a>");
    // The innermost closing tag is at the capped indentation as well, and the outermost one starts
    // at column 1.
    EXPECT_EQ(lines[depth], std::string(64, ' ') + "</a>");
    EXPECT_EQ(lines.back(), "</a>");
    // The capped layout is stable: formatting it again gives the same text.
    EXPECT_EQ(format(formatted), formatted);
}

TEST(XMLFormatter, OptionsCompare) {
    // IndentStyle values compare by kind and by width.
    EXPECT_EQ(IndentStyle::spaces(2), IndentStyle::spaces(2));
    EXPECT_NE(IndentStyle::spaces(2), IndentStyle::spaces(4));
    EXPECT_EQ(IndentStyle::tabs(), IndentStyle::tabs());
    // A width of zero still does not make spaces equal to tabs.
    EXPECT_NE(IndentStyle::tabs(), IndentStyle::spaces(0));
}
