/*
 * Tests XSDValidator, which validates XML text, parsed trees and files against an XSD and checks
 * schemas against a meta-schema. The calls that collect errors return one entry per violation,
 * with a message and, where known, a line, column and byte offset. The validate calls throw
 * XMLProcessingError carrying those same messages. Empty input, text that does not parse and
 * schemas that do not compile throw from both kinds of call, each with its own error kind. Other
 * tests cover byteOffset arithmetic, how errors describe themselves, entity expansion, the xml
 * prefix in QName values, schema includes found relative to the schema file, and how text
 * encodings are read.
 */
#include "BridgeTestSupport.h"

#include "XMLApiKit/XMLDOMParser.h"
#include "XMLApiKit/XSDValidator.h"

#include "Platform/FileIO.h"

#include <gtest/gtest.h>

#include <cctype>

using namespace XMLApiKit;
using vimbo_test::countSchema;
using vimbo_test::processingError;

TEST(XSDValidator, ReportsEachViolationWithItsPositionInReportOrder) {
    const std::string document = "<root>\n  <count>x</count>\n  <extra/>\n</root>\n";
    auto errors = XSDValidator::validationErrors(document, countSchema);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].line, 2);
    EXPECT_NE(errors[0].message.find("'x' is not a valid value of the atomic type 'xs:int'"), std::string::npos)
        << errors[0].message;
    EXPECT_EQ(errors[1].line, 3);
    EXPECT_NE(errors[1].message.find("This element is not expected"), std::string::npos) << errors[1].message;
    for (const auto& error : errors) {
        ASSERT_FALSE(error.message.empty());
        // Messages are trimmed of trailing whitespace such as newlines.
        EXPECT_FALSE(std::isspace(static_cast<unsigned char>(error.message.back()))) << error.message;
        // Validity errors carry the element's line; libxml2 gives them no column.
        EXPECT_FALSE(error.column);
        EXPECT_FALSE(error.offset);
    }
    // validate throws xsdValidationFailed with exactly the messages, in order, that
    // validationErrors returns.
    EXPECT_EQ(processingError([&] { XSDValidator::validate(document, countSchema); }),
              XMLProcessingError::xsdValidationFailed({errors[0].message, errors[1].message}));

    const std::string valid = "<root><count>42</count></root>";
    EXPECT_TRUE(XSDValidator::validationErrors(valid, countSchema).empty());
    // processingError gives an empty result when the call throws nothing.
    EXPECT_FALSE(processingError([&] { XSDValidator::validate(valid, countSchema); }));
}

TEST(XSDValidator, InputAndSchemaFailuresThrow) {
    struct Case {
        const char* name;
        std::string document;
        std::string schema;
        XMLProcessingError::Kind kind;
        // A null description means that only the kind, and the shape of the messages, are checked
        // for that case.
        const char* description; // exact, or null to check only the kind
    };
    // When both inputs are empty, the document is reported first. Schema text that is not
    // well-formed fails as an XML parse, while a well-formed schema with an unknown type fails as
    // an XSD parse.
    const Case cases[] = {
        {"empty document", "", "", XMLProcessingError::Kind::invalidInput, "Invalid input: XML input is empty."},
        {"empty schema", "<root/>", "", XMLProcessingError::Kind::invalidInput, "Invalid input: XSD input is empty."},
        {"broken document", "<root><count>1</count>", countSchema, XMLProcessingError::Kind::xmlParseFailed, nullptr},
        {"broken schema text", "<root/>", "<xs:schema", XMLProcessingError::Kind::xmlParseFailed, nullptr},
        {"schema that does not compile", "<root/>",
         R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"><xs:element name="a" type="xs:nosuch"/></xs:schema>)",
         XMLProcessingError::Kind::xsdParseFailed, nullptr},
    };
    for (const auto& c : cases) {
        auto error = processingError([&] { XSDValidator::validationErrors(c.document, c.schema); });
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->kind(), c.kind) << c.name;
        if (c.description) {
            EXPECT_EQ(error->description(), c.description) << c.name;
        }
        // Every failure carries at least one message, and none is empty or ends in a newline.
        ASSERT_FALSE(error->messages().empty()) << c.name;
        for (const auto& message : error->messages()) {
            EXPECT_FALSE(message.empty()) << c.name;
            EXPECT_NE(message.back(), '\n') << c.name;
        }
    }
    auto broken = processingError([&] { XSDValidator::validationErrors("<root><count>1</count>", countSchema); });
    // An unclosed root element gives exactly one parse message.
    EXPECT_EQ(broken->messages().size(), 1u);
    auto uncompiled = processingError([&] {
        XSDValidator::validationErrors(
            "<root/>",
            R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"><xs:element name="a" type="xs:nosuch"/></xs:schema>)");
    });
    // The compile failure names the type it could not resolve.
    EXPECT_NE(uncompiled->description().find("nosuch"), std::string::npos) << uncompiled->description();
}

TEST(XSDValidator, EntitiesAreSubstitutedBeforeValidation) {
    // The schema validator cannot walk entity references; a document that uses its
    // own entities is still validated on its content.
    const std::string schema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
      <xs:element name="root" type="xs:int"/></xs:schema>)";
    // The entity expands to "12", which is a valid xs:int. The second document expands it to "x",
    // and the error quotes that expanded text.
    EXPECT_TRUE(
        XSDValidator::validationErrors("<!DOCTYPE root [<!ENTITY n \"12\">]>\n<root>&n;</root>", schema).empty());
    auto errors = XSDValidator::validationErrors("<!DOCTYPE root [<!ENTITY n \"x\">]>\n<root>&n;</root>", schema);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("'x'"), std::string::npos) << errors[0].message;
}

TEST(XSDValidator, ByteOffsetsCountBytesFromLineAndColumn) {
    struct Case { std::int64_t line, column; std::optional<std::int64_t> offset; };
    const Case cases[] = {
        {1, 1, 0}, {1, 3, 2}, {2, 1, 3}, {2, 3, 5}, {3, 1, std::nullopt}, {1, 0, std::nullopt},
        {0, 1, std::nullopt}, {1, 4, std::nullopt}, {2, 4, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XSDValidator::byteOffset(c.line, c.column, "ab\ncd"), c.offset) << c.line << ":" << c.column;
    // A text ending in a newline has an empty last line, and its column 1 is the text length, 3.
    EXPECT_EQ(XSDValidator::byteOffset(2, 1, "ab\n"), 3);
    EXPECT_EQ(XSDValidator::byteOffset(1, 2, "\xC3\xA9x"), 1); // columns count bytes, not characters
}

TEST(XSDValidator, ErrorsDescribeThemselves) {
    // The description is the message, then ", line", ", column" and ", offset" for each part that
    // is present.
    EXPECT_EQ((XSDValidationError{"M", 3, std::nullopt, std::nullopt}.description()), "M, line 3");
    EXPECT_EQ((XSDValidationError{"M", 3, 4, 20}.description()), "M, line 3, column 4, offset 20");
    EXPECT_EQ((XSDValidationError{"M", std::nullopt, std::nullopt, std::nullopt}.description()), "M");

    struct Case { XMLProcessingError error; const char* description; };
    // Each kind has its own prefix, and messages are joined with " | ". An empty list leaves only
    // the prefix and its trailing space.
    const Case cases[] = {
        {XMLProcessingError::invalidInput("XML input is empty."), "Invalid input: XML input is empty."},
        {XMLProcessingError::xmlParseFailed({"a", "b"}), "XML parse failed: a | b"},
        {XMLProcessingError::xsdParseFailed({"a"}), "XSD parse failed: a"},
        {XMLProcessingError::xsdValidationFailed({"a", "b", "c"}), "XSD validation failed: a | b | c"},
        {XMLProcessingError::xsltParseFailed({}), "XSLT parse failed: "},
        {XMLProcessingError::xsltTransformationFailed({"x"}), "XSLT transformation failed: x"},
        {XMLProcessingError::xsltSerializationFailed(-1), "XSLT serialization failed with code -1."},
        {XMLProcessingError::invalidUTF8Output(), "Transformation output is not valid UTF-8."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.description(), c.description);
        // what() returns the same text as description().
        EXPECT_STREQ(c.error.what(), c.description);
    }
    EXPECT_EQ(XMLProcessingError::xmlParseFailed({"a"}), XMLProcessingError::xmlParseFailed({"a"}));
    EXPECT_NE(XMLProcessingError::xmlParseFailed({"a"}), XMLProcessingError::xsdParseFailed({"a"}));
    // Errors are equal only when both the kind and the full list of messages match.
    EXPECT_NE(XMLProcessingError::xmlParseFailed({"a"}), XMLProcessingError::xmlParseFailed({"a", "b"}));
}

TEST(XSDValidator, ChecksSchemasAgainstTheShippedMetaSchema) {
    EXPECT_TRUE(XSDValidator::metaSchemaErrors(countSchema).empty());
    EXPECT_FALSE(processingError([] { XSDValidator::validateAgainstMetaSchema(countSchema); }));

    const std::string misspelt = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="a" typo="xs:int"/>
  <xs:element name="b"><xs:sequense/></xs:element>
</xs:schema>)";
    auto errors = XSDValidator::metaSchemaErrors(misspelt);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].line, 2);
    EXPECT_NE(errors[0].message.find("typo"), std::string::npos) << errors[0].message;
    EXPECT_EQ(errors[1].line, 3);
    // An empty schema is rejected as empty XML input before any meta-schema check.
    EXPECT_EQ(processingError([] { XSDValidator::metaSchemaErrors(""); }),
              XMLProcessingError::invalidInput("XML input is empty."));
    // xml:lang comes from the XML namespace schema the meta-schema imports.
    EXPECT_TRUE(XSDValidator::metaSchemaErrors(R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xml:lang="en"/>)")
                    .empty());
}

TEST(XSDValidator, TheXMLPrefixIsBoundInQualifiedNameValues) {
    // Schemas that use the XML namespace's attributes name them with the undeclared
    // xml prefix; so may any QName-typed value.
    const std::string schema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:import namespace="http://www.w3.org/XML/1998/namespace" schemaLocation="xml.xsd"/>
  <xs:element name="p">
    <xs:complexType><xs:attribute ref="xml:lang"/></xs:complexType>
  </xs:element>
</xs:schema>)";
    // The xml.xsd import and the xml:lang reference both pass the meta-schema even though no xml
    // prefix is declared.
    EXPECT_TRUE(XSDValidator::metaSchemaErrors(schema).empty());

    const std::string qnames = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="name" type="xs:QName"/>
</xs:schema>)";
    // A QName value that uses the xml prefix is valid without a declaration.
    EXPECT_TRUE(XSDValidator::validationErrors("<name>xml:space</name>", qnames).empty());
    // Other prefixes still need their declaration.
    EXPECT_FALSE(XSDValidator::validationErrors("<name>undeclared:space</name>", qnames).empty());
    // A prefix declared on the element itself resolves as usual.
    EXPECT_TRUE(XSDValidator::validationErrors("<name xmlns:d='urn:d'>d:space</name>", qnames).empty());
}

TEST(XSDValidator, ValidatesFilesWithTheirLocationsAsBase) {
    vimbo_test::TemporaryFolder folder;
    vimbo_test::GrantedFolder granted(folder.path());
    folder.write("types.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
      <xs:simpleType name="small"><xs:restriction base="xs:int"><xs:maxInclusive value="9"/></xs:restriction></xs:simpleType>
    </xs:schema>)");
    auto schema = folder.write("main.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
      <xs:include schemaLocation="types.xsd"/>
      <xs:element name="root" type="small"/>
    </xs:schema>)");
    auto good = folder.write("good.xml", "<root>3</root>");
    auto bad = folder.write("bad.xml", "<root>30</root>");
    // main.xsd finds types.xsd through its include, relative to its own location, so 3 passes and
    // 30 breaks maxInclusive 9.
    EXPECT_TRUE(XSDValidator::validationErrorsOfFiles(good, schema).empty());
    EXPECT_EQ(XSDValidator::validationErrorsOfFiles(bad, schema).size(), 1u);
    EXPECT_THROW(XSDValidator::validateFiles(bad, schema), XMLProcessingError);
    // A missing input file throws Platform::FileError, not XMLProcessingError.
    EXPECT_THROW(XSDValidator::validateFiles(folder.path() / "missing.xml", schema), Platform::FileError);
    // The metaSchemaErrorsOfFile check passes for main.xsd.
    EXPECT_TRUE(XSDValidator::metaSchemaErrorsOfFile(schema).empty());
}

TEST(XSDValidator, ValidatesTreesAsTheirCompactText) {
    // The parsed tree is validated against countSchema, and a valid one gives no errors.
    auto valid = XMLDOMParser::parse("<root>\n  <count>7</count>\n</root>");
    EXPECT_TRUE(XSDValidator::validationErrors(valid, countSchema).empty());
    auto invalid = XMLDOMParser::parse("<root>\n  <count>seven</count>\n</root>");
    auto errors = XSDValidator::validationErrors(invalid, countSchema);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, 2); // the tree's own text keeps its line breaks
    // validate on an invalid tree throws, just as it does for text.
    EXPECT_THROW(XSDValidator::validate(invalid, countSchema), XMLProcessingError);
}

TEST(XSDValidator, LinesPastTheLibrarysSixteenBitCounterAreReportedAsTheyAre) {
    const std::string schema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="root"><xs:complexType><xs:sequence>
    <xs:element name="i" type="xs:int" maxOccurs="unbounded"/>
  </xs:sequence></xs:complexType></xs:element>
</xs:schema>)";
    std::string document = "<root>\n";
    for (int i = 0; i < 70000; ++i) document += "<i>1</i>\n";
    document += "<i>x</i>\n</root>\n";
    auto errors = XSDValidator::validationErrors(document, schema);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, 70002);
}

// Document text is UTF-8 in memory whatever its declaration says; reading it in the
// declared encoding would turn "é" into two characters or refuse the text outright.
namespace {
// This schema accepts a c element only if its text is exactly one character, so it can tell "é"
// read as one character from "é" read as two.
const std::string oneCharacterSchema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="c"><xs:simpleType><xs:restriction base="xs:string"><xs:length value="1"/></xs:restriction></xs:simpleType></xs:element>
</xs:schema>)";
} // namespace

TEST(XSDValidator, TextIsReadAsUTF8WhateverItsDeclarationNames) {
    vimbo_test::TemporaryFolder folder;
    folder.write("c.xsd", oneCharacterSchema);
    vimbo_test::GrantedFolder granted(folder.path());
    for (const char* declaration : {"ISO-8859-1", "Shift_JIS", "UTF-16", "windows-1252"}) {
        // The byte order mark and a declaration that names another encoding come before UTF-8
        // content. The two bytes of "é" must still count as one character to satisfy the length
        // facet.
        std::string prolog = std::string("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"") + declaration + "\"?>\n";
        EXPECT_TRUE(XSDValidator::validationErrors(prolog + "<c>\xC3\xA9</c>", oneCharacterSchema).empty()) << declaration;
        std::string hinted = prolog +
                             "<c xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\"" +
                             folder.url("c.xsd") + "\">\xC3\xA9</c>";
        // Here the schema is not passed in but found through the document's
        // xsi:noNamespaceSchemaLocation, which gives it a file URL in the folder.
        EXPECT_TRUE(XSDValidator::validateUsingSchemaLocations(hinted).empty()) << declaration;
    }
}

TEST(XSDValidator, FilesKeepTheirOwnEncoding) {
    vimbo_test::TemporaryFolder folder;
    auto schemaPath = folder.write("c.xsd", oneCharacterSchema);
    // The file holds the single byte E9 under an ISO-8859-1 declaration. Read in that encoding, it
    // is the one character the schema requires.
    auto documentPath = folder.write("c.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><c>\xE9</c>");
    vimbo_test::GrantedFolder granted(folder.path());
    EXPECT_TRUE(XSDValidator::validationErrorsOfFiles(documentPath, schemaPath).empty());
}
