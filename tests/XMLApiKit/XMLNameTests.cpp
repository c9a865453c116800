/*
 * Checks that every reader of names accepts exactly the names XMLName::isName accepts, using one
 * table of allowed and refused names. The readers are the DOM parser, the DTD parser, the XPath
 * evaluator and the entity-reference test. Each helper puts the name in every place its reader
 * takes one and turns that reader's error into false. Two more tests cover which attribute names
 * declare a namespace and the shape of qualified names.
 */
#include "XMLApiKit/DTDParser.h"
#include "XMLApiKit/XMLDOMParser.h"
#include "XMLApiKit/XMLName.h"
#include "XMLApiKit/XPathEvaluator.h"

#include <gtest/gtest.h>

using namespace XMLApiKit;

namespace {

struct NameCase {
    const char* what;
    std::string name;
    // Whether XML allows the name. Every reader must agree with this flag.
    bool isName;
};

// Names XML 1.0 (fifth edition) allows and some it does not; the scripts whose words
// hold combining marks after their first letter are the ones a letter-class rule
// refuses.
const NameCase nameCases[] = {
    {"ASCII", "a-1.b_c:d", true},
    {"Thai, a combining mark after the first letter", "\xE0\xB9\x80\xE0\xB8\x88\xE0\xB8\xA1\xE0\xB8\xAA\xE0\xB9\x8C",
     true}, // เจมส์
    {"Devanagari, vowel signs and virama", "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87",
     true}, // नमस्ते
    {"Devanagari, a digit after the first letter", "\xE0\xA4\x95\xE0\xA5\xA7", true}, // क१
    {"a combining grave accent after a letter", "e\xCC\x80", true},
    {"middle dot and undertie continue a name", "a\xC2\xB7\xE2\x80\xBF", true},
    {"Latin-1 letters", "\xC3\x80\xC3\xB8", true},
    {"ideographs", "\xE6\x97\xA5\xE6\x9C\xAC", true},
    {"a plane-1 character", "\xF0\x90\x80\x80", true},
    {"a zero-width joiner starts a name", "\xE2\x80\x8D" "a", true},
    {"starts with a digit", "1a", false},
    {"starts with a combining mark", "\xCC\x80" "a", false},
    {"starts with a middle dot", "\xC2\xB7" "a", false},
    {"a superscript digit is no name character", "x\xC2\xB2", false},
    {"a multiplication sign is no name character", "a\xC3\x97" "b", false},
    {"a no-break space is no name character", "a\xC2\xA0" "b", false},
    {"U+FFFE lies outside the ranges", "a\xEF\xBF\xBE", false},
};

bool xmlParserReads(const std::string& name) {
    try {
        // The name serves as element, attribute and child name. The reader must accept it and keep
        // it unchanged as the root's name.
        return XMLDOMParser::parse("<" + name + " " + name + "='v'><" + name + "/></" + name + ">").root->name() ==
               name;
    } catch (const XMLDOMParserError&) {
        return false;
    }
}

bool dtdParserReads(const std::string& name) {
    try {
        auto model =
            DTDParser::parse("<!ELEMENT " + name + " EMPTY><!ATTLIST " + name + " " + name + " CDATA #IMPLIED>");
        // The name passes only if exactly one element declaration comes back with the name as
        // written.
        return model.elements.size() == 1 && model.elements[0].name == name;
    } catch (const DTDParserError&) {
        return false;
    }
}

bool xpathReads(const std::string& name) {
    try {
        // The tree is built in code rather than parsed, so only the XPath reader judges the name.
        // The path must return a node set holding the one child.
        auto root = XMLElement::make("r", StringDictionary{}, std::vector{XMLNode::element(XMLElement::make(name))});
        XMLDocument document(root);
        auto result = XPathEvaluator(document).evaluate("/r/" + name);
        return result.kind() == XPathResult::Kind::nodeSet && result.elements().size() == 1;
    } catch (const XPathError&) {
        return false;
    }
}

} // namespace

TEST(XMLName, EveryReaderTakesExactlyTheNamesXMLDefines) {
    for (const auto& c : nameCases) {
        EXPECT_EQ(XMLName::isName(c.name), c.isName) << c.what;
        EXPECT_EQ(xmlParserReads(c.name), c.isName) << c.what;
        EXPECT_EQ(dtdParserReads(c.name), c.isName) << c.what;
        EXPECT_EQ(xpathReads(c.name), c.isName) << c.what;
        // The text counts as a reference only if what stands between & and ; is a name.
        EXPECT_EQ(XMLDOMParser::startsWithReference("&" + c.name + ";"), c.isName) << c.what;
    }
}

TEST(XMLName, OnlyXmlnsAndXmlnsWithAPrefixDeclareANamespace) {
    // A bare xmlns declares the default namespace, given as the empty prefix. xmlns: with nothing
    // after it, a longer word, or xmlns used as a local name declares none.
    EXPECT_EQ(XMLName::declaredPrefix("xmlns"), "");
    EXPECT_EQ(XMLName::declaredPrefix("xmlns:p"), "p");
    EXPECT_EQ(XMLName::declaredPrefix("xmlns:"), std::nullopt);
    EXPECT_EQ(XMLName::declaredPrefix("xmlnsx"), std::nullopt);
    EXPECT_EQ(XMLName::declaredPrefix("p:xmlns"), std::nullopt);
}

TEST(XMLName, QualifiedNamesHoldAtMostOneColonBetweenTwoNames) {
    // A colon may appear once, with a name on each side, and a digit cannot start either part.
    for (const char* name : {"a", "p:a", "เจมส์:नमस्ते", "_x.y-z"}) EXPECT_TRUE(XMLName::isQualifiedName(name)) << name;
    for (const char* name : {"", ":", ":a", "a:", "a:b:c", "1a", "p:1a", "a b"})
        EXPECT_FALSE(XMLName::isQualifiedName(name)) << name;
}
