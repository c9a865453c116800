#pragma once

// The test catalog of the W3C XML conformance suite (its xmlconf.xml, which pulls in
// each contributor's list through external entities), read with libxml2.

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/uri.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vimbo_test {

struct ConformanceTest {
    std::string id;
    std::string type;     // valid, invalid, not-wf or error
    std::string entities; // none, parameter, general or both
    std::string version;  // XML versions the test is for; empty for all
    std::string edition;  // XML 1.0 editions the test is for; empty for all
    std::string recommendation;
    std::string namespaces; // "no" for a test that is not namespace-well-formed by design
    std::filesystem::path file;

    // A test for XML 1.0 as its fifth edition stands, and for no XML 1.1 reader only.
    bool isForXML10FifthEdition() const {
        auto lists = [](const std::string& tokens, std::string_view token) {
            return tokens.empty() || (" " + tokens + " ").find(" " + std::string(token) + " ") != std::string::npos;
        };
        return lists(version, "1.0") && lists(edition, "5") && recommendation != "XML1.1" &&
               recommendation != "NS1.1";
    }
    // A document that a reader must accept without reading any external entity.
    bool isStandaloneWellFormed() const {
        return (type == "valid" || type == "invalid") && entities == "none" && isForXML10FifthEdition();
    }
};

namespace detail {

using DocumentPointer = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

inline std::string attributeOf(xmlNode* node, const char* name, std::string fallback = {}) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value) return fallback;
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

// The TEST elements below `top`, in document order, with their files resolved against
// the base URI of each (the place of the list, and any xml:base inside it).
inline void collectTests(xmlDoc* document, xmlNode* top, std::vector<ConformanceTest>& tests) {
    std::vector<xmlNode*> pending{top};
    while (!pending.empty()) {
        xmlNode* node = pending.back();
        pending.pop_back();
        if (node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, BAD_CAST "TEST")) {
            ConformanceTest test;
            test.id = attributeOf(node, "ID");
            test.type = attributeOf(node, "TYPE");
            test.entities = attributeOf(node, "ENTITIES", "none");
            test.version = attributeOf(node, "VERSION");
            test.edition = attributeOf(node, "EDITION");
            test.recommendation = attributeOf(node, "RECOMMENDATION", "XML1.0");
            test.namespaces = attributeOf(node, "NAMESPACE", "yes");
            xmlChar* base = xmlNodeGetBase(document, node);
            xmlChar* uri = xmlGetProp(node, BAD_CAST "URI");
            if (xmlChar* resolved = uri && base ? xmlBuildURI(uri, base) : nullptr) {
                test.file = std::filesystem::path(reinterpret_cast<const char*>(resolved)).lexically_normal();
                xmlFree(resolved);
            }
            xmlFree(uri);
            xmlFree(base);
            tests.push_back(std::move(test));
            continue;
        }
        std::vector<xmlNode*> children;
        for (xmlNode* child = node->children; child; child = child->next) children.push_back(child);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

} // namespace detail

// Every TEST of the catalog, in catalog order; empty when the catalog cannot be read.
// Each contributor's list is an external parsed entity (some hold several TEST
// elements side by side), so each is read on its own, inside an element of its own,
// with its own place as the base of the files it names.
inline std::vector<ConformanceTest> conformanceTests(const std::filesystem::path& xmlconf) {
    using detail::DocumentPointer;
    std::vector<ConformanceTest> tests;
    const std::string catalog = (xmlconf / "xmlconf.xml").string();
    DocumentPointer document(xmlReadFile(catalog.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR), xmlFreeDoc);
    if (!document) return tests;
    std::vector<xmlNode*> pending{xmlDocGetRootElement(document.get())};
    while (!pending.empty()) {
        xmlNode* node = pending.back();
        pending.pop_back();
        if (!node) continue;
        if (node->type == XML_ENTITY_REF_NODE) {
            xmlEntity* entity = xmlGetDocEntity(document.get(), node->name);
            if (!entity || !entity->URI) continue;
            std::ifstream file(reinterpret_cast<const char*>(entity->URI), std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            if (text.starts_with("<?xml")) text.erase(0, text.find("?>") + 2); // the text declaration
            text = "<list>" + text + "</list>";
            DocumentPointer list(xmlReadMemory(text.data(), static_cast<int>(text.size()),
                                               reinterpret_cast<const char*>(entity->URI), "UTF-8",
                                               XML_PARSE_NONET | XML_PARSE_NOERROR),
                                 xmlFreeDoc);
            if (list) detail::collectTests(list.get(), xmlDocGetRootElement(list.get()), tests);
            continue;
        }
        std::vector<xmlNode*> children;
        for (xmlNode* child = node->children; child; child = child->next) children.push_back(child);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return tests;
}

} // namespace vimbo_test
