/*
 * Checks what XMLDOMParser reads around the root element. It covers errors before and after the
 * root, the XML declaration's pseudo-attributes, and instructions kept only when they come before
 * the root. It also covers the prolog and epilog kept as text, DOCTYPE identifiers, and the
 * internal subset read into a DTD, including recovery when that subset is broken. Reading from a
 * file goes through parseContentsOf, whose failures surface as Platform::FileError.
 */
#include "ParserTestSupport.h"

#include "Platform/FileIO.h"
#include "XMLApiKit/XMLDOMParser.h"
#include "XMLApiKit/XMLDocumentSerializer.h"

#include "Support/ScratchFolder.h"

#include <gtest/gtest.h>


using namespace XMLApiKit;
using vimbo_test::at;
using vimbo_test::documentError;
using E = XMLDOMParserError;

TEST(XMLDocumentReading, ProblemsOutsideTheRootElement) {
    const std::pair<std::string, XMLDOMParserError> cases[] = {
        {"", E::missingRootElement(at(1, 1, 0))},
        {"  \n ", E::missingRootElement(at(2, 2, 4))},
        {"hello<r/>", E::missingRootElement(at(1, 1, 0))},
        {"<!-- only a comment -->", E::missingRootElement(at(1, 24, 23))},
        {"<r/>x", E::unexpectedCharacter("x", "end of file", at(1, 5, 4))},
        {"<r/><r/>", E::unexpectedCharacter("<", "end of file", at(1, 5, 4))},
        {"<!DOCTYPE r PUBLIC '-//X//Y'><r/>", E::unexpectedCharacter(">", "a quoted value", at(1, 29, 28))},
        {"<!DOCTYPE r SYSTEM r.dtd><r/>", E::unexpectedCharacter("r", "a quoted value", at(1, 20, 19))},
        {"<!DOCTYPE r SYSTEM 'r.dtd", E::unexpectedEOF("closing quote", at(1, 26, 25))},
        {"<!DOCTYPE r SYSTEM", E::unexpectedEOF("a quoted value", at(1, 19, 18))},
        {"<!DOCTYPE r [", E::unexpectedEOF("> to close DOCTYPE", at(1, 14, 13))},
        {"<!DOCTYPE r", E::unexpectedEOF("> to close DOCTYPE", at(1, 12, 11))},
        {"<!DocType html><html/>", E::unexpectedCharacter("!", "a valid XML name start character", at(1, 2, 1))},
        {"<?xml version='1.0'", E::unexpectedEOF("?> to close processing instruction", at(1, 20, 19))},
        {"<r/><!-- open", E::unexpectedEOF("--> to close comment", at(1, 14, 13))},
        {"caf\xE9<r/>", E::malformedXML("Input data is not valid UTF-8.", at(1, 1, 0))},
    };
    for (const auto& [input, expected] : cases) {
        auto error = documentError(input);
        ASSERT_TRUE(error.has_value()) << input;
        EXPECT_EQ(*error, expected) << input;
    }
}

TEST(XMLDocumentReading, XMLDeclarationValues) {
    // The declaration fills version, encoding and standalone, and is not kept among the processing
    // instructions.
    auto full = XMLDOMParser::parse("<?xml version='1.0' encoding='UTF-8' standalone='yes'?><r/>");
    EXPECT_EQ(full.version, "1.0");
    EXPECT_EQ(full.encoding, "UTF-8");
    EXPECT_EQ(full.standalone, true);
    EXPECT_TRUE(full.processingInstructions.empty());

    EXPECT_EQ(XMLDOMParser::parse("<?xml version=\"1.0\" standalone=\"no\"?><r/>").standalone, false);
    // Only exactly "yes" gives true; any other value, even "YES", gives false rather than nothing.
    EXPECT_EQ(XMLDOMParser::parse("<?xml version='1.0' standalone='YES'?><r/>").standalone, false);
    EXPECT_EQ(XMLDOMParser::parse("<?xml version='1.0'?><r/>").standalone, std::nullopt);
    // Spaces around "=" make the pseudo-attribute absent, not an error.
    EXPECT_EQ(XMLDOMParser::parse("<?xml version = '1.0'?><r/>").version, std::nullopt);
    EXPECT_EQ(XMLDOMParser::parse("<?xml version=''?><r/>").version, "");
    // A value with no closing quote is treated as absent too.
    EXPECT_EQ(XMLDOMParser::parse("<?xml version='1.0?><r/>").version, std::nullopt);
    // A declaration without pseudo-attributes leaves the version unset.
    EXPECT_EQ(XMLDOMParser::parse("<?xml?><r/>").version, std::nullopt);
    // The first occurrence wins, even as the tail of a longer word.
    EXPECT_EQ(XMLDOMParser::parse("<?xml xversion='2' version='1.0'?><r/>").version, "2");
}

TEST(XMLDocumentReading, LastDeclarationWinsAndMayFollowOtherProlog) {
    auto document = XMLDOMParser::parse(
        "<!-- c --><?xml version='1.0' encoding='a'?>\n<?xml version='1.1'?><?XML x?><r/>");
    // The second declaration replaces every field, so the first one's encoding is gone. The
    // upper-case target XML is an ordinary instruction, not a declaration.
    EXPECT_EQ(document.version, "1.1");
    EXPECT_EQ(document.encoding, std::nullopt);
    ASSERT_EQ(document.processingInstructions.size(), 1u);
    EXPECT_EQ(document.processingInstructions[0], (ProcessingInstruction{"XML", "x"}));
}

TEST(XMLDocumentReading, ProcessingInstructionsBeforeTheRootAreKeptAfterItDropped) {
    auto document = XMLDOMParser::parse("<?xml-stylesheet href='s.xsl' type='text/xsl'?><r/><!-- c --><?p x?>");
    ASSERT_EQ(document.processingInstructions.size(), 1u);
    // Instruction data is kept as written, pseudo-attributes and all; instructions after the root
    // are dropped.
    EXPECT_EQ(document.processingInstructions[0],
              (ProcessingInstruction{"xml-stylesheet", "href='s.xsl' type='text/xsl'"}));
    EXPECT_TRUE(XMLDOMParser::parse("<r/><!-- c --><?p x?>").processingInstructions.empty());
}

TEST(XMLDocumentReading, TextOutsideTheRootIsKeptAsWritten) {
    const struct {
        const char* name;
        std::string text;
        const char* prolog;
        const char* epilog;
    } cases[] = {
        {"nothing but the root", " \n<r/>\n", "", ""},
        {"declaration only", "<?xml version='1.0'?>\n<r/>", "", ""},
        {"byte-order mark and declaration", "\xEF\xBB\xBF<?xml version='1.0'?><!--c--><r/>", "<!--c-->", ""},
        {"comment, instruction and DOCTYPE",
         "<?xml version='1.0'?>\n<!-- c -->\n<?pi  x ?>\n<!DOCTYPE r [\n  <!ENTITY e 'v'>\n]>\n\n<r/>",
         "<!-- c -->\n<?pi  x ?>\n<!DOCTYPE r [\n  <!ENTITY e 'v'>\n]>", ""},
        {"declaration after a comment is taken out", "<!--a-->\n<?xml version='1.0'?>\n<!--b--><r/>",
         "<!--a-->\n\n<!--b-->", ""},
        {"after the root", "<r/>\n<!-- end -->  <?p x?>\n<!DOCTYPE late>\n", "", "<!-- end -->  <?p x?>\n<!DOCTYPE late>"},
    };
    for (const auto& c : cases) {
        auto document = XMLDOMParser::parse(c.text);
        // prolog is the text between the declaration and the root, and epilog is the text after
        // the root. Both leave out white space at their ends and the byte-order mark. A
        // declaration found after a comment is cut out, while the line ends around it stay.
        EXPECT_EQ(document.prolog, c.prolog) << c.name;
        EXPECT_EQ(document.epilog, c.epilog) << c.name;
    }
}

TEST(XMLDocumentReading, DoctypeIdentifiers) {
    auto system = XMLDOMParser::parse("<!DOCTYPE r SYSTEM 'r.dtd'><r/>");
    // A SYSTEM identifier alone leaves the public identifier and the DTD unset.
    EXPECT_EQ(system.doctypeSystemID, "r.dtd");
    EXPECT_EQ(system.doctypePublicID, std::nullopt);
    EXPECT_EQ(system.dtd, std::nullopt);

    auto both = XMLDOMParser::parse("<!DOCTYPE r PUBLIC \"-//X//Y\" 'y.dtd' junk ><r/>");
    // Both identifiers may use either quote, and words after them, before the '>', are ignored.
    EXPECT_EQ(both.doctypePublicID, "-//X//Y");
    EXPECT_EQ(both.doctypeSystemID, "y.dtd");

    auto html = XMLDOMParser::parse("<!doctype html><html/>");
    // The lower-case keyword without identifiers is read, and the root follows it normally.
    EXPECT_EQ(html.root->name(), "html");
    EXPECT_EQ(html.doctypeSystemID, std::nullopt);

    // A DOCTYPE after the root is read and dropped.
    EXPECT_EQ(XMLDOMParser::parse("<r/><!DOCTYPE r SYSTEM 'x'>").doctypeSystemID, std::nullopt);
}

TEST(XMLDocumentReading, InternalSubsetBecomesTheDTD) {
    auto document = XMLDOMParser::parse("<!DOCTYPE r [<!ELEMENT r EMPTY>]><r/>");
    ASSERT_TRUE(document.dtd.has_value());
    ASSERT_EQ(document.dtd->elements.size(), 1u);
    // The internal subset goes to the DTD reader, giving one element declaration with an EMPTY
    // model.
    EXPECT_EQ(document.dtd->elements[0], (DTDElementDeclaration{"r", DTDContentModel::empty()}));

    // Brackets nest, also inside strings, and blank subsets are absent.
    auto nested = XMLDOMParser::parse("<!DOCTYPE r [ <!ENTITY e '[x]'> ]><r/>");
    ASSERT_TRUE(nested.dtd);
    EXPECT_EQ(nested.dtd->entities[0].value, DTDEntityValue::internal("[x]"));
    // A subset of nothing but white space gives no DTD at all.
    EXPECT_EQ(XMLDOMParser::parse("<!DOCTYPE r [ \n ]><r/>").dtd, std::nullopt);

    // A "]" inside a literal, a comment or an instruction does not end the subset.
    auto literal = XMLDOMParser::parse("<!DOCTYPE r [<!ENTITY x \"a]b\"><!-- ] --><?pi ]?><!ENTITY y 'c]'>]><r/>");
    ASSERT_TRUE(literal.dtd);
    ASSERT_EQ(literal.dtd->entities.size(), 2u);
    EXPECT_EQ(literal.dtd->entities[0].value, DTDEntityValue::internal("a]b"));
    EXPECT_EQ(literal.dtd->entities[1].value, DTDEntityValue::internal("c]"));
    // The root starts right after the DOCTYPE: 13 characters for "<!DOCTYPE r [", 17 for the first
    // entity, 10 for the comment, 8 for the instruction, 16 for the second entity and 2 for "]>"
    // make 66.
    EXPECT_EQ(literal.root->range().openingTagStart.offset, 66);
}

TEST(XMLDocumentReading, BrokenInternalSubsetGivesADocumentWithoutDTD) {
    auto document = XMLDOMParser::parse("<!DOCTYPE r SYSTEM 'r.dtd' [<!ELEMENT r (a,>]><r/>");
    // The content model is cut short, so the DTD is dropped while the SYSTEM identifier and the
    // root are still read.
    EXPECT_EQ(document.dtd, std::nullopt);
    EXPECT_EQ(document.doctypeSystemID, "r.dtd");
    EXPECT_EQ(document.root->name(), "r");
    // A literal, comment or instruction that never closes breaks only the subset, which
    // then ends where a "]" and a ">" end the DOCTYPE.
    for (std::string text : {"<!DOCTYPE r [<!ENTITY x \"abc>]><r/>", "<!DOCTYPE r [<!ENTITY x 'a]b>] >\n<r a=\"1\"/>",
                             "<!DOCTYPE r [<!-- open ]><r/>", "<!DOCTYPE r [<?pi ]><r>x</r>"}) {
        // In each text the subset holds a construct that never closes; the DOCTYPE still ends and
        // the root is read.
        auto broken = XMLDOMParser::parse(text);
        EXPECT_EQ(broken.dtd, std::nullopt) << text;
        EXPECT_EQ(broken.root->name(), "r") << text;
    }
    // Where it ends does not hang on the text after it, so the document written back
    // (its attribute values in other quotes) reads the same.
    const std::string quotes = "<!DOCTYPE r [<!ENTITY x \"abc>]>\n<!-- c --><r a='1\"'>\"]</r>";
    auto read = XMLDOMParser::parse(quotes);
    // The DOCTYPE ends at the first "]>", so the later double quotes in the attribute and the text
    // do not extend it.
    EXPECT_EQ(read.prolog, "<!DOCTYPE r [<!ENTITY x \"abc>]>\n<!-- c -->");
    std::string written = XMLDocumentSerializer::serialize(read, {});
    // Serialisation writes the attribute in double quotes and escapes the inner one; read back,
    // the prolog is unchanged.
    EXPECT_EQ(written, "<!DOCTYPE r [<!ENTITY x \"abc>]>\n<!-- c --><r a=\"1&quot;\">\"]</r>");
    EXPECT_EQ(XMLDOMParser::parse(written).prolog, read.prolog);
    // Without any such end the DOCTYPE does not close.
    EXPECT_EQ(documentError("<!DOCTYPE r [<!ENTITY x \"abc>]<r/>"),
              E::unexpectedEOF("> to close DOCTYPE", at(1, 35, 34)));
    // Deeply nested content models are refused by the DTD reader, not by a crash.
    std::string deep = "<!DOCTYPE r [<!ELEMENT r " + std::string(100000, '(') + "a" + std::string(100000, ')') + ">]><r/>";
    // 100000 nested parentheses give no DTD rather than a crash, and the document itself still
    // parses.
    EXPECT_EQ(XMLDOMParser::parse(deep).dtd, std::nullopt);
}

TEST(XMLDocumentReading, ParseContentsOfReadsUTF8AndPassesFileErrorsOn) {
    vimbo_test::ScratchFolder scratch;
    auto path = scratch.write("reading.xml", "<r>\xC3\xA9</r>");
    // A two-byte UTF-8 sequence written to the file comes back as a single text child.
    EXPECT_EQ(XMLDOMParser::parseContentsOf(path).root->children()[0], XMLNode::text("\xC3\xA9"));
    scratch.write("reading.xml", "<r>\xE9</r>");
    // A lone byte that is not UTF-8 is refused as a Platform::FileError, not as a parse error.
    EXPECT_THROW(XMLDOMParser::parseContentsOf(path), Platform::FileError);
    std::filesystem::remove(path);
    // A missing file is a Platform::FileError too.
    EXPECT_THROW(XMLDOMParser::parseContentsOf(path), Platform::FileError);
}
