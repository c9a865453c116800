/*
 * Tests the XSD node helpers and the schema wrapper directly on small parsed trees. The areas
 * covered are attribute reading and writing, choosing the XSD prefix from namespace declarations,
 * building detached elements, reading and writing documentation inside annotations, placing a
 * compositor in a complex type, and listing, adding and removing a schema's global children. Most
 * tests parse one element with rootOf, call a helper that edits it in place, and check the result.
 * The checks use childNames, or compare against a deepCopy taken before the call when the tree
 * must come out unchanged.
 */
#include "SchemaTestSupport.h"

#include "XMLApiKit/XSDSchemaNode.h"

#include <gtest/gtest.h>

#include <initializer_list>

using namespace XMLApiKit;
using vimbo_test::childNames;
using vimbo_test::rootOf;

namespace {
// Used only by the makeSchemaDocument test, where the requested prefix must be declared with this
// URI.
const std::string xsdURI = "http://www.w3.org/2001/XMLSchema";
using Names = std::vector<std::string>;
} // namespace

// The empty text counts as a value and only std::nullopt removes an attribute. boolAttribute reads
// true only for the exact text "true", so "TRUE" and " true" both read false.
TEST(XSDNodeSupport, AttributeRoutines) {
    auto element = rootOf("<e a='x' flag='TRUE' on='true' spaced=' true'/>");
    EXPECT_EQ(attributeValue(*element, "a"), "x");
    EXPECT_EQ(attributeValue(*element, "b"), std::nullopt);

    setAttributeValue(*element, "a", "");
    EXPECT_EQ(attributeValue(*element, "a"), ""); // the empty text is a value
    setAttributeValue(*element, "a", std::nullopt);
    // Removing an attribute that is not there leaves the element as it was.
    setAttributeValue(*element, "missing", std::nullopt);
    EXPECT_FALSE(element->attributes().contains("a"));

    EXPECT_FALSE(boolAttribute(*element, "flag"));
    EXPECT_FALSE(boolAttribute(*element, "spaced"));
    EXPECT_TRUE(boolAttribute(*element, "on"));
    setBoolAttribute(*element, "flag", true);
    EXPECT_EQ(attributeValue(*element, "flag"), "true");
    setBoolAttribute(*element, "on", false);
    EXPECT_FALSE(element->attributes().contains("on")); // "false" is never written
}

// Each case gives an element's text, then the prefix xsdPrefix must find and the one
// schemaXSDPrefix must find. For q:schema, the unbound q is passed over for x rather than the
// empty default, though both are bound to the XSD namespace.
TEST(XSDNodeSupport, PrefixesComeFromTheDeclarationsAnElementShows) {
    struct Case { const char* element; const char* prefix; const char* schemaPrefix; };
    for (const auto& c : std::initializer_list<Case>{
             {R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"/>)", "xs", "xs"},
             {R"(<schema xmlns:xsd="http://www.w3.org/2001/XMLSchema"/>)", "xsd", "xsd"},
             // The XSD namespace as the default namespace: no prefix at all.
             {R"(<schema xmlns="http://www.w3.org/2001/XMLSchema" xmlns:t="urn:t"/>)", "", ""},
             // Both bound: the one the element's own name uses.
             {R"(<b:schema xmlns:a="http://www.w3.org/2001/XMLSchema" xmlns:b="http://www.w3.org/2001/XMLSchema"/>)", "b", "b"},
             {R"(<schema xmlns="http://www.w3.org/2001/XMLSchema" xmlns:x="http://www.w3.org/2001/XMLSchema"/>)", "", ""},
             {R"(<q:schema xmlns="http://www.w3.org/2001/XMLSchema" xmlns:x="http://www.w3.org/2001/XMLSchema"/>)", "x", "x"},
             // Nothing declared: the element's own prefix, or none; a schema element falls back to "xs".
             {R"(<xsd:complexType/>)", "xsd", "xs"},
             {R"(<complexType/>)", "", "xs"},
             {R"(<xs:schema xmlns:xs="urn:not-xsd"/>)", "xs", "xs"},
         }) {
        auto element = rootOf(c.element);
        // The two routines differ only when no declaration binds the XSD namespace: xsdPrefix then
        // returns the element's own prefix or "", while schemaXSDPrefix returns "xs".
        EXPECT_EQ(xsdPrefix(*element), c.prefix) << c.element;
        EXPECT_EQ(schemaXSDPrefix(*element), c.schemaPrefix) << c.element;
    }
    // An empty prefix gives the bare local name with no colon.
    EXPECT_EQ(xsdName("xs", "element"), "xs:element");
    EXPECT_EQ(xsdName("", "element"), "element");
}

// The whole qualified name, colon included, is the localName; prefix and namespace stay empty and
// the range is all zeros.
TEST(XSDNodeSupport, NewElementsHaveNoPositionAndNoNamespaceInformation) {
    auto element = makeXSDElement("xs:annotation", StringDictionary{{"id", "a"}});
    EXPECT_EQ(element->name(), "xs:annotation");
    EXPECT_EQ(element->localName(), "xs:annotation");
    EXPECT_EQ(element->prefix(), std::nullopt);
    EXPECT_EQ(element->namespaceURI(), std::nullopt);
    EXPECT_TRUE(element->namespaceDeclarations().empty());
    EXPECT_EQ(element->range(), (SourceRange{{0, 0, 0}, {0, 0, 0}}));
    EXPECT_EQ(element->attributes(), (StringDictionary{{"id", "a"}}));
}

// readDocumentation trims white space and reads only plain text children, so CDATA alone or an
// empty documentation gives nothing. It matches names by the prefix it is given, so xsd: children
// are not found when asking for "xs".
TEST(XSDNodeSupport, ReadingDocumentation) {
    struct Case { const char* children; std::optional<std::string> text; };
    for (const auto& c : std::initializer_list<Case>{
             {"<xs:annotation><xs:documentation>\n  Text  \n</xs:documentation></xs:annotation>", "Text"},
             {"<xs:annotation><xs:documentation><![CDATA[only cdata]]></xs:documentation></xs:annotation>", std::nullopt},
             {"<xs:annotation><xs:documentation/></xs:annotation>", std::nullopt},
             // Only the first annotation counts, unlike the parser's reading.
             {"<xs:annotation><xs:appinfo/></xs:annotation><xs:annotation><xs:documentation>2</xs:documentation>"
              "</xs:annotation>",
              std::nullopt},
             {"<xsd:annotation><xsd:documentation>other prefix</xsd:documentation></xsd:annotation>", std::nullopt},
         }) {
        // The xs prefix is never declared here; the helpers go by the written names, so no
        // declaration is needed.
        auto element = rootOf("<xs:element>" + std::string(c.children) + "</xs:element>");
        EXPECT_EQ(readDocumentation(*element, "xs"), c.text) << c.children;
    }
}

// The tree has two annotations, two documentations in the first and mixed content in the first
// documentation, so the test can show which single part the write touches.
TEST(XSDNodeSupport, WritingDocumentationChangesOnlyTheFirstDocumentationText) {
    auto element = rootOf(
        "<xs:element>\n"
        "  <xs:annotation id='a1'><xs:appinfo>tool data</xs:appinfo>"
        "<xs:documentation xml:lang='en'>old <b>kept</b> text<![CDATA[old cdata]]></xs:documentation>"
        "<xs:documentation xml:lang='de'>Alt</xs:documentation></xs:annotation>\n"
        "  <xs:annotation><xs:appinfo>second</xs:appinfo></xs:annotation>\n"
        "</xs:element>");
    // writeDocumentation edits in place, so the copy is the only record of the untouched parts for
    // the comparisons below.
    auto reference = element->deepCopy();
    writeDocumentation(*element, "New text", "xs");

    EXPECT_EQ(readDocumentation(*element, "xs"), "New text");
    auto annotations = childrenNamed(*element, "xs:annotation");
    ASSERT_EQ(annotations.size(), 2u); // the second annotation and its appinfo stay
    EXPECT_EQ(*annotations[1], *childrenNamed(*reference, "xs:annotation")[1]);
    EXPECT_EQ(childNames(*annotations[0]), (Names{"xs:appinfo", "xs:documentation", "xs:documentation"}));
    EXPECT_EQ(annotations[0]->attributes(), (StringDictionary{{"id", "a1"}}));
    auto documentation = childrenNamed(*annotations[0], "xs:documentation");
    // The character content is replaced; the nested markup and the attributes stay.
    EXPECT_EQ(childNames(*documentation[0]), (Names{"#text", "b"}));
    // The old text " text" after b and the CDATA are gone; one new text node stands first, before
    // b.
    EXPECT_EQ(documentation[0]->children()[0], XMLNode::text("New text"));
    EXPECT_EQ(documentation[0]->attributes(), (StringDictionary{{"xml:lang", "en"}}));
    // The German documentation is the second one and must equal its copy exactly.
    EXPECT_EQ(*documentation[1], *childrenNamed(*childrenNamed(*reference, "xs:annotation")[0], "xs:documentation")[1]);
}

// Each of the three trees lacks something different: the annotation, the documentation, or both
// with an empty prefix.
TEST(XSDNodeSupport, WritingDocumentationCreatesWhatIsMissing) {
    // Nothing there: a new annotation goes first, before any text or comment.
    auto bare = rootOf("<xs:element>\n  <!-- c --><xs:complexType/></xs:element>");
    // The new annotation is inserted at index 0, ahead of the leading white space and the comment.
    writeDocumentation(*bare, "Doc", "xs");
    EXPECT_EQ(childNames(*bare), (Names{"xs:annotation", "#text", "#comment", "xs:complexType"}));
    EXPECT_EQ(readDocumentation(*bare, "xs"), "Doc");

    // An annotation with only appinfo gets a documentation after it.
    auto appinfoOnly = rootOf("<xs:element><xs:annotation><xs:appinfo/></xs:annotation></xs:element>");
    // With an appinfo present, the documentation is appended after it, keeping the annotation's
    // existing child order.
    writeDocumentation(*appinfoOnly, "  padded  ", "xs");
    auto annotation = firstChildNamed(*appinfoOnly, "xs:annotation");
    EXPECT_EQ(childNames(*annotation), (Names{"xs:appinfo", "xs:documentation"}));
    EXPECT_EQ(firstChildNamed(*annotation, "xs:documentation")->children(),
              std::vector<XMLNode>{XMLNode::text("  padded  ")}); // written untrimmed
    EXPECT_EQ(readDocumentation(*appinfoOnly, "xs"), "padded");

    // The empty text is written, and reads back as absent.
    auto empty = rootOf("<element/>");
    // With prefix "" the new elements are unprefixed; the documentation gets no text child at all
    // for the empty text.
    writeDocumentation(*empty, "", "");
    EXPECT_EQ(childNames(*empty), Names{"annotation"});
    EXPECT_EQ(childNames(*firstChildNamed(*empty, "annotation")), Names{"documentation"});
    EXPECT_EQ(readDocumentation(*empty, ""), std::nullopt);
}

// Four trees: documentation beside appinfo, documentation alone in an annotation, two
// documentations, and no documentation.
TEST(XSDNodeSupport, ClearingDocumentationRemovesOnlyWhatHeldIt) {
    // Other content of the annotation stays, and so does the annotation.
    auto shared = rootOf("<xs:element><xs:annotation><xs:documentation>a</xs:documentation><xs:appinfo/>"
                         "</xs:annotation></xs:element>");
    // Only the documentation goes; the annotation stays because appinfo remains in it.
    writeDocumentation(*shared, std::nullopt, "xs");
    EXPECT_EQ(childNames(*firstChildNamed(*shared, "xs:annotation")), Names{"xs:appinfo"});

    // An annotation left with nothing but white space goes too.
    auto alone = rootOf("<xs:element>\n  <xs:annotation>\n    <xs:documentation>a</xs:documentation>\n  </xs:annotation>\n"
                        "  <xs:complexType/>\n</xs:element>");
    writeDocumentation(*alone, std::nullopt, "xs");
    // The white space before and after the removed annotation stays as two separate text nodes;
    // they are not merged.
    EXPECT_EQ(childNames(*alone), (Names{"#text", "#text", "xs:complexType", "#text"}));

    // A second documentation becomes the first one.
    auto two = rootOf("<xs:element><xs:annotation><xs:documentation>a</xs:documentation>"
                      "<xs:documentation>b</xs:documentation></xs:annotation></xs:element>");
    // Only the first documentation is removed, so reading afterwards finds "b".
    writeDocumentation(*two, std::nullopt, "xs");
    EXPECT_EQ(readDocumentation(*two, "xs"), "b");

    auto none = rootOf("<xs:element><xs:annotation><xs:appinfo/></xs:annotation></xs:element>");
    auto before = none->deepCopy();
    // With no documentation to clear, the tree must equal its deep copy.
    writeDocumentation(*none, std::nullopt, "xs");
    EXPECT_EQ(*none, *before);
}

// A new compositor goes after the annotation and white space and before the first attribute. A
// second request for the same kind returns the existing one. A request for a different kind is
// refused and nothing is added.
TEST(XSDNodeSupport, ANewCompositorGoesBeforeTheAttributesAndNeverBesideAnother) {
    using Kind = XSDCompositorKind;
    // The first field names the holder in the refusal text, as the expected description ("The type
    // already has…") shows.
    auto place = [](Kind kind) { return CompositorEdit::Place{"type", kind}; };
    auto type = rootOf("<xs:complexType><xs:annotation/>\n<xs:attribute name='a'/><xs:anyAttribute/></xs:complexType>");
    auto sequence = findOrAddCompositor(*type, "xs", place(Kind::sequence));
    ASSERT_TRUE(sequence);
    EXPECT_EQ(childNames(*type), (Names{"xs:annotation", "#text", "xs:sequence", "xs:attribute", "xs:anyAttribute"}));
    // The compositor pointers are compared, so the element already in the tree is returned and no
    // second sequence is made.
    EXPECT_EQ(findOrAddCompositor(*type, "xs", place(Kind::sequence)).compositor(), sequence.compositor());
    auto choice = findOrAddCompositor(*type, "xs", place(Kind::choice));
    EXPECT_EQ(choice.compositor(), nullptr);
    EXPECT_EQ(choice.refusal(), CompositorEdit::Refusal::otherContentModel);
    EXPECT_EQ(choice.description(),
              "The type already has a sequence and holds one content model only: no choice was added.");
    // The refused choice leaves the child count at 5: annotation, white space, sequence,
    // attribute, anyAttribute.
    EXPECT_EQ(childNames(*type).size(), 5u);

    // A choice, an all or a group reference each count as a content model already present, so a
    // sequence is refused beside any of them.
    for (const char* held : {"<xs:choice/>", "<xs:all/>", "<xs:group ref='g'/>"}) {
        auto holder = rootOf("<xs:complexType>" + std::string(held) + "</xs:complexType>");
        EXPECT_EQ(findOrAddCompositor(*holder, "xs", place(Kind::sequence)).refusal(),
                  CompositorEdit::Refusal::otherContentModel)
            << held;
        EXPECT_EQ(holder->children().size(), 1u);
    }

    // An attributeGroup reference counts as attribute content, so the all lands before it, not
    // between it and the attribute.
    auto attributeGroupFirst = rootOf("<complexType><attributeGroup ref='g'/><attribute name='a'/></complexType>");
    findOrAddCompositor(*attributeGroupFirst, "", place(Kind::all));
    EXPECT_EQ(childNames(*attributeGroupFirst), (Names{"all", "attributeGroup", "attribute"}));
}

// Listings match the schema's own prefix xsd, so xs:element is skipped, and xsd:attribute appears
// in no listing. Document order is kept: e1 comes before e2 although a complexType lies between
// them.
TEST(XSDSchemaNode, ListsTheSchemasDirectChildrenByItsOwnPrefix) {
    auto root = rootOf(R"(<xsd:schema xmlns:xsd="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:t">
  <xsd:import namespace="urn:i"/><xsd:include schemaLocation="i.xsd"/><xsd:redefine schemaLocation="r.xsd"/>
  <xsd:element name="e1"/><xsd:complexType name="c"/><xsd:element name="e2"/><xs:element name="other-prefix"/>
  <xsd:simpleType name="s"/><xsd:group name="g"/><xsd:attributeGroup name="ag"/><xsd:attribute name="not-listed"/>
</xsd:schema>)");
    XSDSchemaNode schema(root);
    // "?" stands for a wrapper whose name attribute is absent.
    auto names = [](const auto& wrappers) {
        Names result;
        for (const auto& wrapper : wrappers) result.push_back(wrapper.name().value_or("?"));
        return result;
    };
    EXPECT_EQ(names(schema.elements()), (Names{"e1", "e2"}));
    EXPECT_EQ(names(schema.complexTypes()), Names{"c"});
    EXPECT_EQ(names(schema.simpleTypes()), Names{"s"});
    EXPECT_EQ(names(schema.groups()), Names{"g"});
    EXPECT_EQ(names(schema.attributeGroups()), Names{"ag"});
    EXPECT_EQ(schema.imports().size(), 1u);
    EXPECT_EQ(schema.includes().size(), 1u);
    EXPECT_EQ(schema.redefines().size(), 1u);
    EXPECT_EQ(schema.imports()[0], root->childElements()[0]); // the tree's own elements
    // Index 5 follows import, include, redefine, e1 and complexType c, so it is e2, the second
    // listed element.
    EXPECT_EQ(schema.elements()[1].element(), root->childElements()[5]);

    EXPECT_EQ(schema.targetNamespace(), "urn:t");
    // std::nullopt removes the attribute from the wrapped root itself.
    schema.setTargetNamespace(std::nullopt);
    EXPECT_FALSE(root->attributes().contains("targetNamespace"));

    // The listings of a schema in the default XSD namespace find its unprefixed children.
    XSDSchemaNode unprefixed(rootOf(R"(<schema xmlns="http://www.w3.org/2001/XMLSchema"><element name="e"/></schema>)"));
    EXPECT_EQ(names(unprefixed.elements()), Names{"e"});
}

TEST(XSDSchemaNode, NamespaceDeclarations) {
    // xmlns is keyed "", and xmlns:prefix is keyed by the prefix even when it begins with "xmlns".
    // The attribute xmlnsb has no colon, so it is no declaration and is left out.
    XSDSchemaNode schema(rootOf("<s xmlns:a='urn:a' xmlns='urn:d' xmlns:xmlnsy='x' xmlnsb='no'/>"));
    EXPECT_EQ(schema.namespaceDeclarations(), (StringDictionary{{"", "urn:d"}, {"a", "urn:a"}, {"xmlnsy", "x"}}));
}

// The wrapper edits the given root, so root's children show each change.
TEST(XSDSchemaNode, AddAndRemoveGlobalComponents) {
    auto root = rootOf("<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:element name='a'/>\n<!--end--></xs:schema>");
    XSDSchemaNode schema(root);
    auto type = XSDComplexTypeNode::make("T", "xs");
    // New children are appended after the last child, behind the trailing white space and the
    // comment.
    schema.addChild(type);
    schema.addChild(XSDGroupNode::make("G", "xs"));
    EXPECT_EQ(childNames(*root), (Names{"xs:element", "#text", "#comment", "xs:complexType", "xs:group"}));
    EXPECT_EQ(schema.complexTypes()[0].element(), type.element());

    auto nested = rootOf("<xs:complexType name='T'/>");
    // Removal goes by identity: an element equal in content but parsed separately removes nothing.
    schema.removeChild(nested); // equal, but not the same object
    EXPECT_EQ(schema.complexTypes().size(), 1u);
    schema.removeChild(type.element());
    EXPECT_EQ(childNames(*root), (Names{"xs:element", "#text", "#comment", "xs:group"}));
}

// The declarations dictionary becomes xmlns attributes, the "" key becoming plain xmlns. The
// requested XSD prefix gets the XSD URI unless the dictionary already binds it. A null target
// namespace writes no attribute, while "" writes an empty one.
TEST(XSDSchemaNode, MakeSchemaDocumentWritesOnlyTheDeclarations) {
    auto withDefault = XSDSchemaNode::makeSchemaDocument(std::nullopt, "xs", StringDictionary{{"", "urn:u"}});
    EXPECT_EQ(withDefault.element()->name(), "xs:schema");
    EXPECT_EQ(withDefault.element()->attributes(), (StringDictionary{{"xmlns", "urn:u"}, {"xmlns:xs", xsdURI}}));
    EXPECT_EQ(withDefault.serialize("    "), R"(<xs:schema xmlns="urn:u" xmlns:xs="http://www.w3.org/2001/XMLSchema"/>)");

    // The dictionary binds xsd to urn:replaced, and that binding wins over the XSD URI for the
    // schema's own prefix.
    auto full = XSDSchemaNode::makeSchemaDocument("", "xsd", StringDictionary{{"t", "urn:t"}, {"xsd", "urn:replaced"}});
    EXPECT_EQ(full.element()->attributes(),
              (StringDictionary{{"targetNamespace", ""}, {"xmlns:t", "urn:t"}, {"xmlns:xsd", "urn:replaced"}}));

    // Without a prefix the schema element is in the default namespace.
    auto unprefixed = XSDSchemaNode::makeSchemaDocument("urn:t", "", StringDictionary{{"t", "urn:t"}});
    EXPECT_EQ(unprefixed.serialize(""),
              R"(<schema targetNamespace="urn:t" xmlns="http://www.w3.org/2001/XMLSchema" xmlns:t="urn:t"/>)");
    // The schema element is unprefixed and the default namespace is the XSD one, so
    // schemaXSDPrefix reads back "".
    EXPECT_EQ(schemaXSDPrefix(*unprefixed.element()), "");
}

// serialize writes the schema element only, without the XML declaration or the comment before it.
// Each level is indented by the given unit, and an element holding only text stays on one line.
// Attribute values come out in double quotes with no final newline.
TEST(XSDSchemaNode, SerializeWritesTheElementWithTheGivenIndent) {
    XSDSchemaNode schema(rootOf("<?xml version='1.0'?><!--before--><xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>"
                                "<xs:element name='a'><xs:annotation><xs:documentation>d</xs:documentation></xs:annotation>"
                                "</xs:element></xs:schema>"));
    EXPECT_EQ(schema.serialize("  "), "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
                                      "  <xs:element name=\"a\">\n"
                                      "    <xs:annotation>\n"
                                      "      <xs:documentation>d</xs:documentation>\n"
                                      "    </xs:annotation>\n"
                                      "  </xs:element>\n"
                                      "</xs:schema>");
}
