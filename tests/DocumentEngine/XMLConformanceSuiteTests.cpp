// The W3C XML conformance suite against our own parser: every document the suite
// calls well-formed and readable without external entities, opened as the editor
// opens a file, must parse.

#include "DocumentEngine/DocumentStore.h"

#include "XMLApiKit/XMLDOMParser.h"

#include "Support/XMLConformanceSuite.h"

#include <gtest/gtest.h>

using namespace DocumentEngine;

TEST(XMLConformanceSuite, EveryStandaloneWellFormedDocumentParses) {
    auto tests = vimbo_test::conformanceTests(VIMBO_XMLCONF_DIR);
    std::erase_if(tests, [](const auto& test) { return !test.isStandaloneWellFormed(); });
    ASSERT_FALSE(tests.empty()) << "no test in " << VIMBO_XMLCONF_DIR "/xmlconf.xml";

    DocumentStore store(std::make_shared<BookmarkManager>(std::make_unique<InMemoryBookmarkStore>()),
                        std::make_shared<XMLEngine::DocumentProcessingEngine>());
    std::string failures;
    for (const auto& test : tests) {
        try {
            auto document = store.openDocument(test.file);
            XMLApiKit::XMLDOMParser::parse(document->text());
            store.closeDocument(document->id());
        } catch (const std::exception& error) {
            failures += test.id + " (" + test.file.string() + "): " + error.what() + "\n";
        }
    }
    EXPECT_TRUE(failures.empty()) << failures;
}
