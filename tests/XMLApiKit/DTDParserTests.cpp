/*
 * Tests DTDParser, which turns DTD text into a DTDModel. The model keeps element, attribute-list,
 * entity and notation declarations in separate vectors, each in written order. Two helpers drive
 * the short cases: modelOf wraps a content specification in one element declaration, and dtdError
 * captures the DTDParserError a parse throws. Errors are compared by kind, message and scalar
 * offset. Very deep nesting of groups is refused, and parseContentsOf requires its file to be
 * UTF-8.
 */
#include "Platform/FileIO.h"
#include "XMLApiKit/DTDParser.h"

#include "Support/ScratchFolder.h"

#include <gtest/gtest.h>


using namespace XMLApiKit;
using O = DTDOccurrence;
using P = DTDContentParticle;
using T = DTDAttributeType;

namespace XMLApiKit {
// Lets gtest print a DTDParserError by its description when a comparison of errors fails.
inline void PrintTo(const DTDParserError& error, std::ostream* os) { *os << error.description(); }
} // namespace XMLApiKit

namespace {
// Gives the DTDParserError that parsing throws, or nullopt when the text parses; any other
// exception reaches the test.
std::optional<DTDParserError> dtdError(std::string_view text) {
    try {
        DTDParser::parse(text);
    } catch (const DTDParserError& error) {
        return error;
    }
    return std::nullopt;
}

// Parses "<!ELEMENT e spec>" and gives that element's content model. When no element comes back,
// the failure is recorded and an empty model is returned, so nothing indexes an empty vector.
DTDContentModel modelOf(const std::string& contentSpec) {
    auto model = DTDParser::parse("<!ELEMENT e " + contentSpec + ">");
    EXPECT_EQ(model.elements.size(), 1u);
    return model.elements.empty() ? DTDContentModel{} : model.elements[0].contentModel;
}
} // namespace

TEST(DTDParser, EmptyTextsAndSkippedMarkupGiveAnEmptyModel) {
    // Blank text, comments, processing instructions and an XML declaration are consumed without
    // adding any declaration, so each equals a default DTDModel.
    for (const char* text : {"", "  \n\t", "<!-- a -- b --> <?pi x?>", "<?xml version='1.0' encoding='UTF-8'?>\n"})
        EXPECT_EQ(DTDParser::parse(text), DTDModel{}) << text;
}

TEST(DTDParser, ContentModels) {
    EXPECT_EQ(modelOf("EMPTY"), DTDContentModel::empty());
    EXPECT_EQ(modelOf("ANY"), DTDContentModel::any());
    // "(#PCDATA)" gives the same mixed model with or without the trailing star and inner blanks.
    // Names after #PCDATA keep their written order, so b comes before a.
    EXPECT_EQ(modelOf("(#PCDATA)"), DTDContentModel::mixed({}));
    EXPECT_EQ(modelOf("( #PCDATA )*"), DTDContentModel::mixed({}));
    EXPECT_EQ(modelOf("(#PCDATA|b|a)*"), DTDContentModel::mixed({"b", "a"}));
    EXPECT_EQ(modelOf("(#PCDATA|b)"), DTDContentModel::mixed({"b"}));
    // A group holding one name is still a sequence, not a bare element particle.
    EXPECT_EQ(modelOf("(a)"), DTDContentModel::children(P::sequence({P::element("a", O::once)}, O::once)));
    EXPECT_EQ(modelOf("(a|b)*"),
              DTDContentModel::children(P::choice({P::element("a", O::once), P::element("b", O::once)}, O::zeroOrMore)));
    EXPECT_EQ(modelOf("(b|c,d)"), DTDContentModel::children(P::choice(
                                      {P::element("b", O::once), P::element("c", O::once), P::element("d", O::once)},
                                      O::once)));
    // An occurrence mark attaches to the particle it follows. The inner choice takes the + written
    // after its parenthesis, and the unmarked outer group is once.
    EXPECT_EQ(modelOf("( a? , (b+ | c*)+ , d )"),
              DTDContentModel::children(P::sequence(
                  {P::element("a", O::zeroOrOne),
                   P::choice({P::element("b", O::oneOrMore), P::element("c", O::zeroOrMore)}, O::oneOrMore),
                   P::element("d", O::once)},
                  O::once)));
}

// Declarations for the same element are neither merged nor deduplicated, and an ATTLIST with no
// definitions still gives an entry.
TEST(DTDParser, DeclarationsKeepWrittenOrderAndDuplicates) {
    auto model = DTDParser::parse("<!ELEMENT a EMPTY><!ELEMENT a ANY><!ATTLIST a><!ATTLIST a x CDATA #IMPLIED>");
    ASSERT_EQ(model.elements.size(), 2u);
    EXPECT_EQ(model.elements[1].contentModel, DTDContentModel::any());
    ASSERT_EQ(model.attributes.size(), 2u);
    EXPECT_TRUE(model.attributes[0].attributes.empty());
    EXPECT_EQ(model.attributes[1].attributes[0], DTDAttributeDeclaration("x", T::keyword(T::Kind::cdata),
                                                                         DTDAttributeDefault::implied()));
    // Model equality compares the vectors in order, so swapping two declarations gives a different
    // model.
    EXPECT_FALSE(DTDParser::parse("<!ELEMENT a EMPTY><!ELEMENT b EMPTY>") ==
                 DTDParser::parse("<!ELEMENT b EMPTY><!ELEMENT a EMPTY>"));
}

// Enumeration values are name tokens, so "2a" is accepted, and the blanks inside the parentheses
// are dropped. Each keyword type maps to its own Kind.
TEST(DTDParser, AttributeTypesAndDefaults) {
    auto model = DTDParser::parse(
        "<!ATTLIST a t (x|y) 'x' n NOTATION (gif|png) #IMPLIED i ID #REQUIRED r IDREF #IMPLIED rs IDREFS #IMPLIED\n"
        "  e ENTITY #IMPLIED es ENTITIES #IMPLIED k NMTOKEN #IMPLIED ks NMTOKENS #IMPLIED f CDATA #FIXED \"v\"\n"
        "  num ( 1 | 2a ) #IMPLIED>");
    ASSERT_EQ(model.attributes.size(), 1u);
    const auto& attributes = model.attributes[0].attributes;
    ASSERT_EQ(attributes.size(), 11u);
    EXPECT_EQ(attributes[0], DTDAttributeDeclaration("t", T::enumeration({"x", "y"}), DTDAttributeDefault::defaultValue("x")));
    EXPECT_EQ(attributes[1], DTDAttributeDeclaration("n", T::notation({"gif", "png"}), DTDAttributeDefault::implied()));
    EXPECT_EQ(attributes[2].type, T::keyword(T::Kind::id));
    EXPECT_EQ(attributes[2].defaultDecl, DTDAttributeDefault::required());
    EXPECT_EQ(attributes[3].type, T::keyword(T::Kind::idref));
    EXPECT_EQ(attributes[4].type, T::keyword(T::Kind::idrefs));
    EXPECT_EQ(attributes[5].type, T::keyword(T::Kind::entity));
    EXPECT_EQ(attributes[6].type, T::keyword(T::Kind::entities));
    EXPECT_EQ(attributes[7].type, T::keyword(T::Kind::nmtoken));
    EXPECT_EQ(attributes[8].type, T::keyword(T::Kind::nmtokens));
    EXPECT_EQ(attributes[9].defaultDecl, DTDAttributeDefault::fixed("v"));
    EXPECT_EQ(attributes[10].type, T::enumeration({"1", "2a"}));
}

// Parameter entities are recognised with or without a blank after %. Internal values are kept as
// written, with their references left unexpanded.
TEST(DTDParser, EntitiesAndNotations) {
    auto model = DTDParser::parse(
        "<!ENTITY % p 'x'><!ENTITY %q 'y'><!ENTITY lt '&#60;b&#62;'><!ENTITY amp \"&amp; %x;\">"
        "<!ENTITY s SYSTEM 's.xml'><!ENTITY u PUBLIC '-//P' 'u.xml'>"
        "<!NOTATION n PUBLIC 'pub'><!NOTATION m PUBLIC 'pub' 'sys'><!NOTATION k SYSTEM 'k'>");
    ASSERT_EQ(model.entities.size(), 6u);
    EXPECT_EQ(model.entities[0], DTDEntityDeclaration("p", true, DTDEntityValue::internal("x")));
    EXPECT_EQ(model.entities[1], DTDEntityDeclaration("q", true, DTDEntityValue::internal("y")));
    EXPECT_EQ(model.entities[2].value, DTDEntityValue::internal("&#60;b&#62;"));
    EXPECT_EQ(model.entities[3].value, DTDEntityValue::internal("&amp; %x;"));
    // An external value takes the system identifier first and the optional public one second.
    EXPECT_EQ(model.entities[4].value, DTDEntityValue::external("s.xml", std::nullopt));
    EXPECT_EQ(model.entities[5].value, DTDEntityValue::external("u.xml", "-//P"));
    ASSERT_EQ(model.notations.size(), 3u);
    // A notation holds its name, then the system identifier, then the public one; so PUBLIC with
    // one literal gives only a public identifier.
    EXPECT_EQ(model.notations[0], (DTDNotationDeclaration{"n", std::nullopt, "pub"}));
    EXPECT_EQ(model.notations[1], (DTDNotationDeclaration{"m", "sys", "pub"}));
    EXPECT_EQ(model.notations[2], (DTDNotationDeclaration{"k", "k", std::nullopt}));
}

// Syntax offsets are scalars from the start of the text. In "<!ELEMENT a(b)>" the '(' at 11 lacks
// the required blank. In "(x|)" the token after '|' is missing at 17. In the NDATA case '>' is
// wanted at 32, right after the literal. In the multi-byte case, sequences of two, three and four
// bytes put the stray content at scalar 16, which is byte 19. End-of-text errors name what was
// expected instead of giving an offset.
TEST(DTDParser, ErrorsNameTheScalarOffsetOrWhatWasExpected) {
    using E = DTDParserError;
    const std::pair<std::string, DTDParserError> cases[] = {
        {"%common;", E::invalidSyntax("Unexpected content", 0)},
        {"<!ELEMENT a EMPTY>\n<![INCLUDE[ ]]>", E::invalidSyntax("Unexpected content", 19)},
        {"<!element a EMPTY>", E::invalidSyntax("Unexpected content", 0)},
        {"<!ELEMENT a(b)>", E::invalidSyntax("Expected whitespace", 11)},
        {"<!ELEMENT a ANYTHING>", E::invalidSyntax("Expected '>'", 15)},
        {"<!ELEMENT a ()>", E::invalidSyntax("Expected a name", 13)},
        {"<!ELEMENT a foo>", E::invalidSyntax("Expected EMPTY, ANY, or '(' in content model", 12)},
        {"<!ELEMENT a (a,b", E::unexpectedEOF(")")},
        {"<!ELEMENT a (a", E::unexpectedEOF("',' or '|' or ')' in content model")},
        {"<!ELEMENT a EMPTY", E::unexpectedEOF(">")},
        {"<!ELEMENT ", E::unexpectedEOF("a name")},
        {"<!ATTLIST a b CDATA>", E::invalidSyntax("Expected whitespace", 19)},
        {"<!ATTLIST a b FOO #IMPLIED>", E::invalidSyntax("Expected attribute type", 14)},
        {"<!ATTLIST a b (x|) #IMPLIED>", E::invalidSyntax("Expected a name token", 17)},
        {"<!ATTLIST a b (x", E::unexpectedEOF(")")},
        {"<!ATTLIST a b (", E::unexpectedEOF("a name token")},
        {"<!ATTLIST a b CDATA #FIXED>", E::invalidSyntax("Expected a quoted string", 26)},
        {"<!ATTLIST a b CDATA 'x>", E::unexpectedEOF("closing quote")},
        {"<!ATTLIST a b CDATA ", E::unexpectedEOF("a quoted string")},
        {"<!ENTITY logo SYSTEM 'logo.gif' NDATA gif>", E::invalidSyntax("Expected '>'", 32)},
        {"<!ENTITY x FOO>", E::invalidSyntax("Expected SYSTEM or PUBLIC", 11)},
        {"<!NOTATION n FOO>", E::invalidSyntax("Expected SYSTEM or PUBLIC in notation declaration", 13)},
        {"<!-- open", E::unexpectedEOF("--> to close comment")},
        {"<?pi", E::unexpectedEOF("?> to close processing instruction")},
        // Offsets count scalars, not bytes.
        {"<!ENTITY \xC3\xA9 '\xE6\x97\xA5'> \xF0\x9F\x98\x80", E::invalidSyntax("Unexpected content", 16)},
        {"not \xFF utf8", E::invalidSyntax("Input data is not valid UTF-8.", 0)},
    };
    // ASSERT stops the loop before an absent error is dereferenced.
    for (const auto& [input, expected] : cases) {
        auto error = dtdError(input);
        ASSERT_TRUE(error.has_value()) << input;
        EXPECT_EQ(*error, expected) << input;
    }
}

// An end-of-text description ends with a period. A syntax description puts the offset before the
// message.
TEST(DTDParser, ErrorDescriptions) {
    EXPECT_EQ(dtdError("<!ELEMENT a (a,b")->description(), "Unexpected end of DTD, expected ).");
    EXPECT_EQ(dtdError("<!ELEMENT a (a")->description(),
              "Unexpected end of DTD, expected ',' or '|' or ')' in content model.");
    EXPECT_EQ(dtdError("<!ELEMENT a(b)>")->description(), "Invalid DTD syntax at offset 11: Expected whitespace");
    EXPECT_EQ(DTDParserError::unsupportedFeature("x").description(), "Unsupported DTD feature: x");
}

// Nesting 100000 groups deep must end in an invalidSyntax error rather than a crash, while 50
// levels still parse.
TEST(DTDParser, DeepGroupsAreRefusedNotFollowedIntoTheStack) {
    std::string deep = "<!ELEMENT a " + std::string(100000, '(') + "b" + std::string(100000, ')') + ">";
    auto error = dtdError(deep);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), DTDParserError::Kind::invalidSyntax);
    EXPECT_NO_THROW(DTDParser::parse("<!ELEMENT a " + std::string(50, '(') + "b" + std::string(50, ')') + ">"));
}

TEST(DTDParser, FilesAreReadAsUTF8) {
    vimbo_test::ScratchFolder scratch;
    auto path = scratch.write("test.dtd", "<?xml version='1.0' encoding='UTF-8'?>\n<!ELEMENT \xC3\xA9 EMPTY>");
    // The file's XML declaration is accepted, and the name keeps its UTF-8 bytes unchanged.
    EXPECT_EQ(DTDParser::parseContentsOf(path).elements[0].name, "\xC3\xA9");
    scratch.write("test.dtd", "<!ELEMENT \xE9 EMPTY>");
    // A byte that is not UTF-8 in a file surfaces as Platform::FileError, not as a DTDParserError.
    EXPECT_THROW(DTDParser::parseContentsOf(path), Platform::FileError);
}
