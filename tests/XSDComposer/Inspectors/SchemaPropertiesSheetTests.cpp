// The schema properties sheet driven as a person drives it: typing into its rows,
// choosing from its menus, clicking its buttons, and picking files in an open panel
// that the test answers.
#include "InspectorTestSupport.h"
#include "../Operations/ImportTestSupport.h"

#include "XSDComposer/Inspectors/SchemaPropertiesView.h"

#include "Platform/TextEncoding.h"
#include "Support/ModalDialogs.h"

#include <QScrollArea>
#include <QScrollBar>

#include <sys/stat.h>

#include <filesystem>
#include <memory>

using namespace XSDComposer;
using namespace vimbo_test;

// Readable failures.
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
// Lets googletest print QString and QStringList values in failed expectations as quoted text
// rather than raw bytes.
static void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << "{";
    // Each entry is quoted on its own, so an empty entry stays visible: {"a", ""} prints as { "a"
    // "" }.
    for (const auto& text : texts) *out << " \"" << text.toStdString() << "\"";
    *out << " }";
}

namespace {

// A schema document in a folder "doc" of its own, with its sheet on screen.
struct SheetFixture : SchemaFileFolder {
    // Declared before sheet, so composer is built first and its state exists when sheet's
    // initializer takes composer.state; members are destroyed in reverse, so the sheet goes before
    // the state it refers to.
    LoadedComposer composer;
    // Each string the sheet hands to the imports-changed callback, in order; tests compare its
    // size with the number of directive edits and its last entry with the current source text.
    std::vector<std::string> hostCalls;
    // Shared with the sheet through setImportPrompts, so a test can set the file the open panel
    // answers with and whether a save request is accepted, and can read the alerts and panels
    // counters afterwards.
    std::shared_ptr<AnsweredImportPrompts> panel = std::make_shared<AnsweredImportPrompts>();
    SchemaPropertiesSheet sheet{composer.state};

    // With saved false no base URL is set, which leaves the document without a folder, as
    // AnUnsavedDocumentIsSavedBeforeTheFileIsChosen needs.
    explicit SheetFixture(const std::string& text, bool saved = true) : composer(text) {
        // The document counts as living in base/doc, so a picked file under doc gets a location
        // like "xsd/po.xsd" and one beside doc gets "../shared/...".
        if (saved) composer.state.setBaseURL(base / "doc");
        // The callback captures this, so it may only run while the fixture is alive; it only
        // records and never edits.
        composer.state.setOnImportsChanged([this](const std::string& changed) { hostCalls.push_back(changed); });
        // By default a save request is answered as accepted; one test switches this off to see the
        // refusal path.
        panel->save = true;
        sheet.setImportPrompts(panel);
        sheet.show();
        sheet.activateWindow();
        // Waits up to 2000 ms for the sheet to become the active window, so typed keys and Return
        // reach its fields; on timeout the failure is recorded and construction continues.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &sheet; }, 2000));
        InspectorHost::settle();
    }

    ComposerState& state() { return composer.state; }
    const std::string& text() { return composer.state.sourceText(); }

    // The visible widgets of the type with the object name, in the order they were made.
    template <class Widget> std::vector<Widget*> visible(const QString& name = {}) {
        // An empty name matches every object name. isVisibleTo(&sheet) skips widgets that are
        // hidden inside the sheet, such as the rows of a folded section, even though the sheet
        // itself is shown.
        std::vector<Widget*> found;
        for (auto* widget : sheet.findChildren<Widget*>(name))
            if (widget->isVisibleTo(&sheet)) found.push_back(widget);
        return found;
    }
    // Returns the nth visible row with that label, or nullptr when there are fewer; several tests
    // check for nullptr to show that a row is absent.
    TextFieldPropertyRow* field(const QString& label, std::size_t nth = 0) {
        auto rows = visible<TextFieldPropertyRow>(InspectorStyle::rowID(label));
        return nth < rows.size() ? rows[nth] : nullptr;
    }
    // What the read-only rows with the label show.
    QStringList values(const QString& label) {
        QStringList shown;
        for (auto* row : visible<PropertyRow>(InspectorStyle::rowID(label))) shown << row->value();
        return shown;
    }
    // What the fields of the rows with the label hold.
    QStringList texts(const QString& label) {
        QStringList shown;
        for (auto* row : visible<TextFieldPropertyRow>(InspectorStyle::rowID(label))) shown << row->field()->text();
        return shown;
    }
    // Matches on the visible text or the tooltip, so icon-only buttons such as "Remove import" can
    // be found; nth counts matches in the order the buttons were made, and nullptr means none.
    QToolButton* button(const QString& textOrTip, std::size_t nth = 0) {
        std::vector<QToolButton*> matches;
        for (auto* button : visible<QToolButton>())
            if (button->text() == textOrTip || button->toolTip() == textOrTip) matches.push_back(button);
        return nth < matches.size() ? matches[nth] : nullptr;
    }
    QStringList sectionTitles() {
        QStringList titles;
        for (auto* widget : visible<QWidget>())
            if (widget->objectName().startsWith(QStringLiteral("composer.properties.section.")))
                titles << widget->objectName().mid(28);
        return titles;
    }
    QString message() { return sheet.message(); }

    // Types into a row's field and presses Return.
    void commit(TextFieldPropertyRow* row, const QString& typed) {
        // ASSERT_TRUE inside a void helper returns from commit only, so the calling test continues
        // after the recorded failure.
        ASSERT_TRUE(row);
        typeInto(row->field(), typed);
        // Return commits the field; settle then lets the sheet rebuild its rows before the caller
        // reads them.
        QTest::keyClick(row->field(), Qt::Key_Return);
        InspectorHost::settle();
    }
    // Picks the file in the panel that the button opens.
    void pick(QToolButton* pressed, const std::filesystem::path& file) {
        ASSERT_TRUE(pressed);
        // Set before the click because the panel answers with whatever file it holds when the
        // button opens it.
        panel->file = file;
        clickButton(pressed);
    }
};

// Two imports (urn:a, whose prefix a is used by a:T, and one without a namespace), two includes
// and one redefine. Location rows are therefore a.xsd, plain.xsd, parts/one.xsd, two.xsd, and the
// sections read Imports (2), Includes (2) and Redefines (1).
constexpr const char* importsSchema =
    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:tns=\"urn:t\" xmlns:a=\"urn:a\" "
    "targetNamespace=\"urn:t\">\n"
    "<xs:import namespace=\"urn:a\" schemaLocation=\"a.xsd\"/>\n"
    "<xs:import schemaLocation=\"plain.xsd\"/>\n"
    "<xs:include schemaLocation=\"parts/one.xsd\"/>\n"
    "<xs:include schemaLocation=\"two.xsd\"/>\n"
    "<xs:redefine schemaLocation=\"old.xsd\"/>\n"
    "<xs:element name=\"e\" type=\"a:T\"/>\n"
    "</xs:schema>";

} // namespace

// ---- What the sheet shows ----

TEST(SchemaPropertiesSheet, ShowsTheSchemaElementAndItsDeclarations) {
    // The default namespace and tns are both bound to urn:t, and blockDefault and
    // attributeFormDefault are absent, so their rows show the empty and default values.
    SheetFixture fixture("<xs:schema xmlns=\"urn:t\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:tns=\"urn:t\" "
                         "targetNamespace=\"urn:t\" version=\"2.1\" elementFormDefault=\"qualified\" "
                         "finalDefault=\"#all\">\n<xs:element name=\"e\"/>\n</xs:schema>");
    EXPECT_EQ(fixture.sheet.objectName(), QStringLiteral("composer.properties.schema"));
    // No Redefines section is listed when the schema has none; compare RedefinesAreListedOnly.
    EXPECT_EQ(fixture.sectionTitles(),
              (QStringList{"Identity", "Form Defaults", "Derivation Defaults", "Namespaces", "Imports (0)", "Includes (0)"}));
    EXPECT_EQ(fixture.texts("targetNS"), QStringList{"urn:t"});
    EXPECT_EQ(fixture.texts("tns prefix"), QStringList{"tns"});
    EXPECT_EQ(fixture.texts("version"), QStringList{"2.1"});
    EXPECT_EQ(fixture.texts("blockDefault"), QStringList{""});
    EXPECT_EQ(fixture.texts("finalDefault"), QStringList{"#all"});
    auto pickers = fixture.visible<PickerPropertyRow>();
    // Two pickers: elementFormDefault first, then attributeFormDefault, which shows unqualified
    // because it is absent.
    ASSERT_EQ(pickers.size(), 2u);
    EXPECT_EQ(selectedTitle(pickers[0]->popup()->comboBox()), QStringLiteral("qualified"));
    EXPECT_EQ(selectedTitle(pickers[1]->popup()->comboBox()), QStringLiteral("unqualified"));
    EXPECT_EQ(itemTitles(pickers[0]->popup()->comboBox()), (QStringList{"unqualified", "qualified"}));
    // Declarations by prefix: the default one first.
    QStringList labels;
    // Rows with a parent and a label other than namespace or location are the namespace
    // declarations. The expected order, default first and then tns before xs, differs from the
    // source order xmlns, xmlns:xs, xmlns:tns.
    for (auto* row : fixture.visible<PropertyRow>())
        if (row->parentWidget() && row->label() != QStringLiteral("namespace") && row->label() != QStringLiteral("location"))
            labels << row->label() + "=" + row->value();
    EXPECT_EQ(labels, (QStringList{"default=urn:t", "xmlns:tns=urn:t", "xmlns:xs=http://www.w3.org/2001/XMLSchema"}));
    // Empty directive sections offer only their add buttons.
    EXPECT_TRUE(fixture.button(QStringLiteral("Add Import\u2026")));
    EXPECT_TRUE(fixture.button(QStringLiteral("Add Include")));
    EXPECT_TRUE(fixture.button(QStringLiteral("From File\u2026")));
    // With no import or include, no location field exists at all.
    EXPECT_EQ(fixture.field("location"), nullptr);
    EXPECT_EQ(fixture.field("targetNS")->field()->placeholderText(), QStringLiteral("http://..."));
    EXPECT_EQ(fixture.field("blockDefault")->field()->placeholderText(), QStringLiteral("#all, restriction, extension..."));
}

TEST(SchemaPropertiesSheet, WithoutASchemaOnlyTheHeaderIsShown) {
    // A state with no schema loaded.
    ComposerState state;
    SchemaPropertiesSheet sheet(state);
    sheet.show();
    InspectorHost::settle();
    // Every widget named under composer.properties. must be hidden, so only the header and the
    // Done button remain.
    for (auto* widget : sheet.findChildren<QWidget*>()) {
        if (widget->objectName().startsWith(QStringLiteral("composer.properties."))) {
            EXPECT_FALSE(widget->isVisibleTo(&sheet)) << widget->objectName().toStdString();
        }
    }
    QPushButton* done = vimbo_test::buttonTitled(&sheet, QStringLiteral("Done"));
    ASSERT_TRUE(done && done->isVisible());
    clickButton(done);
    EXPECT_FALSE(sheet.isVisible());
    // Done closes the sheet as Accepted; compare Rejected when the composer goes away.
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
}

TEST(SchemaPropertiesSheet, ClosesWhenItsComposerGoes) {
    // Held in a unique_ptr so the composer can be destroyed while the sheet is still on screen.
    auto composer = std::make_unique<LoadedComposer>(schemaDocument("<xs:element name=\"e\"/>"));
    SchemaPropertiesSheet sheet(composer->state);
    sheet.show();
    sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &sheet; }, 2000));
    auto* version = sheet.findChild<TextFieldPropertyRow*>(InspectorStyle::rowID("version"));
    ASSERT_TRUE(version);
    // Text being typed when the tab closes: the sheet's closing commits nothing.
    typeInto(version->field(), QStringLiteral("2.0"));
    // Destroying the composer closes the sheet; the text typed into version without Return or a
    // focus change is not written anywhere.
    composer.reset();
    InspectorHost::settle();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
}

// ---- Identity, form and derivation defaults ----

TEST(SchemaPropertiesSheet, TheTargetNamespaceIsCommittedWithReturnAndTheSheetStaysOpen) {
    // tns:T uses the tns prefix, so the declaration is in use when the namespace changes.
    SheetFixture fixture(schemaDocument("<xs:element name=\"e\" type=\"tns:T\"/><xs:complexType name=\"T\"/>"));
    EditWatch watch(fixture.composer);
    // The surrounding spaces are trimmed: "  urn:new " is written as urn:new.
    fixture.commit(fixture.field("targetNS"), QStringLiteral("  urn:new "));
    EXPECT_TRUE(holds(fixture.text(), "targetNamespace=\"urn:new\""));
    EXPECT_TRUE(holds(fixture.text(), "xmlns:tns=\"urn:new\"")) << "its prefix goes along";
    EXPECT_TRUE(fixture.sheet.isVisible()) << "Return committed the field, not the sheet";
    EXPECT_EQ(fixture.texts("targetNS"), QStringList{"urn:new"});
    // Namespace and prefix change together as one step with this title.
    EXPECT_TRUE(watch.oneValidStep("Change Target Namespace"));
    EXPECT_TRUE(fixture.hostCalls.empty()) << "no import changed";
}

TEST(SchemaPropertiesSheet, VersionAndDerivationDefaultsAreWrittenAndAnEmptiedFieldRemovesThem) {
    SheetFixture fixture(schemaDocument("<xs:element name=\"e\"/>"));
    // Each attribute is written and removed in turn; version gets "1.0", the other two get "#all".
    for (const char* label : {"version", "blockDefault", "finalDefault"}) {
        SCOPED_TRACE(label);
        const QString typed = QString::fromLatin1(label) == "version" ? QStringLiteral("1.0") : QStringLiteral("#all");
        EditWatch written(fixture.composer);
        typeInto(fixture.field(label)->field(), typed);
        // Leaving the field commits it, as clicking elsewhere does.
        fixture.field("targetNS")->field()->setFocus(Qt::MouseFocusReason);
        InspectorHost::settle();
        EXPECT_TRUE(holds(fixture.text(), std::string(label) + "=\"" + typed.toStdString() + "\""));
        EXPECT_TRUE(written.oneValidStep("Change Schema Attribute"));
        EditWatch removed(fixture.composer);
        // Committing an empty field removes the attribute instead of writing an empty value, as a
        // separate step.
        fixture.commit(fixture.field(label), QString());
        EXPECT_FALSE(holds(fixture.text(), std::string(label) + "="));
        EXPECT_TRUE(removed.oneValidStep("Change Schema Attribute"));
    }
}

TEST(SchemaPropertiesSheet, UnqualifiedIsLeftUnwrittenAsTheDefault) {
    // attributeFormDefault starts out written explicitly as unqualified; index 0 is
    // elementFormDefault and index 1 is attributeFormDefault.
    SheetFixture fixture(schemaDocument("<xs:element name=\"e\"/>", "attributeFormDefault=\"unqualified\""));
    auto pickers = fixture.visible<PickerPropertyRow>();
    ASSERT_EQ(pickers.size(), 2u);
    for (std::size_t index : {0u, 1u}) {
        const std::string attribute = index == 0 ? "elementFormDefault" : "attributeFormDefault";
        SCOPED_TRACE(attribute);
        QComboBox* menu = fixture.visible<PickerPropertyRow>()[index]->popup()->comboBox();
        EditWatch qualified(fixture.composer);
        chooseItem(menu, QStringLiteral("qualified"));
        EXPECT_TRUE(holds(fixture.text(), attribute + "=\"qualified\""));
        EXPECT_TRUE(qualified.oneValidStep("Change Schema Attribute"));
        EditWatch unqualified(fixture.composer);
        // The menu is looked up again instead of reusing menu, so the check does not depend on the
        // earlier widget surviving the edit.
        chooseItem(fixture.visible<PickerPropertyRow>()[index]->popup()->comboBox(), QStringLiteral("unqualified"));
        // Choosing unqualified removes the attribute, even for attributeFormDefault, which was
        // written explicitly at the start.
        EXPECT_FALSE(holds(fixture.text(), attribute + "=")) << "the default is removed, not written";
        EXPECT_TRUE(unqualified.oneValidStep("Change Schema Attribute"));
        EXPECT_EQ(selectedTitle(fixture.visible<PickerPropertyRow>()[index]->popup()->comboBox()),
                  QStringLiteral("unqualified"));
    }
}

// ---- The prefix of the target namespace ----

TEST(SchemaPropertiesSheet, AnotherPrefixReplacesAnUnusedDeclaration) {
    // The schema never uses tns, so its declaration can be replaced outright.
    SheetFixture fixture(schemaDocument("<xs:element name=\"e\"/>"));
    EditWatch watch(fixture.composer);
    fixture.commit(fixture.field("tns prefix"), QStringLiteral("po"));
    EXPECT_FALSE(holds(fixture.text(), "xmlns:tns="));
    EXPECT_TRUE(holds(fixture.text(), "xmlns:po=\"urn:t\""));
    // Two steps here, unlike the single step when the old prefix has to stay.
    EXPECT_EQ(watch.newSteps(), 2);
    EXPECT_EQ(fixture.texts("tns prefix"), QStringList{"po"});
    EXPECT_TRUE(fixture.message().isEmpty()) << fixture.message().toStdString();
    EXPECT_TRUE(isValidSchema(fixture.text()));
}

TEST(SchemaPropertiesSheet, APrefixStillWrittenInTheSchemaKeepsItsDeclarationAndTheUserIsTold) {
    // tns:T still uses tns, so renaming the prefix adds zz while tns stays declared.
    SheetFixture fixture(schemaDocument("<xs:element name=\"e\" type=\"tns:T\"/><xs:complexType name=\"T\"/>"));
    EditWatch watch(fixture.composer);
    fixture.commit(fixture.field("tns prefix"), QStringLiteral("zz"));
    EXPECT_TRUE(holds(fixture.text(), "xmlns:tns=\"urn:t\""));
    EXPECT_TRUE(holds(fixture.text(), "xmlns:zz=\"urn:t\""));
    EXPECT_TRUE(watch.oneValidStep("Change Schema Attribute"));
    // The sheet's message explains why tns was kept.
    EXPECT_TRUE(fixture.message().contains(QStringLiteral("“tns” stays declared"))) << fixture.message().toStdString();
}

TEST(SchemaPropertiesSheet, APrefixBoundToAnotherNamespaceIsRefusedWithItsReason) {
    // o is bound to urn:other; xs is bound to the XML Schema namespace; "a b" contains a space.
    // All three are refused.
    SheetFixture fixture(schemaDocument("<xs:element name=\"e\"/>", "xmlns:o=\"urn:other\""));
    for (const QString& typed : {QStringLiteral("xs"), QStringLiteral("o"), QStringLiteral("a b")}) {
        SCOPED_TRACE(typed.toStdString());
        EditWatch watch(fixture.composer);
        fixture.commit(fixture.field("tns prefix"), typed);
        EXPECT_TRUE(watch.refused());
        EXPECT_FALSE(fixture.message().isEmpty());
        // The message shown is exactly the refusal reason.
        EXPECT_EQ(fixture.message().toStdString(), watch.reason());
        EXPECT_EQ(fixture.texts("tns prefix"), QStringList{"tns"}) << "the field shows the schema again";
    }
    // The next action that succeeds clears the message.
    fixture.commit(fixture.field("version"), QStringLiteral("3"));
    EXPECT_TRUE(fixture.message().isEmpty());
}

// ---- Imports ----

TEST(SchemaPropertiesSheet, ImportsAreAddedFromFilesWithURIsRelativeToTheDocument) {
    SheetFixture fixture(schemaDocument("<xs:element name=\"e\"/>"));
    // The namespace holds a non-ASCII character and the file is stored as ISO-8859-1, so reading
    // it depends on honouring the declared encoding.
    const std::string latin1 = Platform::encode("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" +
                                                    importableSchema("http://example.com/Caf\u00E9"),
                                                Platform::TextEncoding::isoLatin1, Platform::ByteOrderMark::asInText);
    // Stored as UTF-16 little endian, with non-ASCII characters in the namespace.
    const std::string utf16 = Platform::encode("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n" +
                                                   importableSchema("http://example.com/\u0E44\u0E17\u0E22/Orders"),
                                               Platform::TextEncoding::utf16LittleEndian);
    struct Case {
        std::filesystem::path file;
        std::string bytes;
        std::string location;
        std::string namespaceName;
    };
    // The first file sits beside doc, so its location climbs out with "../" and its space becomes
    // %20; the others sit inside doc and get plain relative paths.
    const std::vector<Case> cases{
        {"shared/common types.xsd", importableSchema("http://example.com/Common"), "../shared/common%20types.xsd",
         "http://example.com/Common"},
        {"doc/xsd/po.xsd", importableSchema("http://example.com/PurchaseOrder"), "xsd/po.xsd", "http://example.com/PurchaseOrder"},
        {"doc/cafe.xsd", latin1, "cafe.xsd", "http://example.com/Caf\u00E9"},
        {"doc/orders16.xsd", utf16, "orders16.xsd", "http://example.com/\u0E44\u0E17\u0E22/Orders"},
    };
    // The expected prefixes match the first four letters of each namespace's last path segment,
    // lowercased: Common gives comm and PurchaseOrder gives purc.
    QStringList prefixes{"comm", "purc", "caf\u00E9", "orde"};
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const Case& added = cases[index];
        SCOPED_TRACE(added.file.string());
        const auto file = fixture.write(added.file, added.bytes);
        EditWatch watch(fixture.composer);
        fixture.pick(fixture.button(QStringLiteral("Add Import\u2026")), file);
        EXPECT_TRUE(fixture.message().isEmpty()) << fixture.message().toStdString();
        EXPECT_TRUE(holds(fixture.text(), "<xs:import namespace=\"" + added.namespaceName + "\" schemaLocation=\"" +
                                              added.location + "\"/>"));
        // One host call per added import, and each carries the full source text after that edit.
        EXPECT_EQ(fixture.hostCalls.size(), index + 1) << "the host resolves the imports again";
        EXPECT_EQ(fixture.hostCalls.back(), fixture.text());
        EXPECT_TRUE(watch.oneValidStep("Change Imports"));
    }
    // filter keeps only the Imports title, which must count all four additions.
    EXPECT_EQ(fixture.sectionTitles().filter(QStringLiteral("Imports")), QStringList{"Imports (4)"});
    QStringList namespaces;
    for (const auto& added : cases) namespaces << QString::fromStdString(added.namespaceName);
    EXPECT_EQ(fixture.values("namespace"), namespaces);
    EXPECT_EQ(fixture.texts("prefix"), prefixes);
    EXPECT_EQ(fixture.texts("location"),
              (QStringList{"../shared/common%20types.xsd", "xsd/po.xsd", "cafe.xsd", "orders16.xsd"}));
}

TEST(SchemaPropertiesSheet, AFileThatCannotBeReadAsASchemaIsReportedAndChangesNothing) {
    // Uses importsSchema so that "Choose file…" buttons exist for the replacement attempts below.
    SheetFixture fixture(importsSchema);
    const auto doc = fixture.base / "doc";
    const auto pipe = doc / "pipe.xsd";
    std::filesystem::create_directories(doc);
    // A named pipe at pipe.xsd; picking it must be reported as unreadable.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Larger than any schema the program reads, without taking the disk's room.
    const auto huge = fixture.write("doc/huge.xsd", "<");
    // 300 << 20 bytes, that is 300 MiB, made from a one-byte file.
    std::filesystem::resize_file(huge, std::uint64_t{300} << 20);
    struct Case {
        std::filesystem::path file;
        const char* reasonPart;
    };
    // In order: XML that is not a schema, an unclosed schema element, a file declared UTF-8 that
    // holds byte 0xE9, a missing file, the pipe, the huge file and the doc folder itself.
    const std::vector<Case> cases{
        {fixture.write("doc/plain.xml", "<root/>"), "is not a schema"},
        {fixture.write("doc/broken.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"), "is not a schema"},
        {fixture.write("doc/latin.xsd", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xs:schema \xE9/>"), "not valid"},
        {doc / "missing.xsd", "could not be read"},
        {pipe, "could not be read"},
        {huge, "could not be read"},
        {doc, "could not be read"},
    };
    for (const Case& unreadable : cases) {
        SCOPED_TRACE(unreadable.file.string());
        EditWatch add(fixture.composer);
        fixture.pick(fixture.button(QStringLiteral("Add Import\u2026")), unreadable.file);
        EXPECT_TRUE(add.refused());
        const QString shown = fixture.message();
        // The message names the file, not just the reason.
        EXPECT_TRUE(shown.contains(QString::fromStdString(unreadable.file.filename().string()))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QString::fromLatin1(unreadable.reasonPart))) << shown.toStdString();
        // Pointing an import at it is refused the same way.
        EditWatch replace(fixture.composer);
        // Uses the first row's file button, the a.xsd import.
        fixture.pick(fixture.button(QStringLiteral("Choose file\u2026")), unreadable.file);
        EXPECT_TRUE(replace.refused());
        EXPECT_FALSE(fixture.message().isEmpty());
    }
    // None of the fourteen refused attempts reached the host.
    EXPECT_TRUE(fixture.hostCalls.empty());
}

TEST(SchemaPropertiesSheet, AnImportsRowsEditItsPrefixLocationAndFile) {
    SheetFixture fixture(importsSchema);
    // An import without a namespace shows "(none)" and an empty prefix.
    EXPECT_EQ(fixture.values("namespace"), (QStringList{"urn:a", "(none)"}));
    EXPECT_EQ(fixture.texts("prefix"), (QStringList{"a", ""}));

    // The first import's prefix: a:T still uses "a", so both stay declared.
    EditWatch prefix(fixture.composer);
    // Renames the prefix of the urn:a import; a:T keeps a in use, so both declarations stay.
    fixture.commit(fixture.field("prefix", 0), QStringLiteral("ab"));
    EXPECT_TRUE(holds(fixture.text(), "xmlns:ab=\"urn:a\""));
    EXPECT_TRUE(holds(fixture.text(), "xmlns:a=\"urn:a\""));
    EXPECT_TRUE(prefix.oneValidStep("Change Schema Attribute"));
    EXPECT_TRUE(fixture.hostCalls.empty()) << "a prefix is no import change";

    // An import without a namespace has no prefix to change.
    EditWatch none(fixture.composer);
    // The field reverts and the schema is untouched, because there is no namespace to bind a
    // prefix to.
    fixture.commit(fixture.field("prefix", 1), QStringLiteral("p"));
    EXPECT_FALSE(none.changed());
    EXPECT_EQ(fixture.texts("prefix").at(1), QString());

    // Its location, typed and emptied.
    EditWatch location(fixture.composer);
    // location 1 is the namespace-less import's row, after a.xsd.
    fixture.commit(fixture.field("location", 1), QStringLiteral("other.xsd"));
    EXPECT_TRUE(holds(fixture.text(), "<xs:import schemaLocation=\"other.xsd\"/>"));
    EXPECT_TRUE(location.oneValidStep("Change Imports"));
    // An import may lose its location and is written as <xs:import/>, unlike an include (see
    // IncludesAreAddedTypedPickedAndRemoved).
    fixture.commit(fixture.field("location", 1), QString());
    EXPECT_TRUE(holds(fixture.text(), "<xs:import/>"));
    // Both location edits reached the host; the prefix edit did not.
    EXPECT_EQ(fixture.hostCalls.size(), 2u);

    // Its file, chosen: the namespace and a prefix come from the file.
    const auto orders = fixture.write("orders/orders.xsd", importableSchema("http://example.com/orders"));
    EditWatch replaced(fixture.composer);
    // The file lies beside doc, so its location is ../orders/orders.xsd, and the namespace and
    // prefix are read from the file.
    fixture.pick(fixture.button(QStringLiteral("Choose file\u2026"), 1), orders);
    EXPECT_TRUE(holds(fixture.text(), "<xs:import namespace=\"http://example.com/orders\" "
                                      "schemaLocation=\"../orders/orders.xsd\"/>"));
    EXPECT_TRUE(holds(fixture.text(), "xmlns:orde=\"http://example.com/orders\""));
    EXPECT_TRUE(replaced.oneValidStep("Change Imports"));
    EXPECT_EQ(fixture.texts("prefix").at(1), QStringLiteral("orde"));

    // Removed: the declaration goes with the last import of its namespace.
    EditWatch removed(fixture.composer);
    clickButton(fixture.button(QStringLiteral("Remove import"), 1));
    EXPECT_FALSE(holds(fixture.text(), "orders"));
    EXPECT_TRUE(removed.oneValidStep("Change Imports"));
    EXPECT_EQ(fixture.sectionTitles().filter(QStringLiteral("Imports")), QStringList{"Imports (1)"});
    // Two location edits, one replacement and one removal.
    EXPECT_EQ(fixture.hostCalls.size(), 4u);
}

// ---- Includes and redefines ----

TEST(SchemaPropertiesSheet, IncludesAreAddedTypedPickedAndRemoved) {
    SheetFixture fixture(importsSchema);
    // Import locations come first, so include rows start at index 2.
    EXPECT_EQ(fixture.texts("location"), (QStringList{"a.xsd", "plain.xsd", "parts/one.xsd", "two.xsd"}));
    EXPECT_EQ(fixture.sectionTitles().filter(QStringLiteral("Includes")), QStringList{"Includes (2)"});

    // "Add Include" opens a row for the location; the include is written with it.
    EditWatch pending(fixture.composer);
    // No edit yet: the include is written only once a location is committed.
    clickButton(fixture.button(QStringLiteral("Add Include")));
    EXPECT_FALSE(pending.changed()) << "an include without a location is no schema";
    // Index 4, after the four existing location rows, is the pending row.
    TextFieldPropertyRow* added = fixture.field("location", 4);
    ASSERT_TRUE(added);
    EXPECT_TRUE(added->field()->hasFocus());
    EXPECT_EQ(added->field()->placeholderText(), QStringLiteral("file.xsd"));
    // keyClicks types straight into the focused field that Add Include left behind.
    QTest::keyClicks(added->field(), QStringLiteral("three.xsd"));
    QTest::keyClick(added->field(), Qt::Key_Return);
    InspectorHost::settle();
    EXPECT_TRUE(holds(fixture.text(), "<xs:include schemaLocation=\"three.xsd\"/>"));
    EXPECT_TRUE(pending.oneValidStep("Change Imports"));
    EXPECT_EQ(fixture.sectionTitles().filter(QStringLiteral("Includes")), QStringList{"Includes (3)"});
    // Five rows: the pending row became the written include and no empty row remains.
    EXPECT_EQ(fixture.visible<TextFieldPropertyRow>(InspectorStyle::rowID("location")).size(), 5u) << "no row left over";

    // From a file below the document's folder.
    const auto part = fixture.write("doc/parts/part 2.xsd", importableSchema("urn:t"));
    fixture.pick(fixture.button(QStringLiteral("From File\u2026")), part);
    EXPECT_TRUE(holds(fixture.text(), "<xs:include schemaLocation=\"parts/part%202.xsd\"/>"));

    // A row's own file button and its typed location.
    const auto outside = fixture.write("lib/base.xsd", importableSchema("urn:t"));
    // Imports own the first two "Choose file…" buttons, so index 2 is the first include,
    // parts/one.xsd, which is replaced.
    fixture.pick(fixture.button(QStringLiteral("Choose file\u2026"), 2), outside);
    EXPECT_TRUE(holds(fixture.text(), "<xs:include schemaLocation=\"../lib/base.xsd\"/>"));
    EXPECT_FALSE(holds(fixture.text(), "parts/one.xsd"));
    // location 3 is the two.xsd include.
    fixture.commit(fixture.field("location", 3), QStringLiteral("second.xsd"));
    EXPECT_TRUE(holds(fixture.text(), "<xs:include schemaLocation=\"second.xsd\"/>"));

    // An emptied location is refused: an include needs one.
    EditWatch emptied(fixture.composer);
    fixture.commit(fixture.field("location", 3), QString());
    EXPECT_TRUE(emptied.refused());
    EXPECT_FALSE(fixture.message().isEmpty());
    // The refused field shows the schema's value again.
    EXPECT_EQ(fixture.field("location", 3)->field()->text(), QStringLiteral("second.xsd"));

    EditWatch removed(fixture.composer);
    // The first include is now ../lib/base.xsd.
    clickButton(fixture.button(QStringLiteral("Remove include"), 0));
    EXPECT_FALSE(holds(fixture.text(), "../lib/base.xsd"));
    EXPECT_TRUE(removed.oneValidStep("Change Imports"));
    // Three additions or replacements, one typed location and one removal; the refused commit is
    // not counted.
    EXPECT_EQ(fixture.hostCalls.size(), 5u);
    EXPECT_TRUE(isValidSchema(fixture.text()));
}

TEST(SchemaPropertiesSheet, APendingIncludeCanBeDropped) {
    SheetFixture fixture(schemaDocument("<xs:element name=\"e\"/>"));
    clickButton(fixture.button(QStringLiteral("Add Include")));
    ASSERT_TRUE(fixture.field("location"));
    EditWatch dropped(fixture.composer);
    // Dropping a row that was never written changes nothing and calls no host.
    clickButton(fixture.button(QStringLiteral("Remove include")));
    EXPECT_EQ(fixture.field("location"), nullptr);
    EXPECT_FALSE(dropped.changed());
    EXPECT_TRUE(fixture.hostCalls.empty());
}

TEST(SchemaPropertiesSheet, RedefinesAreListedOnly) {
    SheetFixture fixture(importsSchema);
    EXPECT_EQ(fixture.sectionTitles(), (QStringList{"Identity", "Form Defaults", "Derivation Defaults", "Namespaces",
                                                    "Imports (2)", "Includes (2)", "Redefines (1)"}));
    QStringList redefines;
    // Only the redefine's read-only row is a visible PropertyRow with this label, and it shows
    // old.xsd.
    for (auto* row : fixture.visible<PropertyRow>(InspectorStyle::rowID("location"))) redefines << row->value();
    EXPECT_EQ(redefines, QStringList{"old.xsd"});
    // Folding a section hides its rows and stays folded across edits.
    auto sections = fixture.visible<CollapsiblePropertySection>();
    // Imports, includes and redefines are collapsible; sections[0] is the imports section.
    ASSERT_EQ(sections.size(), 3u);
    clickButton(sections[0]->disclosureButton());
    EXPECT_FALSE(fixture.sheet.importsExpanded());
    // With the imports folded, location 0 is the first include row, parts/one.xsd.
    fixture.commit(fixture.field("location", 0), QStringLiteral("first.xsd"));
    // The namespace rows belong to the folded imports, so none are visible after the rebuild.
    EXPECT_EQ(fixture.values("namespace"), QStringList{}) << "the imports stay folded";
    clickButton(fixture.button(QStringLiteral("Remove include")));
    EXPECT_FALSE(fixture.sheet.importsExpanded());
}

// ---- Choosing a file for a document never saved ----

TEST(SchemaPropertiesSheet, AnUnsavedDocumentIsSavedBeforeTheFileIsChosen) {
    // No base URL, so file locations have no folder to be relative to.
    SheetFixture fixture(schemaDocument("<xs:element name=\"e\"/>"), /*saved=*/false);
    const auto file = fixture.write("doc/xsd/po.xsd", importableSchema("http://example.com/PurchaseOrder"));
    // The save request is declined, so each pick ends with an alert and no panel.
    fixture.panel->save = false;
    for (const QString& title : {QStringLiteral("Add Import\u2026"), QStringLiteral("From File\u2026")}) {
        EditWatch cancelled(fixture.composer);
        fixture.pick(fixture.button(title), file);
        EXPECT_FALSE(cancelled.changed());
    }
    EXPECT_EQ(fixture.panel->alerts, 2);
    EXPECT_EQ(fixture.panel->panels, 0) << "no panel without a folder to be relative to";

    fixture.panel->save = true;
    // The save handler supplies base/doc/schema.xsd, giving the document its folder before the
    // panel opens.
    fixture.state().setOnSaveRequired([&] { return std::optional(fixture.base / "doc" / "schema.xsd"); });
    fixture.pick(fixture.button(QStringLiteral("Add Import\u2026")), file);
    EXPECT_EQ(fixture.panel->panels, 1);
    // After the save, the picked file is located relative to doc.
    EXPECT_TRUE(holds(fixture.text(), "schemaLocation=\"xsd/po.xsd\""));
}

// ---- The picture ----

TEST(SchemaPropertiesSheet, Picture) {
    SheetFixture fixture(importsSchema);
    // A refused prefix, so the first picture shows a message.
    fixture.commit(fixture.field("tns prefix"), QStringLiteral("xs"));
    ASSERT_FALSE(fixture.message().isEmpty());
    fixture.sheet.grab().save(QStringLiteral(VIMBO_TEST_OUTPUT "/schema-properties-sheet.png"));
    auto* scroll = fixture.sheet.findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    // Scrolling to the bottom brings the directive sections into the second picture.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    InspectorHost::settle();
    fixture.sheet.grab().save(QStringLiteral(VIMBO_TEST_OUTPUT "/schema-properties-sheet-directives.png"));

    // An include waiting for its location, then a file that is no schema.
    clickButton(fixture.button(QStringLiteral("Add Include")));
    fixture.pick(fixture.button(QStringLiteral("Add Import\u2026")), fixture.write("doc/notes.xml", "<notes/>"));
    ASSERT_TRUE(fixture.message().contains(QStringLiteral("notes.xml")));
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    InspectorHost::settle();
    fixture.sheet.grab().save(QStringLiteral(VIMBO_TEST_OUTPUT "/schema-properties-sheet-pending-include.png"));
}
