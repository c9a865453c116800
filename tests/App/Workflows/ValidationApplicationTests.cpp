// The everyday loop in the running application, as a person goes through it: open a
// document whose schema lies beside it, type "<" and take a proposal from the popup,
// type a value the schema does not allow, validate with the menu's key, and see the
// finding on its line; format with the menu's key, and undo the formatting in one step.
#include "App/Support/AppHarness.h"

#include "App/Window/DiagnosticsListView.h"
#include "App/Window/DocumentTab.h"
#include "App/Window/XMLVimboWindow.h"
#include "App/Workflows/CompletionCoordinator.h"

#include "DocumentEngine/Document.h"

#include "XMLEditor/CompletionWindow.h"
#include "XMLEditor/EditorState.h"
#include "XMLEditor/EditorViewController.h"
#include "XMLEditor/XMLCompletionItem.h"
#include "XMLEditor/XMLTextView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QTest>

using namespace app_test;

namespace {

// The item's sequence is a required name, then an optional positive-integer quantity, then an
// optional note, so after a name the schema allows exactly quantity and note, in that order; the
// popup check below relies on this.
const char* orderSchema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="order">
    <xs:complexType><xs:sequence>
      <xs:element name="item" maxOccurs="unbounded">
        <xs:complexType><xs:sequence>
          <xs:element name="name" type="xs:string"/>
          <xs:element name="quantity" type="xs:positiveInteger" minOccurs="0"/>
          <xs:element name="note" type="xs:string" minOccurs="0"/>
        </xs:sequence></xs:complexType>
      </xs:element>
    </xs:sequence></xs:complexType>
  </xs:element>
</xs:schema>
)";

const char* orderDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<order xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:noNamespaceSchemaLocation="order.xsd">
  <item>
    <name>Tea</name>
    
  </item>
</order>
)";

// A system path, so the DocBook test first asserts that the file exists rather than failing later
// in a less clear way.
const char* docbookCatalog = "/usr/share/xml/docbook/schema/catalog-docbook5.xml";

const char* docbookArticle = R"(<?xml version="1.0" encoding="UTF-8"?>
<article xmlns="http://docbook.org/ns/docbook" version="5.0"
         xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
         xsi:schemaLocation="http://docbook.org/ns/docbook http://docbook.org/xml/5.0/xsd/docbook.xsd">
  <title>Vimbo</title>
  <para>First.</para>
  
</article>
)";

// Labels are read in the popup's own order, so comparing against a QStringList checks the order as
// well as the set.
QStringList popupLabels(XMLEditor::XMLTextView& editor) {
    QStringList labels;
    for (const auto& item : editor.completionWindow()->items()) labels << item.item().label;
    return labels;
}

// Puts the caret on the blank line before `before`, at its end.
void placeCaretBefore(AppHarness& app, const QString& before) {
    // The first match is used, and selecting a zero-length range at that offset leaves the caret
    // at the end of the blank line. The editor is focused first so that later typing reaches it,
    // and settle() lets the selection take effect before the caller types.
    qsizetype offset = app.editorText().indexOf(before);
    ASSERT_GE(offset, 0);
    app.focusEditor();
    app.editor()->selectAndShow({offset, 0});
    AppHarness::settle();
}

// One error finding from the document's results; line is empty when the diagnostic names no line.
struct Finding {
    std::string message;
    std::optional<std::int64_t> line;
};

// Gathers only error-severity diagnostics across all results, in order. It returns an empty vector
// while the validation state holds no value.
std::vector<Finding> errors(const DocumentEngine::Document& document) {
    std::vector<Finding> found;
    if (const auto* results = document.validationState().value())
        for (const auto& result : *results)
            for (const auto& diagnostic : result.diagnostics)
                if (diagnostic.severity == XMLEngine::Diagnostic::Severity::error)
                    found.push_back({diagnostic.message, diagnostic.line});
    return found;
}

// Validates the active document against its schema with the menu's key, from the
// editor, and waits until its findings are published.
void validate(AppHarness& app) {
    // The wait needs started because the result from an earlier run may still be ready. The
    // document must first report its validation state going stale, and then become ready, before
    // the new findings count. The connection is kept in a variable for the length of the wait.
    auto& document = *app.state().activeTab()->document();
    // A validation makes the result stale first; the one it publishes is the next ready one.
    bool started = false;
    auto watch = document.changed().connect([&](DocumentEngine::Document::Field field) {
        if (field == DocumentEngine::Document::Field::validationState && !document.validationState().isReady())
            started = true;
    });
    app.focusEditor();
    // Ctrl+Shift+V is the validation key; the editor is focused so the shortcut goes to the active
    // tab.
    app.press(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(AppHarness::waitFor([&] { return started && document.validationState().isReady(); }, 30000));
    AppHarness::settle();
}

// The console's list of findings, with each row's message and where it shows it.
App::DiagnosticsListView* diagnosticsList(AppHarness& app) {
    return app.find<App::DiagnosticsListView>(QStringLiteral("diagnosticsList"));
}

QStringList listedLocations(const App::DiagnosticsListView& list) {
    QStringList shown;
    for (int row = 0; row < list.list()->model()->rowCount(); ++row)
        shown << list.list()->model()->index(row, 0).data(Qt::AccessibleDescriptionRole).toString();
    return shown;
}

// The annotation views the editor shows now.
QList<QWidget*> annotationViews(AppHarness& app) {
    // Only visible children named diagnosticAnnotation count, so waiting for a size of 1 or 0
    // follows what is actually on screen.
    QList<QWidget*> shown;
    for (QWidget* view : app.editor()->findChildren<QWidget*>(QStringLiteral("diagnosticAnnotation")))
        if (view->isVisible()) shown << view;
    return shown;
}

} // namespace

TEST(ValidationApplication, ACompletedDocumentWithAWrongValueShowsTheSchemaErrorOnItsLine) {
    AppHarness app;
    app.write("orders/order.xsd", orderSchema);
    auto document = app.write("orders/order.xml", orderDocument);
    app.sandbox.grantFolder(app.scratch / "orders");
    app.launch();
    app.open({document});
    auto tab = app.state().activeTab();
    ASSERT_TRUE(tab);
    // Completion needs the tab's coordinator, which appears asynchronously once the schema is
    // resolved.
    ASSERT_TRUE(AppHarness::waitFor([&] { return tab->completionCoordinator() != nullptr; }));
    // The orders folder was granted before launch, so resolving order.xsd must not ask for a
    // folder.
    EXPECT_TRUE(app.prompts->folderPanels.empty());

    placeCaretBefore(app, "\n  </item>");
    app.type("<");
    ASSERT_TRUE(AppHarness::waitFor([&] { return app.editor()->isCompletionWindowVisible(); }));
    // After a name, the item's schema allows a quantity or a note.
    EXPECT_EQ(popupLabels(*app.editor()), (QStringList{"quantity", "note"}));
    AppHarness::picture(*app.editor()->completionWindow(), "validation-completion-popup.png");
    // Return takes the first proposal, quantity. The check below requires the closing tag even
    // though only ">-3" was typed, so the editor must have supplied it.
    app.press(Qt::Key_Return);
    EXPECT_FALSE(app.editor()->isCompletionWindowVisible());
    app.type(">-3");
    ASSERT_TRUE(app.editorText().contains("    <quantity>-3</quantity>\n")) << app.editorText().toStdString();

    validate(app);
    auto found = errors(*tab->document());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].message.find("'-3' is not a valid value of the atomic type 'xs:positiveInteger'"),
              std::string::npos)
        << found[0].message;
    EXPECT_EQ(found[0].line, 5);
    ASSERT_EQ(tab->editorState().diagnostics().size(), 1);
    EXPECT_EQ(tab->editorState().diagnostics()[0].line, 5);
    ASSERT_EQ(app.editorController()->annotations().size(), 1u);
    ASSERT_TRUE(AppHarness::waitFor([&] { return annotationViews(app).size() == 1; }));
    // No setting is changed in this test, and the console is expected to be on its diagnostics tab
    // and open.
    EXPECT_EQ(tab->consoleTab(), App::ConsoleTab::diagnostics);
    EXPECT_TRUE(tab->isConsoleVisible());
    // The console lists the finding with its line.
    auto* list = diagnosticsList(app);
    ASSERT_TRUE(list);
    ASSERT_TRUE(AppHarness::waitFor([&] { return list->display() == App::DiagnosticsListView::Display::list; }));
    EXPECT_TRUE(list->isVisible());
    ASSERT_EQ(list->rows().size(), 1u);
    EXPECT_EQ(list->rows()[0].message, found[0].message);
    EXPECT_EQ(listedLocations(*list), QStringList{"Line 5"});
    AppHarness::picture(app.window(), "validation-window.png");

    // Choosing the row takes the caret to its line.
    app.editor()->selectAndShow({0, 0});
    ASSERT_TRUE(AppHarness::waitFor([&] { return tab->editorState().cursorPosition().line == 1; }));
    QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->list()->visualRect(list->list()->model()->index(0, 0)).center());
    // The row click must move the caret to {5, 1} and leave no pending scrollToLine request.
    EXPECT_TRUE(AppHarness::waitFor([&] {
        return !tab->editorState().scrollToLine() && tab->editorState().cursorPosition() == XMLEditor::CursorPosition{5, 1};
    }));

    // Mended, the document validates clean and the annotation goes.
    app.focusEditor();
    // The caret goes just after "-3". Two backspaces remove "3" and "-", and typing "3" leaves
    // <quantity>3</quantity>, which is valid.
    app.editor()->selectAndShow({app.editorText().indexOf("-3") + 2, 0});
    app.press(Qt::Key_Backspace);
    app.press(Qt::Key_Backspace);
    app.type("3");
    validate(app);
    EXPECT_TRUE(errors(*tab->document()).empty());
    EXPECT_TRUE(tab->editorState().diagnostics().isEmpty());
    EXPECT_TRUE(AppHarness::waitFor([&] { return annotationViews(app).isEmpty(); }));
    EXPECT_TRUE(AppHarness::waitFor([&] { return list->display() == App::DiagnosticsListView::Display::valid; }));
}

TEST(ValidationApplication, AFindingWithoutALineIsListedButMarksNoLine) {
    AppHarness app;
    // With auto-open off, the console should change tab but stay closed.
    app.defaults->set("autoOpenConsoleOnDiagnostics", false);
    app.sandbox.grantFolder(app.scratch / "orders");
    // order.xsd is never written, so the only finding is the loader's, and it has no line.
    auto document = app.write("orders/order.xml", orderDocument); // its schema is missing
    app.launch();
    app.open({document});
    auto tab = app.state().activeTab();
    ASSERT_TRUE(tab);
    // Lets the validation state settle after opening before the test edits and validates.
    ASSERT_TRUE(AppHarness::waitFor([&] { return tab->document()->validationState().isReady(); }));
    // The console starts on another tab so that its switch to diagnostics can be observed.
    tab->setConsoleTab(App::ConsoleTab::xpath);
    app.focusEditor();
    // A one-space edit, so the document has changed since it was opened.
    app.type(" ");

    validate(app);
    auto found = errors(*tab->document());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].message, "Schema not found: \"order.xsd\"");
    EXPECT_TRUE(tab->editorState().diagnostics().isEmpty());
    EXPECT_TRUE(app.editorController()->annotations().empty());
    // The console turned to its findings but, as the setting says, stays closed.
    EXPECT_EQ(tab->consoleTab(), App::ConsoleTab::diagnostics);
    EXPECT_FALSE(tab->isConsoleVisible());
    tab->setConsoleVisible(true);
    AppHarness::settle();
    auto* list = diagnosticsList(app);
    ASSERT_TRUE(list);
    ASSERT_TRUE(AppHarness::waitFor([&] { return list->display() == App::DiagnosticsListView::Display::list; }));
    // A finding without a line is listed with an empty location string, and gives no marker or
    // annotation.
    EXPECT_EQ(listedLocations(*list), QStringList{QString()});
}

TEST(ValidationApplication, ADocBookArticleIsCompletedAndValidatedAgainstTheSchemasItsCatalogNames) {
    AppHarness app;
    ASSERT_TRUE(std::filesystem::exists(docbookCatalog)) << "the install script brings Debian's docbook5-xml";
    // The catalog is the only route from the article's remote schema URL to the local docbook.xsd
    // that is checked below.
    app.defaults->set("userCatalogPaths", Platform::DefaultsArray{std::string(docbookCatalog)});
    // As the program's own sandbox does, the system's XML folder may be read.
    app.sandbox.grantFolder("/usr/share/xml");
    app.sandbox.grantFolder(app.scratch / "book");
    auto document = app.write("book/article.xml", docbookArticle);
    app.launch();
    app.open({document});
    auto tab = app.state().activeTab();
    ASSERT_TRUE(tab);
    // This wait is longer than the order test's, because resolving and loading the DocBook schema
    // can take a while.
    ASSERT_TRUE(AppHarness::waitFor([&] { return tab->completionCoordinator() != nullptr; }, 30000));
    EXPECT_EQ(tab->document()->assignedSchemaURL(), "/usr/share/xml/docbook/schema/xsd/5.0/docbook.xsd");

    placeCaretBefore(app, "\n</article>");
    app.type("<");
    ASSERT_TRUE(AppHarness::waitFor([&] { return app.editor()->isCompletionWindowVisible(); }));
    // Typing "<" inside an article offers many elements; the check asks only for more than ten.
    EXPECT_GT(popupLabels(*app.editor()).size(), 10);
    // With the popup open each letter narrows it.
    app.type("para");
    ASSERT_TRUE(AppHarness::waitFor([&] {
        return app.editor()->isCompletionWindowVisible() && !popupLabels(*app.editor()).isEmpty() &&
               popupLabels(*app.editor()).front() == "para";
    }));
    app.press(Qt::Key_Return);
    // Escape closes the popup that "<bogus" left open, so "/>" is typed as plain text. The
    // expected line shows that the editor added </para>.
    app.type(">Second <bogus");
    app.press(Qt::Key_Escape);
    app.type("/>");
    ASSERT_TRUE(app.editorText().contains("  <para>Second <bogus/></para>\n")) << app.editorText().toStdString();

    validate(app);
    auto found = errors(*tab->document());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].message.find("bogus"), std::string::npos) << found[0].message;
    EXPECT_EQ(found[0].line, 7);
    ASSERT_EQ(app.editorController()->annotations().size(), 1u);
    ASSERT_TRUE(AppHarness::waitFor([&] { return annotationViews(app).size() == 1; }));
    auto* list = diagnosticsList(app);
    ASSERT_TRUE(list);
    ASSERT_TRUE(AppHarness::waitFor([&] { return list->display() == App::DiagnosticsListView::Display::list; }));
    EXPECT_EQ(listedLocations(*list), QStringList{"Line 7"});
    AppHarness::picture(app.window(), "validation-docbook-window.png");
}

TEST(ValidationApplication, FormattingIsOneUndoStep) {
    AppHarness app;
    const std::string original = "<?xml version=\"1.0\"?>\n<r><a><b/></a></r>\n";
    auto document = app.write("f.xml", original);
    app.launch({document});
    auto tab = app.state().activeTab();
    ASSERT_TRUE(tab);
    app.focusEditor();
    // Ctrl+Shift+F reformats the one-line r/a/b tree into nested lines indented two spaces per
    // level, and marks the tab dirty.
    app.press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    const QString formatted = "<?xml version=\"1.0\"?>\n<r>\n  <a>\n    <b/>\n  </a>\n</r>\n";
    ASSERT_TRUE(AppHarness::waitFor([&] { return app.editorText() == formatted; }));
    EXPECT_TRUE(AppHarness::waitFor([&] { return tab->editorState().text() == formatted; }));
    EXPECT_TRUE(tab->editorState().isDirty());

    app.focusEditor();
    // A single Ctrl+Z must restore the original text, which shows that formatting was recorded as
    // one undo step.
    app.press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(app.editorText(), QString::fromStdString(original));
    ASSERT_TRUE(AppHarness::waitFor([&] { return tab->editorState().text() == QString::fromStdString(original); }));

    // Formatting the formatted text again changes nothing, not even the undo history.
    app.press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(app.editorText(), formatted);
    ASSERT_TRUE(AppHarness::waitFor([&] { return tab->editorState().text() == formatted; }));
    bool done = false;
    // Formatting is called directly with a completion callback, and the test waits for that
    // callback rather than for a change in the text.
    app.state().formatDocument([&] { done = true; });
    ASSERT_TRUE(AppHarness::waitFor([&] { return done; }));
    AppHarness::settle();
    EXPECT_EQ(app.editorText(), formatted);
    // If this second format had added an undo entry, one Ctrl+Z would give back the formatted text
    // instead of the original.
    app.press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(app.editorText(), QString::fromStdString(original));
}

