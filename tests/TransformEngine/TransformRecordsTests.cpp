/*
 * Checks the records the transform engine passes around: the text each TransformError factory
 * produces through description() and what(), the payloads an error keeps, the identity rule of
 * TransformDiagnostic, and TransformInput::fromFiles reading a document and a stylesheet from
 * disk. The tests use only public factories and accessors and share no state; the last two create
 * their own scratch folders.
 */
#include "TransformEngine/TransformError.h"
#include "TransformEngine/TransformInput.h"

#include "Support/ScratchFolder.h"

#include "Platform/FileIO.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace TransformEngine;
using Severity = TransformDiagnostic::Severity;

TEST(TransformErrorTest, DescribesEachCase) {
    struct Case {
        TransformError error;
        std::string description;
    };
    // An empty diagnostic list still gives the "Transform failed: " prefix. Several diagnostics
    // join with "; " whatever their severity. Exit-code text keeps its line break. ioError's
    // description is its text alone.
    const std::vector<Case> cases = {
        {TransformError::transformFailed({}, {}), "Transform failed: "},
        {TransformError::transformFailed(
             {TransformDiagnostic::make(Severity::error, "a"), TransformDiagnostic::make(Severity::warning, "b")}, {}),
         "Transform failed: a; b"},
        {TransformError::processExitCode(-1, ""), "Process exited with code -1: "},
        {TransformError::processExitCode(2, "line one\nline two"), "Process exited with code 2: line one\nline two"},
        {TransformError::toolNotAvailable("Saxon"), "Saxon is not available"},
        {TransformError::ioError("disk full"), "disk full"},
        {TransformError::timeout(), "Process timed out"},
        {TransformError::confinementFailed("no user namespaces"),
         "The external program was not run: its confinement could not be set up: no user namespaces"},
    };
    for (const auto& [error, description] : cases) {
        EXPECT_EQ(error.description(), description);
        // what() must give the same text as description(), so code that catches std::exception
        // reads the same message.
        EXPECT_STREQ(error.what(), description.c_str());
    }
}

TEST(TransformErrorTest, KeepsItsPayloads) {
    // The failed-access URLs are kept in the order given.
    auto failed = TransformError::transformFailed({TransformDiagnostic::make(Severity::error, "x")},
                                                  {"file:///a.xsl", "file:///b.xml"});
    EXPECT_EQ(failed.kind(), TransformError::Kind::transformFailed);
    ASSERT_EQ(failed.diagnostics().size(), 1u);
    EXPECT_EQ(failed.failedAccesses(), (std::vector<std::string>{"file:///a.xsl", "file:///b.xml"}));

    auto exited = TransformError::processExitCode(3, "oops");
    EXPECT_EQ(exited.exitCode(), 3);
    EXPECT_EQ(exited.text(), "oops");
}

TEST(TransformDiagnosticTest, IsIdentifiedByItsIdAlone) {
    auto first = TransformDiagnostic::make(Severity::error, "a", TransformDiagnostic::Source::xml, "doc.xml", 1, 2);
    auto sameId = first;
    sameId.message = "b";
    sameId.line = 9;
    auto sameFields = first;
    // sameId differs only in message and line, sameFields only in id, so equality and hashing must
    // depend on id alone; the set of three therefore holds two.
    sameFields.id = Platform::UUID::random();

    EXPECT_EQ(first, sameId);
    EXPECT_EQ(std::hash<TransformDiagnostic>{}(first), std::hash<TransformDiagnostic>{}(sameId));
    EXPECT_NE(first, sameFields);
    std::unordered_set<TransformDiagnostic> set{first, sameId, sameFields};
    EXPECT_EQ(set.size(), 2u);
}

TEST(TransformInputTest, ReadsBothFiles) {
    vimbo_test::ScratchFolder folder;
    auto xml = folder.write("docs/doc.xml", "<a>\xC3\xA9</a>");
    auto xslt = folder.write("style/s.xsl", "<xsl:stylesheet/>");
    // baseURL becomes the document's folder, docs, not the stylesheet's; the stylesheet URL and
    // both display names stay empty.
    auto input = TransformInput::fromFiles(xml, xslt, {{"p", "v"}});
    EXPECT_EQ(input.xmlContent, "<a>\xC3\xA9</a>");
    EXPECT_EQ(input.xsltContent, "<xsl:stylesheet/>");
    EXPECT_EQ(input.parameters, (TransformInput::Parameters{{"p", "v"}}));
    EXPECT_EQ(input.baseURL, folder / "docs");
    EXPECT_FALSE(input.xsltFileURL);
    EXPECT_FALSE(input.xmlDisplayName);
    EXPECT_FALSE(input.xsltDisplayName);
}

TEST(TransformInputTest, PassesOnReadFailures) {
    vimbo_test::ScratchFolder folder;
    auto xml = folder.write("doc.xml", "<a/>");
    // The stylesheet holds the single byte \xE9, which fromFiles refuses with Platform::FileError;
    // a missing document throws the same type.
    auto latin1 = folder.write("s.xsl", "<s>\xE9</s>");
    EXPECT_THROW(TransformInput::fromFiles(xml, latin1), Platform::FileError);
    EXPECT_THROW(TransformInput::fromFiles(folder / "missing.xml", latin1), Platform::FileError);
}
