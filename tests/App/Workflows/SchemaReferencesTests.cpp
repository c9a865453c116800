/*
 * Checks AppState's static scanners, which find schema references in a document's raw text by
 * matching characters rather than by parsing, so a match inside a comment counts too. They find
 * the xsi:noNamespaceSchemaLocation value inside a character window, the token pairs of
 * xsi:schemaLocation, a DOCTYPE SYSTEM identifier, the prefix bound to a namespace, and the
 * double-quoted namespace declarations. Later cases turn the references into folders resolved
 * against the document's folder and reduce folders to their deepest common ancestor. Each table
 * feeds one text to a scanner and compares the result, printing the start of the text when a case
 * fails.
 */
#include "App/State/AppState.h"

#include <gtest/gtest.h>

#include <string>

using App::AppState;
using Pair = AppState::SchemaLocationPair;

namespace {

// "ก" (ko kai): one character of three bytes.
std::string thai(std::size_t characters) {
    // Builds a text whose character count and byte count differ: thai(1900) is 1900 characters but
    // 5700 bytes, which separates a window counted in characters from one counted in bytes.
    std::string text;
    for (std::size_t i = 0; i < characters; ++i) text += "\xE0\xB8\x81";
    return text;
}

// Wraps attributes in a self-closing root element, so root("a=\"b\"") gives <r a="b"/>.
std::string root(std::string_view attributes) { return "<r " + std::string(attributes) + "/>"; }

} // namespace

TEST(SchemaReferences, TheAttributeValueIsReadAsWrittenWithinTheWindow) {
    struct Case {
        std::string text;
        std::optional<std::string> value;
    };
    // Window arithmetic: in the 2000-dash case the root starts at character 2007. In the
    // 1960-space case the attribute name starts at 1963, its value at 1994, and the closing quote
    // falls at 2044. In the Thai case only 1907 characters come before <r, so the whole attribute
    // ends inside the first 2000 characters even though more than 5700 bytes precede it.
    const Case cases[] = {
        {root("xsi:noNamespaceSchemaLocation=\"s.xsd\""), "s.xsd"},
        {root("xsi:noNamespaceSchemaLocation='s.xsd'"), "s.xsd"},
        {root("xsi:noNamespaceSchemaLocation = \"s.xsd\""), std::nullopt},
        {root("xsi:noNamespaceSchemaLocation=\"s.xsd"), std::nullopt},
        {root("x:noNamespaceSchemaLocation=\"s.xsd\""), std::nullopt},
        {root("XSI:noNamespaceSchemaLocation=\"s.xsd\""), std::nullopt},
        // As written: no trimming, no entity decoding.
        {root("xsi:noNamespaceSchemaLocation=\" a&amp;b.xsd \""), " a&amp;b.xsd "},
        // The first occurrence decides; an empty value gives way to the apostrophe form.
        {root("xsi:noNamespaceSchemaLocation=\"first.xsd\" xsi:noNamespaceSchemaLocation=\"second.xsd\""), "first.xsd"},
        {root("xsi:noNamespaceSchemaLocation=\"\" xsi:noNamespaceSchemaLocation='second.xsd'"), "second.xsd"},
        // Anywhere in the window, also in a comment.
        {"<!-- xsi:noNamespaceSchemaLocation=\"c.xsd\" --><r/>", "c.xsd"},
        // A root that begins after the first 2000 characters is not seen...
        {"<!--" + std::string(2000, '-') + "-->" + root("xsi:noNamespaceSchemaLocation=\"s.xsd\""), std::nullopt},
        // ...nor a value whose closing quote lies beyond them...
        {std::string(1960, ' ') + root("xsi:noNamespaceSchemaLocation=\"" + std::string(50, 's') + "\""),
         std::nullopt},
        // ...but the window counts characters, not bytes.
        {"<!--" + thai(1900) + "-->" + root("xsi:noNamespaceSchemaLocation=\"s.xsd\""), "s.xsd"},
        {"", std::nullopt},
    };
    // Some texts run past 2000 characters, so only their first 120 are printed with a failure.
    for (const auto& c : cases)
        EXPECT_EQ(AppState::rootAttributeValue("noNamespaceSchemaLocation", c.text), c.value) << c.text.substr(0, 120);
}

TEST(SchemaReferences, SchemaLocationsPairUpTheirTokens) {
    struct Case {
        std::string text;
        std::vector<Pair> pairs;
        std::optional<std::string> firstToken;
    };
    // Tokens are split on white space and paired in order, and an odd last token is dropped.
    // "only" gives no pair, yet firstToken still returns it. "a b c" gives one pair and leaves c
    // out. An attribute without the xsi: prefix is not matched at all.
    const Case cases[] = {
        {root("xsi:schemaLocation=\"a\n\tb c\""), {{"a", "b"}}, "a"},
        {root("xsi:schemaLocation=\"  u1 one.xsd\r\n u2   two.xsd \""), {{"u1", "one.xsd"}, {"u2", "two.xsd"}}, "u1"},
        {root("xsi:schemaLocation=\"only\""), {}, "only"},
        {root("xsi:schemaLocation=\"   \""), {}, std::nullopt},
        {root("xsi:schemaLocation=\"\" xsi:schemaLocation='x y'"), {{"x", "y"}}, "x"},
        // Any Unicode white space separates, an ideographic space too.
        {root("xsi:schemaLocation=\"n\xE3\x80\x80l.xsd\""), {{"n", "l.xsd"}}, "n"},
        {root("schemaLocation=\"a b\""), {}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppState::schemaLocationPairs(c.text), c.pairs) << c.text;
        EXPECT_EQ(AppState::firstSchemaLocationToken(c.text), c.firstToken) << c.text;
    }
}

TEST(SchemaReferences, TheDoctypeSystemIdentifierNeedsASimpleNameAndDoubleQuotes) {
    struct Case {
        std::string text;
        std::optional<std::string> systemID;
    };
    // The identifier needs an upper-case <!DOCTYPE, white space, a name with no colon or hyphen
    // (Thai letters, an underscore and digits pass), SYSTEM, and a non-empty double-quoted value.
    // The 5000-space case shows that DOCTYPE has no window.
    const Case cases[] = {
        {"<!DOCTYPE book SYSTEM \"book.dtd\"><book/>", "book.dtd"},
        {"<?xml version='1.0'?>\n<!DOCTYPE\n\tbook\n  SYSTEM   \"dtd/book.dtd\" [ ]>", "dtd/book.dtd"},
        {"<!DOCTYPE \xE0\xB8\x81_1 SYSTEM \"thai.dtd\">", "thai.dtd"},
        {"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"x.dtd\">", std::nullopt},
        {"<!DOCTYPE book SYSTEM 'book.dtd'>", std::nullopt},
        {"<!DOCTYPE db:book SYSTEM \"book.dtd\">", std::nullopt},
        {"<!DOCTYPE my-book SYSTEM \"book.dtd\">", std::nullopt},
        {"<!DOCTYPE book SYSTEM \"\">", std::nullopt},
        {"<!DOCTYPEbook SYSTEM \"book.dtd\">", std::nullopt},
        {"<!doctype book SYSTEM \"book.dtd\">", std::nullopt},
        // The first DOCTYPE that matches, wherever it stands.
        {"<!DOCTYPE a PUBLIC \"p\"><!-- <!DOCTYPE b SYSTEM \"b.dtd\"> -->", "b.dtd"},
        {std::string(5000, ' ') + "<!DOCTYPE far SYSTEM \"far.dtd\">", "far.dtd"},
        {"<!DOCTYPE open SYSTEM \"never closed", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(AppState::doctypeSystemID(c.text), c.systemID) << c.text.substr(0, 80);

    // Many openings that each fail late cost one pass, not one pass each.
    std::string many;
    // Each repetition opens a double-quoted value that the next repetition's opening quote closes.
    // The first match therefore reads the text between those two quotes, which is the expected
    // <!DOCTYPE x SYSTEM .
    for (int i = 0; i < 20000; ++i) many += "<!DOCTYPE x SYSTEM \"";
    EXPECT_EQ(AppState::doctypeSystemID(many), "<!DOCTYPE x SYSTEM ");
    std::string unclosed;
    // Apostrophes never open a value, and the single trailing double quote has no SYSTEM " before
    // it, so no opening in the text matches.
    for (int i = 0; i < 20000; ++i) unclosed += "<!DOCTYPE x SYSTEM '";
    EXPECT_EQ(AppState::doctypeSystemID(unclosed + "\""), std::nullopt);
}

TEST(SchemaReferences, ANamespacePrefixIsJudgedFromTheTextBeforeItsFirstOccurrence) {
    const std::string xs = "http://www.w3.org/2001/XMLSchema";
    struct Case {
        std::string text;
        std::optional<std::string> prefix;
    };
    // The scanner looks back from the first occurrence of the namespace URI for xmlns:name,
    // allowing white space around the name. Two Thai characters pass, but ten characters are too
    // many, and a hyphen rejects the name. When the URI stands at the very start, there is nothing
    // before it to read.
    const Case cases[] = {
        {"<xs:schema xmlns:xs=\"" + xs + "\"/>", "xs"},
        {"<s xmlns:\txsd =\"" + xs + "\"/>", "xsd"},
        {"<s xmlns:\xE0\xB8\x81\xE0\xB8\x82=\"" + xs + "\"/>", "\xE0\xB8\x81\xE0\xB8\x82"},
        {"<s xmlns:abcdefghij=\"" + xs + "\"/>", std::nullopt}, // ten characters
        {"<s xmlns:x-s=\"" + xs + "\"/>", std::nullopt},
        // A default declaration: the colon found lies further back, and decides.
        {"<?xml version=\"1.0\"?><s:a xmlns=\"" + xs + "\"/>", std::nullopt},
        {"<s xmlns=\"" + xs + "\"/>", std::nullopt},
        {"<s xmlns:xs=\"urn:other\"/>", std::nullopt},
        {xs + " first", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(AppState::namespacePrefix(xs, c.text), c.prefix) << c.text;
}

TEST(SchemaReferences, NamespaceDeclarationsAreTheDoubleQuotedOnesWithinTheWindow) {
    using Map = std::map<std::string, std::string>;
    struct Case {
        std::string text;
        Map declarations;
    };
    // Only double-quoted declarations count. A later declaration of the same prefix replaces the
    // earlier one, so the default becomes u2. The default prefix is stored under the empty key, an
    // empty value is kept, and xmlns: with no name and xmlnsx are passed over. Window: a closing
    // quote at character 3002 falls outside it, while the Thai declaration ending near character
    // 2916 falls inside it.
    const Case cases[] = {
        {"<a xmlns=\"u1\" xmlns:p=\"u2\" xmlns:q-1_x = \"u3\"/>", {{"", "u1"}, {"p", "u2"}, {"q-1_x", "u3"}}},
        {"<a xmlns=\"u1\"><b xmlns=\"u2\"/></a>", {{"", "u2"}}},
        {"<a xmlns:p='u1' xmlns:e=\"\"/>", {{"e", ""}}},
        {"<a xmlns:=\"u1\" xmlnsx=\"u2\" xmlns:p=\"u3\"/>", {{"p", "u3"}}},
        {"<a xmlns:p=\"" + std::string(2990, 'u') + "\"/>", {}},
        {"<a " + thai(3000) + " xmlns:p=\"u\"/>", {}},
        {"<a " + thai(2900) + " xmlns:p=\"u\"/>", {{"p", "u"}}},
        {"<a " + thai(2000) + "/>", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(AppState::namespaceDeclarations(c.text), c.declarations) << c.text.substr(0, 80);
}

TEST(SchemaReferences, ReferenceFoldersAreAppendedToTheDocumentsFolder) {
    const std::string text = "<!DOCTYPE r SYSTEM \"dtd/r.dtd\">\n"
                             "<r xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
                             "   xsi:noNamespaceSchemaLocation=\"../schemas/a.xsd\"\n"
                             "   xsi:schemaLocation=\"u1 common/b.xsd u2 /etc/c.xsd u3 http://www.w3.org/2001/xml.xsd "
                             "u4 d.xsd\"/>";
    // Each reference's folder is joined to /p/docs and normalised. ../schemas/a.xsd becomes
    // /p/schemas, and common/b.xsd becomes /p/docs/common. The absolute /etc/c.xsd is still
    // appended, giving /p/docs/etc. The http URL is treated as a path with its double slash
    // collapsed. d.xsd gives /p/docs itself, and the DTD gives /p/docs/dtd.
    EXPECT_EQ(AppState::externalReferenceFolders(text, "/p/docs"),
              (std::set<std::string>{"/p/schemas", "/p/docs/common", "/p/docs/etc", "/p/docs/http:/www.w3.org/2001",
                                     "/p/docs", "/p/docs/dtd"}));
    EXPECT_EQ(AppState::externalReferenceFolders("<r/>", "/p/docs"), std::set<std::string>{});
    // Four ".." steps from /p/docs go past the root, and the result stops at "/".
    EXPECT_EQ(AppState::externalReferenceFolders(root("xsi:noNamespaceSchemaLocation=\"../../../../x.xsd\""), "/p/docs"),
              std::set<std::string>{"/"});
}

TEST(SchemaReferences, TheCommonAncestorComparesWholeComponents) {
    struct Case {
        std::vector<std::string> paths;
        std::string ancestor;
    };
    // Components are compared whole, so /a/b and /a/bc share only /a. An empty list gives "/", a
    // single path gives itself, and a repeated path changes nothing.
    const Case cases[] = {
        {{}, "/"},
        {{"/a/b", "/a/bc"}, "/a"},
        {{"/a", "/b"}, "/"},
        {{"/x/docs", "/x/schemas/common"}, "/x"},
        {{"/p/docs", "/p/docs/common", "/p/docs"}, "/p/docs"},
        {{"/only/one"}, "/only/one"},
    };
    for (const auto& c : cases) EXPECT_EQ(AppState::commonAncestorPath(c.paths), c.ancestor);
}
