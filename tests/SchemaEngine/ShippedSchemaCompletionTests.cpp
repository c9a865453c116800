// Completion from the standard schemas the application ships for the vocabularies no
// package carries: what a user editing a stylesheet or a CML document is offered.
#include "SchemaEngine/XSDCompletionProvider.h"

#include "CompletionTestSupport.h"

#include "XMLApiKit/XSDParser.h"

#include "Platform/FileIO.h"
#include "Platform/ResourceLocator.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace SchemaEngine;
using namespace CompletionTest;
using Kind = CompletionContext::Kind;

namespace {

// Reads the named schema from the Schemas folder under the application's resource folder, parses
// it, and builds a provider from the result. Each test builds one provider and asks it every
// question.
XSDCompletionProvider providerFor(std::string_view fileName) {
    auto file = Platform::ResourceLocator::resourceFolder() / "Schemas" / fileName;
    return XSDCompletionProvider(XMLApiKit::XSDParser::parseData(Platform::readFile(file)));
}

// context() sets the kind and parent. The siblings already in the document and each
// prefix-to-namespace declaration are then copied in, so the provider can match a schema namespace
// to the prefix the document uses. The XSLT requests bind "xsl" and get names such as
// "xsl:template"; the CML requests bind the empty prefix and get bare names such as "molecule".
CompletionContext request(Kind kind, std::string parent, std::vector<std::string> siblings,
                          std::map<std::string, std::string> declarations) {
    auto made = context(std::move(kind), std::move(parent));
    made.existingSiblings = std::move(siblings);
    for (auto& [prefix, ns] : declarations) made.documentNamespaceDeclarations.set(prefix, ns);
    return made;
}


// The labels of `labels` among `wanted`, in the order of `wanted`.
Labels found(const Labels& labels, const Labels& wanted) {
    // The result follows the order of `wanted`, not the provider's order, so the assertions do not
    // depend on how offers are sorted. For example, found({"b","a","z"}, {"a","b","c"}) gives
    // {"a","b"}.
    Labels result;
    for (const auto& label : wanted)
        if (std::find(labels.begin(), labels.end(), label) != labels.end()) result.push_back(label);
    return result;
}

const std::map<std::string, std::string> xsl{{"xsl", "http://www.w3.org/1999/XSL/Transform"}};
const std::map<std::string, std::string> cml{{"", "http://www.xml-cml.org/schema/cml2/core"}};

} // namespace

TEST(ShippedSchemaCompletion, AStylesheetIsOfferedTheXSLTElementsThatMayStandWhereTheCaretIs) {
    const auto provider = providerFor("schema-for-xslt20.xsd");
    // The probe is a fixed sample of XSLT elements. Each case expects the part of the probe
    // offered under its parent, in probe order, so names offered outside the probe never fail a
    // case.
    const Labels probe{"xsl:import",   "xsl:template",          "xsl:function",   "xsl:param",
                       "xsl:variable", "xsl:for-each-group",    "xsl:analyze-string", "xsl:result-document",
                       "xsl:sequence", "xsl:value-of",          "xsl:when",       "xsl:sort"};
    struct Case {
        std::string parent;
        std::vector<std::string> siblings;
        Labels expected; // those of `probe` offered
    };
    // Among these parents, xsl:import, xsl:template and xsl:function are expected only under
    // xsl:stylesheet. xsl:when is expected only under xsl:choose, and xsl:sort only under
    // xsl:for-each-group.
    const Case cases[] = {
        {"xsl:stylesheet", {}, {"xsl:import", "xsl:template", "xsl:function", "xsl:param", "xsl:variable"}},
        {"xsl:template",
         {},
         {"xsl:param", "xsl:variable", "xsl:for-each-group", "xsl:analyze-string", "xsl:result-document",
          "xsl:sequence", "xsl:value-of"}},
        // An instruction may come again.
        {"xsl:template", {"xsl:value-of", "xsl:value-of"}, {"xsl:value-of"}},
        {"xsl:if",
         {},
         {"xsl:variable", "xsl:for-each-group", "xsl:analyze-string", "xsl:result-document", "xsl:sequence",
          "xsl:value-of"}},
        {"xsl:for-each-group",
         {},
         {"xsl:variable", "xsl:for-each-group", "xsl:analyze-string", "xsl:result-document", "xsl:sequence",
          "xsl:value-of", "xsl:sort"}},
        {"xsl:choose", {}, {"xsl:when"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parent);
        auto offered = labels(ask(provider, request(Kind::elementName(), c.parent, c.siblings, xsl)));
        // Without siblings the whole probe result is compared. With siblings, only the expected
        // labels are checked, so the repeat case shows that two xsl:value-of already present still
        // leave it on offer.
        if (c.siblings.empty()) {
            EXPECT_EQ(found(offered, probe), c.expected);
        } else {
            EXPECT_EQ(found(offered, c.expected), c.expected);
        }
    }
    // Of the probed attribute names, only "match" is expected to be missing for
    // xsl:for-each-group.
    EXPECT_EQ(found(labels(ask(provider, request(Kind::attributeName(), "xsl:for-each-group", {}, xsl))),
                    {"select", "group-by", "group-adjacent", "group-starting-with", "group-ending-with", "match",
                     "use-when", "version"}),
              (Labels{"select", "group-by", "group-adjacent", "group-starting-with", "group-ending-with", "use-when",
                      "version"}));
    // Here the full list is compared, not a probe subset: indent on xsl:output gives exactly "yes"
    // then "no".
    EXPECT_EQ(labels(ask(provider, request(Kind::attributeValue("indent"), "xsl:output", {}, xsl))),
              (Labels{"yes", "no"}));
}

TEST(ShippedSchemaCompletion, ACMLDocumentIsOfferedItsMoleculesAtomsBondsAndTheirValues) {
    const auto provider = providerFor("cmlCore.xsd");
    // Asks for element names under `parent` in the CML namespace, with optional siblings already
    // present.
    auto elements = [&](std::string parent, std::vector<std::string> siblings = {}) {
        return labels(ask(provider, request(Kind::elementName(), std::move(parent), std::move(siblings), cml)));
    };
    const Labels probe{"molecule", "reaction", "atomArray", "bondArray", "atom", "bond", "formula", "scalar"};
    EXPECT_EQ(found(elements("cml"), probe), (Labels{"molecule", "reaction", "atomArray", "bondArray", "formula", "scalar"}));
    // Two molecules already under cml still leave molecule offered, so the schema lets it repeat
    // there.
    EXPECT_EQ(found(elements("cml", {"molecule", "molecule"}), {"molecule"}), Labels{"molecule"});
    EXPECT_EQ(found(elements("molecule", {"atomArray"}), probe),
              (Labels{"molecule", "atomArray", "bondArray", "formula", "scalar"}));
    // atom and bond come only inside atomArray and bondArray, never directly under cml or
    // molecule. scalar is offered under every parent probed.
    EXPECT_EQ(found(elements("atomArray"), probe), (Labels{"atom", "scalar"}));
    EXPECT_EQ(found(elements("bondArray"), probe), (Labels{"bond", "scalar"}));
    // atomRefs2 is the one probed attribute not offered on atom.
    EXPECT_EQ(found(labels(ask(provider, request(Kind::attributeName(), "atom", {}, cml))),
                    {"id", "elementType", "x2", "y2", "x3", "formalCharge", "hydrogenCount", "atomRefs2"}),
              (Labels{"id", "elementType", "x2", "y2", "x3", "formalCharge", "hydrogenCount"}));
    // Only the probed values Xx here and 7 in the bond-order check below are expected to be left
    // out.
    EXPECT_EQ(found(labels(ask(provider, request(Kind::attributeValue("elementType"), "atom", {}, cml))),
                    {"H", "C", "Og", "Du", "Xx"}),
              (Labels{"H", "C", "Og", "Du"}));
    EXPECT_EQ(found(labels(ask(provider, request(Kind::attributeValue("order"), "bond", {}, cml))),
                    {"1", "2", "3", "A", "S", "D", "T", "7"}),
              (Labels{"1", "2", "3", "A", "S", "D", "T"}));
}

