/*
 * Checks that a diagnostic's identity, for equality and hashing, is its identifier alone. It also
 * checks that a validation result is invalid only when it holds a diagnostic of error severity,
 * and that failed accesses play no part in that.
 */
#include "XMLEngine/ValidationResult.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace XMLEngine;
using Severity = Diagnostic::Severity;

namespace {
Diagnostic finding(Severity severity, std::string message = "Element 'a': not expected.") {
    return Diagnostic{Platform::UUID::random(), severity, std::move(message), 3, 7, std::nullopt};
}
} // namespace

TEST(Diagnostic, IdentityIsTheIdentifierAlone) {
    Diagnostic first = finding(Severity::error);
    Diagnostic twin = finding(Severity::error);
    EXPECT_NE(first, twin); // same text and place, different findings

    Diagnostic copy = first;
    copy.message = "changed";
    copy.severity = Severity::info;
    copy.line = std::nullopt;
    copy.action = DiagnosticAction{"Grant Access", [] {}};
    EXPECT_EQ(copy, first);
    // The hash follows equality, so the copy, with every other field changed, counts as the same
    // key as the original, and the set below keeps two entries.
    EXPECT_EQ(std::hash<Diagnostic>{}(copy), std::hash<Diagnostic>{}(first));

    std::unordered_set<Diagnostic> rows{first, twin, copy};
    EXPECT_EQ(rows.size(), 2u);
}

TEST(ValidationResult, OnlyErrorsMakeADocumentInvalid) {
    const struct {
        const char* name;
        std::vector<Severity> severities;
        bool valid;
    } cases[] = {
        {"nothing found", {}, true},
        {"one warning", {Severity::warning}, true},
        {"notes and warnings", {Severity::info, Severity::warning}, true},
        {"one error", {Severity::error}, false},
        {"an error after a warning", {Severity::warning, Severity::error}, false},
    };
    for (const auto& c : cases) {
        ValidationResult result;
        for (Severity severity : c.severities) result.diagnostics.push_back(finding(severity));
        // Only an error makes a result invalid, however many notes or warnings come with it and in
        // whatever order.
        EXPECT_EQ(result.isValid(), c.valid) << c.name;
    }
}

TEST(ValidationResult, FailedAccessesDoNotMakeADocumentInvalidAndRepeatsStay) {
    // The two equal URLs are both kept, and the result stays valid.
    ValidationResult result{{}, {"file:///s/a.xsd", "file:///s/a.xsd"}};
    EXPECT_TRUE(result.isValid());
    EXPECT_EQ(result.failedAccesses.size(), 2u);
}
