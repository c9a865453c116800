/*
 * Checks the XSDElementNode and XSDAttributeNode wrappers, which read and write declaration
 * properties straight on the attributes and children of the DOM element they hold, built here from
 * text by rootOf or from nothing by the make factories. A table of getter and setter pairs drives
 * one loop over every text property of an element declaration. Other tests cover the exact-text
 * rule for boolean flags, lookup of inline types by the declaration's own prefix, the shape of
 * factory output, and the documentation setter adding an annotation child.
 */
#include "SchemaTestSupport.h"

#include "XMLApiKit/XSDAttributeNode.h"
#include "XMLApiKit/XSDElementNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

using namespace XMLApiKit;
using vimbo_test::rootOf;

namespace {
// Pairs an attribute name with its getter and setter; member function pointers fit these
// std::function types because std::function invokes them with the node as first argument.
struct TextProperty {
    const char* attribute;
    std::function<std::optional<std::string>(const XSDElementNode&)> read;
    std::function<void(XSDElementNode&, std::optional<std::string>)> write;
};
} // namespace

TEST(XSDElementNode, TextPropertiesReadAndWriteTheirAttribute) {
    const std::initializer_list<TextProperty> properties{
        {"name", &XSDElementNode::name, &XSDElementNode::setName},
        {"ref", &XSDElementNode::ref, &XSDElementNode::setRef},
        {"type", &XSDElementNode::type, &XSDElementNode::setType},
        {"minOccurs", &XSDElementNode::minOccurs, &XSDElementNode::setMinOccurs},
        {"maxOccurs", &XSDElementNode::maxOccurs, &XSDElementNode::setMaxOccurs},
        {"substitutionGroup", &XSDElementNode::substitutionGroup, &XSDElementNode::setSubstitutionGroup},
        {"default", &XSDElementNode::defaultValue, &XSDElementNode::setDefaultValue},
        {"fixed", &XSDElementNode::fixedValue, &XSDElementNode::setFixedValue},
        {"final", &XSDElementNode::final, &XSDElementNode::setFinal},
        {"block", &XSDElementNode::block, &XSDElementNode::setBlock},
    };
    for (const auto& property : properties) {
        // A fresh node for each property keeps earlier writes out of the next round, and the
        // unrelated 'other' attribute shows that clearing removes only the property's own
        // attribute.
        XSDElementNode node(rootOf("<xs:element other='kept'/>"));
        EXPECT_EQ(property.read(node), std::nullopt) << property.attribute;
        // The same text goes to every property, maxOccurs or not, because setters store what they
        // are given without checking it.
        property.write(node, "unbounded");
        EXPECT_EQ(property.read(node), "unbounded") << property.attribute;
        EXPECT_EQ(attributeValue(*node.element(), property.attribute), "unbounded");
        // An empty string still writes the attribute with an empty value; only nullopt below
        // removes it.
        property.write(node, "");
        EXPECT_EQ(attributeValue(*node.element(), property.attribute), "") << property.attribute;
        property.write(node, std::nullopt);
        EXPECT_EQ(node.element()->attributes(), (StringDictionary{{"other", "kept"}})) << property.attribute;
    }

    // No rule between attributes is enforced.
    XSDElementNode named(rootOf("<xs:element name='a'/>"));
    // The result keeps both name and ref, since the setter checks no other attribute.
    named.setRef("t:b");
    EXPECT_EQ(named.element()->attributes(), (StringDictionary{{"name", "a"}, {"ref", "t:b"}}));
}

TEST(XSDElementNode, FlagsAreExactlyTrue) {
    // Flags read true only for the exact text "true", so '1' and 'TRUE' both read false.
    XSDElementNode node(rootOf("<xs:element nillable='1' abstract='TRUE'/>"));
    EXPECT_FALSE(node.isNillable());
    EXPECT_FALSE(node.isAbstract());
    // Clearing a flag removes its attribute instead of writing "false"; setting it twice writes
    // "true" once, replacing the earlier 'TRUE'.
    node.setNillable(false);
    EXPECT_FALSE(node.element()->attributes().contains("nillable"));
    node.setAbstract(true);
    node.setAbstract(true);
    EXPECT_EQ(node.element()->attributes(), (StringDictionary{{"abstract", "true"}}));
    EXPECT_TRUE(node.isAbstract());
}

TEST(XSDElementNode, InlineTypesAreTheFirstChildrenOfTheirKind) {
    // The annotation is skipped and the first complexType in document order is returned, not the
    // second.
    XSDElementNode node(rootOf("<xs:element><xs:annotation/><xs:complexType name='1'/><xs:complexType name='2'/>"
                               "<xs:simpleType name='s'/></xs:element>"));
    auto first = node.inlineComplexType();
    auto again = node.inlineComplexType();
    ASSERT_TRUE(first && again);
    EXPECT_EQ(first->name(), "1");
    EXPECT_EQ(first->element(), again->element()); // new wrappers, same element
    EXPECT_EQ(node.inlineSimpleType()->name(), "s");

    // The prefix comes from the declaration's own name.
    XSDElementNode otherPrefix(rootOf("<xsd:element><xs:complexType/><xsd:complexType name='x'/></xsd:element>"));
    EXPECT_EQ(otherPrefix.inlineComplexType()->name(), "x");
    XSDElementNode unprefixed(rootOf("<element><xs:complexType/><complexType name='plain'/></element>"));
    EXPECT_EQ(unprefixed.inlineComplexType()->name(), "plain");
    EXPECT_EQ(unprefixed.inlineSimpleType(), std::nullopt);
}

TEST(XSDDeclarationNodes, FactoriesMakeDetachedDeclarations) {
    // An empty prefix gives an unqualified element name, and a made element has an all-zero source
    // range because it comes from no text.
    auto element = XSDElementNode::make("item", std::nullopt, "xs");
    EXPECT_EQ(element.element()->name(), "xs:element");
    EXPECT_EQ(element.element()->attributes(), (StringDictionary{{"name", "item"}}));
    EXPECT_EQ(element.element()->range(), (SourceRange{{0, 0, 0}, {0, 0, 0}}));
    auto typed = XSDElementNode::make("item", "t:Item", "xsd");
    EXPECT_EQ(typed.element()->name(), "xsd:element");
    EXPECT_EQ(typed.element()->attributes(), (StringDictionary{{"name", "item"}, {"type", "t:Item"}}));
    EXPECT_EQ(XSDElementNode::make("item", std::nullopt, "").element()->name(), "element");

    // Arguments are name, type, use and prefix; each nullopt argument leaves its attribute out.
    auto attribute = XSDAttributeNode::make("id", std::nullopt, std::nullopt, "xs");
    EXPECT_EQ(attribute.element()->name(), "xs:attribute");
    EXPECT_EQ(attribute.element()->attributes(), (StringDictionary{{"name", "id"}}));
    auto full = XSDAttributeNode::make("id", "xs:ID", "required", "");
    EXPECT_EQ(full.element()->name(), "attribute");
    EXPECT_EQ(full.element()->attributes(), (StringDictionary{{"name", "id"}, {"type", "xs:ID"}, {"use", "required"}}));
    // The factory adds attributes only, never child elements.
    EXPECT_TRUE(full.element()->children().empty());
}

TEST(XSDAttributeNode, PropertiesReadAndWriteTheirAttributes) {
    XSDAttributeNode node(rootOf("<xs:attribute name='a' ref='r' type='t' use='required' default='d' fixed='f'/>"));
    EXPECT_EQ(node.name(), "a");
    EXPECT_EQ(node.ref(), "r");
    EXPECT_EQ(node.type(), "t");
    EXPECT_EQ(node.use(), "required");
    EXPECT_EQ(node.defaultValue(), "d");
    EXPECT_EQ(node.fixedValue(), "f");
    node.setUse("prohibited");
    node.setType(std::nullopt);
    node.setDefaultValue(std::nullopt);
    // An empty fixed value stays as an attribute, while nullopt type and default remove theirs.
    node.setFixedValue("");
    EXPECT_EQ(node.element()->attributes(),
              (StringDictionary{{"fixed", ""}, {"name", "a"}, {"ref", "r"}, {"use", "prohibited"}}));

    // Setting documentation adds an annotation child, named with the declaration's xs prefix, as
    // its first child element.
    node.setDocumentation("An attribute.");
    EXPECT_EQ(node.documentation(), "An attribute.");
    EXPECT_EQ(node.element()->childElements().at(0)->name(), "xs:annotation");
}
