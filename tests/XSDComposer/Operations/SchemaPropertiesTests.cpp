/*
 * Tests schema-level edits on ComposerState: attributes and namespace declarations on the schema
 * element, the target namespace, prefix lookup and renaming, and import and include directives,
 * including those read from files. Most tests load a schema through LoadedComposer, run one call
 * under an EditWatch and check the resulting text, the undo title and whether the edit was
 * refused. The import tests use ImportFixture. It writes files under the folder base, sets the
 * document's base URL to base/doc and grants base through the shared sandbox. It also records each
 * onImportsChanged callback, so relative locations and host notifications can be checked.
 */
#include "OperationsTestSupport.h"
#include "ImportTestSupport.h"

#include "Platform/FileIO.h"
#include "Platform/Sandbox.h"
#include "Platform/TextEncoding.h"
#include "Platform/URIReference.h"

#include <QTemporaryDir>

using namespace XSDComposer;
using namespace vimbo_test;

// ---- Schema attributes and target namespace ----

TEST(ComposerSchemaAttributes, AnAttributeIsSetOrRemovedAsOneStep) {
    // Setting an attribute and removing a declaration nothing uses are each one Change Schema
    // Attribute step. Re-setting a value or removing an absent attribute adds none.
    LoadedComposer composer(schemaDocument("<xs:element name=\"e\" type=\"tns:T\"/><xs:complexType name=\"T\"/>"));
    ComposerState& state = composer.state;
    EditWatch watch(composer);
    state.changeSchemaAttribute("elementFormDefault", "qualified");
    EXPECT_TRUE(holds(state.sourceText(), "elementFormDefault=\"qualified\""));
    EXPECT_TRUE(watch.oneValidStep("Change Schema Attribute"));

    // Setting the same value again and removing an attribute that is not there must both add zero
    // steps.
    EditWatch same(composer);
    state.changeSchemaAttribute("elementFormDefault", "qualified");
    state.changeSchemaAttribute("attributeFormDefault", std::nullopt);
    EXPECT_EQ(same.newSteps(), 0);

    // What would break the schema's own names is refused.
    for (auto [name, value] : std::vector<std::pair<std::string, std::optional<std::string>>>{
             {"xmlns:xs", std::nullopt}, {"xmlns:xs", "urn:other"}, {"xmlns:tns", std::nullopt}, {"not a name", "x"}}) {
        // The xs prefix is used by the schema's own markup and tns by type tns:T. Dropping either,
        // or pointing xs elsewhere, is therefore refused, and "not a name" fails as an attribute
        // name.
        SCOPED_TRACE(name);
        EditWatch refused(composer);
        state.changeSchemaAttribute(name, value);
        EXPECT_TRUE(refused.refused());
    }
    // A declaration nothing uses may go.
    state.changeSchemaAttribute("xmlns:unused", "urn:u");
    EditWatch removed(composer);
    state.changeSchemaAttribute("xmlns:unused", std::nullopt);
    EXPECT_TRUE(removed.oneValidStep("Change Schema Attribute"));
}

// Changing targetNamespace rebinds the declarations that held the old value, here tns and the
// default namespace, and leaves the o declaration alone. All of this is one step.
TEST(ComposerSchemaAttributes, TheTargetNamespaceTakesItsDeclarationsAlong) {
    LoadedComposer composer("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:tns=\"urn:old\" "
                            "xmlns=\"urn:old\" xmlns:o=\"urn:other\" targetNamespace=\"urn:old\">\n"
                            "<xs:element name=\"e\" type=\"tns:T\"/><xs:complexType name=\"T\"/>\n</xs:schema>");
    ComposerState& state = composer.state;
    EditWatch watch(composer);
    state.changeTargetNamespace("urn:new");
    const std::string& text = state.sourceText();
    EXPECT_TRUE(holds(text, "targetNamespace=\"urn:new\""));
    EXPECT_TRUE(holds(text, "xmlns:tns=\"urn:new\""));
    EXPECT_TRUE(holds(text, "xmlns=\"urn:new\""));
    EXPECT_TRUE(holds(text, "xmlns:o=\"urn:other\""));
    EXPECT_TRUE(watch.oneValidStep("Change Target Namespace"));

    // Cleared: the declarations go where nothing uses them; tns:T still needs its own.
    EditWatch cleared(composer);
    state.changeTargetNamespace(std::string());
    EXPECT_FALSE(holds(state.sourceText(), "targetNamespace="));
    EXPECT_FALSE(holds(state.sourceText(), "xmlns=\""));
    EXPECT_TRUE(holds(state.sourceText(), "xmlns:tns=\"urn:new\""));
    EXPECT_TRUE(cleared.oneValidStep("Change Target Namespace"));

    // A schema of the XML Schema namespace itself keeps the binding of its prefix.
    LoadedComposer own("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                       "targetNamespace=\"http://www.w3.org/2001/XMLSchema\">\n<xs:element name=\"e\"/>\n</xs:schema>");
    // Here the old target equals the namespace xs is bound to, yet that binding stays, and
    // targetNamespace is written ahead of it.
    own.state.changeTargetNamespace("urn:x");
    EXPECT_TRUE(holds(own.state.sourceText(), "targetNamespace=\"urn:x\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\""));

    // A schema with no targetNamespace gets the attribute as the schema element's first attribute.
    LoadedComposer none("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n<xs:element name=\"e\"/>\n"
                        "</xs:schema>");
    none.state.changeTargetNamespace("urn:t");
    EXPECT_TRUE(holds(none.state.sourceText(), "<xs:schema targetNamespace=\"urn:t\" "
                                               "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"));
}

// declaredPrefix maps a namespace to its prefix: with b and a both bound to urn:t, a is the
// expected answer. The default namespace, an undeclared namespace, an empty string and nullopt all
// give an empty string.
TEST(ComposerSchemaAttributes, ThePrefixOfANamespaceIsItsFirstDeclaration) {
    LoadedComposer composer("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns=\"urn:d\" "
                            "xmlns:b=\"urn:t\" xmlns:a=\"urn:t\" targetNamespace=\"urn:t\">\n<xs:element name=\"e\"/>\n"
                            "</xs:schema>");
    const ComposerState& state = composer.state;
    EXPECT_EQ(state.declaredPrefix("urn:t"), "a");
    EXPECT_EQ(state.declaredPrefix("urn:d"), "") << "the default declaration has no prefix";
    EXPECT_EQ(state.declaredPrefix("urn:none"), "");
    EXPECT_EQ(state.declaredPrefix(std::string()), "");
    EXPECT_EQ(state.declaredPrefix(std::nullopt), "");
    EXPECT_EQ(state.declaredPrefix("http://www.w3.org/2001/XMLSchema"), "xs");
}

TEST(ComposerSchemaAttributes, ANamespaceIsDeclaredUnderAnotherPrefix) {
    // The old declaration goes in a first step, the new one comes in a second.
    LoadedComposer composer(schemaDocument("<xs:element name=\"e\"/>", "xmlns:o=\"urn:other\""));
    ComposerState& state = composer.state;
    EditWatch watch(composer);
    // Surrounding whitespace is trimmed, so " po\t" becomes po. tns is not used in this schema, so
    // its declaration is removed; the removal and the addition are two separate steps.
    state.changeNamespacePrefix(" po\t", "urn:t");
    EXPECT_FALSE(holds(state.sourceText(), "xmlns:tns="));
    EXPECT_TRUE(holds(state.sourceText(), "xmlns:po=\"urn:t\""));
    EXPECT_EQ(watch.newSteps(), 2);
    EXPECT_EQ(composer.undoStack.undoText(), QStringLiteral("Change Schema Attribute"));
    EXPECT_TRUE(isValidSchema(state.sourceText()));
    // Both steps must be undone to restore the loaded text exactly. The two redos put xmlns:po
    // back for the cases below.
    composer.undoStack.undo();
    composer.undoStack.undo();
    EXPECT_EQ(state.sourceText(), watch.before);
    composer.undoStack.redo();
    composer.undoStack.redo();

    // Emptied: the declaration goes and none comes.
    EditWatch cleared(composer);
    state.changeNamespacePrefix("", "urn:t");
    EXPECT_FALSE(holds(state.sourceText(), "xmlns:po="));
    EXPECT_EQ(state.declaredPrefix("urn:t"), "");
    EXPECT_TRUE(cleared.oneValidStep("Change Schema Attribute"));

    // Without a namespace there is nothing to declare.
    EditWatch none(composer);
    state.changeNamespacePrefix("p", std::nullopt);
    state.changeNamespacePrefix("p", std::string());
    EXPECT_FALSE(none.changed());
}

// When tns still appears in a QName, renaming adds xmlns:po beside it in one step instead of
// removing tns, and QNames are left as written. With an empty prefix in the same situation, the
// removal is refused with a reason saying the declaration is in use.
TEST(ComposerSchemaAttributes, APrefixStillWrittenInTheSchemaStaysDeclared) {
    LoadedComposer composer(schemaDocument("<xs:element name=\"e\" type=\"tns:T\"/><xs:complexType name=\"T\"/>"));
    ComposerState& state = composer.state;
    EditWatch watch(composer);
    state.changeNamespacePrefix("po", "urn:t");
    EXPECT_TRUE(holds(state.sourceText(), "xmlns:tns=\"urn:t\"")) << "tns:T still needs it";
    EXPECT_TRUE(holds(state.sourceText(), "xmlns:po=\"urn:t\""));
    EXPECT_TRUE(holds(state.sourceText(), "type=\"tns:T\"")) << "names are not rewritten";
    EXPECT_TRUE(watch.oneValidStep("Change Schema Attribute"));

    // Emptying the field cannot take away a declaration in use; the user is told.
    LoadedComposer used(schemaDocument("<xs:element name=\"e\" type=\"tns:T\"/><xs:complexType name=\"T\"/>"));
    EditWatch cleared(used);
    used.state.changeNamespacePrefix("", "urn:t");
    EXPECT_TRUE(cleared.refused());
    EXPECT_NE(cleared.reason().find("in use"), std::string::npos) << cleared.reason();
}

// Each bad prefix is refused before any change, with a reason. A prefix already bound elsewhere
// names that other namespace. A space, a colon or a leading digit means it cannot be a prefix, and
// xml and xmlns are reserved.
TEST(ComposerSchemaAttributes, APrefixThatCannotTakeTheNamespaceIsRefusedBeforeAnythingChanges) {
    struct Case {
        const char* prefix;
        const char* reasonPart;
    };
    for (const Case& refused : {Case{"xs", "already stands for the namespace “http://www.w3.org/2001/XMLSchema”"},
                                Case{"o", "already stands for the namespace “urn:other”"},
                                Case{"a b", "cannot be a namespace prefix"}, Case{"p:q", "cannot be a namespace prefix"},
                                Case{"1p", "cannot be a namespace prefix"}, Case{"xmlns", "reserved"},
                                Case{"xml", "reserved"}}) {
        SCOPED_TRACE(refused.prefix);
        LoadedComposer composer(schemaDocument("<xs:element name=\"e\"/>", "xmlns:o=\"urn:other\""));
        EditWatch watch(composer);
        composer.state.changeNamespacePrefix(refused.prefix, "urn:t");
        EXPECT_TRUE(watch.refused());
        EXPECT_NE(watch.reason().find(refused.reasonPart), std::string::npos) << watch.reason();
    }
}

// Giving the XML Schema namespace the prefix s adds that declaration but keeps xmlns:xs, which the
// schema's own xs: markup still needs, all in one step.
TEST(ComposerSchemaAttributes, TheDeclarationOfTheXMLSchemaNamesStaysWhenItsNamespaceGetsAnotherPrefix) {
    LoadedComposer composer("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                            "targetNamespace=\"http://www.w3.org/2001/XMLSchema\">\n<xs:element name=\"e\"/>\n"
                            "</xs:schema>");
    EditWatch watch(composer);
    composer.state.changeNamespacePrefix("s", "http://www.w3.org/2001/XMLSchema");
    EXPECT_TRUE(holds(composer.state.sourceText(), "xmlns:s=\"http://www.w3.org/2001/XMLSchema\""));
    EXPECT_TRUE(holds(composer.state.sourceText(), "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\""));
    EXPECT_TRUE(watch.oneValidStep("Change Schema Attribute"));
}

TEST(ComposerSchemaAttributes, BaseTypesOfferedForANewDefinition) {
    LoadedComposer composer(schemaDocument("<xs:complexType name=\"A\"/><xs:complexType name=\"B\"/>"));
    auto imported = SchemaNodeViewModel::make(Platform::UUID::random(), SchemaNodeKind::complexType, "I");
    composer.state.setImportedDefinitionGroups({{"x", "x.xsd", "urn:x", std::nullopt, {imported}}});
    EXPECT_EQ(composer.state.availableComplexTypeNames(), (std::vector<std::string>{"A", "B", "I"}));
    composer.state.changeSchemaAttribute("xmlns:x", "urn:x");
    composer.state.setImportedDefinitionGroups({{"x", "x.xsd", "urn:x", std::nullopt, {imported}}});
    EXPECT_EQ(composer.state.availableComplexTypeNames(), (std::vector<std::string>{"A", "B", "x:I"}));
}

// ---- Imports and includes ----

namespace {

// hostCalls collects each string passed to onImportsChanged, in order, so tests can count host
// notifications.
struct ImportFixture : SchemaFileFolder {
    LoadedComposer composer;
    std::vector<std::string> hostCalls;

    explicit ImportFixture(const std::string& text) : composer(text) {
        // Relative schema locations are computed against base/doc from here on.
        composer.state.setBaseURL(base / "doc");
        // As the file panel grants what the user picks there.
        Platform::Sandbox::shared().grantFolder(base);
        composer.state.setOnImportsChanged([this](const std::string& changed) { hostCalls.push_back(changed); });
    }
};

} // namespace

// addImportFromFile reads the file's target namespace, generates a prefix and declares it. It
// writes the import after the existing import and before the first definition, then notifies the
// host once. All of this is one Change Imports step, and the call returns the prefix.
TEST(ComposerImports, AFileIsImportedUnderAPrefixMadeFromItsNamespace) {
    ImportFixture fixture(schemaDocument("<xs:annotation/><xs:import namespace=\"urn:first\"/><xs:element name=\"e\"/>"));
    ComposerState& state = fixture.composer.state;
    const auto inside = fixture.write("doc/xsd/po.xsd", importableSchema("http://example.com/PurchaseOrder"));
    const auto outside = fixture.write("shared/common.xsd", importableSchema("http://example.com/PurchaseOrder/v2"));

    EditWatch watch(fixture.composer);
    // The expected prefix is the first four letters of the namespace's last path segment,
    // lowercased: PurchaseOrder gives purc.
    EXPECT_EQ(state.addImportFromFile(inside), "purc");
    EXPECT_TRUE(holds(state.sourceText(),
                      "<xs:import namespace=\"urn:first\"/>\n    <xs:import namespace=\"http://example.com/PurchaseOrder\" "
                      "schemaLocation=\"xsd/po.xsd\"/>\n    <xs:element name=\"e\"/>"));
    EXPECT_TRUE(holds(state.sourceText(), "xmlns:purc=\"http://example.com/PurchaseOrder\""));
    EXPECT_EQ(fixture.hostCalls.size(), 1u);
    EXPECT_TRUE(watch.oneValidStep("Change Imports"));

    // Outside the document's folder: a path that climbs, not a bare name.
    EXPECT_EQ(state.relativeSchemaLocation(outside), "../shared/common.xsd");
    // purc is now taken, so the same namespace would get purc2. A digit-led segment, a namespace
    // with no path and a segment starting with xml all fall back to ns. The XML namespace itself
    // maps to its fixed xml prefix.
    EXPECT_EQ(state.generatedNamespacePrefix("http://example.com/PurchaseOrder"), "purc2");
    EXPECT_EQ(state.generatedNamespacePrefix("http://example.com/2024"), "ns");
    EXPECT_EQ(state.generatedNamespacePrefix("urn:x"), "ns") << "no path component";
    EXPECT_EQ(state.generatedNamespacePrefix("http://example.com/xmlStuff"), "ns") << "xml is reserved";
    EXPECT_EQ(state.generatedNamespacePrefix("http://www.w3.org/XML/1998/namespace"), "xml");
}

// relativeSchemaLocation is relative to base/doc. It climbs with .. when the file lies outside and
// folds dot segments. It percent-escapes space, #, ? and % itself, and a colon in the first
// segment, which would otherwise read as a scheme. Non-ASCII names become one %XX escape per UTF-8
// byte.
TEST(ComposerImports, AFileIsReferencedByAURIRelativeToTheDocumentsFolder) {
    ImportFixture fixture(schemaDocument(""));
    const ComposerState& state = fixture.composer.state;
    const std::filesystem::path doc = fixture.base / "doc";
    const std::vector<std::pair<std::filesystem::path, std::string>> cases{
        {doc / "same.xsd", "same.xsd"},
        {doc / "xsd" / "below.xsd", "xsd/below.xsd"},
        {doc / "xsd" / ".." / "dotted.xsd", "dotted.xsd"},
        {fixture.base / "shared" / "common.xsd", "../shared/common.xsd"},
        {fixture.base / "up.xsd", "../up.xsd"},
        {doc / "a b#1?.xsd", "a%20b%231%3F.xsd"},
        {doc / "50%.xsd", "50%25.xsd"},
        {doc / "a:b.xsd", "a%3Ab.xsd"},
        {doc / "\u0E44\u0E17\u0E22.xsd", "%E0%B9%84%E0%B8%97%E0%B8%A2.xsd"},
    };
    for (const auto& [file, location] : cases) {
        SCOPED_TRACE(file.string());
        EXPECT_EQ(state.relativeSchemaLocation(file), location);
        // Every result must also parse as a URI reference.
        EXPECT_TRUE(Platform::URIReference::parse(location)) << "not a URI reference";
    }
}

// An unterminated schema, a file whose root is not a schema, a missing file and a folder are each
// refused by both add and replace. The host is never notified.
TEST(ComposerImports, AFileThatCannotBeReadChangesNothing) {
    ImportFixture fixture(schemaDocument("<xs:import namespace=\"urn:a\" schemaLocation=\"a.xsd\"/>"
                                         "<xs:element name=\"e\"/>", "xmlns:a=\"urn:a\""));
    ComposerState& state = fixture.composer.state;
    const auto broken = fixture.write("doc/broken.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">");
    const auto notASchema = fixture.write("doc/plain.xml", "<root/>");
    for (const auto& file : {broken, notASchema, fixture.base / "doc" / "missing.xsd", fixture.base / "doc"}) {
        SCOPED_TRACE(file.string());
        EditWatch add(fixture.composer);
        EXPECT_EQ(state.addImportFromFile(file), std::nullopt);
        EXPECT_TRUE(add.refused());
        EditWatch replace(fixture.composer);
        EXPECT_EQ(state.replaceImportFile(0, file), std::nullopt);
        EXPECT_TRUE(replace.refused());
    }
    EXPECT_TRUE(fixture.hostCalls.empty());
}

// The file declares ISO-8859-1 and is encoded that way. Reading it by that declaration lets é
// reach both the import's namespace and the generated prefix intact.
TEST(ComposerImports, ASchemaIsReadInTheEncodingItDeclares) {
    ImportFixture fixture(schemaDocument("<xs:element name=\"e\"/>"));
    const std::string latin1 = Platform::encode("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                                "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                                                "targetNamespace=\"http://example.com/Caf\u00E9\"/>",
                                                Platform::TextEncoding::isoLatin1, Platform::ByteOrderMark::asInText);
    const auto file = fixture.write("doc/cafe.xsd", latin1);
    EXPECT_EQ(fixture.composer.state.addImportFromFile(file), "caf\u00E9");
    EXPECT_TRUE(holds(fixture.composer.state.sourceText(), "namespace=\"http://example.com/Caf\u00E9\""));
    EXPECT_TRUE(isValidSchema(fixture.composer.state.sourceText()));
}

// Two imports share urn:a: removing the first keeps xmlns:a, and removing the second drops it in
// the same step. Removing the urn:b import keeps xmlns:b because b:T uses it. Each of the three
// removals notifies the host, and an out-of-range index changes nothing.
TEST(ComposerImports, RemovingTheLastImportOfANamespaceRemovesItsUnusedDeclaration) {
    ImportFixture fixture(schemaDocument("<xs:import namespace=\"urn:a\"/><xs:import namespace=\"urn:a\"/>"
                                         "<xs:import namespace=\"urn:b\"/><xs:element name=\"e\" type=\"b:T\"/>",
                                         "xmlns:a=\"urn:a\" xmlns:b=\"urn:b\""));
    ComposerState& state = fixture.composer.state;
    state.removeImport(0);
    EXPECT_TRUE(holds(state.sourceText(), "xmlns:a=\"urn:a\"")) << "the other import shares it";
    EditWatch watch(fixture.composer);
    state.removeImport(0);
    EXPECT_FALSE(holds(state.sourceText(), "xmlns:a="));
    EXPECT_TRUE(watch.oneValidStep("Change Imports"));
    state.removeImport(0);
    EXPECT_TRUE(holds(state.sourceText(), "xmlns:b=\"urn:b\"")) << "b:T still uses it";
    EXPECT_TRUE(isValidSchema(state.sourceText()));
    EXPECT_EQ(fixture.hostCalls.size(), 3u);
    EditWatch outside(fixture.composer);
    state.removeImport(7);
    EXPECT_FALSE(outside.changed());
}

// Changing schemaLocation is titled Change Imports and notifies the host; changing namespace is
// titled Change Import and does not.
TEST(ComposerImports, ChangingTheLocationTellsTheHostAndTheNamespaceDoesNot) {
    ImportFixture fixture(schemaDocument("<xs:import namespace=\"urn:a\" schemaLocation=\"a.xsd\"/>"));
    ComposerState& state = fixture.composer.state;
    EditWatch location(fixture.composer);
    state.changeImport(0, "schemaLocation", "b.xsd");
    EXPECT_TRUE(location.oneValidStep("Change Imports"));
    EXPECT_EQ(fixture.hostCalls.size(), 1u);
    EditWatch namespaceChange(fixture.composer);
    state.changeImport(0, "namespace", "urn:c");
    EXPECT_TRUE(namespaceChange.oneValidStep("Change Import"));
    EXPECT_EQ(fixture.hostCalls.size(), 1u);
}

// Replacing with a file that has no target namespace returns no prefix, writes the import without
// a namespace and drops xmlns:a. Replacing again with a namespaced file writes both attributes and
// returns the generated prefix orde.
TEST(ComposerImports, ReplacingTheFileOfAnImport) {
    ImportFixture fixture(schemaDocument("<xs:import namespace=\"urn:a\" schemaLocation=\"a.xsd\"/>",
                                         "xmlns:a=\"urn:a\""));
    ComposerState& state = fixture.composer.state;
    const auto noNamespace = fixture.write("doc/plain.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>");
    EditWatch watch(fixture.composer);
    EXPECT_EQ(state.replaceImportFile(0, noNamespace), std::nullopt);
    EXPECT_TRUE(holds(state.sourceText(), "<xs:import schemaLocation=\"plain.xsd\"/>"));
    EXPECT_FALSE(holds(state.sourceText(), "xmlns:a="));
    EXPECT_TRUE(watch.oneValidStep("Change Imports"));

    const auto orders = fixture.write("doc/orders.xsd", importableSchema("http://example.com/orders"));
    EXPECT_EQ(state.replaceImportFile(0, orders), "orde");
    EXPECT_TRUE(holds(state.sourceText(), "<xs:import namespace=\"http://example.com/orders\" "
                                          "schemaLocation=\"orders.xsd\"/>"));
    EXPECT_TRUE(isValidSchema(state.sourceText()));
}

// With no directives, the insertion index equals the schema element's child count, so the include
// is written last. An empty location is refused. addImport with neither namespace nor location
// writes a bare xs:import, which still validates.
TEST(ComposerImports, IncludesAndTheDirectivePlace) {
    ImportFixture fixture(schemaDocument(""));
    ComposerState& state = fixture.composer.state;
    EXPECT_EQ(state.insertionIndexForSchemaDirective(), state.schemaNode()->element()->children().size());
    EditWatch watch(fixture.composer);
    state.addIncludeFromFile(fixture.base / "doc" / "part.xsd");
    EXPECT_TRUE(holds(state.sourceText(), "    <xs:include schemaLocation=\"part.xsd\"/>\n</xs:schema>"));
    EXPECT_TRUE(watch.oneValidStep("Change Imports"));
    state.changeInclude(0, "other.xsd");
    EXPECT_TRUE(holds(state.sourceText(), "schemaLocation=\"other.xsd\""));
    EditWatch empty(fixture.composer);
    state.changeInclude(0, "");
    state.addInclude(std::string_view());
    EXPECT_TRUE(empty.refused()) << "an include needs its location";
    state.removeInclude(0);
    EXPECT_FALSE(holds(state.sourceText(), "include"));
    state.addImport(std::nullopt, std::nullopt);
    EXPECT_TRUE(holds(state.sourceText(), "<xs:import/>"));
    EXPECT_TRUE(isValidSchema(state.sourceText()));
}


// chooseSchemaFile needs a saved document to relate locations to. If the prompt says not to save,
// it shows one alert and opens no panel. If the save callback returns no path, the choice is
// cancelled. Once the callback returns a path, the base URL becomes that file's folder, the panel
// opens once and the picked file is returned.
TEST(ComposerImports, AnUnsavedDocumentIsSavedBeforeAFileIsChosen) {
    LoadedComposer composer(schemaDocument(""));
    ComposerState& state = composer.state;
    AnsweredImportPrompts prompts;
    prompts.file = "/tmp/chosen.xsd";
    EXPECT_EQ(state.chooseSchemaFile(prompts), std::nullopt);
    EXPECT_EQ(prompts.alerts, 1);
    EXPECT_EQ(prompts.panels, 0);

    prompts.save = true;
    std::optional<std::filesystem::path> saved;
    state.setOnSaveRequired([&saved] { return saved; });
    EXPECT_EQ(state.chooseSchemaFile(prompts), std::nullopt) << "the save was cancelled";
    EXPECT_EQ(prompts.panels, 0);

    saved = "/work/doc/schema.xsd";
    EXPECT_EQ(state.chooseSchemaFile(prompts), prompts.file);
    EXPECT_EQ(state.baseURL(), std::filesystem::path("/work/doc"));
    EXPECT_EQ(prompts.panels, 1);
    // Locations are now relative to the saved file's folder.
    EXPECT_EQ(state.relativeSchemaLocation("/work/doc/xsd/a.xsd"), "xsd/a.xsd");
}
