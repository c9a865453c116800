/*
 * Exercises the schema node wrappers XSDComplexTypeNode, XSDGroupNode and XSDAttributeGroupNode,
 * which edit a parsed XML element tree in place. typeOf wraps test children in an xs:complexType
 * and hands it to the wrapper, so each check reads or changes that one element tree and then
 * inspects its attributes and children. Compositor edits return a CompositorEdit that converts to
 * true on success and carries the compositor element. On refusal it gives a Refusal code and a
 * sentence, and the tree is left unchanged. Children are matched with the container's own prefix,
 * so xsd: children under an xs: root are not seen.
 */
#include "SchemaTestSupport.h"

#include "XMLApiKit/XSDAttributeGroupNode.h"
#include "XMLApiKit/XSDComplexTypeNode.h"
#include "XMLApiKit/XSDElementNode.h"
#include "XMLApiKit/XSDGroupNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

using namespace XMLApiKit;
using vimbo_test::childNames;
using vimbo_test::rootOf;

namespace {
using Names = std::vector<std::string>;
using Content = XSDComplexTypeNode::ContentKind;
using Derivation = XSDComplexTypeNode::DerivationKind;

XSDComplexTypeNode typeOf(std::string_view children) {
    return XSDComplexTypeNode(rootOf("<xs:complexType>" + std::string(children) + "</xs:complexType>"));
}
} // namespace

TEST(XSDComplexTypeNode, FlagsAndFactory) {
    auto type = typeOf("");
    type.setMixed(true);
    type.setAbstract(true);
    EXPECT_TRUE(type.isMixed());
    EXPECT_TRUE(type.isAbstract());
    // Turning mixed off removes the attribute rather than writing false, so only abstract is left.
    type.setMixed(false);
    EXPECT_EQ(type.element()->attributes(), (StringDictionary{{"abstract", "true"}}));

    // With no name, make writes no attributes at all.
    EXPECT_TRUE(XSDComplexTypeNode::make(std::nullopt, "xs").element()->attributes().empty());
    EXPECT_EQ(XSDComplexTypeNode::make("T", "xsd").element()->name(), "xsd:complexType");
    // An empty prefix gives an unprefixed element name with no colon.
    EXPECT_EQ(XSDComplexTypeNode::make("T", "").element()->name(), "complexType");
    EXPECT_EQ(keywordText(Content::simpleContent), "simpleContent");
    EXPECT_EQ(keywordValue<Derivation>("extension"), Derivation::extension);
    // Keyword lookup is case-exact here too.
    EXPECT_EQ(keywordValue<Derivation>("Extension"), std::nullopt);
}

TEST(XSDComplexTypeNode, ContentAndDerivationKinds) {
    struct Case {
        const char* children;
        std::optional<Content> content;
        std::optional<Derivation> derivation;
        std::optional<std::string> base;
    };
    // In these rows, when one complexContent holds both derivations, the later extension wins. A
    // later empty complexContent decides the content kind, while the derivation still comes from
    // the earlier simpleContent. A derivation without a base gives no base, and xsd: children
    // under an xs: type are not recognised at all.
    for (const auto& c : std::initializer_list<Case>{
             {"", std::nullopt, std::nullopt, std::nullopt},
             {"<xs:sequence/>", std::nullopt, std::nullopt, std::nullopt},
             {"<xs:complexContent><xs:restriction base='r'/><xs:extension base='e'/></xs:complexContent>",
              Content::complexContent, Derivation::extension, "e"},
             {"<xs:simpleContent><xs:restriction base='s'/></xs:simpleContent><xs:complexContent/>",
              Content::complexContent, Derivation::restriction, "s"},
             {"<xs:simpleContent><xs:extension/></xs:simpleContent>", Content::simpleContent, Derivation::extension,
              std::nullopt},
             {"<xsd:complexContent><xsd:extension base='other'/></xsd:complexContent>", std::nullopt, std::nullopt,
              std::nullopt},
         }) {
        auto type = typeOf(c.children);
        EXPECT_EQ(type.contentKind(), c.content) << c.children;
        EXPECT_EQ(type.derivationKind(), c.derivation) << c.children;
        EXPECT_EQ(type.baseType(), c.base) << c.children;
    }
}

TEST(XSDComplexTypeNode, BaseTypeWritesOnlyAnExistingDerivation) {
    auto plain = typeOf("<xs:sequence/>");
    // A type with no derivation has nowhere to write a base, so the element stays equal to a fresh
    // parse.
    plain.setBaseType("B");
    EXPECT_EQ(*plain.element(), *typeOf("<xs:sequence/>").element());

    auto derived = typeOf("<xs:complexContent><xs:extension base='A' id='x'/></xs:complexContent>");
    derived.setBaseType("B");
    EXPECT_EQ(derived.baseType(), "B");
    // nullopt removes only the base attribute, and id stays.
    derived.setBaseType(std::nullopt);
    // complexContent is the type's first child, and the extension is its first child.
    auto extension = derived.element()->childElements()[0]->childElements()[0];
    EXPECT_EQ(extension->attributes(), (StringDictionary{{"id", "x"}}));
}

TEST(XSDComplexTypeNode, SetDerivationKeepsTheChildrenAndOnlyTheBase) {
    auto type = typeOf("<xs:complexContent><xs:annotation/><xs:extension base='A' id='x'>"
                       "<xs:sequence/><!--c--><xs:attribute name='a'/></xs:extension><xs:restriction base='R'/>"
                       "</xs:complexContent>");
    // The content and sequence elements are taken before the edit so the test can check that the
    // same objects survive it.
    auto content = type.element()->childElements()[0];
    // childElements()[1] is the extension, which follows the annotation, and its first child is
    // the sequence.
    auto sequence = content->childElements()[1]->childElements()[0];
    // The extension becomes a restriction in the same position, and the old trailing restriction
    // disappears. Of the attributes, only the new base remains.
    type.setDerivation(Derivation::restriction, "B");
    EXPECT_EQ(childNames(*content), (Names{"xs:annotation", "xs:restriction"}));
    auto restriction = content->childElements()[1];
    EXPECT_EQ(restriction->attributes(), (StringDictionary{{"base", "B"}}));
    // Non-element children such as the comment move across too, in their order.
    EXPECT_EQ(childNames(*restriction), (Names{"xs:sequence", "#comment", "xs:attribute"}));
    EXPECT_EQ(restriction->childElements()[0], sequence); // the same objects
    EXPECT_EQ(type.derivationKind(), Derivation::restriction);

    auto simple = typeOf("<xs:simpleContent><xs:restriction base='A'/></xs:simpleContent>");
    simple.setDerivation(Derivation::extension, "xs:string");
    EXPECT_EQ(simple.derivationKind(), Derivation::extension);
    EXPECT_EQ(simple.baseType(), "xs:string");

    auto empty = typeOf("<xs:complexContent/>");
    // An empty content container gets a new derivation child.
    empty.setDerivation(Derivation::extension, "B");
    EXPECT_EQ(childNames(*empty.element()->childElements()[0]), Names{"xs:extension"});

    for (const char* children : {"", "<xs:sequence/>"}) {
        auto none = typeOf(children);
        // With no content container there is nothing to rewrite, so the element stays unchanged.
        none.setDerivation(Derivation::extension, "B");
        EXPECT_EQ(*none.element(), *typeOf(children).element()) << children;
    }
}

TEST(XSDComplexTypeNode, CompositorsLiveInTheContentContainer) {
    auto derived = typeOf("<xs:sequence><xs:element name='outside'/></xs:sequence>"
                          "<xs:complexContent><xs:extension base='B'><xs:choice><xs:element name='in'/></xs:choice>"
                          "<xs:attribute name='a'/></xs:extension></xs:complexContent>");
    // Once the type has a content container, the sequence outside it is ignored and compositors
    // are looked for in its derivation.
    EXPECT_EQ(derived.sequenceElement(), nullptr);
    EXPECT_EQ(derived.sequenceChildren(), std::nullopt);
    ASSERT_TRUE(derived.choiceChildren());
    EXPECT_EQ(derived.choiceChildren()->at(0)->attributes(), (StringDictionary{{"name", "in"}}));
    // The attribute inside the extension is not listed.
    EXPECT_TRUE(derived.attributes().empty()); // attributes are listed from the type element only

    auto plain = typeOf("<xs:attribute name='a'/><xs:sequence>t<xs:element name='x'/><!--c--></xs:sequence>"
                        "<xs:attribute name='b'/>");
    // Text and the comment inside the sequence are not counted; only element children are.
    EXPECT_EQ(plain.sequenceChildren()->size(), 1u);
    ASSERT_EQ(plain.attributes().size(), 2u);
    EXPECT_EQ(plain.attributes()[1].name(), "b");
}

TEST(XSDComplexTypeNode, NewCompositorsGoBeforeTheAttributes) {
    auto type = typeOf("<xs:annotation/><xs:attribute name='a'/><xs:attributeGroup ref='g'/><xs:anyAttribute/>");
    auto element = XSDElementNode::make("item", std::nullopt, "xs");
    // The sequence is created because none exists, and then the element is appended.
    auto appended = type.appendToSequence(element);
    ASSERT_TRUE(appended) << appended.description();
    EXPECT_EQ(appended.compositor(), type.sequenceElement());
    // The new sequence goes after the annotation and before the first attribute-like child.
    EXPECT_EQ(childNames(*type.element()),
              (Names{"xs:annotation", "xs:sequence", "xs:attribute", "xs:attributeGroup", "xs:anyAttribute"}));
    EXPECT_EQ(type.sequenceChildren(), std::vector<XMLElementRef>{element.element()});

    // Adding what exists gives the existing compositor back.
    EXPECT_EQ(type.addSequence().compositor(), type.sequenceElement());
    // No second sequence was added, so there are still five children.
    EXPECT_EQ(childNames(*type.element()).size(), 5u);

    // Inside a complexContent extension too.
    auto derived = typeOf("<xs:complexContent><xs:extension base='B'><xs:attribute name='a'/></xs:extension>"
                          "</xs:complexContent>");
    // The choice goes into the extension, ahead of its attribute.
    ASSERT_TRUE(derived.addChoice());
    EXPECT_EQ(childNames(*derived.element()->childElements()[0]->childElements()[0]),
              (Names{"xs:choice", "xs:attribute"}));

    // And an all group, which takes children like the others.
    auto all = typeOf("<xs:attribute name='a'/>");
    ASSERT_TRUE(all.appendToAll(element));
    // xs:all sits before the attribute, just as a sequence would.
    EXPECT_EQ(childNames(*all.element()), (Names{"xs:all", "xs:attribute"}));
    EXPECT_EQ(all.allChildren(), std::vector<XMLElementRef>{element.element()});
}

// Every compositor operation that cannot do what it says leaves the type as it was
// and says why.
TEST(XSDComplexTypeNode, ARefusedCompositorEditChangesNothingAndSaysWhy) {
    using Refusal = CompositorEdit::Refusal;
    const auto declaration = XSDElementNode::make("e", std::nullopt, "xs");
    const auto stranger = rootOf("<xs:element name='s'/>");
    struct Case {
        const char* children;
        std::function<CompositorEdit(XSDComplexTypeNode&)> edit;
        Refusal refusal;
        std::string description;
    };
    // The rows cover a second content model, simple content, a complexContent without a
    // derivation, a missing compositor and an element that is not a child.
    const Case cases[] = {
        {"<xs:sequence/>", [&](XSDComplexTypeNode& t) { return t.appendToChoice(declaration); },
         Refusal::otherContentModel,
         "The type already has a sequence and holds one content model only: no choice was added."},
        {"<xs:all/>", [](XSDComplexTypeNode& t) { return t.addChoice(); }, Refusal::otherContentModel,
         "The type already has an all group and holds one content model only: no choice was added."},
        {"<xs:group ref='g'/>", [&](XSDComplexTypeNode& t) { return t.appendToAll(declaration); },
         Refusal::otherContentModel,
         "The type already has a group reference and holds one content model only: no all group was added."},
        {"<xs:complexContent><xs:extension base='B'><xs:sequence/></xs:extension></xs:complexContent>",
         [&](XSDComplexTypeNode& t) { return t.appendToChoice(declaration); }, Refusal::otherContentModel,
         "The type already has a sequence and holds one content model only: no choice was added."},
        {"<xs:simpleContent><xs:extension base='xs:string'/></xs:simpleContent>",
         [&](XSDComplexTypeNode& t) { return t.appendToSequence(declaration); }, Refusal::simpleContent,
         "A type with simple content holds no elements: no sequence was added."},
        {"<xs:simpleContent/>", [](XSDComplexTypeNode& t) { return t.addSequence(); }, Refusal::simpleContent,
         "A type with simple content holds no elements: no sequence was added."},
        {"<xs:complexContent/>", [](XSDComplexTypeNode& t) { return t.addChoice(); }, Refusal::noDerivation,
         "The type's complex content has no extension or restriction to hold a choice."},
        {"<xs:choice><xs:element name='a'/></xs:choice>",
         [&](XSDComplexTypeNode& t) { return t.removeFromSequence(stranger); }, Refusal::noCompositor,
         "The type has no sequence: nothing was changed."},
        {"<xs:choice><xs:element name='a'/></xs:choice>",
         [&](XSDComplexTypeNode& t) { return t.setSequenceElements({stranger}); }, Refusal::noCompositor,
         "The type has no sequence: nothing was changed."},
        {"<xs:choice><xs:element name='s'/></xs:choice>",
         [&](XSDComplexTypeNode& t) { return t.removeFromChoice(stranger); }, Refusal::notAChild,
         "The element is not in the type's choice: nothing was removed."},
    };
    // deepCopy is taken before the edit, so the final comparison shows no change at all, not just
    // that no compositor was added.
    for (const auto& c : cases) {
        auto type = typeOf(c.children);
        auto before = type.element()->deepCopy();
        auto edit = c.edit(type);
        EXPECT_FALSE(edit) << c.children;
        // A refused edit carries no compositor element.
        EXPECT_EQ(edit.compositor(), nullptr) << c.children;
        EXPECT_EQ(edit.refusal(), c.refusal) << c.children;
        EXPECT_EQ(edit.description(), c.description) << c.children;
        EXPECT_EQ(*type.element(), *before) << c.children;
    }
}

TEST(XSDComplexTypeNode, SequenceAndChoiceEdits) {
    auto type = typeOf("<xs:choice><xs:element name='a'/><xs:element name='b'/></xs:choice>");
    auto choice = type.choiceChildren().value();
    // Reordering the same two children succeeds and gives no description.
    auto reordered = type.setChoiceElements({choice[1], choice[0]});
    EXPECT_EQ(reordered.compositor(), type.choiceElement());
    EXPECT_TRUE(reordered.description().empty());
    EXPECT_EQ(type.choiceChildren(), (std::vector<XMLElementRef>{choice[1], choice[0]}));
    EXPECT_TRUE(type.removeFromChoice(choice[1]));
    EXPECT_EQ(type.choiceChildren(), std::vector<XMLElementRef>{choice[0]});
    // An equal element is another element.
    EXPECT_FALSE(type.removeFromChoice(rootOf("<xs:element name='a'/>")));
    // The failed removal leaves the choice as it was.
    EXPECT_EQ(type.choiceChildren(), std::vector<XMLElementRef>{choice[0]});
}

TEST(XSDGroupNode, CompositorOperations) {
    XSDGroupNode group(rootOf("<xs:group name='g'><xs:annotation/></xs:group>"));
    auto a = XSDElementNode::make("a", std::nullopt, "xs");
    auto b = XSDElementNode::make("b", std::nullopt, "xs");
    EXPECT_EQ(group.sequenceChildren(), std::nullopt);
    // Unlike appendToSequence, setSequenceElements does not create a missing sequence.
    EXPECT_FALSE(group.setSequenceElements({a.element()})); // no sequence: nothing
    EXPECT_EQ(group.sequenceElement(), nullptr);
    EXPECT_TRUE(group.appendToSequence(a));
    EXPECT_TRUE(group.appendToSequence(b));
    // Both appends land in one sequence after the annotation.
    EXPECT_EQ(childNames(*group.element()), (Names{"xs:annotation", "xs:sequence"}));
    EXPECT_TRUE(group.setSequenceElements({b.element(), a.element()}));
    EXPECT_EQ(group.sequenceChildren(), (std::vector<XMLElementRef>{b.element(), a.element()}));
    // Removal is by identity, using the element the builder returned.
    EXPECT_TRUE(group.removeFromSequence(b.element()));
    EXPECT_EQ(group.sequenceChildren(), std::vector<XMLElementRef>{a.element()});

    // A group holds one model group: one with a choice takes children in it, and
    // gets no sequence beside it.
    XSDGroupNode choiceGroup(rootOf("<xs:group name='g'><xs:choice/></xs:group>"));
    EXPECT_EQ(choiceGroup.sequenceElement(), nullptr);
    // The group already has a choice, so this append is refused and the tree stays as it was.
    auto refused = choiceGroup.appendToSequence(a);
    EXPECT_EQ(refused.refusal(), CompositorEdit::Refusal::otherContentModel);
    EXPECT_EQ(refused.description(),
              "The group already has a choice and holds one content model only: no sequence was added.");
    EXPECT_EQ(childNames(*choiceGroup.element()), Names{"xs:choice"});
    EXPECT_TRUE(choiceGroup.appendToChoice(a));
    EXPECT_TRUE(choiceGroup.appendToChoice(b));
    EXPECT_EQ(choiceGroup.choiceChildren(), (std::vector<XMLElementRef>{a.element(), b.element()}));

    XSDGroupNode allGroup(rootOf("<xs:group name='g'><xs:all><xs:element name='x'/></xs:all></xs:group>"));
    // appendTo takes the compositor kind as a parameter; with the all group present, it appends
    // after x.
    EXPECT_TRUE(allGroup.appendTo(XSDCompositorKind::all, a));
    EXPECT_EQ(allGroup.allChildren()->size(), 2u);
    // An all group blocks a choice here just as it does in a complex type.
    EXPECT_EQ(allGroup.addChoice().refusal(), CompositorEdit::Refusal::otherContentModel);

    auto made = XSDGroupNode::make("G", "xs");
    EXPECT_EQ(made.element()->name(), "xs:group");
    // make writes the name attribute that name() reads back.
    EXPECT_EQ(made.name(), "G");
}

TEST(XSDAttributeGroupNode, ListsItsAttributeDeclarations) {
    XSDAttributeGroupNode group(rootOf("<xsd:attributeGroup name='ag'><xsd:attribute name='a'/><xs:attribute name='x'/>"
                                       "<xsd:attributeGroup ref='o'/><xsd:attribute name='b'/></xsd:attributeGroup>"));
    // Only direct children named with the root's own prefix count, so xs:attribute and the nested
    // attributeGroup reference are skipped.
    auto attributes = group.attributes();
    ASSERT_EQ(attributes.size(), 2u);
    EXPECT_EQ(attributes[0].name(), "a");
    EXPECT_EQ(attributes[1].name(), "b");
    // An empty prefix gives an unprefixed element name.
    EXPECT_EQ(XSDAttributeGroupNode::make("ag", "").element()->name(), "attributeGroup");
}
