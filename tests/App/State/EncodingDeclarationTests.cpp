// The XML declaration rewritten for a newly chosen encoding: only the leading
// declaration says how the file is encoded, so only it changes, and a document
// written in the new encoding reads back the same.
#include "App/AppTestSupport.h"

#include "DocumentEngine/DocumentStore.h"

#include "XMLEngine/EncodingDetector.h"

#include "Platform/FileIO.h"

#include <gtest/gtest.h>

using namespace app_test;
using App::AppState;

// Each case runs through changeEncodingDeclaration with the same new name, and what is printed
// when a case fails.
TEST(EncodingDeclarationTests, TheLeadingDeclarationNamesTheNewEncoding) {
    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    };
    // The new name is always written as encoding="…" in double quotes, whatever quoting the old
    // value used.
    const std::string N = "ISO-8859-1";
    // A declaration counts only when "<?xml" opens the text, after an optional byte-order mark,
    // and is not part of a longer name. Otherwise a new declaration and a newline are put in
    // front. Every old encoding attribute is removed, quoted or not. The new one follows version,
    // and spacing around "=" is dropped. For example, "\n  encoding\n=\n'UTF-8'" becomes "\n
    // encoding=\"ISO-8859-1\"".
    for (const Case& c : std::vector<Case>{
             {"single quotes and spaces are replaced whole",
              "<?xml version='1.0' encoding = 'utf-8' standalone='yes'?>\n<a/>",
              "<?xml version='1.0' encoding=\"ISO-8859-1\" standalone='yes'?>\n<a/>"},
             {"double quotes", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>",
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>"},
             {"inserted after the version, before standalone", "<?xml version='1.0' standalone='no'?><a/>",
              "<?xml version='1.0' encoding=\"ISO-8859-1\" standalone='no'?><a/>"},
             {"no declaration", "<a/>", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a/>"},
             {"empty text", "", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"},
             {"upper-case XML is no declaration", "<?XML version=\"1.0\"?><a/>",
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<?XML version=\"1.0\"?><a/>"},
             {"a stylesheet instruction is no declaration", "<?xml-stylesheet href=\"s.xsl\"?><a/>",
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<?xml-stylesheet href=\"s.xsl\"?><a/>"},
             {"a declaration over several lines", "<?xml\n  version=\"1.0\"\n  encoding\n=\n'UTF-8'?>\n<a/>",
              "<?xml\n  version=\"1.0\"\n  encoding=\"ISO-8859-1\"?>\n<a/>"},
             {"a byte-order mark stays first", "\xEF\xBB\xBF<a/>",
              "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a/>"},
             {"after a byte-order mark", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>",
              "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>"},
             // An encoding before the first "<?xml" (in a comment) is content; the
             // later "<?xml" is no declaration, so a new one goes in front.
             {"an encoding in a leading comment", "<!-- encoding=\"x\" -->\n<?xml version=\"1.0\"?><a/>",
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!-- encoding=\"x\" -->\n<?xml version=\"1.0\"?><a/>"},
             {"an unquoted encoding is replaced, not kept beside the new one",
              "<?xml version=\"1.0\" encoding=UTF-8?><a/>", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>"},
             {"a second encoding goes", "<?xml version=\"1.0\" encoding=\"UTF-8\" encoding='latin1'?><a/>",
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>"},
         }) {
        // streaming c.what labels which case failed.
        EXPECT_EQ(AppState::changeEncodingDeclaration(c.text, N), c.expected) << c.what;
    }
}

// Only the leading declaration changes. The encoding on xsl:output, or in a later instruction, is
// document content and is left as written.
TEST(EncodingDeclarationTests, AnEncodingAfterTheDeclarationIsContentAndStaysAsWritten) {
    const std::string stylesheet =
        "<?xml version=\"1.0\"?>\n"
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
        "  <xsl:output method=\"xml\" encoding=\"UTF-8\"/>\n"
        "</xsl:stylesheet>\n";
    std::string rewritten = AppState::changeEncodingDeclaration(stylesheet, "UTF-16LE");
    // The original declaration is 21 bytes, so substr(22) is everything after it and its newline,
    // kept unchanged.
    EXPECT_EQ(rewritten, "<?xml version=\"1.0\" encoding=\"UTF-16LE\"?>\n" + stylesheet.substr(22));
    EXPECT_NE(rewritten.find("<xsl:output method=\"xml\" encoding=\"UTF-8\"/>"), std::string::npos);

    // An instruction after the root with an encoding of its own.
    std::string withInstruction = "<?xml version=\"1.0\"?><a/><?pi encoding=\"x\"?>";
    // The "pi" instruction after the root keeps its own encoding attribute.
    EXPECT_EQ(AppState::changeEncodingDeclaration(withInstruction, "US-ASCII"),
              "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><a/><?pi encoding=\"x\"?>");
}

TEST(EncodingDeclarationTests, ADocumentRewrittenToLatinOneReadsBackTheSame) {
    AppFixture fixture;
    auto& state = fixture.make();
    // A stylesheet whose declaration names no encoding, while its output does.
    const std::string original =
        "<?xml version=\"1.0\"?>\n"
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
        "  <xsl:output encoding=\"UTF-8\"/>\n"
        "  <xsl:template match=\"/\">Café déjà vu</xsl:template>\n"
        "</xsl:stylesheet>\n";
    state.openDocument(fixture.scratch.write("utf8.xsl", original));
    auto tab = state.activeTab();

    // What the encoding sheet does: the encoding, then the declaration.
    tab->document()->setEncoding(Platform::TextEncoding::isoLatin1);
    std::string rewritten = AppState::changeEncodingDeclaration(tab->document()->text(), "ISO-8859-1");
    // The rewritten text goes through the editor state because the save writes the editor's text.
    tab->editorState().setText(QString::fromStdString(rewritten));
    std::filesystem::path saved = fixture.scratch / "latin1.xsl";
    state.saveActiveDocument(saved);

    std::string bytes = Platform::readFile(saved);
    // The accented text was written in its single-byte form, while the xsl:output attribute stays
    // unchanged.
    EXPECT_NE(bytes.find("Caf\xE9 d\xE9j\xE0 vu"), std::string::npos);
    EXPECT_NE(bytes.find("<xsl:output encoding=\"UTF-8\"/>"), std::string::npos);
    // The detector classifies the saved bytes as Latin-1.
    EXPECT_EQ(XMLEngine::EncodingDetector::detect(bytes).kind(),
              XMLEngine::EncodingDetector::DetectedEncoding::Kind::latin1);

    // A separate fixture reopens the file, so the encoding it reports comes from the file alone.
    AppFixture other;
    auto& reopened = other.make();
    reopened.openDocument(saved);
    EXPECT_EQ(reopened.activeTab()->document()->text(), rewritten);
    EXPECT_EQ(reopened.activeTab()->document()->encoding(), Platform::TextEncoding::isoLatin1);
    // The editor state reports the encoding by its display name.
    EXPECT_EQ(reopened.activeTab()->editorState().encoding(), QStringLiteral("ISO Latin 1"));
}
