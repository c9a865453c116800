// Formatting the stylesheets that Debian ships leaves what each of them outputs as it
// was: the stylesheet tree XSLT reads (comments and instructions left out, and the
// white-space-only texts it strips) is the same before and after, and so is what the
// DocBook stylesheets make of a small book.

#include "XMLEngine/XMLFormatter.h"

#include "Platform/FileIO.h"

#include "Support/ScratchFolder.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using XMLEngine::XMLFormatter;

namespace {

// The namespace URI, not a prefix, is what marks xsl:text in describe, so a stylesheet that binds
// XSLT to any prefix, or to the default namespace, is handled the same way.
constexpr std::string_view xsltNamespace = "http://www.w3.org/1999/XSL/Transform";
// Root of the installed DocBook XSL tree; the second test formats a copy of everything under it
// and compares the copy's output with the output of the files here.
const std::filesystem::path docbookXSL = "/usr/share/xml/docbook/stylesheet/docbook-xsl";

// libxml2 gives null for absent names and values; mapping null to the empty string lets callers
// concatenate without checking.
std::string text(const xmlChar* value) { return value ? reinterpret_cast<const char*>(value) : ""; }

std::string namespaceOf(const xmlNode* node) { return node->ns ? text(node->ns->href) : ""; }

// Only the four XML white-space characters count, which is the set XSLT strips; any other
// character, other Unicode spaces included, makes a text significant.
bool isWhiteSpaceOnly(const std::string& value) {
    return value.find_first_not_of(" \t\r\n") == std::string::npos;
}

// The tree as XSLT reads a stylesheet, one line per node: comments and instructions
// dropped, white-space-only text dropped unless xsl:text or xml:space="preserve"
// keeps it. Adjacent texts are not joined, as libxslt does not join them either.
void describe(const xmlNode* element, bool preserve, std::string& out) {
    // Each element becomes a line of the form <{namespace}name attributes>, then its children,
    // then "</>"; e.g. an unprefixed <a href="x"> becomes "<{}a {}href=x>".
    out += "<{" + namespaceOf(element) + "}" + text(element->name);
    std::vector<std::string> attributes;
    for (const xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
        // The last argument 1 makes entity references in the value come out resolved, so a value
        // written with a reference and one written out in full describe the same.
        xmlChar* value = xmlNodeListGetString(element->doc, attribute->children, 1);
        std::string name = text(attribute->name);
        // preserve is a copy, so xml:space on this element sets it for this element's texts and
        // its descendants but never for its siblings; "default" or any other value turns it off
        // again.
        if (name == "space" && attribute->ns && text(attribute->ns->prefix) == "xml")
            preserve = text(value) == "preserve";
        attributes.push_back(" {" + (attribute->ns ? text(attribute->ns->href) : "") + "}" + name + "=" + text(value));
        xmlFree(value);
    }
    // Sorting makes attribute order irrelevant, since the first test also formats with attribute
    // sorting on.
    std::sort(attributes.begin(), attributes.end());
    for (const auto& attribute : attributes) out += attribute;
    out += ">\n";
    // xsl:text keeps even a lone blank, but only in its own texts: its children are described with
    // the inherited preserve flag.
    const bool keepsAll = preserve || (namespaceOf(element) == xsltNamespace && text(element->name) == "text");
    for (const xmlNode* child = element->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) {
            describe(child, preserve, out);
        } else if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            std::string value = text(child->content);
            if (keepsAll || !isWhiteSpaceOnly(value)) out += "'" + value + "'\n";
        }
    }
    out += "</>\n";
}

// Empty when libxml2 does not read the text.
std::string stylesheetTree(const std::string& text, const std::string& url) {
    // NONET keeps reading off the network, NOCDATA turns CDATA sections into plain text nodes, and
    // NOENT substitutes entities, so a text reads the same whether it is written as CDATA, through
    // an entity or literally; errors and warnings are silenced.
    xmlDocPtr document = xmlReadMemory(text.data(), static_cast<int>(text.size()), url.c_str(), nullptr,
                                       XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOENT | XML_PARSE_NOERROR |
                                           XML_PARSE_NOWARNING);
    // A document libxml2 cannot read gives the empty string, which the caller takes as "skip this
    // file".
    if (!document) return {};
    std::string out;
    if (const xmlNode* root = xmlDocGetRootElement(document)) describe(root, false, out);
    xmlFreeDoc(document);
    return out;
}

std::vector<std::filesystem::path> shippedStylesheets() {
    std::vector<std::filesystem::path> found;
    // These are the error_code overloads, so a missing or unreadable folder ends its own walk
    // instead of throwing; the loop condition stops at the first error, including one set by
    // is_regular_file.
    for (const char* folder : {"/usr/share/xml", "/usr/share/sgml"}) {
        std::error_code error;
        for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            auto extension = it->path().extension();
            if (it->is_regular_file(error) && (extension == ".xsl" || extension == ".xslt"))
                found.push_back(it->path());
        }
    }
    // Sorted so that files are compared, and any failure reported, in the same order on every run.
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

TEST(StylesheetFormatting, ShippedStylesheetsReadTheSameAfterFormatting) {
    auto stylesheets = shippedStylesheets();
    // Fewer than 100 files means the DocBook stylesheets are absent, and the test is skipped
    // rather than failed.
    if (stylesheets.size() < 100) GTEST_SKIP() << "the DocBook XSL stylesheets are not installed";
    // Two option sets: two spaces with LF and both flags off, then tabs with CRLF and both flags
    // on.
    const XMLFormatter::Options optionSets[] = {
        {XMLFormatter::IndentStyle::spaces(2), XMLFormatter::LineEnding::lf, false, false},
        {XMLFormatter::IndentStyle::tabs(), XMLFormatter::LineEnding::crlf, true, true},
    };
    std::size_t compared = 0;
    std::vector<std::string> changed; // each file whose tree changed, with its first changed line
    for (const auto& path : stylesheets) {
        std::string original = Platform::readFile(path);
        std::string before = stylesheetTree(original, path.string());
        // Files libxml2 itself refuses have no tree to compare; they are skipped and not counted.
        if (before.empty()) continue;
        ++compared;
        for (const auto& options : optionSets) {
            std::string after = stylesheetTree(XMLFormatter(options).format(original), path.string());
            if (after == before) continue;
            // Reports the line of the before-tree that holds the first difference; e.g. with
            // before "<{}a>\n'x'\n</>\n" and a difference at index 7, rfind finds the newline at
            // 5, the line runs from 6 to the newline at 9, and the result is "'x'".
            auto [differs, _] = std::mismatch(before.begin(), before.end(), after.begin(), after.end());
            auto lineStart = before.rfind('\n', static_cast<std::size_t>(differs - before.begin()));
            lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
            std::string line = before.substr(lineStart, before.find('\n', lineStart) - lineStart);
            changed.push_back(path.string() + ": " + line);
            // One entry per file: the first option set that changes it is enough.
            break;
        }
    }
    EXPECT_GT(compared, 100u);
    // gtest evaluates the streamed message only when the check fails, so changed.front() is read
    // only when changed has entries.
    EXPECT_TRUE(changed.empty()) << changed.size() << " changed, the first: " << changed.front();
}

namespace {

// A C-variadic handler that drops every message; transformed installs it for libxml2 and libxslt.
void ignoreMessage(void*, const char*, ...) {}

// What libxslt writes for the document with the stylesheet file; its messages are
// left out, and a stylesheet that does not compile gives the empty text.
std::string transformed(const std::filesystem::path& stylesheetFile, const std::string& document) {
    // These handlers are process-wide, so they are set here and reset to null at the end, and
    // other tests report as before.
    xsltSetGenericErrorFunc(nullptr, ignoreMessage);
    xmlSetGenericErrorFunc(nullptr, ignoreMessage);
    // Parsing from a file path makes imports and includes resolve relative to that file, which is
    // why the scratch copy keeps the folder layout.
    xsltStylesheetPtr stylesheet = xsltParseStylesheetFile(reinterpret_cast<const xmlChar*>(stylesheetFile.c_str()));
    if (!stylesheet) return {};
    xmlDocPtr input = xmlReadMemory(document.data(), static_cast<int>(document.size()), "book.xml", nullptr,
                                    XML_PARSE_NONET);
    xmlDocPtr result = xsltApplyStylesheet(stylesheet, input, nullptr);
    xmlChar* bytes = nullptr;
    int size = 0;
    // Serializes by the stylesheet's own xsl:output settings, so a change in output method or
    // encoding would show in the string.
    if (result) xsltSaveResultToString(&bytes, &size, result, stylesheet);
    std::string out = bytes ? std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size)) : "";
    xmlFree(bytes);
    xmlFreeDoc(result);
    xmlFreeDoc(input);
    xsltFreeStylesheet(stylesheet);
    xsltSetGenericErrorFunc(nullptr, nullptr);
    xmlSetGenericErrorFunc(nullptr, nullptr);
    return out;
}

} // namespace

TEST(StylesheetFormatting, DocBookMakesTheSameOfABookAfterFormatting) {
    // Skipped unless the HTML driver stylesheet is installed.
    if (!std::filesystem::exists(docbookXSL / "html/docbook.xsl")) GTEST_SKIP() << "docbook-xsl is not installed";
    // A copy of the stylesheets, every one of them formatted, beside the other files
    // they read (locales, images).
    vimbo_test::ScratchFolder scratch;
    // Sorting attributes would change the order in which literal elements write theirs.
    const XMLFormatter formatter({XMLFormatter::IndentStyle::tabs(), XMLFormatter::LineEnding::crlf, false, true});
    // Every regular file is copied and only .xsl files are formatted, so the locales and images
    // the stylesheets load sit at the same relative paths.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(docbookXSL)) {
        if (!entry.is_regular_file()) continue;
        std::string bytes = Platform::readFile(entry.path());
        if (entry.path().extension() == ".xsl") bytes = formatter.format(bytes);
        scratch.write(std::filesystem::relative(entry.path(), docbookXSL), bytes);
    }
    // A small book with inline markup, a footnote, cross references, a list, a table, and a
    // programlisting whose blanks must survive.
    const std::string book = R"(<book id="b"><title>A  Small   Book</title>
<chapter id="c1"><title>First</title>
<para>Some <emphasis>text</emphasis> with <literal>code</literal>, a <link linkend="c2">link</link> and a
note<footnote><para>Note.</para></footnote>.</para>
<programlisting>line one
   indented   line</programlisting>
<itemizedlist><listitem><para>One</para></listitem><listitem><para>Two</para></listitem></itemizedlist>
<table><title>T</title><tgroup cols="2"><tbody><row><entry>a</entry><entry>b</entry></row></tbody></tgroup></table>
</chapter>
<chapter id="c2"><title>Second</title><para>See <xref linkend="c1"/>, <quote>quoted</quote>.</para></chapter>
</book>)";
    for (const char* stylesheet : {"html/docbook.xsl", "fo/docbook.xsl"}) {
        std::string expected = transformed(docbookXSL / stylesheet, book);
        // The original stylesheet must produce more than 1000 bytes, so an empty result on both
        // sides cannot pass as equal.
        ASSERT_GT(expected.size(), 1000u) << stylesheet;
        std::string output = transformed(scratch / stylesheet, book);
        // differs points into expected, and at is the number of leading bytes that match; the
        // failure message shows up to 80 bytes before that point and 40 bytes from it on each
        // side.
        auto differs = std::mismatch(output.begin(), output.end(), expected.begin(), expected.end()).second;
        auto at = static_cast<std::size_t>(differs - expected.begin());
        EXPECT_TRUE(output == expected) << stylesheet << " differs after " << expected.substr(at < 80 ? 0 : at - 80, 80)
                                        << ": " << expected.substr(at, 40) << " became " << output.substr(at, 40);
    }
}
