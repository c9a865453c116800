// The well-formedness check over the W3C XML conformance suite: its standalone XML
// 1.0 (fifth edition) tests, each file decoded as the document store decodes it.
// Every well-formed test is accepted; every test that libxml2 refuses as not
// well-formed is refused too.

#include "XMLEngine/EncodingDetector.h"
#include "XMLEngine/WellFormedValidator.h"

#include "Platform/FileIO.h"
#include "Platform/TextEncoding.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/uri.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

struct SuiteTest {
    std::string id;
    std::string type; // valid, invalid, not-wf, error
    std::filesystem::path file;
};

std::string attribute(xmlNodePtr node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

// Tests that need no external entity (the external subset counts as one), written
// for XML 1.0 in its fifth edition, with or without namespaces.
bool isStandaloneXML10(xmlNodePtr test) {
    if (attribute(test, "ENTITIES") != "none") return false;
    if (attribute(test, "VERSION") == "1.1") return false;
    const std::string recommendation = attribute(test, "RECOMMENDATION");
    if (!recommendation.empty() && !recommendation.starts_with("XML1.0") && !recommendation.starts_with("NS1.0"))
        return false;
    const std::string edition = attribute(test, "EDITION");
    return edition.empty() || edition.find('5') != std::string::npos;
}

std::vector<SuiteTest> suiteTests() {
    const std::filesystem::path catalog = std::filesystem::path(VIMBO_XMLCONF_DIR) / "xmlconf.xml";
    xmlDocPtr document = xmlReadFile(catalog.c_str(), nullptr, XML_PARSE_NOENT | XML_PARSE_NONET);
    EXPECT_NE(document, nullptr) << catalog;
    std::vector<SuiteTest> tests;
    if (!document) return tests;
    std::vector<xmlNodePtr> pending{xmlDocGetRootElement(document)};
    while (!pending.empty()) {
        xmlNodePtr node = pending.back();
        pending.pop_back();
        for (xmlNodePtr child = node->children; child; child = child->next)
            if (child->type == XML_ELEMENT_NODE) pending.push_back(child);
        if (xmlStrcmp(node->name, BAD_CAST "TEST") != 0 || !isStandaloneXML10(node)) continue;
        // Also for a namespace-aware check: a test that is not namespace-well-formed
        // says so, and is no well-formed document for it.
        std::string type = attribute(node, "TYPE");
        if (attribute(node, "NAMESPACE") == "no" && (type == "valid" || type == "invalid")) continue;
        xmlChar* base = xmlNodeGetBase(document, node);
        xmlChar* uri = xmlBuildURI(BAD_CAST attribute(node, "URI").c_str(), base);
        xmlFree(base);
        std::string location = uri ? reinterpret_cast<const char*>(uri) : "";
        xmlFree(uri);
        if (location.starts_with("file://")) location.erase(0, 7);
        tests.push_back({attribute(node, "ID"), std::move(type), location});
    }
    xmlFreeDoc(document);
    return tests;
}

// The text the document store opens for these bytes, or none when it refuses them.
std::optional<std::string> openedText(const std::string& bytes) {
    auto encoding = XMLEngine::EncodingDetector::detect(bytes).stringEncoding().value_or(Platform::TextEncoding::utf8);
    try {
        return Platform::decode(bytes, encoding);
    } catch (const Platform::TextEncodingError&) {
        return std::nullopt;
    }
}

void ignore(void*, const char*, ...) {}

// libxml2's own verdict on the file's bytes, with namespaces, loading nothing.
bool libxml2Accepts(const std::string& bytes) {
    xmlParserCtxtPtr parser = xmlNewParserCtxt();
    xmlSetGenericErrorFunc(nullptr, ignore);
    parser->sax->serror = [](void*, xmlErrorPtr) {};
    xmlDocPtr document = xmlCtxtReadMemory(parser, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                           XML_PARSE_NONET);
    bool accepted = document && parser->nsWellFormed;
    xmlFreeDoc(document);
    xmlFreeParserCtxt(parser);
    xmlSetGenericErrorFunc(nullptr, nullptr);
    return accepted;
}

const std::vector<SuiteTest>& standaloneTests() {
    static const std::vector<SuiteTest> tests = suiteTests();
    return tests;
}

} // namespace

TEST(WellFormednessConformance, AcceptsEveryWellFormedTest) {
    const XMLEngine::WellFormedValidator validator;
    std::size_t count = 0;
    for (const auto& test : standaloneTests()) {
        if (test.type != "valid" && test.type != "invalid") continue;
        ++count;
        const auto text = openedText(Platform::readFile(test.file));
        ASSERT_TRUE(text) << test.id << ": the document store cannot decode " << test.file;
        auto result = validator.validate(*text);
        std::string messages;
        for (const auto& diagnostic : result.diagnostics) messages += "\n  " + diagnostic.message;
        EXPECT_TRUE(result.isValid()) << test.id << " (" << test.file << ") is well-formed:" << messages;
    }
    EXPECT_GT(count, 500u);
}

TEST(WellFormednessConformance, RefusesEveryTestLibxml2Refuses) {
    const XMLEngine::WellFormedValidator validator;
    std::size_t count = 0;
    for (const auto& test : standaloneTests()) {
        if (test.type != "not-wf") continue;
        const std::string bytes = Platform::readFile(test.file);
        if (libxml2Accepts(bytes)) continue;
        ++count;
        const auto text = openedText(bytes);
        if (!text) continue; // the document store refuses it already
        EXPECT_FALSE(validator.validate(*text).isValid()) << test.id << " (" << test.file << ") is not well-formed";
    }
    EXPECT_GT(count, 500u);
}
