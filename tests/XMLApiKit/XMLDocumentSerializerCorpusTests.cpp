// Real documents written back: for the schemas, stylesheets and documents the install
// script brings, the text the serializer writes from our tree means to libxml2 exactly
// what the file meant (the same canonical form).

#include "Platform/FileIO.h"
#include "Platform/UTF8.h"
#include "XMLApiKit/XMLDOMParser.h"
#include "XMLApiKit/XMLDocumentSerializer.h"

#include "Support/CanonicalForm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using namespace XMLApiKit;

namespace {

const std::filesystem::path corpusFolders[] = {
    "/usr/share/xml/docbook/schema",                  // DocBook 5 schemas (docbook5-xml)
    "/usr/share/xml/docbook/stylesheet/docbook-xsl",  // XSLT stylesheets (docbook-xsl)
    "/usr/lib/python3/dist-packages/xmlschema/schemas", // the XML Schema meta-schema and friends
    "/usr/share/xml",                                 // whatever else Debian's packages put there
};

std::vector<std::filesystem::path> corpusFiles() {
    static const std::set<std::string> extensions = {".xml", ".xsd", ".xsl", ".xslt", ".rng", ".svg", ".fo"};
    std::set<std::filesystem::path> files;
    for (const auto& folder : corpusFolders) {
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (it->is_regular_file() && !it->is_symlink() && extensions.contains(it->path().extension().string()))
                files.insert(it->path());
        }
    }
    return {files.begin(), files.end()};
}

} // namespace

TEST(XMLDocumentSerializerCorpus, WrittenTreeMeansWhatTheFileMeant) {
    const XMLDocumentSerializer::Options bridge{"", "", true, false};
    std::size_t compared = 0;
    std::string failures;
    for (const auto& file : corpusFiles()) {
        std::string text = Platform::readFile(file);
        if (!Platform::UTF8::isValid(text)) continue;
        auto expected = vimbo_test::canonicalForm(text);
        if (!expected) continue; // not for libxml2 either (an entity it cannot expand, a fragment)
        std::string written;
        try {
            written = XMLDocumentSerializer::serialize(XMLDOMParser::parse(text), bridge);
        } catch (const XMLDOMParserError& error) {
            failures += file.string() + ": " + error.what() + "\n";
            continue;
        }
        ++compared;
        auto actual = vimbo_test::canonicalForm(written);
        if (actual != expected) {
            std::size_t at = 0;
            if (actual)
                while (at < actual->size() && at < expected->size() && (*actual)[at] == (*expected)[at]) ++at;
            failures += file.string() + ": " +
                        (actual ? "differs from byte " + std::to_string(at) + ": \"" + actual->substr(at, 80) +
                                      "\" instead of \"" + expected->substr(at, 80) + "\""
                                : std::string("libxml2 refuses the written text")) +
                        "\n";
        }
    }
    EXPECT_TRUE(failures.empty()) << failures;
    // The install script brings these; a corpus that went missing must not pass unseen.
    EXPECT_GT(compared, 0u);
    for (const auto& folder : corpusFolders) EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
}
