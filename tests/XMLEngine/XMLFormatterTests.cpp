#include "Support/TreeContent.h"
#include "XMLApiKit/XMLDOMParser.h"
#include "XMLEngine/XMLFormatter.h"

#include <gtest/gtest.h>

using namespace XMLEngine;
using vimbo_test::TextRule;
using vimbo_test::treeContent;
using Options = XMLFormatter::Options;
using IndentStyle = XMLFormatter::IndentStyle;
using LineEnding = XMLFormatter::LineEnding;

namespace {

const Options twoSpaces{IndentStyle::spaces(2), LineEnding::lf, false, false};

Options with(Options options, void (*change)(Options&)) {
    change(options);
    return options;
}
const Options sorted = with(twoSpaces, [](Options& o) { o.sortAttributes = true; });
const Options declared = with(twoSpaces, [](Options& o) { o.includeXMLDeclaration = true; });
const Options tabsCRLF = with(twoSpaces, [](Options& o) {
    o.indentStyle = IndentStyle::tabs();
    o.lineEnding = LineEnding::crlf;
});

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
    for (const auto& c : cases) EXPECT_EQ(format(c.input, c.options), c.output) << c.name;
}

TEST(XMLFormatter, Declaration) {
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
    EXPECT_EQ(format("<a title=\"x > y\" alt='>'><b when=\"a>b\"/></a>"),
              "<a title=\"x > y\" alt='>'>\n  <b when=\"a>b\"/>\n</a>\n");
    EXPECT_EQ(format("<a t='>'>x</a>"), "<a t='>'>x</a>\n");
    // A quote that never closes leaves the tag unterminated.
    EXPECT_EQ(format("<a t='x><b/>"), "<a t='x><b/>\n");
}

TEST(XMLFormatter, DoctypeAndMarkupDeclarations) {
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
    EXPECT_EQ(format("<r b='1' a='2'><c z='' y=''/></r>", sorted), "<r a='2' b='1'>\n  <c y='' z=''/>\n</r>\n");
    // Closing tags are not rewritten.
    EXPECT_EQ(format("<r></r   >", sorted), "<r>\n</r   >\n");
}

// Documents on which formatting must keep every name, attribute value, comment,
// CDATA section and instruction, change text only in its white space, and give a
// text that formatting leaves as it is.
TEST(XMLFormatter, KeepsContentAndIsStable) {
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
    for (const Options& options : {twoSpaces, sorted, declared, tabsCRLF}) {
        for (const char* document : documents) {
            SCOPED_TRACE(document);
            std::string formatted = format(document, options);
            EXPECT_EQ(format(formatted, options), formatted);
            auto before = XMLApiKit::XMLDOMParser::parse(document);
            auto after = XMLApiKit::XMLDOMParser::parse(formatted);
            EXPECT_EQ(treeContent(*after.root, TextRule::collapse), treeContent(*before.root, TextRule::collapse));
            EXPECT_EQ(after.processingInstructions, before.processingInstructions);
            EXPECT_EQ(after.dtd, before.dtd);
        }
    }
}

TEST(XMLFormatter, DeepNestingIsOnePass) {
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
    EXPECT_EQ(format(text, with(twoSpaces, [](Options& o) { o.indentStyle = IndentStyle::spaces(0); })), expected);
}

TEST(XMLFormatter, OptionsCompare) {
    EXPECT_EQ(IndentStyle::spaces(2), IndentStyle::spaces(2));
    EXPECT_NE(IndentStyle::spaces(2), IndentStyle::spaces(4));
    EXPECT_EQ(IndentStyle::tabs(), IndentStyle::tabs());
    EXPECT_NE(IndentStyle::tabs(), IndentStyle::spaces(0));
}
