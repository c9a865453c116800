// Schema assignment through the application model: how the root start tag is found
// and edited, what is written for which schema, and when the schema-location sheet is
// asked for instead. The documents that come out are parsed and validated by the
// XML library against the schema they name.
#include "WorkflowTestSupport.h"

#include "XMLEngine/SchemaLocationValidator.h"

#include "XMLApiKit/XMLDOMParser.h"
#include "XMLApiKit/XSDParser.h"

#include "XMLEditor/EditorState.h"

#include "Platform/FileIO.h"
#include "Platform/FileURL.h"
#include "Platform/Paths.h"

#include "Support/GrantedFolder.h"

#include <gtest/gtest.h>

using namespace workflow_test;
using App::AppState;
using Path = std::filesystem::path;
using Range = AppState::TextRange;

namespace {

// The XML Schema instance namespace name, used to build the xmlns:xsi declaration that the
// expected texts contain.
const std::string instance = "http://www.w3.org/2001/XMLSchema-instance";

// The text a range of it covers.
std::string covered(std::string_view text, const std::optional<Range>& range) {
    if (!range) return "<none>";
    // The range is half-open, with begin at the first byte and end one past the last. For
    // "<root/>" the range {0, 7} covers the whole tag.
    return std::string(text.substr(range->begin, range->end - range->begin));
}

// A no-namespace schema: a root with at least one item.
const std::string itemsSchema = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
                                "  <xs:element name=\"root\"><xs:complexType><xs:sequence>\n"
                                "    <xs:element name=\"item\" maxOccurs=\"unbounded\"/>\n"
                                "  </xs:sequence></xs:complexType></xs:element>\n"
                                "</xs:schema>\n";

// The findings of the library's validation of the document by the schema it names.
std::vector<std::string> validationErrors(const Path& document, const std::string& text) {
    // The document's file URL is passed so the validator has a base for the relative schema
    // location that the text names.
    XMLEngine::SchemaLocationValidator validator(Platform::fileURL(document));
    std::vector<std::string> errors;
    // Only error-severity findings are kept, so an empty result means no errors rather than no
    // findings at all.
    for (const auto& finding : validator.validate(text).diagnostics)
        if (finding.severity == XMLEngine::Diagnostic::Severity::error) errors.push_back(finding.message);
    return errors;
}

// Grants the whole scratch folder to the sandbox before the model is made, so every schema and
// document the tests write under it is reachable. The import test near the end grants less on
// purpose.
struct AssignmentFixture : WorkflowFixture {
    AssignmentFixture() {
        sandbox.grantFolder(scratch.path());
        makeModel();
    }

    // Reads and parses the schema file into the library's schema form, which beginSchemaAssignment
    // and SchemaAssignmentContext take alongside the path.
    XMLApiKit::XMLSchema schemaAt(const Path& file) { return XMLApiKit::XSDParser::parse(Platform::readTextFile(file)); }

    // Begins the assignment and waits until it has assigned or asked for the sheet.
    void begin(const Path& schema, const std::shared_ptr<App::DocumentTab>& tab) {
        // done is set only by the completion callback. runUntil drives the queue until done is
        // true, and the assertion fails the test if it never becomes true.
        bool done = false;
        // The callback captures done by reference, so it must run before begin returns; waiting
        // below guarantees that.
        model->beginSchemaAssignment(schema, schemaAt(schema), tab, [&] { done = true; });
        ASSERT_TRUE(runUntil([&] { return done; }));
    }
};

} // namespace

// ---- the root start tag --------------------------------------------------------------

TEST(SchemaAssignment, TheRootStartTagIsFoundPastDeclarationsCommentsAndTheDoctype) {
    struct Case {
        std::string text;
        std::string tag;
    };
    // Each text is paired with the exact start tag expected. Declarations, comments, a doctype
    // with an internal subset and a closing tag like "</stray>" are passed over. "<1/>" and
    // "<:a/>" show that a name starting with a digit or colon does not open a root tag.
    const Case cases[] = {
        {"<root>", "<root>"},
        {"<root/>", "<root/>"},
        {"<?xml version=\"1.0\"?>\n<!-- <fake> -->\n<root a=\"1\">\n<child/></root>", "<root a=\"1\">"},
        {"<!DOCTYPE root SYSTEM \"r.dtd\">\n<root/>", "<root/>"},
        // An internal subset whose declarations hold ">" and tags of their own.
        {"<!DOCTYPE root [\n  <!ENTITY e \"a > <b>bold</b>\">\n  <!ATTLIST root x CDATA \"<y>\">\n]>\n<root x='1'/>",
         "<root x='1'/>"},
        // A ">" inside a quoted value belongs to the value.
        {"<root test=\"a > b\" other='c>d'><x/></root>", "<root test=\"a > b\" other='c>d'>"},
        {"</stray><_under/>", "<_under/>"},
        {"<\xE0\xB8\xA3\xE0\xB8\xB2\xE0\xB8\x81 \xE0\xB8\x81=\"1\"/>", "<\xE0\xB8\xA3\xE0\xB8\xB2\xE0\xB8\x81 \xE0\xB8\x81=\"1\"/>"},
        // Nothing found: an unterminated comment, instruction or tag, a lone "<", no tag.
        {"<!-- open <root/>", "<none>"},
        {"<?xml version=\"1.0\"", "<none>"},
        {"<root a=\"1\"", "<none>"},
        {"text <", "<none>"},
        {"<1/> <:a/>", "<none>"},
        {"", "<none>"},
    };
    // The input text is streamed into the failure message so a failing case names itself.
    for (const auto& c : cases) EXPECT_EQ(covered(c.text, AppState::rootStartTagRange(c.text)), c.tag) << c.text;
}

TEST(SchemaAssignment, ARootElementIsAnyTagStartEvenInsideAComment) {
    struct Case {
        std::string text;
        bool hasRoot;
    };
    // Unlike rootStartTagRange, hasRootElement does not skip comments, so "<!-- <inside> -->"
    // counts. End tags, a lone "<" and names starting with ":" or a digit do not count.
    const Case cases[] = {
        {"<root/>", true},
        {"<?xml version=\"1.0\"?>\n<_r>", true},
        {"<!-- <inside> -->", true},
        {"<?xml version=\"1.0\"?>\n<!-- nothing -->\n", false},
        {"</end>", false},
        {"plain text", false},
        {"<", false},
        {"<:x> <9>", false},
        {"<\xE0\xB8\xA3\xE0\xB8\xB2\xE0\xB8\x81/>", true},
    };
    for (const auto& c : cases) EXPECT_EQ(AppState::hasRootElement(c.text), c.hasRoot) << c.text;
}

TEST(SchemaAssignment, AnAttributeIsFoundByItsWholeNameOutsideOtherValues) {
    struct Case {
        std::string tag;
        std::string name;
        std::string value;
    };
    // Names are matched whole and only at attribute positions. Text inside another value, a longer
    // name ending in the wanted one ("myxmlns") and one extending it ("xmlns:xsi2") are not
    // matches. Either quote style and whitespace around "=" are accepted. An empty value gives an
    // empty range, while an unclosed quote gives none.
    const Case cases[] = {
        {"<r a=\"1\" b='2'>", "b", "2"},
        {"<r a=\"it's\">", "a", "it's"},
        {"<r\n  a\n=\n\"spaced\"/>", "a", "spaced"},
        {"<r a=\"\">", "a", ""},
        // Not in another attribute's value, not as the end of a longer name.
        {"<r note=\"xsi:noNamespaceSchemaLocation='x.xsd'\">", "xsi:noNamespaceSchemaLocation", "<none>"},
        {"<r myxmlns=\"urn:a\">", "xmlns", "<none>"},
        {"<r xmlns:xsi2=\"urn:a\">", "xmlns:xsi", "<none>"},
        {"<r a=\"open>", "a", "<none>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(covered(c.tag, AppState::attributeValueRange(c.name, c.tag)), c.value) << c.tag << " " << c.name;
}

TEST(SchemaAssignment, LinesGoBeforeTheTagEndAndAnAttributeLeavesWithItsSpace) {
    // The insertion point sits before "/>" or ">" and after any space already there. In "<r/>"
    // offset 2 is the slash, while "<r />" gives 3.
    EXPECT_EQ(AppState::insertionPoint("<r/>"), 2u);
    EXPECT_EQ(AppState::insertionPoint("<r />"), 3u);
    EXPECT_EQ(AppState::insertionPoint("<r>"), 2u);
    struct Case {
        std::string tag;
        std::string removed;
    };
    // The attribute goes together with the whitespace before it, newline and indentation included.
    // "<r\n    xsi:noNamespaceSchemaLocation=\"a.xsd\" b=\"1\">" becomes "<r b=\"1\">", and a tag
    // without the attribute is left unchanged.
    const Case cases[] = {
        {"<r\n    xsi:noNamespaceSchemaLocation=\"a.xsd\" b=\"1\">", "<r b=\"1\">"},
        {"<r b=\"1\" xsi:noNamespaceSchemaLocation='a.xsd'/>", "<r b=\"1\"/>"},
        {"<r b=\"1\">", "<r b=\"1\">"},
    };
    for (const auto& c : cases) {
        // removeAttribute edits its argument in place, so each case works on a copy of the const
        // case text.
        std::string tag = c.tag;
        AppState::removeAttribute("xsi:noNamespaceSchemaLocation", tag);
        EXPECT_EQ(tag, c.removed);
    }
}

TEST(SchemaAssignment, TheLocationIsRelativeBelowTheDocumentsFolderElseAbsolute) {
    struct Case {
        Path schema;
        std::string location;
    };
    // The schema path is made relative to the document's folder (/p/docs) after "." and ".." are
    // resolved. A schema outside that folder keeps its absolute path, and spaces stay unescaped at
    // this stage.
    const Case cases[] = {
        {"/p/docs/a.xsd", "a.xsd"},
        {"/p/docs/schemas/a.xsd", "schemas/a.xsd"},
        {"/p/docs/./schemas/../a.xsd", "a.xsd"},
        {"/p/a.xsd", "/p/a.xsd"},
        // Whole components: /p/docs does not hold /p/docs2.
        {"/p/docs2/a.xsd", "/p/docs2/a.xsd"},
        // A plain path: the reference form is made when it is written.
        {"/p/docs/my schemas/a.xsd", "my schemas/a.xsd"},
    };
    for (const auto& c : cases) EXPECT_EQ(AppState::relativePath("/p/docs/doc.xml", c.schema), c.location);
}

TEST(SchemaAssignment, LocationsAreWrittenAsURIReferences) {
    struct Case {
        std::string location;
        std::string reference;
    };
    // Characters that cannot stand in a URI reference or an attribute are percent-escaped: "&",
    // quotes, "<", ">", space, "%", "#" and "?". Bytes above ASCII are escaped octet by octet. The
    // colon in "c:x" is escaped so that path cannot read as a scheme. Locations that already have
    // a scheme keep their existing escapes; only the raw space in the http case is escaped.
    const Case cases[] = {
        {"schemas/a.xsd", "schemas/a.xsd"},
        {"my schemas/a.xsd", "my%20schemas/a.xsd"},
        {"R&D/a'b\"c<d>.xsd", "R%26D/a%27b%22c%3Cd%3E.xsd"},
        // A "%" is the path's own, and a colon never makes a scheme of a folder.
        {"100% done/a.xsd", "100%25%20done/a.xsd"},
        {"c:x/a#1?.xsd", "c%3Ax/a%231%3F.xsd"},
        {"/abs/\xE0\xB8\x81.xsd", "/abs/%E0%B8%81.xsd"},
        // URLs keep what they are and their escapes.
        {"http://example.com/a%20b/c d.xsd", "http://example.com/a%20b/c%20d.xsd"},
        {"file:///p/a.xsd", "file:///p/a.xsd"},
        {"urn:example:schema", "urn:example:schema"},
    };
    for (const auto& c : cases) EXPECT_EQ(AppState::schemaLocationReference(c.location), c.reference) << c.location;
}

TEST(SchemaAssignment, TheExistingSchemaIsTheNoNamespaceLocationElseTheFirstPair) {
    // When both attributes are present the no-namespace location wins. With only pairs, the
    // location half of the first pair is returned, and a root with neither gives nullopt.
    EXPECT_EQ(AppState::existingSchemaLocation(documentNaming("xsi:noNamespaceSchemaLocation=\"a.xsd\" "
                                                              "xsi:schemaLocation=\"urn:x x.xsd\"")),
              "a.xsd");
    EXPECT_EQ(AppState::existingSchemaLocation(documentNaming("xsi:schemaLocation=\"urn:x x.xsd urn:y y.xsd\"")),
              "x.xsd");
    EXPECT_EQ(AppState::existingSchemaLocation("<root/>"), std::nullopt);
}

// ---- the edits -----------------------------------------------------------------------

TEST(SchemaAssignment, ANoNamespaceSchemaGetsTwoLinesBeforeTheTagEnd) {
    struct Case {
        std::string text;
        std::string assigned;
    };
    // Missing attributes are added before the tag end, each on its own line indented four spaces,
    // and xmlns:xsi is added only if absent. An existing no-namespace location is replaced inside
    // its own quotes at its own position. An existing xsi:schemaLocation is left where it is, and
    // the new line follows it.
    const Case cases[] = {
        {"<root/>", "<root\n    xmlns:xsi=\"" + instance + "\"\n    xsi:noNamespaceSchemaLocation=\"a.xsd\"/>"},
        {"<?xml version=\"1.0\"?>\n<root>\n  <item/>\n</root>\n",
         "<?xml version=\"1.0\"?>\n<root\n    xmlns:xsi=\"" + instance +
             "\"\n    xsi:noNamespaceSchemaLocation=\"a.xsd\">\n  <item/>\n</root>\n"},
        // The instance namespace only once; a single-quoted value replaced in place.
        {"<root xmlns:xsi='" + instance + "' xsi:noNamespaceSchemaLocation='old.xsd' a=\"1\"/>",
         "<root xmlns:xsi='" + instance + "' xsi:noNamespaceSchemaLocation='a.xsd' a=\"1\"/>"},
        // An existing schemaLocation stays where it is.
        {"<root xmlns:xsi=\"" + instance + "\" xsi:schemaLocation=\"urn:x x.xsd\">",
         "<root xmlns:xsi=\"" + instance + "\" xsi:schemaLocation=\"urn:x x.xsd\"\n    "
                                           "xsi:noNamespaceSchemaLocation=\"a.xsd\">"},
    };
    for (const auto& c : cases) {
        // A fresh fixture per case keeps completionRequests counting only this case's assignment.
        AssignmentFixture fixture;
        // The schema sits beside doc.xml, so the location written is just "a.xsd".
        Path schema = fixture.scratch.write("a.xsd", itemsSchema);
        auto tab = fixture.addTab(c.text, fixture.scratch / "doc.xml");
        fixture.model->assignNoNamespaceSchema(schema, tab);
        EXPECT_EQ(tab->document()->text(), c.assigned);
        // The document's text and the editor state's text are checked separately, so the edit must
        // reach both.
        EXPECT_EQ(tab->editorState().text().toStdString(), c.assigned);
        EXPECT_EQ(tab->document()->assignedSchemaURL(), schema);
        ASSERT_EQ(fixture.model->completionRequests.size(), 1u);
        EXPECT_EQ(fixture.model->completionRequests[0].second, schema);
    }
}

TEST(SchemaAssignment, TheNamespacedExampleIsWrittenExactly) {
    AssignmentFixture fixture;
    Path schema = fixture.scratch.write("schemas/order.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                                                             "targetNamespace=\"urn:shop\"/>");
    auto tab = fixture.addTab("<order>\n  <line/>\n</order>\n", fixture.scratch / "order.xml");
    // The context is built the way the sheet would hold it: the relative location
    // "schemas/order.xsd", no root names, and a root present.
    App::SchemaAssignmentContext context{schema, tab, fixture.schemaAt(schema), "schemas/order.xsd", {}, true, {}};
    // Each namespace row's second field is the prefix and its third the namespace, and an empty
    // prefix writes a default xmlns. nullopt means no no-namespace location is written, and the
    // last list becomes the xsi:schemaLocation pairs.
    fixture.model->applySchemaAssignment(context, {{"1", "", "urn:shop"}}, std::nullopt,
                                         {{"urn:shop", "schemas/order.xsd"}}, tab);
    // Declarations are written in order: the namespace, then xmlns:xsi, then schemaLocation, each
    // on its own four-space-indented line.
    EXPECT_EQ(tab->document()->text(), "<order\n"
                                       "    xmlns=\"urn:shop\"\n"
                                       "    xmlns:xsi=\"" + instance + "\"\n"
                                       "    xsi:schemaLocation=\"urn:shop schemas/order.xsd\">\n  <line/>\n</order>\n");
    EXPECT_EQ(tab->document()->assignedSchemaURL(), schema);
    EXPECT_TRUE(fixture.model->askedForCompletionOf(*tab));
}

TEST(SchemaAssignment, ANamespacedAssignmentReplacesDeclarationsAndDropsTheNoNamespaceLocation) {
    AssignmentFixture fixture;
    Path schema = fixture.scratch.write("s.xsd", emptySchema);
    auto tab = fixture.addTab("<p:root xmlns:p=\"urn:old\"\n      xsi:noNamespaceSchemaLocation=\"old.xsd\" "
                              "xmlns:xsi=\"" + instance + "\">",
                              fixture.scratch / "doc.xml");
    App::SchemaAssignmentContext context{schema, tab, fixture.schemaAt(schema), "s.xsd", {}, true, {}};
    // Several edits happen together. xmlns:p is rewritten in place to urn:new, and the
    // no-namespace location is removed with its leading newline and indentation. The existing
    // xmlns:xsi stays, and both pairs go into one schemaLocation. The second pair goes on a
    // continuation line indented eight spaces, with its space escaped.
    fixture.model->applySchemaAssignment(context, {{"1", "p", "urn:new"}}, std::nullopt,
                                         {{"urn:new", "s.xsd"}, {"urn:other", "other dir/o.xsd"}}, tab);
    EXPECT_EQ(tab->document()->text(), "<p:root xmlns:p=\"urn:new\" xmlns:xsi=\"" + instance +
                                           "\"\n    xsi:schemaLocation=\"urn:new s.xsd\n        "
                                           "urn:other other%20dir/o.xsd\">");
}

TEST(SchemaAssignment, WithoutARootTheSheetsEditChangesNothingAndTheDirectOneOnlyAssigns) {
    AssignmentFixture fixture;
    Path schema = fixture.scratch.write("a.xsd", itemsSchema);
    const std::string text = "<?xml version=\"1.0\"?>\n<!-- to do -->\n";
    auto tab = fixture.addTab(text, fixture.scratch / "doc.xml");
    // The context says there is no root. Applying it through the sheet's path leaves the text
    // untouched, assigns nothing and asks for no completion.
    App::SchemaAssignmentContext context{schema, tab, fixture.schemaAt(schema), "a.xsd", {"root"}, false, {}};
    fixture.model->applySchemaAssignment(context, {{"1", "", "urn:x"}}, "a.xsd", {}, tab);
    EXPECT_EQ(tab->document()->text(), text);
    EXPECT_EQ(tab->document()->assignedSchemaURL(), std::nullopt);
    EXPECT_FALSE(fixture.model->askedForCompletionOf(*tab));

    // On the same rootless text, the direct path still records the assignment and asks for
    // completion, while the text stays unchanged.
    fixture.model->assignNoNamespaceSchema(schema, tab);
    EXPECT_EQ(tab->document()->text(), text);
    EXPECT_EQ(tab->document()->assignedSchemaURL(), schema);
    EXPECT_TRUE(fixture.model->askedForCompletionOf(*tab));

    // An untitled document has no place to be relative to: nothing happens.
    auto untitled = fixture.addTab("<root/>", std::nullopt);
    // The untitled tab is given no path, so there is nothing to make the location relative to.
    fixture.model->assignNoNamespaceSchema(schema, untitled);
    EXPECT_EQ(untitled->document()->text(), "<root/>");
    EXPECT_EQ(untitled->document()->assignedSchemaURL(), std::nullopt);
}

// Folder names that a location must carry through the attribute: each document stays
// well-formed, names its schema, and the library validates it by that name.
TEST(SchemaAssignment, ASchemaInAFolderWithAwkwardCharactersGivesADocumentThatValidates) {
    // Each folder name holds characters that need escaping in a URI reference or in attribute
    // text: ampersand, angle brackets, quotes, percent, hash, space and bytes above ASCII.
    const char* folders[] = {"R&D schemas", "a<b>\"c'", "100% done", "\xE0\xB8\xAA\xE0\xB8\x84\xE0\xB8\xB5\xE0\xB8\xA1\xE0\xB8\xB2 #1"};
    for (const char* folder : folders) {
        SCOPED_TRACE(folder);
        AssignmentFixture fixture;
        vimbo_test::GrantedFolder granted(fixture.scratch.path());
        Path schema = fixture.scratch.write(Path(folder) / "a.xsd", itemsSchema);
        Path document = fixture.scratch / "doc.xml";
        auto tab = fixture.addTab("<root>\n  <item/>\n</root>\n", document);
        fixture.model->assignNoNamespaceSchema(schema, tab);
        const std::string& text = tab->document()->text();
        // Parsing must not throw, so the escaped location has kept the attribute well-formed.
        ASSERT_NO_THROW(XMLApiKit::XMLDOMParser::parse(text)) << text;
        EXPECT_EQ(validationErrors(document, text), std::vector<std::string>{}) << text;
        // The library did read the schema: content it forbids is an error.
        std::string invalid = text;
        // "<item/>" is 7 characters. Swapping it for "<other/>" gives content the schema forbids,
        // so an error proves the validator loaded the schema rather than passing with none.
        invalid.replace(invalid.find("<item/>"), 7, "<other/>");
        EXPECT_FALSE(validationErrors(document, invalid).empty()) << invalid;
        // The text's own reference leads back to the schema.
        auto location = AppState::rootAttributeValue("noNamespaceSchemaLocation", text);
        ASSERT_TRUE(location);
        auto resolved = fixture.model->schemaResolutionChain().resolve(*location, document.parent_path());
        const auto* found = std::get_if<SchemaEngine::SchemaResolutionChain::Resolved>(&resolved);
        ASSERT_TRUE(found) << *location;
        // The resolved URL is standardised so it compares equal to the path the schema was written
        // to.
        EXPECT_EQ(Platform::standardizedPath(found->url), schema);
    }
}

TEST(SchemaAssignment, NamespaceNamesAreWrittenAsAttributeText) {
    AssignmentFixture fixture;
    Path schema = fixture.scratch.write("s.xsd", emptySchema);
    auto tab = fixture.addTab("<root/>", fixture.scratch / "doc.xml");
    App::SchemaAssignmentContext context{schema, tab, fixture.schemaAt(schema), "s.xsd", {}, true, {}};
    // The namespace holds every character that must be escaped in attribute text. Reading the
    // root's namespace back after parsing shows the escapes are undone exactly.
    const std::string ns = "urn:a&b<c>\"d'";
    fixture.model->applySchemaAssignment(context, {{"1", "", ns}}, std::nullopt, {}, tab);
    auto parsed = XMLApiKit::XMLDOMParser::parse(tab->document()->text());
    EXPECT_EQ(parsed.root->namespaceURI(), ns);
}

// ---- beginning an assignment ---------------------------------------------------------

TEST(SchemaAssignment, ANoNamespaceSchemaIsAssignedAtOnceToADocumentWithARoot) {
    AssignmentFixture fixture;
    Path schema = fixture.scratch.write("schemas/a.xsd", itemsSchema);
    auto tab = fixture.addTab("<root/>", fixture.scratch / "doc.xml");
    // The schema has no target namespace and the document has a root, so it is assigned at once.
    // There is no sheet and no pending context, and the location is written relative as
    // "schemas/a.xsd".
    fixture.begin(schema, tab);
    EXPECT_FALSE(fixture.model->isSchemaLocationSheetPresented());
    EXPECT_FALSE(fixture.model->pendingSchemaAssignment());
    EXPECT_NE(tab->document()->text().find("xsi:noNamespaceSchemaLocation=\"schemas/a.xsd\""), std::string::npos);
    EXPECT_EQ(tab->document()->assignedSchemaURL(), schema);
}

TEST(SchemaAssignment, TheSheetIsAskedForWithoutARootOrWithATargetNamespace) {
    struct Case {
        std::string schema;
        std::string text;
        std::vector<std::string> roots;
        bool hasRoot;
    };
    // There are two routes to the sheet: a no-namespace schema with a rootless text, and a schema
    // with a target namespace even when a root exists. Root names are the global elements without
    // the abstract one, so a, b (abstract) and c give a and c.
    const Case cases[] = {
        {itemsSchema, "<?xml version=\"1.0\"?>\n", {"root"}, false},
        {"<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:t\">"
         "<xs:element name=\"a\"/><xs:element name=\"b\" abstract=\"true\"/><xs:element name=\"c\"/></xs:schema>",
         "<a/>",
         {"a", "c"},
         true},
    };
    for (const auto& c : cases) {
        AssignmentFixture fixture;
        Path schema = fixture.scratch.write("a.xsd", c.schema);
        // The document lies in sub/ and the schema one level up, outside the document's folder, so
        // schemaPath is the schema's absolute path.
        auto tab = fixture.addTab(c.text, fixture.scratch / "sub/doc.xml");
        // The spy counts change signals, and exactly one is expected when the sheet is presented.
        QSignalSpy presented(fixture.model.get(), &AppState::isSchemaLocationSheetPresentedChanged);
        fixture.begin(schema, tab);
        EXPECT_TRUE(fixture.model->isSchemaLocationSheetPresented());
        EXPECT_EQ(presented.count(), 1);
        const auto& context = fixture.model->pendingSchemaAssignment();
        ASSERT_TRUE(context);
        EXPECT_EQ(context->schemaURL, schema);
        EXPECT_EQ(context->tab, tab);
        EXPECT_EQ(context->schemaPath, schema.string());
        EXPECT_EQ(context->rootElementNames, c.roots);
        EXPECT_EQ(context->hasRoot, c.hasRoot);
        // Neither schema imports or includes another, and no resolved set is attached.
        EXPECT_FALSE(context->resolvedSchemaSet);
        // The document waits for the sheet.
        EXPECT_EQ(tab->document()->text(), c.text);
        EXPECT_EQ(tab->document()->assignedSchemaURL(), std::nullopt);
    }
}

TEST(SchemaAssignment, ASchemaWithImportsComesToTheSheetWithWhatItReaches) {
    AssignmentFixture fixture;
    fixture.scratch.write("s/common.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                                          "targetNamespace=\"urn:common\"><xs:element name=\"note\"/></xs:schema>");
    fixture.scratch.write("s/part.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                                        "targetNamespace=\"urn:order\"><xs:element name=\"part\"/></xs:schema>");
    Path schema = fixture.scratch.write(
        "s/order.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:order\">\n"
                       "  <xs:import namespace=\"urn:common\" schemaLocation=\"common.xsd\"/>\n"
                       "  <xs:include schemaLocation=\"part.xsd\"/>\n"
                       "  <xs:element name=\"order\"/>\n</xs:schema>\n");
    auto tab = fixture.addTab("<order/>", fixture.scratch / "order.xml");
    // order.xsd imports common.xsd and includes part.xsd. The set lists both in document order
    // with their target namespaces, and schemaPath is relative because the schema lies under the
    // document's folder.
    fixture.begin(schema, tab);
    ASSERT_TRUE(fixture.model->isSchemaLocationSheetPresented());
    const auto& context = fixture.model->pendingSchemaAssignment();
    ASSERT_TRUE(context && context->resolvedSchemaSet);
    EXPECT_EQ(context->schemaPath, "s/order.xsd");
    std::vector<std::optional<std::string>> namespaces;
    for (const auto& imported : context->resolvedSchemaSet->imported) namespaces.push_back(imported.namespaceName);
    EXPECT_EQ(namespaces, (std::vector<std::optional<std::string>>{"urn:common", "urn:order"}));
    EXPECT_EQ(tab->document()->text(), "<order/>");
}

TEST(SchemaAssignment, AnImportOutsideTheSandboxIsLeftOutAndTheSheetStillOpens) {
    // A plain WorkflowFixture is used so the only grant is s/, leaving elsewhere/ outside the
    // sandbox.
    WorkflowFixture fixture;
    fixture.makeModel();
    fixture.scratch.write("elsewhere/common.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                                                  "targetNamespace=\"urn:common\"/>");
    Path schema = fixture.scratch.write(
        "s/order.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:order\">"
                       "<xs:import namespace=\"urn:common\" schemaLocation=\"../elsewhere/common.xsd\"/>"
                       "<xs:element name=\"order\"/></xs:schema>");
    fixture.sandbox.grantFolder(fixture.scratch / "s");
    auto tab = fixture.addTab("<order/>", fixture.scratch / "order.xml");
    bool done = false;
    // This is the same wait as AssignmentFixture::begin, written out because this fixture is not
    // an AssignmentFixture.
    fixture.model->beginSchemaAssignment(schema, XMLApiKit::XSDParser::parse(Platform::readTextFile(schema)), tab,
                                         [&] { done = true; });
    ASSERT_TRUE(fixture.runUntil([&] { return done; }));
    ASSERT_TRUE(fixture.model->isSchemaLocationSheetPresented());
    const auto& context = fixture.model->pendingSchemaAssignment();
    ASSERT_TRUE(context && context->resolvedSchemaSet);
    // The unreachable import is dropped from the set rather than stopping the sheet from opening.
    EXPECT_TRUE(context->resolvedSchemaSet->imported.empty());
}
