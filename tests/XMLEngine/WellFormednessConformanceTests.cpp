// The well-formedness check over the W3C XML conformance suite: its standalone XML
// 1.0 (fifth edition) tests, each file decoded as the document store decodes it.
// Every well-formed test is accepted; every test that libxml2 refuses as not
// well-formed is refused too.

#include "XMLEngine/EncodingDetector.h"
#include "XMLEngine/WellFormedValidator.h"

#include "Platform/FileIO.h"
#include "Platform/TextEncoding.h"

#include "Support/XMLConformanceSuite.h"

#include <libxml/parser.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using vimbo_test::ConformanceTest;

// Tests that need no external entity (the external subset counts as one), written
// for XML 1.0 in its fifth edition, with or without namespaces. A test that is not
// namespace-well-formed by design is no well-formed document for a namespace-aware
// check, so it is left out of those that must be accepted.
std::vector<ConformanceTest> suiteTests() {
    std::vector<ConformanceTest> tests;
    for (auto& test : vimbo_test::conformanceTests(VIMBO_XMLCONF_DIR)) {
        if (test.entities != "none" || !test.isForXML10FifthEdition()) continue;
        if (test.namespaces == "no" && (test.type == "valid" || test.type == "invalid")) continue;
        tests.push_back(std::move(test));
    }
    EXPECT_FALSE(tests.empty()) << "the suite's catalog cannot be read in " << VIMBO_XMLCONF_DIR;
    return tests;
}

// The text the document store opens for these bytes and the encoding it keeps for
// them, or nothing when it refuses them.
struct OpenedText {
    std::string text;
    Platform::TextEncoding encoding;
};
std::optional<OpenedText> opened(const std::string& bytes) {
    auto encoding = XMLEngine::EncodingDetector::detect(bytes).stringEncoding().value_or(Platform::TextEncoding::utf8);
    try {
        return OpenedText{Platform::decode(bytes, encoding), encoding};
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

const std::vector<ConformanceTest>& standaloneTests() {
    static const std::vector<ConformanceTest> tests = suiteTests();
    return tests;
}

} // namespace

TEST(WellFormednessConformance, AcceptsEveryWellFormedTest) {
    std::size_t count = 0;
    for (const auto& test : standaloneTests()) {
        if (test.type != "valid" && test.type != "invalid") continue;
        ++count;
        const auto file = opened(Platform::readFile(test.file));
        ASSERT_TRUE(file) << test.id << ": the document store cannot decode " << test.file;
        auto result = XMLEngine::WellFormedValidator(file->encoding).validate(file->text);
        std::string messages;
        for (const auto& diagnostic : result.diagnostics) messages += "\n  " + diagnostic.message;
        EXPECT_TRUE(result.isValid()) << test.id << " (" << test.file << ") is well-formed:" << messages;
    }
    EXPECT_GT(count, 500u);
}

TEST(WellFormednessConformance, RefusesEveryTestLibxml2Refuses) {
    std::size_t count = 0;
    for (const auto& test : standaloneTests()) {
        if (test.type != "not-wf") continue;
        const std::string bytes = Platform::readFile(test.file);
        if (libxml2Accepts(bytes)) continue;
        ++count;
        const auto file = opened(bytes);
        if (!file) continue; // the document store refuses it already
        EXPECT_FALSE(XMLEngine::WellFormedValidator(file->encoding).validate(file->text).isValid()) << test.id << " (" << test.file << ") is not well-formed";
    }
    EXPECT_GT(count, 500u);
}
