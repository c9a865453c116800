/*
 * Tests DTDCompletionProvider against one DTD parsed by XMLApiKit::DTDParser. It covers which
 * element names a parent's content model offers, how attribute names are ordered, filtered and
 * described, and which values enumerated and notation attributes offer. Each test builds a fresh
 * provider from the same text and queries it through the shared completion test helpers.
 */
#include "SchemaEngine/DTDCompletionProvider.h"

#include "CompletionTestSupport.h"

#include "XMLApiKit/DTDParser.h"

#include <gtest/gtest.h>

using namespace SchemaEngine;
using namespace CompletionTest;
using Kind = CompletionContext::Kind;

namespace {

// Parses the DTD text and hands the parsed result straight to a new provider.
DTDCompletionProvider provider(const std::string& dtd) {
    return DTDCompletionProvider(XMLApiKit::DTDParser::parse(dtd));
}

// The ATTLIST for a is split in two, so the second list's extra can be shown to be ignored. Em
// beside em shows the case-sensitive prefix test. p mixes an enumeration with a default, a fixed
// value, a notation and ID references.
const char* const documentDTD = R"(
<!ELEMENT a (b, (c | d)+, b?)>
<!ELEMENT b (#PCDATA)>
<!ELEMENT c EMPTY>
<!ELEMENT d ANY>
<!ELEMENT p (#PCDATA | em | strong)*>
<!ELEMENT em (#PCDATA)>
<!ELEMENT Em (#PCDATA)>
<!ATTLIST a
    lang NMTOKEN #IMPLIED
    id ID #REQUIRED
    class CDATA #IMPLIED
    Zone CDATA #IMPLIED>
<!ATTLIST a extra CDATA #IMPLIED>
<!ATTLIST p
    align (left | right) "left"
    version CDATA #FIXED "1.0"
    format NOTATION (gif | png) #IMPLIED
    ref IDREF #REQUIRED
    refs IDREFS #IMPLIED>
)";

} // namespace

TEST(DTDCompletionProvider, ElementNamesFollowTheParentsContentModel) {
    auto dtd = provider(documentDTD);
    struct Case {
        std::optional<std::string> parent;
        std::string prefix;
        Labels expected;
    };
    // For a, the model (b, (c | d)+, b?) is walked depth first and gives b, c, d, b, with
    // occurrence markers dropped and the second b kept. ANY and parentless requests offer each
    // declared element in declaration order.
    for (const auto& c : std::initializer_list<Case>{
             {"a", "", {"b", "c", "d", "b"}}, // depth first, occurrences ignored, repeats kept
             {"d", "", {"a", "b", "c", "d", "p", "em", "Em"}}, // ANY: every declaration
             {"c", "", {}},                                   // EMPTY
             {"p", "", {"em", "strong"}},                     // mixed
             {std::nullopt, "", {"a", "b", "c", "d", "p", "em", "Em"}},
             {std::nullopt, "E", {"Em"}}, // the prefix test is exact and case-sensitive
             {"x:a", "", {}},             // no prefix stripping
             {"undeclared", "", {}},
         }) {
        // Labels a failure with its parent; an absent parent prints as (document).
        SCOPED_TRACE(c.parent.value_or("(document)"));
        auto items = ask(dtd, context(Kind::elementName(), c.parent, c.prefix));
        EXPECT_EQ(labels(items), c.expected);
        // Element proposals carry no detail and no required attributes, and they insert only the
        // name.
        for (const auto& item : items) {
            EXPECT_EQ(item.kind, CompletionItem::Kind::element);
            EXPECT_EQ(item.insertText, item.label);
            EXPECT_FALSE(item.detail);
            EXPECT_TRUE(item.requiredAttributes.empty());
        }
    }
}

TEST(DTDCompletionProvider, AttributesComeRequiredFirstThenByCodePointWithTheirDetails) {
    auto dtd = provider(documentDTD);
    auto items = ask(dtd, context(Kind::attributeName(), "a"));
    // Only the first attribute list of an element counts, so "extra" is not offered.
    EXPECT_EQ(labels(items), (Labels{"id", "Zone", "class", "lang"}));
    // Only id is required, so it comes first. The rest sort by code point, and uppercase Z
    // precedes every lowercase letter, giving Zone, class, lang. A required attribute's detail
    // joins "required" with its type, CDATA shows its type, and lang, an NMTOKEN, gets an empty
    // detail.
    EXPECT_EQ(details(items),
              (std::vector<std::optional<std::string>>{joined({"required", "ID"}), "CDATA", "CDATA", ""}));
    // Attribute names are inserted followed by an empty double-quoted value.
    EXPECT_EQ(items[0].insertText, "id=\"\"");
    EXPECT_EQ(items[0].kind, CompletionItem::Kind::attribute);

    auto p = ask(dtd, context(Kind::attributeName(), "p"));
    // ref is the only required attribute; align, format, refs and version follow by code point.
    // align's detail shows enum with its default, version shows CDATA despite its fixed value, and
    // format and refs get empty details.
    EXPECT_EQ(labels(p), (Labels{"ref", "align", "format", "refs", "version"}));
    EXPECT_EQ(details(p),
              (std::vector<std::optional<std::string>>{joined({"required", "IDREF"}), joined({"enum", "default: left"}),
                                                       "", "", "CDATA"}));
}

TEST(DTDCompletionProvider, ExistingAttributesAndThePrefixNarrowTheAttributes) {
    auto dtd = provider(documentDTD);
    auto withExisting = context(Kind::attributeName(), "a");
    // Attributes already on the element are dropped, leaving Zone and class in their usual order.
    withExisting.existingAttributes = {"id", "lang"};
    EXPECT_EQ(labels(ask(dtd, withExisting)), (Labels{"Zone", "class"}));
    EXPECT_EQ(labels(ask(dtd, context(Kind::attributeName(), "a", "c"))), Labels{"class"});
    // With no parent, or for an element that has no attribute list, nothing is offered.
    EXPECT_TRUE(ask(dtd, context(Kind::attributeName(), std::nullopt)).empty());
    EXPECT_TRUE(ask(dtd, context(Kind::attributeName(), "b")).empty());
}

TEST(DTDCompletionProvider, ValuesOfEnumeratedAndNotationAttributes) {
    auto dtd = provider(documentDTD);
    struct Case {
        std::string attribute;
        std::string prefix;
        Labels expected;
    };
    // Values come from the declared enumeration or notation list in declaration order, narrowed by
    // the prefix. CDATA attributes and undeclared names give nothing.
    for (const auto& c : std::initializer_list<Case>{
             {"align", "", {"left", "right"}},
             {"align", "r", {"right"}},
             {"format", "", {"gif", "png"}},
             {"version", "", {}}, // CDATA
             {"missing", "", {}},
         }) {
        auto items = ask(dtd, context(Kind::attributeValue(c.attribute), "p", c.prefix));
        EXPECT_EQ(labels(items), c.expected) << c.attribute;
        for (const auto& item : items) EXPECT_EQ(item.kind, CompletionItem::Kind::attributeValue);
    }
    // Values need a parent element, and a text request gets no proposals from this provider.
    EXPECT_TRUE(ask(dtd, context(Kind::attributeValue("align"), std::nullopt)).empty());
    EXPECT_TRUE(ask(dtd, context(Kind::text(), "p")).empty());
}
