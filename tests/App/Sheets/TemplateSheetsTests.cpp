// The template sheets as a person uses them: new document from the gallery, save as
// template, the extension field and icon picker, and the manage-templates sheet, with
// every built-in template checked to give a document that parses (and validates where
// its namespace names a shipped schema).
#include "App/Support/AppHarness.h"

#include "App/Sheets/ManageTemplatesSheet.h"
#include "App/Sheets/NewDocumentSheet.h"
#include "App/Sheets/SaveAsTemplateSheet.h"
#include "App/Sheets/TemplateFormControls.h"
#include "App/Sheets/TemplateGallery.h"
#include "App/State/AppState.h"
#include "App/Window/DocumentSheets.h"
#include "App/Window/DocumentTab.h"
#include "App/Window/DocumentWindowView.h"

#include "XMLEditor/EditorState.h"

#include "DocumentEngine/Document.h"
#include "DocumentEngine/DocumentTemplate.h"
#include "DocumentEngine/TemplateManager.h"

#include "XMLApiKit/BuiltInSchemaCatalog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <libxslt/xsltInternals.h>

#include <gtest/gtest.h>

using namespace app_test;
using DocumentEngine::DocumentTemplate;
using Sheet = App::DocumentSheets::Sheet;

namespace {

// Sample file the tests launch with, so that a document window exists: presented() looks for
// sheets only on the current window. The line of non-ASCII text makes sure a document built from
// the editor keeps such characters.
const char* const report = "<?xml version=\"1.0\"?>\n<report>\n  <line>Thai: ภาษาไทย</line>\n</report>\n";

// Returns the dialog that the current window shows for this sheet, cast to T, or nullptr when
// there is no window, the sheet is not presented or the dialog is of another type, since
// qobject_cast yields null on a type mismatch. With the default QDialog, a caller can wait for a
// sheet to go away without naming its class.
template <typename T = QDialog> T* presented(AppHarness& app, Sheet sheet) {
    App::DocumentWindowView* window = app.currentWindow();
    return window ? qobject_cast<T*>(window->sheets().presented(sheet)) : nullptr;
}

// Searches all descendants of root for a child with this object name and type. A null root, such
// as a sheet that failed to appear, gives nullptr instead of a crash.
template <typename T> T* part(QWidget* root, const char* objectName) {
    return root ? root->findChild<T*>(QString::fromLatin1(objectName)) : nullptr;
}

// Collects the buttons named "templateCard" in findChildren order and skips those that are hidden.
// The tests use this order as the index into builtInTemplates(), and they compare the count
// against the number of templates on the selected tab.
std::vector<QAbstractButton*> cards(QWidget* root) {
    std::vector<QAbstractButton*> shown;
    for (QAbstractButton* card : root->findChildren<QAbstractButton*>(QStringLiteral("templateCard")))
        if (!card->isHidden()) shown.push_back(card);
    return shown;
}

// What libxml2 and libxslt make of a new document's text: empty when it is sound.
std::string check(const DocumentTemplate& made, const std::string& text, std::size_t& validated) {
    // Works on a copy because a DTD is parsed inside a wrapper document and not as written.
    std::string source = text;
    // A DTD is checked as the internal subset of a document it must validate.
    if (made.fileExtension == "dtd") source = "<!DOCTYPE root [\n" + text + "\n]>\n<root>text</root>";
    // NONET keeps libxml2 off the network, and NOWARNING and NOERROR stop it from printing.
    // DTDVALID is added only for DTDs, so the wrapper's root element is checked against the
    // template's declarations.
    xmlDocPtr document = xmlReadMemory(source.data(), static_cast<int>(source.size()), "new.xml", nullptr,
                                       XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR |
                                           (made.fileExtension == "dtd" ? XML_PARSE_DTDVALID : 0));
    // A null document means the text is not well-formed, and there is nothing to free.
    if (!document) return "does not parse";
    std::string failure;
    // The wrapper places the DTD in the internal subset, so a null intSubset means the
    // declarations were not taken in.
    if (made.fileExtension == "dtd" && document->intSubset == nullptr) failure = "no DTD";
    xmlNodePtr root = xmlDocGetRootElement(document);
    // The namespace of the root element, or "" when the root has no namespace or the document has
    // no root.
    std::string ns = root && root->ns ? reinterpret_cast<const char*>(root->ns->href) : "";
    // Schema validation runs only when the shipped catalog maps this namespace to a schema file.
    // Each pass adds one to validated, which the first test totals across all templates.
    if (auto schemaFile = XMLApiKit::BuiltInSchemaCatalog::shipped().lookupNamespace(ns)) {
        xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(schemaFile->c_str());
        xmlSchemaPtr schema = xmlSchemaParse(parser);
        // The parser context is not needed once the schema is built, so it is freed whether or not
        // parsing succeeded.
        xmlSchemaFreeParserCtxt(parser);
        if (!schema) failure = "schema " + schemaFile->string() + " does not load";
        else {
            xmlSchemaValidCtxtPtr validation = xmlSchemaNewValidCtxt(schema);
            // xmlSchemaValidateDoc returns 0 for a valid document, a positive count for an invalid
            // one and a negative value on internal error. Any non-zero result counts as a failure.
            if (xmlSchemaValidateDoc(validation, document) != 0) failure = "invalid against " + schemaFile->string();
            else ++validated;
            xmlSchemaFreeValidCtxt(validation);
            xmlSchemaFree(schema);
        }
    }
    // The XSLT check runs only after the schema check has passed, so a stylesheet template must
    // both validate and compile.
    if (failure.empty() && ns == "http://www.w3.org/1999/XSL/Transform") {
        // The stylesheet takes over the document.
        xsltStylesheetPtr stylesheet = xsltParseStylesheetDoc(document);
        if (!stylesheet) failure = "not a stylesheet";
        else xsltFreeStylesheet(stylesheet);
        // Returning here skips the xmlFreeDoc below.
        return failure;
    }
    // Every other path, including failures after a successful parse, frees the document here.
    xmlFreeDoc(document);
    return failure;
}

} // namespace

// Opens the New Document sheet once per built-in template, clicks the card with the same index and
// checks that one untitled tab appears holding exactly that template's boilerplate, and that
// check() finds nothing wrong with it.
TEST(TemplateSheetsTests, EveryBuiltInCardCreatesADocumentThatParsesAndValidates) {
    AppHarness app;
    // A launch with a file gives a current window for the sheets to appear on.
    app.launch({app.write("report.xml", report)});
    const auto& builtIn = DocumentTemplate::builtInTemplates();
    std::size_t validated = 0;
    for (std::size_t index = 0; index < builtIn.size(); ++index) {
        // Puts the template's name into any failure message from this pass.
        SCOPED_TRACE(builtIn[index].displayName);
        // Sheets are opened through the application state, and settle() lets the window react by
        // showing the dialog.
        app.state().setNewDocumentSheetPresented(true);
        AppHarness::settle();
        auto* sheet = presented<App::NewDocumentSheet>(app, Sheet::newDocument);
        ASSERT_NE(sheet, nullptr);
        // No custom templates: no selector, the built-in cards only.
        EXPECT_FALSE(sheet->gallery().selector().isVisible());
        // With no custom templates, every built-in template has exactly one visible card.
        ASSERT_EQ(AppHarness::texts(cards(sheet)).size(), static_cast<qsizetype>(builtIn.size()));
        // A screenshot is taken once, on the first pass only.
        if (index == 0) AppHarness::picture(*sheet, "new-document-sheet.png");
        // Recorded so the click can be shown to add exactly one tab.
        std::size_t tabsBefore = app.state().tabs().size();
        AppHarness::click(cards(sheet)[index]);
        // The state clears the flag at once on the click, but the dialog itself closes later, so
        // the test waits for it to leave.
        EXPECT_FALSE(app.state().isNewDocumentSheetPresented());
        ASSERT_EQ(app.state().tabs().size(), tabsBefore + 1);
        EXPECT_TRUE(AppHarness::waitFor([&] { return presented(app, Sheet::newDocument) == nullptr; }));
        auto tab = app.state().activeTab();
        ASSERT_NE(tab, nullptr);
        // A document made from a template has no file yet.
        EXPECT_FALSE(tab->document()->fileURL().has_value());
        EXPECT_EQ(app.editorText().toStdString(), builtIn[index].boilerplate);
        // validated keeps growing across the loop. Only templates whose root namespace the catalog
        // knows add to it.
        EXPECT_EQ(check(builtIn[index], app.editorText().toStdString(), validated), "");
    }
    // XSD, both stylesheets, XHTML and XSL-FO are in namespaces of shipped schemas.
    EXPECT_EQ(validated, 5u);
}

// Three custom templates make the tab selector appear. The test then checks that Escape creates
// nothing, that the tab choice is not remembered between showings, and that the gallery falls back
// to built-in when the custom list empties.
TEST(TemplateSheetsTests, CustomTabShowsTheCustomCardsAndFallsBackWhenTheLastGoes) {
    AppHarness app;
    app.launch({app.write("report.xml", report)});
    // The template manager belongs to the application state, so templates added here are already
    // there when the sheet opens.
    auto& templates = app.state().templateManager();
    std::vector<DocumentTemplate> added;
    for (const char* name : {"Invoice", "Letter", "A very long template name that cannot fit on one card"}) {
        // Only the names differ. The copies kept in added hold the ids that are used later to
        // delete the templates.
        added.push_back(DocumentTemplate::custom({.displayName = name, .boilerplate = std::string("<") + "memo/>"}));
        templates.addTemplate(added.back());
    }
    app.state().setNewDocumentSheetPresented(true);
    AppHarness::settle();
    auto* sheet = presented<App::NewDocumentSheet>(app, Sheet::newDocument);
    ASSERT_NE(sheet, nullptr);
    auto& selector = sheet->gallery().selector();
    ASSERT_TRUE(selector.isVisible());
    EXPECT_TRUE(selector.badge()->isVisible());
    // The badge shows the number of custom templates, here 3.
    EXPECT_EQ(selector.badge()->text(), QStringLiteral("3"));
    // The sheet still opens on the built-in tab, even when custom templates exist.
    EXPECT_EQ(cards(sheet).size(), DocumentTemplate::builtInTemplates().size());
    AppHarness::click(selector.button(App::TemplateTab::custom));
    // Custom cards keep the order in which the templates were added, and a long name stays whole.
    EXPECT_EQ(AppHarness::texts(cards(sheet)), (QStringList{"Invoice", "Letter", "A very long template name that cannot fit on one card"}));
    AppHarness::picture(*sheet, "new-document-sheet-custom.png");

    // Escape closes the sheet and creates nothing; the next showing starts on Built-in.
    std::size_t tabs = app.state().tabs().size();
    QTest::keyClick(sheet, Qt::Key_Escape);
    AppHarness::settle();
    EXPECT_FALSE(app.state().isNewDocumentSheetPresented());
    // The tab count is unchanged, so nothing was created.
    EXPECT_EQ(app.state().tabs().size(), tabs);
    app.state().setNewDocumentSheetPresented(true);
    AppHarness::settle();
    sheet = presented<App::NewDocumentSheet>(app, Sheet::newDocument);
    ASSERT_NE(sheet, nullptr);
    // The sheet shows Built-in again, so the earlier choice of Custom was not kept.
    EXPECT_EQ(sheet->gallery().selectedTab(), App::TemplateTab::builtIn);

    // The custom list empties while "Custom" is chosen: back to the built-in cards.
    AppHarness::click(sheet->gallery().selector().button(App::TemplateTab::custom));
    // The templates are deleted through the manager while the sheet is open and Custom is
    // selected.
    for (const auto& record : added) templates.deleteTemplate(record.id);
    AppHarness::settle();
    // With no custom templates left, the gallery returns to Built-in, hides the selector and shows
    // all built-in cards.
    EXPECT_EQ(sheet->gallery().selectedTab(), App::TemplateTab::builtIn);
    EXPECT_FALSE(sheet->gallery().selector().isVisible());
    EXPECT_EQ(cards(sheet).size(), DocumentTemplate::builtInTemplates().size());
}

TEST(TemplateSheetsTests, SelectorShowsABadgeOnlyForAPositiveCount) {
    // Negative, zero, one and a larger count. Only 1 and 12 should show the badge.
    for (int count : {-2, 0, 1, 12}) {
        App::TemplateTabSelector selector(App::TemplateTab::builtIn, count);
        // show() is needed because isVisible() is false for any widget that has never been shown,
        // which would hide the badge's state.
        selector.show();
        EXPECT_EQ(selector.badge()->isVisible(), count > 0) << count;
        // The button's label is the same for every count.
        EXPECT_EQ(selector.button(App::TemplateTab::custom)->text(), QStringLiteral("Custom"));
    }
}

// extensionOptions trims and lowercases the typed text. An empty result, or one already in the
// common list, leaves the list as it is; anything else is put first. For example, " XAML\t"
// becomes "xaml" followed by the common list, while " XSL " gives the list unchanged.
TEST(TemplateSheetsTests, ExtensionOptionsPutATypedExtensionFirst) {
    QStringList common;
    // The expected lists are built from commonFileExtensions(), so the test does not depend on
    // what they contain.
    for (auto extension : DocumentTemplate::commonFileExtensions()) common << QString::fromUtf8(extension.data());
    struct Case {
        QString typed;
        QStringList expected;
    };
    for (const Case& row : std::vector<Case>{{"xsd", common},
                                             {"", common},
                                             {" \t ", common},
                                             {" XSL ", common},
                                             {"xaml", QStringList{"xaml"} + common},
                                             {" XAML\t", QStringList{"xaml"} + common}})
        EXPECT_EQ(App::FileExtensionField::extensionOptions(row.typed), row.expected) << row.typed.toStdString();
}

TEST(TemplateSheetsTests, ExtensionFieldSwitchesBetweenPickerAndTypedText) {
    App::FileExtensionField field(QStringLiteral("xsd"));
    field.show();
    auto* picker = part<QComboBox>(&field, "extensionPicker");
    auto* text = part<QLineEdit>(&field, "extensionText");
    auto* mode = part<QAbstractButton>(&field, "extensionModeButton");
    // Picker items show a leading dot, while the item data is the bare extension, which is what
    // findData looks up further down.
    EXPECT_EQ(picker->currentText(), QStringLiteral(".xsd"));
    // 15 entries to begin with. A typed extension outside the list raises this to 16 until another
    // extension is chosen.
    EXPECT_EQ(picker->count(), 15);
    EXPECT_EQ(mode->toolTip(), QStringLiteral("Custom extension"));
    // The mode button switches between the picker and the text box and changes its tooltip to
    // match.
    AppHarness::click(mode);
    EXPECT_TRUE(text->isVisible());
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(mode->toolTip(), QStringLiteral("Use picker"));
    // Selecting all first makes the typed text replace "xsd" instead of adding to it.
    text->selectAll();
    QTest::keyClicks(text, QStringLiteral("xaml"));
    // fileExtension() follows the text while it is being typed, before Return.
    EXPECT_EQ(field.fileExtension(), QStringLiteral("xaml"));
    // Return commits the text and goes back to the picker, with the new extension as the first
    // item and selected.
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->count(), 16);
    EXPECT_EQ(picker->itemText(0), QStringLiteral(".xaml"));
    EXPECT_EQ(picker->currentIndex(), 0);
    // Twice the pencil: back in the picker with the value as it was.
    AppHarness::click(mode);
    AppHarness::click(mode);
    // A round trip through the text mode leaves the value as it was.
    EXPECT_EQ(field.fileExtension(), QStringLiteral("xaml"));
    picker->setCurrentIndex(picker->findData(QStringLiteral("xml")));
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the signal
    // is sent by hand to act as a user's pick.
    emit picker->activated(picker->currentIndex());
    EXPECT_EQ(field.fileExtension(), QStringLiteral("xml"));
    // After a round trip with "xml" chosen, the options are built from "xml", which is already
    // common, so "xaml" drops out and the count is back to 15.
    AppHarness::click(mode);
    AppHarness::click(mode);
    EXPECT_EQ(picker->count(), 15);
}

TEST(TemplateSheetsTests, SaveAsTemplateHoldsWhatTheEditorShowsAndRoundTripsThroughManageAndNewDocument) {
    AppHarness app;
    // The capitalised extension checks that the sheet fills in "report" and a lowercase "xml".
    app.launch({app.write("report.XML", report)});
    // Typed but not yet taken into the document: the template must still hold it.
    app.focusEditor();
    // Ctrl+End moves the cursor to the end of the text, so the comment is typed after the last
    // line.
    app.press(Qt::Key_End, Qt::ControlModifier);
    app.type(QStringLiteral("<!-- typed -->"));
    // The editor's text at this moment, including the typed comment, is what the stored
    // boilerplate must equal.
    QString shownText = app.editorText();
    ASSERT_TRUE(shownText.endsWith(QStringLiteral("<!-- typed -->")));

    app.state().setSaveAsTemplateSheetPresented(true);
    AppHarness::settle();
    auto* sheet = presented<App::SaveAsTemplateSheet>(app, Sheet::saveAsTemplate);
    ASSERT_NE(sheet, nullptr);
    auto* name = part<QLineEdit>(sheet, "templateName");
    auto* save = part<QPushButton>(sheet, "saveButton");
    auto* taken = part<QLabel>(sheet, "nameTakenMessage");
    EXPECT_EQ(name->text(), QStringLiteral("report"));
    EXPECT_EQ(part<App::FileExtensionField>(sheet, "fileExtensionField")->fileExtension(), QStringLiteral("xml"));
    EXPECT_TRUE(save->isEnabled());

    // Once trimmed, this name counts as taken, so the message shows and Save is disabled.
    AppHarness::retype(name, QStringLiteral("  xsd\t"));
    EXPECT_TRUE(taken->isVisible());
    EXPECT_FALSE(save->isEnabled());
    // A blank name is rejected without the "taken" message.
    AppHarness::retype(name, QStringLiteral("   "));
    EXPECT_FALSE(taken->isVisible());
    EXPECT_FALSE(save->isEnabled());
    // A padded name is accepted and later stored trimmed.
    AppHarness::retype(name, QStringLiteral("  Weekly report "));
    EXPECT_FALSE(taken->isVisible());
    EXPECT_TRUE(save->isEnabled());
    // The description is typed with blanks around it and stored trimmed.
    QTest::keyClicks(part<QLineEdit>(sheet, "templateDescription"), QStringLiteral(" Every Monday "));

    // The icon: the picker highlights the current symbol; a click chooses and closes.
    auto* icon = part<App::TemplateIconButton>(sheet, "templateIconButton");
    // Clicking the icon opens the picker, and picker() is non-null only while it is open.
    AppHarness::click(icon);
    ASSERT_NE(icon->picker(), nullptr);
    // Each symbol button is named "symbol." followed by the symbol name. The current symbol,
    // "doc.text", starts out checked.
    auto* current = part<QAbstractButton>(icon->picker(), "symbol.doc.text");
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->isChecked());
    AppHarness::picture(*icon->picker(), "template-icon-picker.png");
    AppHarness::click(part<QAbstractButton>(icon->picker(), "symbol.tag"));
    // Choosing a symbol closes the picker and sets the button's symbol.
    EXPECT_EQ(icon->picker(), nullptr);
    EXPECT_EQ(icon->symbol(), QStringLiteral("tag"));

    // The extension typed with blanks and capitals is stored trimmed and in lower case.
    AppHarness::click(part<QAbstractButton>(sheet, "extensionModeButton"));
    auto* extensionText = part<QLineEdit>(sheet, "extensionText");
    // Blanks and capitals here must end up as the stored extension "xsl" and the file type xsl.
    AppHarness::retype(extensionText, QStringLiteral(" XSL "));
    AppHarness::picture(*sheet, "save-as-template-sheet.png");
    // Return commits the typed extension before Save is clicked.
    QTest::keyClick(extensionText, Qt::Key_Return);
    AppHarness::click(save);
    EXPECT_FALSE(app.state().isSaveAsTemplateSheetPresented());
    auto& templates = app.state().templateManager();
    ASSERT_EQ(templates.customTemplates().size(), 1u);
    DocumentTemplate stored = templates.customTemplates()[0];
    EXPECT_EQ(stored.displayName, "Weekly report");
    EXPECT_EQ(stored.description, "Every Monday");
    EXPECT_EQ(stored.symbolName, "tag");
    EXPECT_EQ(stored.fileExtension, "xsl");
    EXPECT_EQ(stored.fileType, DocumentEngine::FileType::xsl);
    // The boilerplate matches the editor text, including the comment that was typed but not yet
    // taken into the document.
    EXPECT_EQ(QString::fromStdString(stored.boilerplate), shownText);
    EXPECT_FALSE(stored.isBuiltIn);

    // Manage: edit, duplicate, delete.
    app.state().setManageTemplatesSheetPresented(true);
    AppHarness::settle();
    auto* manage = presented<App::ManageTemplatesSheet>(app, Sheet::manageTemplates);
    ASSERT_NE(manage, nullptr);
    auto* list = part<QTreeWidget>(manage, "templateList");
    // Two sections now, with Custom listed before the built-in ones.
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Custom"));
    QTreeWidgetItem* row = list->topLevelItem(0)->child(0);
    // Clicks the centre of the row in the viewport, so the row is selected the way a user would
    // select it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(row).center());
    AppHarness::settle();
    ASSERT_EQ(manage->selectedTemplateID(), stored.id);
    App::TemplateEditForm* form = manage->editForm();
    ASSERT_NE(form, nullptr);
    AppHarness::retype(part<QLineEdit>(form, "templateName"), QStringLiteral("Monday report"));
    auto* boilerplate = part<QPlainTextEdit>(form, "templateBoilerplate");
    // Return at the end of the boilerplate adds a newline, which is why the expected text gains
    // '\n'.
    boilerplate->moveCursor(QTextCursor::End);
    QTest::keyClick(boilerplate, Qt::Key_Return);
    // Apply writes the name and boilerplate back to the manager.
    AppHarness::click(part<QPushButton>(form, "applyButton"));
    EXPECT_EQ(templates.customTemplates()[0].displayName, "Monday report");
    EXPECT_EQ(QString::fromStdString(templates.customTemplates()[0].boilerplate), shownText + QLatin1Char('\n'));
    // Applying keeps the same form object.
    EXPECT_EQ(manage->editForm(), form);
    // Duplicating appends a copy named with " Copy", places it after the original and selects it.
    AppHarness::click(part<QAbstractButton>(manage, "duplicateTemplateButton"));
    ASSERT_EQ(templates.customTemplates().size(), 2u);
    EXPECT_EQ(templates.customTemplates()[1].displayName, "Monday report Copy");
    EXPECT_EQ(manage->selectedTemplateID(), templates.customTemplates()[1].id);
    // Back to the original and remove it: the copy is selected.
    manage->setSelectedTemplateID(stored.id);
    // Removing the selected original moves the selection to the copy that remains.
    AppHarness::click(part<QAbstractButton>(manage, "removeTemplateButton"));
    ASSERT_EQ(templates.customTemplates().size(), 1u);
    EXPECT_EQ(manage->selectedTemplateID(), templates.customTemplates()[0].id);
    AppHarness::click(part<QPushButton>(manage, "doneButton"));
    EXPECT_FALSE(app.state().isManageTemplatesSheetPresented());

    // And the copy makes a new document.
    app.state().setNewDocumentSheetPresented(true);
    AppHarness::settle();
    auto* sheetForNew = presented<App::NewDocumentSheet>(app, Sheet::newDocument);
    ASSERT_NE(sheetForNew, nullptr);
    // Only the copy is left among the custom templates, so it is the one card on the Custom tab.
    AppHarness::click(sheetForNew->gallery().selector().button(App::TemplateTab::custom));
    ASSERT_EQ(AppHarness::texts(cards(sheetForNew)), QStringList{"Monday report Copy"});
    AppHarness::click(cards(sheetForNew)[0]);
    EXPECT_EQ(app.editorText(), shownText + QLatin1Char('\n'));
    // The new document takes the xsl file type stored with the template.
    EXPECT_EQ(app.state().activeTab()->document()->fileType(), DocumentEngine::FileType::xsl);
}

TEST(TemplateSheetsTests, SaveAsTemplatePrefillsFromTheDocument) {
    AppHarness app;
    // A file name without an extension.
    app.launch({app.write("README", report)});
    app.state().setSaveAsTemplateSheetPresented(true);
    AppHarness::settle();
    auto* sheet = presented<App::SaveAsTemplateSheet>(app, Sheet::saveAsTemplate);
    ASSERT_NE(sheet, nullptr);
    // With no extension, the whole file name becomes the template name.
    EXPECT_EQ(part<QLineEdit>(sheet, "templateName")->text(), QStringLiteral("README"));
    // No extension: "Save" waits for one.
    EXPECT_EQ(part<App::FileExtensionField>(sheet, "fileExtensionField")->fileExtension(), QString());
    EXPECT_FALSE(part<QPushButton>(sheet, "saveButton")->isEnabled());
    // Return does nothing while Save is disabled, so no template is stored.
    QTest::keyClick(sheet, Qt::Key_Return);
    AppHarness::settle();
    EXPECT_TRUE(app.state().templateManager().customTemplates().empty());
    // Escape closes the sheet without storing anything.
    QTest::keyClick(sheet, Qt::Key_Escape);
    AppHarness::settle();
    EXPECT_FALSE(app.state().isSaveAsTemplateSheetPresented());
    EXPECT_TRUE(app.state().templateManager().customTemplates().empty());

    // An untitled XSD document: its display name, extension included, and "xsd".
    app.state().newDocument(DocumentTemplate::builtInTemplates()[1]);
    AppHarness::settle();
    app.state().setSaveAsTemplateSheetPresented(true);
    AppHarness::settle();
    sheet = presented<App::SaveAsTemplateSheet>(app, Sheet::saveAsTemplate);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(part<QLineEdit>(sheet, "templateName")->text(), QStringLiteral("Untitled.xsd"));
    EXPECT_EQ(part<App::FileExtensionField>(sheet, "fileExtensionField")->fileExtension(), QStringLiteral("xsd"));
}

TEST(TemplateSheetsTests, ManageTemplatesAddsChecksNamesAndKeepsBuiltInsReadOnly) {
    AppHarness app;
    app.launch({app.write("report.xml", report)});
    app.state().setManageTemplatesSheetPresented(true);
    AppHarness::settle();
    auto* manage = presented<App::ManageTemplatesSheet>(app, Sheet::manageTemplates);
    ASSERT_NE(manage, nullptr);
    auto* list = part<QTreeWidget>(manage, "templateList");
    auto* remove = part<QAbstractButton>(manage, "removeTemplateButton");
    auto* duplicate = part<QAbstractButton>(manage, "duplicateTemplateButton");
    // With no custom templates there is only the built-in section.
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->childCount(), static_cast<int>(DocumentTemplate::builtInTemplates().size()));
    // With nothing selected, a placeholder shows and neither remove nor duplicate is enabled.
    EXPECT_TRUE(part<QWidget>(manage, "noTemplateSelected")->isVisible());
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_FALSE(duplicate->isEnabled());

    // A built-in one: read-only, not removable, duplicable.
    QTreeWidgetItem* xml = list->topLevelItem(0)->child(0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(xml).center());
    AppHarness::settle();
    EXPECT_TRUE(part<QWidget>(manage, "builtInTemplateDetail")->isVisible());
    EXPECT_TRUE(part<QPlainTextEdit>(manage, "templateBoilerplate")->isReadOnly());
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_TRUE(duplicate->isEnabled());
    AppHarness::picture(*manage, "manage-templates-built-in.png");
    // Duplicating a built-in template creates a custom one with the same boilerplate, and a Custom
    // section appears at the top.
    AppHarness::click(duplicate);
    auto& templates = app.state().templateManager();
    ASSERT_EQ(templates.customTemplates().size(), 1u);
    DocumentTemplate copy = templates.customTemplates()[0];
    EXPECT_EQ(copy.displayName, "XML Copy");
    EXPECT_EQ(copy.boilerplate, DocumentTemplate::builtInTemplates()[0].boilerplate);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Custom"));

    // Add twice: the second "New Template" is a taken name.
    AppHarness::click(part<QAbstractButton>(manage, "addTemplateButton"));
    ASSERT_NE(manage->editForm(), nullptr);
    EXPECT_EQ(part<QLineEdit>(manage->editForm(), "templateName")->text(), QStringLiteral("New Template"));
    EXPECT_EQ(part<QLineEdit>(manage->editForm(), "templateDescription")->text(),
              QStringLiteral("New Template Custom Template"));
    EXPECT_EQ(part<QPlainTextEdit>(manage->editForm(), "templateBoilerplate")->toPlainText(),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
    EXPECT_FALSE(part<QLabel>(manage->editForm(), "nameTakenMessage")->isVisible());
    // The second add uses the same default name, so that name is taken and Apply is disabled.
    AppHarness::click(part<QAbstractButton>(manage, "addTemplateButton"));
    App::TemplateEditForm* form = manage->editForm();
    EXPECT_TRUE(part<QLabel>(form, "nameTakenMessage")->isVisible());
    EXPECT_FALSE(part<QPushButton>(form, "applyButton")->isEnabled());
    AppHarness::picture(*manage, "manage-templates-sheet.png");
    // Its own name in other letter case is no clash; a built-in name is.
    AppHarness::retype(part<QLineEdit>(form, "templateName"), QStringLiteral(" rss "));
    EXPECT_TRUE(part<QLabel>(form, "nameTakenMessage")->isVisible());
    AppHarness::retype(part<QLineEdit>(form, "templateName"), QStringLiteral("Feed"));
    EXPECT_TRUE(part<QPushButton>(form, "applyButton")->isEnabled());
    // Applies "Feed", which becomes the template's own name.
    AppHarness::click(part<QPushButton>(form, "applyButton"));
    // "FEED" differs from the template's own name only in letter case, so it does not count as
    // taken.
    AppHarness::retype(part<QLineEdit>(form, "templateName"), QStringLiteral("FEED"));
    EXPECT_FALSE(part<QLabel>(form, "nameTakenMessage")->isVisible());
    // Unapplied edits go when another template is shown.
    manage->setSelectedTemplateID(copy.id);
    manage->setSelectedTemplateID(templates.customTemplates()[2].id);
    EXPECT_EQ(part<QLineEdit>(manage->editForm(), "templateName")->text(), QStringLiteral("Feed"));
    // Removing the last custom one empties the section.
    while (!templates.customTemplates().empty()) {
        manage->setSelectedTemplateID(templates.customTemplates().back().id);
        AppHarness::click(remove);
    }
    // The Custom section goes with its last template, and the selection is cleared.
    EXPECT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(manage->selectedTemplateID(), std::nullopt);
    EXPECT_TRUE(part<QWidget>(manage, "noTemplateSelected")->isVisible());
}
