// Formatting the stylesheets that Debian ships leaves what each of them outputs as it
// was: the stylesheet tree XSLT reads (comments and instructions left out, and the
// white-space-only texts it strips) is the same before and after.

#include "XMLEngine/XMLFormatter.h"

#include "Platform/FileIO.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using XMLEngine::XMLFormatter;

namespace {

constexpr std::string_view xsltNamespace = "http://www.w3.org/1999/XSL/Transform";

std::string text(const xmlChar* value) { return value ? reinterpret_cast<const char*>(value) : ""; }

std::string namespaceOf(const xmlNode* node) { return node->ns ? text(node->ns->href) : ""; }

bool isWhiteSpaceOnly(const std::string& value) {
    return value.find_first_not_of(" \t\r\n") == std::string::npos;
}

// The tree as XSLT reads a stylesheet, one line per node: comments and instructions
// dropped, white-space-only text dropped unless xsl:text or xml:space="preserve"
// keeps it. Adjacent texts are not joined, as libxslt does not join them either.
void describe(const xmlNode* element, bool preserve, std::string& out) {
    out += "<{" + namespaceOf(element) + "}" + text(element->name);
    std::vector<std::string> attributes;
    for (const xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
        xmlChar* value = xmlNodeListGetString(element->doc, attribute->children, 1);
        std::string name = text(attribute->name);
        if (name == "space" && attribute->ns && text(attribute->ns->prefix) == "xml")
            preserve = text(value) == "preserve";
        attributes.push_back(" {" + (attribute->ns ? text(attribute->ns->href) : "") + "}" + name + "=" + text(value));
        xmlFree(value);
    }
    std::sort(attributes.begin(), attributes.end());
    for (const auto& attribute : attributes) out += attribute;
    out += ">\n";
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
    xmlDocPtr document = xmlReadMemory(text.data(), static_cast<int>(text.size()), url.c_str(), nullptr,
                                       XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOENT | XML_PARSE_NOERROR |
                                           XML_PARSE_NOWARNING);
    if (!document) return {};
    std::string out;
    if (const xmlNode* root = xmlDocGetRootElement(document)) describe(root, false, out);
    xmlFreeDoc(document);
    return out;
}

std::vector<std::filesystem::path> shippedStylesheets() {
    std::vector<std::filesystem::path> found;
    for (const char* folder : {"/usr/share/xml", "/usr/share/sgml"}) {
        std::error_code error;
        for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            auto extension = it->path().extension();
            if (it->is_regular_file(error) && (extension == ".xsl" || extension == ".xslt")) found.push_back(it->path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

TEST(StylesheetFormatting, ShippedStylesheetsReadTheSameAfterFormatting) {
    auto stylesheets = shippedStylesheets();
    if (stylesheets.size() < 100) GTEST_SKIP() << "the DocBook XSL stylesheets are not installed";
    const XMLFormatter::Options optionSets[] = {
        {XMLFormatter::IndentStyle::spaces(2), XMLFormatter::LineEnding::lf, false, false},
        {XMLFormatter::IndentStyle::tabs(), XMLFormatter::LineEnding::crlf, true, true},
    };
    std::size_t compared = 0;
    std::vector<std::string> changed; // each file whose tree changed, with its first changed line
    for (const auto& path : stylesheets) {
        std::string original = Platform::readFile(path);
        std::string before = stylesheetTree(original, path.string());
        if (before.empty()) continue;
        ++compared;
        for (const auto& options : optionSets) {
            std::string after = stylesheetTree(XMLFormatter(options).format(original), path.string());
            if (after == before) continue;
            auto [differs, _] = std::mismatch(before.begin(), before.end(), after.begin(), after.end());
            auto lineStart = before.rfind('\n', static_cast<std::size_t>(differs - before.begin()));
            lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
            changed.push_back(path.string() + ": " + before.substr(lineStart, before.find('\n', lineStart) - lineStart));
            break;
        }
    }
    EXPECT_GT(compared, 100u);
    EXPECT_TRUE(changed.empty()) << changed.size() << " changed, the first: " << changed.front();
}
