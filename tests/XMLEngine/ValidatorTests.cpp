/*
 * Checks what the validators report. For WellFormedValidator this covers messages, positions and
 * severity for malformed text and for text a strict reader refuses, a declared encoding against
 * the stored one, and the note added when only the program's own reader could check. For
 * SchemaValidator it covers findings, the time limit and the record of refused remote loads; for
 * SchemaLocationValidator, validation through a loader using the document's own hints; and it
 * checks how XMLProcessingError values become diagnostics. Most comparisons go through findings,
 * which flattens a result into message, line and column. refuseEverything stands for a loader that
 * supplies nothing.
 */
#include "../XMLApiKit/BridgeTestSupport.h"

#include "XMLEngine/ProcessingErrorDiagnostics.h"
#include "XMLEngine/SchemaLocationValidator.h"
#include "XMLEngine/SchemaValidator.h"
#include "XMLEngine/WellFormedValidator.h"

#include <gtest/gtest.h>

#include <thread>

using namespace XMLEngine;
using XMLApiKit::XMLProcessingError;
using vimbo_test::countSchema;

namespace {

// A diagnostic reduced to what the tests compare. The defaulted == compares all three fields, and
// << prints e.g. "XML input is empty. @-:-" when line and column are absent, which keeps gtest
// failures readable.
struct Finding {
    std::string message;
    std::optional<std::int64_t> line;
    std::optional<std::int64_t> column;
    friend bool operator==(const Finding&, const Finding&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Finding& f) {
        return os << f.message << " @" << (f.line ? std::to_string(*f.line) : "-") << ":"
                  << (f.column ? std::to_string(*f.column) : "-");
    }
};

// Also fails the calling test if any diagnostic is a warning or carries an action, so only plain
// error findings pass through.
std::vector<Finding> findings(const ValidationResult& result) {
    std::vector<Finding> list;
    for (const auto& diagnostic : result.diagnostics) {
        EXPECT_EQ(diagnostic.severity, Diagnostic::Severity::error);
        EXPECT_FALSE(diagnostic.action);
        list.push_back({diagnostic.message, diagnostic.line, diagnostic.column});
    }
    return list;
}

// Supplies no schema for any URL, so every remote reference has to end up as a failed access.
std::optional<std::string> refuseEverything(const std::string&) { return std::nullopt; }

} // namespace

TEST(WellFormedValidator, ReportsTheParsersErrorAsTheUserSeesIt) {
    // Columns are 1-based, and at the end of input the column is one past the last character, as
    // "<a>" reports 1:4; empty input and a document holding only a comment both report no root at
    // 1:1.
    struct Case { const char* text; Finding finding; };
    const Case cases[] = {
        {"<a></b>", {"Mismatched closing tag: expected </a> but found </b>.", 1, 7}},
        {"", {"No root element found in XML document.", 1, 1}},
        {"<!-- only a comment -->\n", {"No root element found in XML document.", 1, 1}},
        {"<a>", {"Unexpected end of file, expected closing tag </a>.", 1, 4}},
        {"<a b=1/>", {"Unexpected character '1', expected a quoted attribute value.", 1, 6}},
        {"<a>x & y</a>", {"Malformed XML: Unescaped '&' in text content", 1, 6}},
    };
    for (const auto& c : cases) {
        auto result = WellFormedValidator().validate(c.text);
        EXPECT_EQ(findings(result), std::vector<Finding>{c.finding}) << c.text;
        // None of these texts names anything to load, so no access is recorded.
        EXPECT_TRUE(result.failedAccesses.empty());
    }
}

TEST(WellFormedValidator, ReportsWhatAStrictReaderRefusesWhereItStands) {
    struct Case { const char* text; std::vector<Finding> findings; };
    // Positions point at the offending name. In the first case the repeated x starts at column 16.
    // In the fifth, the binding on p:b ends with that element, so the sibling p:c at column 27 is
    // reported. The last case shows that every finding is reported, in document order, not only
    // the first.
    const Case cases[] = {
        {"<a x=\"1\" y=\"2\" x=\"3\"/>", {{"Malformed XML: Attribute 'x' is repeated", 1, 16}}},
        {"<p:a/>", {{"Malformed XML: Namespace prefix 'p' is not bound", 1, 2}}},
        {"<a>\n  <b q:x=\"1\" xmlns:r=\"urn:r\" r:y=\"2\"/>\n</a>", {{"Malformed XML: Namespace prefix 'q' is not bound", 2, 6}}},
        {"<a xmlns:p=\"urn:p\"><p:b/></a><!-- bound in scope -->", {}},
        {"<a><p:b xmlns:p=\"urn:p\"/><p:c/></a>", {{"Malformed XML: Namespace prefix 'p' is not bound", 1, 27}}},
        {"<a xml:lang=\"en\">&lt;&#233;&#x20AC;&amp;&quot;&apos;&gt;</a>", {}},
        {"<a>caf\xC3\xA9 &nbsp;</a>", {{"Malformed XML: Entity 'nbsp' is not declared", 1, 9}}},
        {"<a t=\"x\n&copy;\"/>", {{"Malformed XML: Entity 'copy' is not declared", 2, 1}}},
        {"<!DOCTYPE a SYSTEM \"a.dtd\">\n<a>&nbsp;</a>", {}},
        {"<a x=\"1\" x=\"2\">&e;<p:b/></a>",
         {{"Malformed XML: Attribute 'x' is repeated", 1, 10},
          {"Malformed XML: Entity 'e' is not declared", 1, 16},
          {"Malformed XML: Namespace prefix 'p' is not bound", 1, 20}}},
    };
    // Predefined entities and character references pass; an undeclared entity is refused unless a
    // DOCTYPE names an external subset that could declare it.
    for (const auto& c : cases) EXPECT_EQ(findings(WellFormedValidator().validate(c.text)), c.findings) << c.text;
}

TEST(WellFormedValidator, NeverCallsWellFormedWhatXMLRefuses) {
    // Each passes the program's lenient reader; XML's own reading refuses it, and the
    // finding stands where that reading stopped.
    struct Case { const char* name; std::string text; std::int64_t line; };
    // Only the line is fixed for each case; the column is checked for presence alone.
    const Case cases[] = {
        {"< in an attribute value", "<a t=\"x<y\"/>", 1},
        {"-- inside a comment", "<a><!-- x -- y --></a>", 1},
        {"U+0001 in content", "<a>\x01</a>", 1},
        {"character reference to NUL", "<a>&#0;</a>", 1},
        {"]]> in content", "<a>]]></a>", 1},
        {"XML declaration after a comment", "<!-- c -->\n<?xml version=\"1.0\"?><a/>", 2},
        {"repeated XML declaration", "<?xml version=\"1.0\"?>\n<?xml version=\"1.0\"?><a/>", 2},
        {"garbage internal subset", "<!DOCTYPE a [ garbage ]>\n<a/>", 1},
        {"XML declaration inside an element", "<a>\n<?xml foo?></a>", 2},
        {"lone & in an attribute value", "<a t=\"AT&T\"/>", 1},
        {"empty prefixed namespace declaration", "<a xmlns:p=''>\n<p:b/></a>", 1},
        {"xmlns: as an attribute name", "<e xmlns:b=\"ht\" xmlns:=\"a\" xmlns=\"http://example.org\"/>", 1},
    };
    for (const auto& c : cases) {
        auto result = WellFormedValidator().validate(c.text);
        EXPECT_FALSE(result.isValid()) << c.name;
        ASSERT_FALSE(result.diagnostics.empty()) << c.name;
        EXPECT_EQ(result.diagnostics[0].line, c.line) << c.name << ": " << result.diagnostics[0].message;
        EXPECT_TRUE(result.diagnostics[0].column) << c.name;
    }
    // What XML accepts stays accepted, whatever the document type declares.
    for (const char* text : {"<a xmlns:p=\"urn:p\"><p:b/></a>", "<!DOCTYPE a SYSTEM \"a.dtd\">\n<a>&nbsp;</a>",
                             "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>caf\xC3\xA9</a>",
                             "<!DOCTYPE a [<!ENTITY e \"<b/>\">]><a>&e;</a>"}) {
        auto result = WellFormedValidator().validate(text);
        // The message reads diagnostics[0], but gtest evaluates it only after the check fails,
        // when there is at least one diagnostic.
        EXPECT_TRUE(result.diagnostics.empty()) << text << ": " << result.diagnostics[0].message;
    }
}

TEST(WellFormedValidator, ADeclarationOfAWiderFormThanTheStoredOneIsRefused) {
    using Platform::TextEncoding;
    const std::string utf16 = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<a/>";
    const struct {
        const char* name;
        std::string text;
        // nullopt means nothing is known of the storage, and then no declaration is refused.
        std::optional<TextEncoding> stored;
        bool isValid;
    } cases[] = {
        {"UTF-16 declared, stored in single bytes", utf16, TextEncoding::utf8, false},
        {"UTF-32 declared, stored as Latin 1", "<?xml version='1.0' encoding='UTF-32'?><a/>", TextEncoding::isoLatin1,
         false},
        {"UTF-16 declared and stored", utf16, TextEncoding::utf16LittleEndian, true},
        {"a single-byte form declared, stored in UTF-16", "<?xml version='1.0' encoding='UTF-8'?><a/>",
         TextEncoding::utf16BigEndian, true},
        {"nothing known of the storage", utf16, std::nullopt, true},
    };
    for (const auto& c : cases) {
        auto result = WellFormedValidator(c.stored).validate(c.text);
        // Only a declared form wider than the storage is refused; a single-byte declaration in
        // UTF-16 storage passes.
        EXPECT_EQ(result.isValid(), c.isValid) << c.name;
        if (!c.isValid) {
            ASSERT_EQ(result.diagnostics.size(), 1u) << c.name;
            EXPECT_EQ(result.diagnostics[0].line, 1) << c.name;
            EXPECT_NE(result.diagnostics[0].message.find("but the document is stored as"), std::string::npos);
        }
    }
}

TEST(WellFormedValidator, WhatTheLibraryDoesNotReadIsCheckedByTheReaderWithANote) {
    std::string deep;
    // 1000 nested <e> elements here, and below one element with 20000 attributes: both are
    // well-formed but beyond what the library reads, so the result is valid with exactly one
    // warning.
    for (int i = 0; i < 1000; ++i) deep += "<e>";
    for (int i = 0; i < 1000; ++i) deep += "</e>";
    std::string wide = "<e";
    for (int i = 0; i < 20'000; ++i) wide += " a" + std::to_string(i) + "=''";
    wide += "/>";
    for (const std::string& text : {deep, wide}) {
        auto result = WellFormedValidator().validate(text);
        EXPECT_TRUE(result.isValid());
        ASSERT_EQ(result.diagnostics.size(), 1u);
        EXPECT_EQ(result.diagnostics[0].severity, Diagnostic::Severity::warning);
        EXPECT_NE(result.diagnostics[0].message.find("Only the program's own reader checked the rest."), std::string::npos);
    }
    // Dropping the last "</e>" (4 characters) leaves one element unclosed, and a trailing "<" is
    // an unfinished tag; both must still be refused, which shows the fallback reader really
    // checks.
    EXPECT_FALSE(WellFormedValidator().validate(deep.substr(0, deep.size() - 4)).isValid());
    EXPECT_FALSE(WellFormedValidator().validate(wide + "<").isValid());
}

TEST(SchemaValidator, AValidationPastItsTimeLimitEndsWithAFinding) {
    // Each value makes the pattern backtrack for about half a second.
    const std::string schema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="list"><xs:complexType><xs:sequence>
    <xs:element name="v" maxOccurs="unbounded"><xs:simpleType><xs:restriction base="xs:string">
      <xs:pattern value="(a|aa)*c"/></xs:restriction></xs:simpleType></xs:element>
  </xs:sequence></xs:complexType></xs:element>
</xs:schema>)";
    std::string document = "<list>";
    // 100 values, each 32 a's and a final 'b'. The pattern needs a final 'c', so each value fails
    // only after backtracking through the many ways of splitting the a's.
    for (int i = 0; i < 100; ++i) document += "<v>" + std::string(32, 'a') + "b</v>";
    // A 200 ms limit against roughly 50 s of work (100 values at half a second each), so the run
    // has to stop early.
    auto result = SchemaValidator(schema).validate(document + "</list>",
                                                   XMLApiKit::RunLimits{.timeLimit = std::chrono::milliseconds(200)});
    // The stop is the only finding, it has no position, and the limit is written in seconds.
    EXPECT_EQ(findings(result),
              (std::vector<Finding>{{"Stopped at the time limit of 0.2 seconds.", std::nullopt, std::nullopt}}));
}

TEST(SchemaValidator, TurnsLibraryFindingsIntoDiagnostics) {
    auto result = SchemaValidator(countSchema).validate("<root>\n  <count>x</count>\n  <extra/>\n</root>\n");
    ASSERT_EQ(result.diagnostics.size(), 2u);
    EXPECT_EQ(result.diagnostics[0].line, 2);
    EXPECT_EQ(result.diagnostics[1].line, 3);
    EXPECT_NE(result.diagnostics[0].message.find("'x' is not a valid value"), std::string::npos);
    EXPECT_FALSE(result.isValid());
    EXPECT_TRUE(SchemaValidator(countSchema).validate("<root><count>1</count></root>").isValid());

    struct Case { std::string document; std::string schema; std::vector<Finding> findings; };
    // Each input is refused with a single finding that has no position. A lone 0xFF byte can never
    // occur in UTF-8. None of these schemas imports anything, so no access is recorded either.
    const Case cases[] = {
        {"", countSchema, {{"XML input is empty.", std::nullopt, std::nullopt}}},
        {"<root/>", "", {{"XSD input is empty.", std::nullopt, std::nullopt}}},
        {"<root/>", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\xFF</xs:schema>",
         {{"XSD schema data is not valid UTF-8", std::nullopt, std::nullopt}}},
    };
    for (const auto& c : cases) {
        auto failed = SchemaValidator(c.schema, std::nullopt, std::nullopt, refuseEverything).validate(c.document);
        EXPECT_EQ(findings(failed), c.findings);
        EXPECT_TRUE(failed.failedAccesses.empty());
    }
}

TEST(SchemaValidator, KeepsTheFailedAccessesWhenTheSchemaDoesNotCompile) {
    // A remote import that the loader refuses, so t:code stays undefined and the schema cannot
    // compile.
    const std::string url = "http://schemas.example.org/types.xsd";
    const std::string schema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:t="urn:types">
  <xs:import namespace="urn:types" schemaLocation=")" + url + R"("/>
  <xs:element name="root" type="t:code"/>
</xs:schema>)";
    auto result = SchemaValidator(schema, std::nullopt, std::nullopt, refuseEverything).validate("<root/>");
    ASSERT_FALSE(result.diagnostics.empty());
    // Every compile diagnostic carries the "XSD parse error: " prefix that xsdParseFailed gives
    // its messages below.
    for (const auto& diagnostic : result.diagnostics)
        EXPECT_TRUE(diagnostic.message.starts_with("XSD parse error: ")) << diagnostic.message;
    // The failed access is kept through the compile failure, and the URL is listed once.
    EXPECT_EQ(result.failedAccesses, std::vector<std::string>{url});

    // Without a loader nothing remote is supplied, and the refusal is recorded all the same.
    EXPECT_EQ(SchemaValidator(schema).validate("<root/>").failedAccesses, std::vector<std::string>{url});
}

TEST(SchemaLocationValidator, ValidatesByTheDocumentsOwnHintsThroughTheLoader) {
    const std::string url = "https://schemas.example.org/order.xsd";
    // Supplies a schema only for this exact URL; any other request is refused.
    auto loader = [&](const std::string& requested) -> std::optional<std::string> {
        if (requested != url) return std::nullopt;
        return R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:order">
          <xs:element name="order" type="xs:positiveInteger"/></xs:schema>)";
    };
    // Builds an order element whose xsi:schemaLocation pairs urn:order with the given location.
    auto document = [](const std::string& location, const std::string& value) {
        return R"(<order xmlns="urn:order" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:schemaLocation="urn:order )" +
               location + "\">" + value + "</order>";
    };
    SchemaLocationValidator validator(std::nullopt, loader);
    EXPECT_TRUE(validator.validate(document(url, "12")).isValid());
    auto invalid = validator.validate(document(url, "-1"));
    ASSERT_EQ(invalid.diagnostics.size(), 1u);
    EXPECT_EQ(invalid.diagnostics[0].line, 1);
    EXPECT_TRUE(invalid.failedAccesses.empty());

    const std::string missing = "https://schemas.example.org/missing.xsd";
    // A location the loader refuses leaves the document invalid and is listed as the failed
    // access.
    auto unresolved = validator.validate(document(missing, "12"));
    EXPECT_FALSE(unresolved.isValid());
    EXPECT_EQ(unresolved.failedAccesses, std::vector<std::string>{missing});
    EXPECT_EQ(findings(validator.validate("")), (std::vector<Finding>{{"XML input is empty.", std::nullopt, std::nullopt}}));
}

TEST(ProcessingErrorDiagnostics, OneErrorPerMessageWithoutPosition) {
    struct Case { XMLProcessingError error; std::vector<std::string> messages; };
    // xsdParseFailed prefixes each message and gives nothing for an empty list, while
    // xsdValidationFailed joins its messages with " | " into one diagnostic; none of them has a
    // position.
    const Case cases[] = {
        {XMLProcessingError::invalidInput("XML input is empty."), {"XML input is empty."}},
        {XMLProcessingError::xmlParseFailed({"a", "b"}), {"a", "b"}},
        {XMLProcessingError::xsdParseFailed({"a", "b"}), {"XSD parse error: a", "XSD parse error: b"}},
        {XMLProcessingError::xsdParseFailed({}), {}},
        {XMLProcessingError::xsdValidationFailed({"a", "b"}), {"XSD validation failed: a | b"}},
        {XMLProcessingError::xsltSerializationFailed(3), {"XSLT serialization failed with code 3."}},
        {XMLProcessingError::invalidUTF8Output(), {"Transformation output is not valid UTF-8."}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> messages;
        for (const auto& diagnostic : diagnostics(c.error)) {
            EXPECT_FALSE(diagnostic.line);
            EXPECT_FALSE(diagnostic.column);
            EXPECT_EQ(diagnostic.severity, Diagnostic::Severity::error);
            messages.push_back(diagnostic.message);
        }
        EXPECT_EQ(messages, c.messages) << c.error.description();
    }
    auto pair = diagnostics(XMLProcessingError::xmlParseFailed({"a", "a"}));
    // Two diagnostics with the same message still compare unequal, so Diagnostic equality goes by
    // identity and not by content.
    EXPECT_NE(pair[0], pair[1]); // every finding has its own identity
}

TEST(SchemaValidator, ValidationsAtTheSameTimeEachReportOnlyTheirOwnFailedAccesses) {
    // Two threads run 25 validations each, and every one refers to a URL unique to its thread and
    // round.
    constexpr int rounds = 25;
    auto worker = [&](const std::string& host, std::vector<std::vector<std::string>>& seen) {
        for (int round = 0; round < rounds; ++round) {
            const std::string url = "http://" + host + ".example/" + std::to_string(round) + ".xsd";
            const std::string schema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:import namespace="urn:other" schemaLocation=")" + url + R"("/>
  <xs:element name="root"/>
</xs:schema>)";
            // Each thread appends only to its own vector, so the results need no locking.
            seen.push_back(SchemaValidator(schema, std::nullopt, std::nullopt, refuseEverything).validate("<root/>").failedAccesses);
        }
    };
    std::vector<std::vector<std::string>> first, second;
    // std::ref makes the thread fill first itself; std::thread would otherwise copy the argument.
    std::thread a(worker, "first", std::ref(first));
    std::thread b(worker, "second", std::ref(second));
    a.join();
    b.join();
    // Every round must list exactly its own URL; one from the other thread or from an earlier
    // round would mean that validations running at the same time mix their records.
    for (int round = 0; round < rounds; ++round) {
        const auto index = static_cast<std::size_t>(round);
        EXPECT_EQ(first[index], std::vector<std::string>{"http://first.example/" + std::to_string(round) + ".xsd"});
        EXPECT_EQ(second[index], std::vector<std::string>{"http://second.example/" + std::to_string(round) + ".xsd"});
    }
}
