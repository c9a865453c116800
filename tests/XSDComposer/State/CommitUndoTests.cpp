/*
 * Tests how ComposerState turns DOM edits into source text. performUndoable folds nested edits
 * into one named undo step. commitDOMChanges writes the text in the serializer's layout but keeps
 * what stands around the root, then rebuilds the tree and carries selection, inline editing,
 * expansion and frames over by state key. Edits are refused, with an editRefused signal, while the
 * text does not parse or the schema reader rejects it, and undo drops a step whose text changed
 * beside the stack. Further tests cover DOM lookups behind nodes, real installed schemas and very
 * deep foreign markup.
 */
#include "StateTestSupport.h"

#include "Platform/FileIO.h"
#include "Platform/ResourceLocator.h"
#include "XMLApiKit/XMLDocumentSerializer.h"

#include <QSignalSpy>

using namespace XSDComposer;
using namespace XMLApiKit;
using namespace vimbo_test;

namespace {

// Written by hand, as a user leaves a file: odd spacing, attributes out of order.
const std::string handWritten = "<xs:schema targetNamespace=\"urn:t\"   xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                                "xmlns:tns=\"urn:t\">\n"
                                "  <xs:element type=\"tns:Order\" name=\"order\"/>\n"
                                "\t<xs:complexType name=\"Order\">\n"
                                "    <xs:sequence>\n"
                                "      <xs:element name=\"id\" type=\"xs:string\"/>\n"
                                "      <xs:element name=\"note\">\n"
                                "        <xs:complexType><xs:sequence><xs:element name=\"text\"/></xs:sequence></xs:complexType>\n"
                                "      </xs:element>\n"
                                "    </xs:sequence>\n"
                                "  </xs:complexType>\n"
                                "</xs:schema>\n";

// Builds the config for a global element; the tests below find it committed as name plus
// type="xs:string".
NewDefinitionConfig element(std::string name) { return {SchemaNodeKind::element, std::move(name)}; }

} // namespace

TEST(ComposerCommit, OneEditIsOneStepUndoneAndRedoneByteForByte) {
    LoadedComposer composer(handWritten);
    ComposerState& state = composer.state;
    // An edit that calls another undoable edit: one step, named after the outer one.
    state.performUndoable("Outer Edit", [&] {
        state.addGlobalDefinition(element("item"));
        state.addGlobalDefinition(element("other"));
    });
    // addGlobalDefinition alone records a step of its own, as a later test shows; here both calls
    // land in the outer step.
    ASSERT_EQ(composer.undoStack.count(), 1);
    EXPECT_EQ(composer.undoStack.undoText(), QStringLiteral("Outer Edit"));
    const std::string edited = state.sourceText();
    EXPECT_NE(edited.find("<xs:element name=\"item\" type=\"xs:string\"/>"), std::string::npos);
    EXPECT_NE(edited.find("<xs:element name=\"other\" type=\"xs:string\"/>"), std::string::npos);

    // Two rounds show that undo and redo can be repeated. Each undo gives back handWritten byte
    // for byte, not a re-laid-out copy, and the host receives that same text.
    for (int round = 0; round < 2; ++round) {
        composer.undoStack.undo();
        EXPECT_EQ(state.sourceText(), handWritten) << "round " << round;
        EXPECT_EQ(composer.hostTexts.back(), handWritten);
        EXPECT_EQ(composer.global("element:item"), nullptr) << "the diagram follows the text";
        EXPECT_EQ(composer.undoStack.redoText(), QStringLiteral("Outer Edit"));
        EXPECT_TRUE(state.needsLayout());

        composer.undoStack.redo();
        EXPECT_EQ(state.sourceText(), edited);
        EXPECT_EQ(composer.hostTexts.back(), edited);
        EXPECT_NE(composer.global("element:item"), nullptr);
        EXPECT_EQ(composer.undoStack.undoText(), QStringLiteral("Outer Edit"));
    }
    EXPECT_EQ(composer.undoStack.count(), 1);
    // Recording ends with the outer edit, so a later edit is not folded into "Outer Edit".
    EXPECT_FALSE(state.isRecordingUndo());
}

TEST(ComposerCommit, AnUnchangedTextGivesNoStepButStillReachesTheHostAndTheDiagram) {
    LoadedComposer composer(handWritten);
    ComposerState& state = composer.state;
    // The first commit lays the text out, and that is a change.
    state.performUndoable("Tidy", [&] { state.commitDOMChanges(); });
    ASSERT_EQ(composer.undoStack.count(), 1);
    const std::string tidy = state.sourceText();
    const auto oldOrder = composer.global("element:order");
    const auto hostCalls = composer.hostTexts.size();
    QSignalSpy text(&state, &ComposerState::sourceTextChanged);

    // The second commit serializes to the same text as "Tidy", so no step is pushed and
    // sourceTextChanged stays silent. The host still gets one more call, and the tree is still
    // rebuilt into new node objects.
    state.performUndoable("Again", [&] { state.commitDOMChanges(); });
    EXPECT_EQ(composer.undoStack.count(), 1);
    EXPECT_EQ(composer.undoStack.undoText(), QStringLiteral("Tidy"));
    EXPECT_EQ(state.sourceText(), tidy);
    EXPECT_EQ(text.count(), 0);
    EXPECT_EQ(composer.hostTexts.size(), hostCalls + 1);
    EXPECT_NE(composer.global("element:order"), oldOrder) << "rebuilt all the same";
}

TEST(ComposerCommit, WithoutAnUndoStackEditsCommitAndNothingIsRecorded) {
    // The second argument loads the composer without an undo stack, so addGlobalDefinition commits
    // straight to the text.
    LoadedComposer composer(handWritten, false);
    composer.state.addGlobalDefinition(element("item"));
    EXPECT_NE(composer.state.sourceText().find("name=\"item\""), std::string::npos);
    EXPECT_EQ(composer.undoStack.count(), 0);
    EXPECT_FALSE(composer.state.isRecordingUndo());
}

TEST(ComposerCommit, TheTextTakesTheSerializersLayout) {
    LoadedComposer composer(handWritten);
    composer.state.performUndoable("Tidy", [&] { composer.state.commitDOMChanges(); });
    // In the serializer's layout each level is indented four spaces and attributes come out in
    // name order (name before type, targetNamespace before xmlns:tns before xmlns:xs). Extra
    // spaces and the tab are gone, the inline complexType is split over lines, and no newline
    // follows the root end tag.
    EXPECT_EQ(composer.state.sourceText(),
              "<xs:schema targetNamespace=\"urn:t\" xmlns:tns=\"urn:t\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
              "    <xs:element name=\"order\" type=\"tns:Order\"/>\n"
              "    <xs:complexType name=\"Order\">\n"
              "        <xs:sequence>\n"
              "            <xs:element name=\"id\" type=\"xs:string\"/>\n"
              "            <xs:element name=\"note\">\n"
              "                <xs:complexType>\n"
              "                    <xs:sequence>\n"
              "                        <xs:element name=\"text\"/>\n"
              "                    </xs:sequence>\n"
              "                </xs:complexType>\n"
              "            </xs:element>\n"
              "        </xs:sequence>\n"
              "    </xs:complexType>\n"
              "</xs:schema>");

    // An XML declaration comes back when the text had one, and only then.
    LoadedComposer declared("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + schemaDocument("<xs:sequence/>"));
    // The tidy commit must give back the declaration with its own newline and not drop it.
    declared.state.performUndoable("Tidy", [&] { declared.state.commitDOMChanges(); });
    EXPECT_TRUE(declared.state.sourceText().starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xs:schema"));
}

// What stands outside the root element is the user's: a DOCTYPE with its internal
// subset, comments before and after, and the byte-order mark the file began with.
TEST(ComposerCommit, WhatStandsAroundTheRootAndTheByteOrderMarkSurviveACommit) {
    // The text puts a byte-order mark, a declaration, a comment and a DOCTYPE with an internal
    // subset before the root, and a comment after it.
    const std::string text = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n"
                             "<!-- licence header -->\n"
                             "<!DOCTYPE xs:schema [\n<!ENTITY owner \"Example\">\n]>\n" +
                             schemaDocument("<xs:element name=\"order\"/>") + "\n<!-- end of schema -->\n";
    LoadedComposer composer(text);
    // addGlobalDefinition commits; the checks below find each piece outside the root unchanged in
    // the new text.
    composer.state.addGlobalDefinition(element("item"));
    const std::string& committed = composer.state.sourceText();
    EXPECT_TRUE(committed.starts_with("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n")) << committed;
    EXPECT_NE(committed.find("<!-- licence header -->"), std::string::npos) << committed;
    EXPECT_NE(committed.find("<!DOCTYPE xs:schema [\n<!ENTITY owner \"Example\">\n]>"), std::string::npos) << committed;
    EXPECT_NE(committed.find("<!-- end of schema -->"), std::string::npos) << committed;
    EXPECT_NE(committed.find("<xs:element name=\"item\" type=\"xs:string\"/>"), std::string::npos);
    EXPECT_EQ(composer.state.editBlockedReason(), std::nullopt) << "the committed text reads back";

    // A text without a mark gets none.
    LoadedComposer plain(schemaDocument(""));
    plain.state.addGlobalDefinition(element("item"));
    // The first five characters are the root tag itself, so no mark was added.
    EXPECT_TRUE(plain.state.sourceText().starts_with("<xs:schema"));
}

TEST(ComposerCommit, BlankTextGoesWhateverItsSpacesAndContentStays) {
    // Each case gives the documentation element's children before stripping and the children
    // expected after it; the name labels failures.
    struct Case {
        const char* name;
        std::vector<XMLNode> children;
        std::vector<XMLNode> expected;
    };
    // Each call makes a new element; kept is one of them, placed wherever a case needs an element
    // child.
    auto child = [] { return XMLNode::element(XMLElement::make("xs:element")); };
    const auto kept = child();
    const std::vector<Case> cases = {
        {"spaces, tabs and line ends", {XMLNode::text(" \t\r\n"), kept, XMLNode::text("\n  ")}, {kept}},
        {"no-break and other Unicode spaces", {XMLNode::text("\xC2\xA0\xE2\x80\x83\xE2\x80\xA8"), kept}, {kept}},
        {"an empty text", {XMLNode::text(""), kept}, {kept}},
        {"words keep their space", {XMLNode::text("two words")}, {XMLNode::text("two words")}},
        {"blank CDATA and comments stay",
         {XMLNode::cdata("   "), XMLNode::text("  "), XMLNode::comment("  ")},
         {XMLNode::cdata("   "), XMLNode::comment("  ")}},
        // In a sentence the blank between two inline elements is part of the text.
        {"mixed content keeps its blanks",
         {XMLNode::text("Use "), kept, XMLNode::text(" "), kept, XMLNode::text(" here")},
         {XMLNode::text("Use "), kept, XMLNode::text(" "), kept, XMLNode::text(" here")}},
    };
    for (const auto& testCase : cases) {
        auto root = XMLElement::make("xs:schema");
        auto inner = XMLElement::make("xs:documentation", StringDictionary{}, testCase.children);
        // The root's own line-end texts are blank too, so after stripping it must hold only inner.
        root->children() = {XMLNode::text("\n"), XMLNode::element(inner), XMLNode::text("\n")};
        // Stripping reaches into inner as well as the root, which the checks on inner's children
        // show.
        ComposerState::stripWhitespaceTextNodes(*root);
        ASSERT_EQ(root->children().size(), 1u) << testCase.name;
        EXPECT_EQ(inner->children(), testCase.expected) << testCase.name;
    }
}

TEST(ComposerCommit, AnElementWithOnlyBlanksInsideBecomesAnEmptyTag) {
    // The sequence holds only a line end and spaces; once these are stripped the serializer writes
    // it as an empty tag.
    LoadedComposer composer(schemaDocument("<xs:complexType name=\"T\">\n  <xs:sequence>\n  </xs:sequence>\n</xs:complexType>"));
    composer.state.performUndoable("Tidy", [&] { composer.state.commitDOMChanges(); });
    EXPECT_NE(composer.state.sourceText().find("<xs:sequence/>"), std::string::npos);
}

TEST(ComposerCommit, TheSelectionInsideTheActiveRootIsFoundAgainAtAnyDepth) {
    LoadedComposer composer(handWritten);
    ComposerState& state = composer.state;
    auto order = composer.global("element:order");
    ASSERT_EQ(state.activeRootNode(), order);
    auto note = ComposerState::findNode("element:note", {order});
    ASSERT_TRUE(note);
    // findNode only sees nodes that have been built; loading the note's sequence builds the text
    // element, four levels below order.
    state.ensureChildrenLoaded(ComposerState::findNode("sequence:sequence", {note}));
    auto text = ComposerState::findNode("element:text", {order});
    ASSERT_TRUE(text);
    ASSERT_EQ(text->depth(), 4u);
    state.select(text);
    state.setInlineEditingNode(text);

    // The commit replaces every node, so the selection and the inline edit must be found again by
    // state key.
    state.performUndoable("Tidy", [&] { state.commitDOMChanges(); });
    auto root = state.activeRootNode();
    ASSERT_TRUE(root);
    EXPECT_NE(root, order) << "a new tree";
    EXPECT_EQ(root->stateKey(), "element:order");
    auto selected = state.selectedNode();
    ASSERT_TRUE(selected);
    // The selection moves to the rebuilt node, and the old node is no longer marked selected.
    EXPECT_NE(selected, text);
    EXPECT_EQ(selected->stateKey(), "element:text");
    EXPECT_TRUE(selected->isSelected());
    EXPECT_FALSE(text->isSelected());
    EXPECT_EQ(ComposerState::findNode("element:text", {root}), selected);
    EXPECT_EQ(state.inlineEditingNode(), selected);
}

TEST(ComposerCommit, OpenAndClosedPartsOfTheActiveRootStayAsTheUserLeftThem) {
    LoadedComposer composer(handWritten);
    ComposerState& state = composer.state;
    auto order = state.activeRootNode();
    auto note = ComposerState::findNode("element:note", {order});
    ASSERT_TRUE(note);
    state.ensureChildrenLoaded(note);
    // The note is collapsed and given its own frame; both must reach the rebuilt note, whose state
    // key is the same.
    note->setExpanded(false);
    note->setFrame(QRectF(300, 40, 200, 48));
    state.performUndoable("Tidy", [&] { state.commitDOMChanges(); });
    auto noteAfter = ComposerState::findNode("element:note", {state.activeRootNode()});
    ASSERT_TRUE(noteAfter);
    EXPECT_NE(noteAfter, note);
    EXPECT_FALSE(noteAfter->isExpanded());
    EXPECT_EQ(noteAfter->frame(), QRectF(300, 40, 200, 48));
    EXPECT_TRUE(noteAfter->areChildrenLoaded()) << "what was built is built again";
}

// Only the active root's subtree is searched for the old selection, so a node inside another
// global definition is dropped.
TEST(ComposerCommit, ASelectionInsideAnotherDefinitionIsNotFoundAgain) {
    LoadedComposer composer(schemaDocument("<xs:element name=\"order\"/>\n"
                                           "<xs:complexType name=\"Other\"><xs:sequence><xs:element name=\"id\"/>"
                                           "</xs:sequence></xs:complexType>"));
    ComposerState& state = composer.state;
    auto type = composer.global("complexType:Other");
    state.ensureChildrenLoaded(type);
    auto id = ComposerState::findNode("element:id", {type});
    ASSERT_TRUE(id);
    state.select(id);
    state.performUndoable("Tidy", [&] { state.commitDOMChanges(); });
    EXPECT_EQ(state.activeRootNode()->stateKey(), "element:order");
    EXPECT_EQ(state.selectedNode(), nullptr);
    EXPECT_FALSE(id->isSelected());
}

// The composer keeps the tree of the last text it could read. While the text it holds
// does not parse, committing that tree would write over what the user typed.
TEST(ComposerCommit, EditsAreRefusedWhileTheTextDoesNotParseAndSayWhy) {
    LoadedComposer composer(handWritten);
    ComposerState& state = composer.state;
    QSignalSpy refused(&state, &ComposerState::editRefused);
    const std::string typed = handWritten.substr(0, handWritten.size() - 6); // "hema>\n" cut off
    // setSourceText holds the user's broken text, and noteUnreadableText records the parser's
    // message, which editBlockedReason then contains.
    state.setSourceText(typed);
    state.noteUnreadableText("XML parse error: unexpected end of file");
    ASSERT_TRUE(state.editBlockedReason());
    EXPECT_NE(state.editBlockedReason()->find("XML parse error: unexpected end of file"), std::string::npos);

    const auto hostCalls = composer.hostTexts.size();
    // Three edit attempts, each refused: the text, the host and the undo stack stay as they were,
    // and editRefused fires three times.
    state.addGlobalDefinition(element("item"));
    state.changeContentModel(composer.global("complexType:Order"), ComplexTypeCategory::basic, "");
    state.commitDOMChanges();
    EXPECT_EQ(state.sourceText(), typed) << "the user's text is untouched";
    EXPECT_EQ(composer.hostTexts.size(), hostCalls);
    EXPECT_EQ(composer.undoStack.count(), 0);
    ASSERT_EQ(refused.count(), 3);
    // The signal's first argument is the same reason that editBlockedReason gives.
    EXPECT_EQ(refused.front().front().toString().toStdString(), *state.editBlockedReason());

    // Once the text reads again, edits go on from it.
    const std::string fixed = typed + "hema>";
    state.setSourceText(fixed);
    // Loading a model parsed from the fixed text clears the block; load takes the parsed schema,
    // its DOM and the schema node wrapping the DOM root.
    auto document = XMLDOMParser::parse(fixed);
    state.load(XSDParser::parse(document), document, XSDSchemaNode(document.root));
    EXPECT_EQ(state.editBlockedReason(), std::nullopt);
    state.addGlobalDefinition(element("item"));
    EXPECT_NE(state.sourceText().find("name=\"item\""), std::string::npos);
    EXPECT_EQ(composer.undoStack.count(), 1);
}

TEST(ComposerCommit, ATextTheSchemaReaderRejectsStopsEditsUntilUndone) {
    LoadedComposer composer(handWritten);
    ComposerState& state = composer.state;
    // An edit that leaves a declaration without its name: the text is XML, not a schema.
    state.performUndoable("Break", [&] {
        // Removing the name attribute from order's DOM element leaves well-formed XML that the
        // schema reader rejects after the commit.
        auto order = *composer.global("element:order")->wrapperElement();
        order.setName(std::nullopt);
        state.commitDOMChanges();
    });
    const std::string broken = state.sourceText();
    ASSERT_TRUE(state.editBlockedReason());
    EXPECT_NE(state.editBlockedReason()->find("XSD structure error: "), std::string::npos);
    state.addGlobalDefinition(element("item"));
    // With the block in place, the next edit leaves the broken text as it is.
    EXPECT_EQ(state.sourceText(), broken);

    // Undoing "Break" itself still works; it restores the hand-written text and lifts the block.
    composer.undoStack.undo();
    EXPECT_EQ(state.sourceText(), handWritten);
    EXPECT_EQ(state.editBlockedReason(), std::nullopt);
}

TEST(ComposerCommit, AStepIsDroppedRatherThanUndoneOverATextChangedBesideTheStack) {
    LoadedComposer composer(handWritten);
    ComposerState& state = composer.state;
    state.addGlobalDefinition(element("item"));
    ASSERT_EQ(composer.undoStack.count(), 1);
    // Typing the stack never saw, then read by the composer.
    const std::string typed = state.sourceText() + "\n<!-- typed -->";
    state.setSourceText(typed);
    auto document = XMLDOMParser::parse(typed);
    state.load(XSDParser::parse(document), document, XSDSchemaNode(document.root));

    QSignalSpy refused(&state, &ComposerState::editRefused);
    // Undo then neither restores the older text nor keeps the step: the stack empties, the typed
    // text stays, and one refusal is signalled.
    composer.undoStack.undo();
    EXPECT_EQ(state.sourceText(), typed);
    EXPECT_EQ(composer.undoStack.count(), 0);
    EXPECT_EQ(refused.count(), 1);
}

TEST(ComposerCommit, FailedParsesOfAnAppliedTextKeepTheOldModel) {
    LoadedComposer composer(handWritten);
    ComposerState& state = composer.state;
    const auto model = state.schema();
    const auto document = state.schemaDocument();
    std::vector<Platform::LogRecord> records;
    // Collects the log records so the failed parse can be checked.
    state.setLogSink([&records](const Platform::LogRecord& record) { records.push_back(record); });

    // The unfinished tag is stored as the source text, but the schema model and the DOM stay the
    // ones from before.
    state.applySourceText("<xs:schema");
    EXPECT_EQ(state.sourceText(), "<xs:schema");
    EXPECT_EQ(state.schema(), model);
    EXPECT_EQ(state.schemaDocument(), document);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().category, "ComposerState+DOM");
    EXPECT_TRUE(records.back().message.starts_with("Failed to parse XSD model: "));
}

TEST(ComposerDOMLookups, ElementsAndContainersBehindNodes) {
    LoadedComposer composer(schemaDocument("<xs:element name=\"order\" type=\"tns:Order\"/>\n"
                                           "<xs:element name=\"ref\"><xs:complexType><xs:sequence>"
                                           "<xs:element ref=\"tns:order\"/><xs:any/></xs:sequence></xs:complexType></xs:element>\n"
                                           "<xs:complexType name=\"Order\"><xs:sequence><xs:element name=\"id\"/></xs:sequence>"
                                           "</xs:complexType>\n"
                                           "<xs:group name=\"G\"><xs:choice><xs:element name=\"g\"/></xs:choice></xs:group>"));
    ComposerState& state = composer.state;
    auto order = composer.global("element:order");
    auto type = composer.global("complexType:Order");
    auto group = composer.global("group:G");
    auto refHolder = composer.global("element:ref");
    for (const auto& node : {order, type, group, refHolder}) state.ensureChildrenLoaded(node);

    // For a global complexType node, the DOM element is its wrapper's element.
    EXPECT_EQ(state.domElement(*type), type->wrapperComplexType()->element());
    EXPECT_EQ(state.domElement(*group)->name(), "xs:group");
    auto reference = ComposerState::findNode("element:tns:order", {refHolder});
    auto wildcard = ComposerState::findNode("any:any", {refHolder});
    ASSERT_TRUE(reference && wildcard);
    // A reference and a wildcard have no DOM element of their own here, so both lookups return
    // null.
    EXPECT_EQ(state.domElement(*reference), nullptr);
    EXPECT_EQ(state.domElement(*wildcard), nullptr);

    // A sequence directly under a global type belongs to that type.
    auto typeSequence = ComposerState::findNode("sequence:sequence", {type});
    // domContainer returns a variant holding either a complexType or a group node, or nullopt when
    // nothing holds the node.
    auto container = state.domContainer(*typeSequence);
    ASSERT_TRUE(container && std::holds_alternative<XSDComplexTypeNode>(*container));
    EXPECT_EQ(std::get<XSDComplexTypeNode>(*container).element(), type->wrapperComplexType()->element());
    // An element typed with a prefixed global type: that type's wrapper.
    container = state.domContainer(*order);
    ASSERT_TRUE(container && std::holds_alternative<XSDComplexTypeNode>(*container));
    EXPECT_EQ(std::get<XSDComplexTypeNode>(*container).element(), type->wrapperComplexType()->element());
    // The group's choice belongs to the group.
    container = state.domContainer(*ComposerState::findNode("choice:choice", {group}));
    ASSERT_TRUE(container && std::holds_alternative<XSDGroupNode>(*container));
    // A compositor without a parent has none.
    auto orphan = SchemaNodeViewModel::make(Platform::UUID::random(), SchemaNodeKind::sequence, "sequence");
    EXPECT_EQ(state.domContainer(*orphan), std::nullopt);
}

TEST(ComposerDOMLookups, ReplacingElementChildrenKeepsTheOtherNodesInPlace) {
    auto a = XMLElement::make("a"), b = XMLElement::make("b"), c = XMLElement::make("c");
    XMLElement parent("xs:sequence", {},
                      {XMLNode::element(a), XMLNode::comment("between"), XMLNode::element(b), XMLNode::element(c)});
    // New elements fill the element slots in order and non-element children keep their index:
    // slots 0, 2 and 3 take c, a and b, and the comment stays at slot 1.
    ComposerState::replaceElementChildren(parent, {c, a, b});
    const std::vector<XMLNode> expected{XMLNode::element(c), XMLNode::comment("between"), XMLNode::element(a),
                                        XMLNode::element(b)};
    EXPECT_EQ(parent.children(), expected);
    EXPECT_EQ(parent.children()[0].element(), c);
    // Surplus new elements are dropped; surplus old ones stay.
    ComposerState::replaceElementChildren(parent, {b});
    EXPECT_EQ(parent.children()[0].element(), b);
    EXPECT_EQ(parent.children()[2].element(), a);
}

// Schemas as Debian ships them: a commit keeps every definition, the DOCTYPE of the
// XML Schema meta-schema included, and undo gives back the file's text exactly.
TEST(ComposerCommit, RealSchemasSurviveAnEditAndItsUndo) {
    // Large real schemas, one with a DOCTYPE, read from system paths and from the resource folder.
    const std::vector<std::filesystem::path> paths = {
        "/usr/share/xml/docbook/schema/xsd/5.0/docbook.xsd",
        Platform::ResourceLocator::resourceFolder() / "Schemas" / "XMLSchema.xsd",
        "/usr/share/fop/fop.xsd",
        "/usr/lib/python3/dist-packages/xmlschema/schemas/XHTML/xhtml1-strict.xsd",
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path.string());
        // A missing file fails the test instead of skipping it.
        ASSERT_TRUE(std::filesystem::exists(path)) << "installed by scripts/install-deps.sh";
        const std::string text = Platform::readTextFile(path);
        LoadedComposer composer(text);
        // The counts parsed before the edit are the baseline: the probe adds one element and
        // leaves types, groups, attribute groups and imports alone.
        const auto before = XSDParser::parse(text);
        composer.state.addGlobalDefinition(element("composerProbe"));
        ASSERT_EQ(composer.state.editBlockedReason(), std::nullopt);
        const auto after = XSDParser::parse(composer.state.sourceText());
        EXPECT_EQ(after.elements.size(), before.elements.size() + 1);
        EXPECT_EQ(after.types.size(), before.types.size());
        EXPECT_EQ(after.groups.size(), before.groups.size());
        EXPECT_EQ(after.attributeGroups.size(), before.attributeGroups.size());
        EXPECT_EQ(after.imports, before.imports);
        // A DOCTYPE is in the committed text exactly when the file had one.
        EXPECT_EQ(text.find("<!DOCTYPE") == std::string::npos,
                  composer.state.sourceText().find("<!DOCTYPE") == std::string::npos);
        // A newly added global element becomes the active root.
        EXPECT_EQ(composer.state.activeRootNode(), composer.global("element:composerProbe"));
        composer.undoStack.undo();
        // Undo must give back the file's exact text, not a re-laid-out copy.
        EXPECT_EQ(composer.state.sourceText(), text);
    }
}

TEST(ComposerCommit, ThirtyThousandLevelsOfForeignMarkupAreWrittenBack) {
    // Thirty thousand nested d elements inside appinfo; the commit must still succeed and write
    // them all back.
    constexpr int depth = 30000;
    std::string nested;
    for (int level = 0; level < depth; ++level) nested += "<d>\n ";
    nested += "core";
    for (int level = 0; level < depth; ++level) nested += "</d>\n";
    const std::string text = schemaDocument("<xs:annotation><xs:appinfo>" + nested + "</xs:appinfo></xs:annotation>\n"
                                            "<xs:element name=\"order\"/>");
    LoadedComposer composer(text);
    composer.state.addGlobalDefinition(element("item"));
    ASSERT_EQ(composer.state.editBlockedReason(), std::nullopt);
    // The innermost d holds text with words, so it keeps its line end and space.
    EXPECT_NE(composer.state.sourceText().find("<d>\n core</d>"), std::string::npos);
    EXPECT_NE(composer.global("element:item"), nullptr);
    composer.undoStack.undo();
    // Undo restores the deep text byte for byte.
    EXPECT_EQ(composer.state.sourceText(), text);
}
