// The tabbed document window: tab selection and the active tab, Control-Tab from
// the editor, titles, the layout of navigator, mode pane and console with their
// dividers, the one editor a tab keeps, and the sheets.
#include "App/Support/AppHarness.h"
#include "Support/ModalDialogs.h"

#include "App/Window/DocumentSheets.h"
#include "App/Window/DocumentTab.h"
#include "App/Window/DocumentWindowView.h"
#include "App/Window/DraggableDivider.h"
#include "App/Window/PersistentEditorContainer.h"
#include "App/Window/XMLVimboDocument.h"
#include "App/Window/XMLVimboWindow.h"
#include "App/Window/XMLVimboWindowController.h"

#include "XSDComposer/Inspectors/DeclarationGeneralSection.h"
#include "XSDComposer/Inspectors/ElementPropertiesView.h"
#include "XSDComposer/Inspectors/PropertiesPanel.h"
#include "XSDComposer/Canvas/ComposerView.h"
#include "XSDComposer/Sidebar/GlobalItemsSidebarView.h"
#include "XSDComposer/State/ComposerState.h"

#include "XMLEditor/EditorState.h"
#include "XMLEditor/EditorViewController.h"
#include "XMLEditor/XMLTextView.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeView>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace app_test;
using Path = std::filesystem::path;
using App::DraggableDivider;

namespace {

// The composer key pressed as a person does, then the composer ready to take edits.
bool switchToReadyComposer(AppHarness& app, App::DocumentTab& tab) {
    // The composer is reached through Ctrl+Shift+D, as a user would press it. Readiness needs a
    // composer state and no reason for blocking edits, and the wait lets an asynchronous load
    // finish first.
    app.press(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    return AppHarness::waitFor([&] { return tab.composerState() && !tab.composerState()->editBlockedReason(); });
}

// The composer's sidebar once it shows.
XSDComposer::GlobalItemsSidebarView* shownSidebar(AppHarness& app) {
    // A sidebar that is not found, or that never becomes visible within the wait, yields null.
    // Callers can therefore assert on a single pointer.
    auto* sidebar =
        app.find<XSDComposer::GlobalItemsSidebarView>(QString::fromUtf8(XSDComposer::ComposerAccessibility::sidebar));
    return sidebar && AppHarness::waitFor([&] { return sidebar->isVisible(); }) ? sidebar : nullptr;
}

// Clicks a definition's row in the sidebar; whether it was listed.
bool clickDefinition(XSDComposer::GlobalItemsSidebarView& sidebar, const QString& name) {
    // Rows are looked up by their accessibility item ID. An invalid index means the definition is
    // not listed, and then nothing is clicked.
    const QModelIndex row = sidebar.indexOf(XSDComposer::ComposerAccessibility::sidebarItemID(name));
    if (!row.isValid()) return false;
    QTest::mouseClick(sidebar.list()->viewport(), Qt::LeftButton, {}, sidebar.list()->visualRect(row).center());
    AppHarness::settle();
    return true;
}

const char* const sample = "<catalog>\n  <item/>\n</catalog>\n";

// Three documents open, the last one selected.
void launchWithThree(AppHarness& app) {
    // The three files share the same sample text, so any difference between tabs comes only from
    // their position.
    app.launch({app.write("a.xml", sample), app.write("b.xml", sample), app.write("c.xml", sample)});
}

// Drags from the middle of the divider's grip by `distance`, in moves of at most
// 40 points, as a hand does.
void drag(QWidget* grip, QPoint distance) {
    // The number of steps is the larger axis distance divided by 40, and at least 1. For example
    // {60, 0} takes 1 step, {600, 0} takes 15 steps of 40 points, and {0, -50} takes 1 step. The
    // release lands at exactly start plus distance, whatever rounding the moves had.
    QPoint start = grip->rect().center();
    QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, start);
    int steps = std::max(1, std::max(std::abs(distance.x()), std::abs(distance.y())) / 40);
    for (int step = 1; step <= steps; ++step) QTest::mouseMove(grip, start + distance * step / steps);
    QTest::mouseRelease(grip, Qt::LeftButton, Qt::NoModifier, start + distance);
    AppHarness::settle();
}

// Counts the Tab keys a view receives.
class TabKeySpy : public QObject {
public:
    // This counts both Tab and Backtab presses, across every view the spy is installed on.
    int received = 0;

protected:
    // Returning false only watches the keys and never consumes them, so whatever the view would do
    // with a key still happens.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab) ++received;
        }
        return false;
    }
};

} // namespace

// The spy is installed on every tab's text view, so a Tab key reaching any of the editors would be
// counted, not just the one in front.
TEST(DocumentWindowTests, ControlTabSwitchesTabsFromTheEditorAndTypesNothing) {
    AppHarness app;
    launchWithThree(app);
    app.focusEditor();
    QString before = app.editorText();
    TabKeySpy spy;
    for (int index = 0; index < app.tabs().count(); ++index)
        app.window().controllerAt(index)->tab()->editorViewController()->textView()->installEventFilter(&spy);

    // With three tabs and index 2 selected, Ctrl+Tab wraps to 0 and then goes to 1.
    // Ctrl+Shift+Backtab goes back to 0 and then wraps to 2.
    app.press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(app.tabs().currentIndex(), 0); // from the last around to the first
    EXPECT_EQ(app.state().activeTab(), app.state().tabs()[0]);
    app.press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(app.tabs().currentIndex(), 1);
    app.press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(app.tabs().currentIndex(), 0);
    app.press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(app.tabs().currentIndex(), 2);
    // No editor saw the keys.
    EXPECT_EQ(spy.received, 0);
    EXPECT_EQ(app.editorText(), before);
    for (auto* file : {app.state().tabs()[0].get(), app.state().tabs()[1].get(), app.state().tabs()[2].get()})
        EXPECT_FALSE(file->nsDocument()->isDocumentEdited());

    // Tab alone still reaches the editor.
    app.focusEditor();
    // A plain Tab leaves the selected tab at 2, is seen once by the spy, and changes the editor's
    // text.
    app.press(Qt::Key_Tab);
    EXPECT_EQ(app.tabs().currentIndex(), 2);
    EXPECT_EQ(spy.received, 1);
    EXPECT_NE(app.editorText(), before);
}

// Tab selection and the active tab are checked in both directions: a click on the tab bar sets the
// active tab, and setting the active tab ID selects the tab. The "[*]" in the title is Qt's
// placeholder for the modified marker, and the window's file path names the file in the scratch
// folder.
TEST(DocumentWindowTests, ClickingATabMakesItsDocumentTheActiveTabAndTheTitleFollows) {
    AppHarness app;
    launchWithThree(app);
    QTabBar* bar = app.tabs().tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
    EXPECT_EQ(app.state().activeTab(), app.state().tabs()[0]);
    EXPECT_EQ(app.window().windowTitle(), QStringLiteral("a.xml[*]"));
    EXPECT_EQ(app.window().windowFilePath(), QString::fromStdString((app.scratch / "a.xml").string()));
    // And the other way: activating a document selects its tab.
    app.state().setActiveTabID(app.state().tabs()[1]->id());
    EXPECT_EQ(app.tabs().currentIndex(), 1);
    EXPECT_EQ(app.window().windowTitle(), QStringLiteral("b.xml[*]"));
}

// The 300 by 200 request is below the layout's minimum, so the window must keep at least
// DocumentWindowView's minimum width and height.
TEST(DocumentWindowTests, TheWindowIsNeverSmallerThanItsLayout) {
    AppHarness app;
    app.launch({app.write("a.xml", sample)});
    app.window().resize(300, 200);
    AppHarness::settle();
    EXPECT_GE(app.currentWindow()->width(), App::DocumentWindowView::minimumWidth);
    EXPECT_GE(app.currentWindow()->height(), App::DocumentWindowView::minimumHeight);
}

// Switching modes shows another pane and never makes a second editor: the text,
// caret and undo history are the same editor's.
TEST(DocumentWindowTests, SourceToHTMLAndBackKeepsTheSameEditorAndItsUndoHistory) {
    // The controller pointer taken before the mode switches is compared afterwards, so a rebuilt
    // editor would fail the check even if it showed the same text.
    AppHarness app;
    app.launch({app.write("a.xml", sample)});
    auto tab = app.state().activeTab();
    XMLEditor::EditorViewController* editor = tab->editorViewController();
    ASSERT_NE(editor, nullptr);
    auto* modes = app.find<QStackedWidget>(QStringLiteral("modePane"));
    EXPECT_EQ(modes->currentWidget()->objectName(), QStringLiteral("sourceStack"));
    app.focusEditor();
    app.type(QStringLiteral("z"));
    QString typed = app.editorText();

    // HTML mode hides the breadcrumb bar and the status bar along with the source stack.
    tab->setViewMode(App::ViewMode::html);
    EXPECT_EQ(modes->currentWidget()->objectName(), QStringLiteral("webPreview"));
    EXPECT_FALSE(app.find(QStringLiteral("breadcrumbBar"))->isVisible());
    EXPECT_FALSE(app.find(QStringLiteral("editorStatusBar"))->isVisible());
    tab->setViewMode(App::ViewMode::source);
    EXPECT_EQ(modes->currentWidget()->objectName(), QStringLiteral("sourceStack"));
    EXPECT_EQ(tab->editorViewController(), editor);
    EXPECT_EQ(app.editorController(), editor);
    EXPECT_EQ(app.editorText(), typed);

    app.focusEditor();
    // A single Ctrl+Z brings back the original sample, so the undo history from before the switch
    // survived it.
    app.press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(app.editorText(), QString::fromUtf8(sample));
}

// Composer mode without a composer state keeps showing the source stack with its bars. The
// composer view appears as soon as a state is set.
TEST(DocumentWindowTests, TheComposerPaneWaitsForAComposerState) {
    AppHarness app;
    app.launch({app.write("a.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>")});
    auto tab = app.state().activeTab();
    auto* modes = app.find<QStackedWidget>(QStringLiteral("modePane"));
    tab->setViewMode(App::ViewMode::composer);
    EXPECT_EQ(modes->currentWidget()->objectName(), QStringLiteral("sourceStack"));
    EXPECT_TRUE(app.find(QStringLiteral("breadcrumbBar"))->isVisible());
    EXPECT_TRUE(app.find(QStringLiteral("editorStatusBar"))->isVisible());
    tab->setComposerState(std::make_unique<XSDComposer::ComposerState>());
    EXPECT_EQ(modes->currentWidget()->objectName(), QStringLiteral("composerView"));
}

// The composer's right-hand pane shows the selected node's inspector, and a name
// typed there reaches the document's text.
TEST(DocumentWindowTests, TheComposersPropertiesPaneEditsTheSelectedNode) {
    // The first global definition is the element "a". Selecting it shows the Element inspector.
    // selectAll followed by typing replaces "a" with "order", and Return commits the name into the
    // schema's text.
    AppHarness app;
    app.launch({app.write("a.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
                                   "  <xs:element name=\"a\" type=\"xs:string\"/>\n</xs:schema>\n")});
    auto tab = app.state().activeTab();
    app.focusEditor();
    ASSERT_TRUE(switchToReadyComposer(app, *tab));
    auto* panel = app.find<XSDComposer::PropertiesPanel>(QStringLiteral("composer.properties"));
    ASSERT_TRUE(panel);

    XSDComposer::ComposerState& composer = *tab->composerState();
    composer.setSelectedNode(composer.globalDefinitions().front());
    AppHarness::settle();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->headerTitle()->text(), QStringLiteral("Element"));
    auto* inspector = qobject_cast<XSDComposer::ElementPropertiesView*>(panel->inspector());
    ASSERT_TRUE(inspector);
    QLineEdit* name = inspector->general()->nameField()->field();
    name->setFocus(Qt::MouseFocusReason);
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("order"));
    QTest::keyClick(name, Qt::Key_Return);
    AppHarness::settle();
    EXPECT_TRUE(app.editorText().contains(u"<xs:element name=\"order\" type=\"xs:string\"/>"));
    AppHarness::picture(app.window(), "composer-properties.png");
}

// While both panels are hidden, the mode pane fills the whole window.
TEST(DocumentWindowTests, NavigatorAndConsoleTakeSpaceOnlyWhileShown) {
    AppHarness app;
    app.launch({app.write("a.xml", sample), app.write("b.xml", sample)});
    QWidget* navigator = app.find(QStringLiteral("navigatorPanel"));
    QWidget* console = app.find(QStringLiteral("consolePanel"));
    auto* modes = app.find(QStringLiteral("modePane"));
    EXPECT_FALSE(navigator->isVisible());
    EXPECT_FALSE(app.find(QStringLiteral("navigatorDivider"))->isVisible());
    EXPECT_FALSE(console->isVisible());
    EXPECT_FALSE(app.find(QStringLiteral("consoleDivider"))->isVisible());
    EXPECT_EQ(modes->width(), app.currentWindow()->width());
    EXPECT_EQ(modes->height(), app.currentWindow()->height());

    app.state().setNavigatorVisible(true);
    app.state().activeTab()->setConsoleVisible(true);
    AppHarness::settle();
    // Each panel takes its own size plus a 1-point divider from the mode pane. With the navigator
    // 220 wide and the console 180 high, the pane is the window's width minus 221 and its height
    // minus 181.
    EXPECT_EQ(navigator->width(), 220);
    EXPECT_EQ(console->height(), 180);
    EXPECT_EQ(modes->width(), app.currentWindow()->width() - 220 - 1);
    EXPECT_EQ(modes->height(), app.currentWindow()->height() - 180 - 1);
    // The divider's grip reaches three points beyond its line on each side.
    QWidget* grip = app.find(QStringLiteral("navigatorDividerGrip"));
    ASSERT_NE(grip, nullptr);
    EXPECT_TRUE(grip->isVisible());
    // The grip's rectangle is x 217, y -3, width 7, and the window's height plus 6. The rectangle
    // starts at the divider line at 220.
    EXPECT_EQ(grip->geometry(), QRect(220 - 3, -3, 1 + 6, app.currentWindow()->height() + 6));
    AppHarness::picture(app.window(), "window-navigator-console.png");

    // The navigator is one for all windows; the console is each tab's own.
    app.tabs().setCurrentIndex(0);
    AppHarness::settle();
    EXPECT_TRUE(app.find(QStringLiteral("navigatorPanel"))->isVisible());
    EXPECT_FALSE(app.find(QStringLiteral("consolePanel"))->isVisible());
}

// The window is enlarged so that the limits, not the window, stop each drag. The navigator starts
// at 220: dragging +60 gives 280, +600 stops at 400, and -600 stops at 150. The console starts at
// 180: dragging up 50 gives 230, up 700 stops at 500, and down 700 stops at 80.
TEST(DocumentWindowTests, DividersFollowTheDragWithinTheirLimits) {
    AppHarness app;
    app.launch({app.write("a.xml", sample)});
    app.window().resize(1400, 900);
    app.state().setNavigatorVisible(true);
    auto tab = app.state().activeTab();
    tab->setConsoleVisible(true);
    AppHarness::settle();
    QWidget* navigatorGrip = app.find(QStringLiteral("navigatorDividerGrip"));
    QWidget* consoleGrip = app.find(QStringLiteral("consoleDividerGrip"));

    drag(navigatorGrip, {60, 0});
    EXPECT_EQ(app.state().navigatorWidth(), 280);
    EXPECT_EQ(app.find(QStringLiteral("navigatorPanel"))->width(), 280);
    drag(navigatorGrip, {600, 0});
    EXPECT_EQ(app.state().navigatorWidth(), 400);
    drag(navigatorGrip, {-600, 0});
    EXPECT_EQ(app.state().navigatorWidth(), 150);

    drag(consoleGrip, {0, -50}); // up: taller
    EXPECT_EQ(tab->consoleHeight(), 230);
    EXPECT_EQ(app.find(QStringLiteral("consolePanel"))->height(), 230);
    drag(consoleGrip, {0, -700});
    EXPECT_EQ(tab->consoleHeight(), 500);
    drag(consoleGrip, {0, 700});
    EXPECT_EQ(tab->consoleHeight(), 80);

    // A size written elsewhere is used as written.
    app.state().setNavigatorWidth(100);
    AppHarness::settle();
    EXPECT_EQ(app.find(QStringLiteral("navigatorPanel"))->width(), 100);
}

// The navigator width is bounded to 150 through 400 and the console height to 80 through 500. The
// values on each bound and the values inside are returned unchanged, including the fractional
// 80.5.
TEST(DocumentWindowTests, DividersClampAtTheirBounds) {
    struct Case {
        DraggableDivider::Kind kind;
        double value;
        double expected;
    };
    const Case cases[] = {
        {DraggableDivider::Kind::navigatorWidth, 149, 150}, {DraggableDivider::Kind::navigatorWidth, 150, 150},
        {DraggableDivider::Kind::navigatorWidth, 260, 260}, {DraggableDivider::Kind::navigatorWidth, 401, 400},
        {DraggableDivider::Kind::consoleHeight, -20, 80},   {DraggableDivider::Kind::consoleHeight, 80.5, 80.5},
        {DraggableDivider::Kind::consoleHeight, 500, 500},  {DraggableDivider::Kind::consoleHeight, 1e9, 500},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(DraggableDivider::clamped(entry.value, DraggableDivider::bounds(entry.kind)), entry.expected)
            << entry.value;
}

// A tab has one editor for its life; a newer container takes its view, and a
// container that goes leaves the view to the tab.
TEST(DocumentWindowTests, ContainersShareTheTabsOneEditorAndReapplyOnlyAChangedTheme) {
    AppHarness app;
    app.launch({app.write("a.xml", sample)});
    auto tab = app.state().activeTab();
    App::PersistentEditorContainer* shown = app.currentWindow()->editorContainer();
    XMLEditor::EditorViewController* editor = tab->editorViewController();
    // updateEditor reports false when it has nothing to change, and a repeated call must also
    // report false.
    EXPECT_FALSE(shown->updateEditor());
    EXPECT_FALSE(shown->updateEditor());

    {
        // A second container built for the same tab reparents the tab's existing editor view
        // instead of making a new editor.
        App::PersistentEditorContainer second(*tab, app.state().theme());
        EXPECT_EQ(second.currentEditor(), editor);
        EXPECT_EQ(editor->view()->parentWidget(), &second);
        // The first asks again: it keeps its record and takes nothing back.
        EXPECT_FALSE(shown->updateEditor());
        EXPECT_EQ(editor->view()->parentWidget(), &second);
    }
    // When the second container is destroyed, the tab still owns the controller and its text view,
    // and install hands the view back to the window's container.
    EXPECT_EQ(tab->editorViewController(), editor);
    EXPECT_NE(editor->textView(), nullptr);
    shown->install(*editor);
    EXPECT_EQ(editor->view()->parentWidget(), shown);

    // Setting a color scheme on the theme changes the editor's applied scheme directly. A later
    // updateEditor then finds nothing left to reapply.
    app.state().theme().setSyntaxColorScheme(SharedUI::SyntaxColorScheme::monokai());
    EXPECT_EQ(editor->appliedColorScheme(), SharedUI::SyntaxColorScheme::monokai());
    EXPECT_FALSE(shown->updateEditor());
}

// Only the window of the active tab, index 2 after the launch, presents the transform sheet. The
// sheet is window-modal, so it blocks that window alone.
TEST(DocumentWindowTests, ASheetShowsOnlyInTheActiveTabsWindowAndClosingItClearsItsFlag) {
    AppHarness app;
    launchWithThree(app);
    auto windowOf = [&](int index) { return app.window().controllerAt(index)->window(); };
    app.state().setTransformSheetPresented(true);
    AppHarness::settle();
    using Sheet = App::DocumentSheets::Sheet;
    EXPECT_EQ(windowOf(0)->sheets().presented(Sheet::transform), nullptr);
    EXPECT_EQ(windowOf(1)->sheets().presented(Sheet::transform), nullptr);
    QDialog* sheet = windowOf(2)->sheets().presented(Sheet::transform);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->objectName(), QStringLiteral("transformSheet"));
    AppHarness::picture(*sheet, "sheet-placeholder.png");

    // Another tab becomes active: the request moves with it.
    app.state().setActiveTabID(app.state().tabs()[0]->id());
    AppHarness::settle();
    EXPECT_EQ(windowOf(2)->sheets().presented(Sheet::transform), nullptr);
    sheet = windowOf(0)->sheets().presented(Sheet::transform);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(app.state().isTransformSheetPresented());

    // Rejecting the sheet clears the app state's flag, so no window presents it anymore.
    sheet->reject();
    AppHarness::settle();
    EXPECT_FALSE(app.state().isTransformSheetPresented());
    EXPECT_EQ(windowOf(0)->sheets().presented(Sheet::transform), nullptr);

    // The assignment sheet needs the assignment it edits.
    app.state().setSchemaLocationSheetPresented(true);
    AppHarness::settle();
    EXPECT_EQ(windowOf(0)->sheets().presented(Sheet::schemaLocation), nullptr);
}

TEST(DocumentWindowTests, TheNewProjectSheetCreatesThePendingProjectAfterItCloses) {
    AppHarness app;
    app.launch({app.write("a.xml", sample)});
    using Sheet = App::DocumentSheets::Sheet;
    auto& sheets = app.currentWindow()->sheets();

    // Cancelled: nothing pending, nothing made.
    app.state().setNewProjectSheetPresented(true);
    AppHarness::settle();
    ASSERT_NE(sheets.presented(Sheet::newProject), nullptr);
    sheets.presented(Sheet::newProject)->reject();
    AppHarness::settle();
    EXPECT_TRUE(app.prompts->folderPanels.empty());

    // Chosen: the project is created on a later turn, named "Untitled" without a name.
    app.state().setNewProjectSheetPresented(true);
    AppHarness::settle();
    // The template is set while the sheet is open and read when it is accepted. Accepting clears
    // the pending template and name at once, but the folder prompt appears only on a later
    // event-loop turn.
    app.state().setPendingProjectTemplate(App::NewProjectTemplate::empty);
    sheets.presented(Sheet::newProject)->accept();
    EXPECT_FALSE(app.state().pendingProjectTemplate().has_value());
    EXPECT_FALSE(app.state().pendingProjectName().has_value());
    EXPECT_TRUE(app.prompts->folderPanels.empty());
    EXPECT_TRUE(AppHarness::waitFor([&] { return !app.prompts->folderPanels.empty(); }));
    EXPECT_EQ(app.prompts->folderPanels.front().prompt, QStringLiteral("Create Project Here"));
}

// A person switching a schema between source and composer with the key, editing in
// both, and going back with one Ctrl+Z at a time whichever view has the keyboard.
TEST(DocumentWindowTests, TheComposerKeySwitchesAndOneUndoGoesBackOverBothViewsEdits) {
    AppHarness app;
    const std::string start = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
                              "  <xs:element name=\"a\" type=\"xs:string\"/>\n"
                              "</xs:schema>\n";
    app.launch({app.write("a.xsd", start)});
    auto tab = app.state().activeTab();
    auto* modes = app.find<QStackedWidget>(QStringLiteral("modePane"));

    // Letters inside an attribute value, where no completion opens.
    app.focusEditor();
    // The offset of the opening quote plus 2 falls just after the "a", so typing "bc" turns the
    // name into "abc" inside the value.
    app.editor()->selectAndShow({QString::fromStdString(start).indexOf(u"\"a\"") + 2, 0});
    app.type(QStringLiteral("bc"));
    const QString typed = app.editorText();
    ASSERT_TRUE(typed.contains(u"name=\"abc\""));

    ASSERT_TRUE(switchToReadyComposer(app, *tab));
    EXPECT_EQ(modes->currentWidget()->objectName(), QStringLiteral("composerView"));
    // The global element "item" is added through the composer state rather than through the UI,
    // and its text shows in the editor.
    tab->composerState()->addGlobalDefinition({XSDComposer::SchemaNodeKind::element, "item"});
    AppHarness::settle();
    ASSERT_TRUE(app.editorText().contains(u"<xs:element name=\"item\" type=\"xs:string\"/>"));
    AppHarness::picture(app.window(), "composer-switch.png");

    // In the composer: its step goes back, then the typing.
    modes->currentWidget()->setFocus();
    // The first Ctrl+Z in the composer undoes only the added element, bringing the text back to
    // the typed state.
    app.press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(AppHarness::waitFor([&] { return app.editorText() == typed; }));
    app.press(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(modes->currentWidget()->objectName(), QStringLiteral("sourceStack"));
    app.focusEditor();
    // Back in the source, a single Ctrl+Z removes both typed letters, which shows that "bc" was
    // one undo step.
    app.press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(app.editorText(), QString::fromStdString(start));
    // Two redos put back first the typing and then the composer's element, so both edits share one
    // history.
    app.press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    app.press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(AppHarness::waitFor([&] { return app.editorText().contains(u"name=\"item\""); }));
    EXPECT_TRUE(app.editorText().contains(u"name=\"abc\""));
}

// The composer of a schema lists the schema's definitions in its sidebar; a click on
// one makes it the diagram's root, and the remove button deletes it as one step that
// one Ctrl+Z takes back.
TEST(DocumentWindowTests, TheComposersSidebarListsAndDeletesTheSchemasDefinitions) {
    AppHarness app;
    const std::string start = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
                              "  <xs:element name=\"a\" type=\"xs:string\"/>\n"
                              "  <xs:element name=\"b\" type=\"xs:string\"/>\n"
                              "  <xs:complexType name=\"T\"/>\n"
                              "</xs:schema>\n";
    app.launch({app.write("a.xsd", start)});
    auto tab = app.state().activeTab();
    app.focusEditor();
    ASSERT_TRUE(switchToReadyComposer(app, *tab));
    auto* sidebar = shownSidebar(app);
    ASSERT_TRUE(sidebar);

    // Clicking "b" in the sidebar makes it the diagram's active root.
    ASSERT_TRUE(clickDefinition(*sidebar, QStringLiteral("b")));
    ASSERT_TRUE(tab->composerState()->activeRootNode());
    EXPECT_EQ(tab->composerState()->activeRootNode()->name(), "b");
    AppHarness::picture(app.window(), "composer-window-sidebar.png");

    // The handler is registered before the click because the Delete confirmation is modal and
    // would block the click that opens it.
    vimbo_test::whenModal([](QWidget* modal) { AppHarness::click(vimbo_test::buttonTitled(modal, QStringLiteral("Delete"))); });
    AppHarness::click(app.find<QToolButton>(QString::fromUtf8(XSDComposer::ComposerAccessibility::sidebarRemove)));
    EXPECT_TRUE(AppHarness::waitFor([&] { return !app.editorText().contains(u"name=\"b\""); }));
    EXPECT_FALSE(sidebar->indexOf(XSDComposer::ComposerAccessibility::sidebarItemID(QStringLiteral("b"))).isValid());

    // The window has the keyboard again once the confirmation is gone.
    app.window().activateWindow();
    sidebar->list()->setFocus();
    ASSERT_TRUE(AppHarness::waitFor([&] { return QApplication::focusWidget() == sidebar->list(); }));
    // Focus is waited for on the sidebar list, so that this Ctrl+Z goes to the composer and takes
    // back the whole deletion.
    app.press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(AppHarness::waitFor([&] { return app.editorText() == QString::fromStdString(start); }));
    EXPECT_TRUE(sidebar->indexOf(XSDComposer::ComposerAccessibility::sidebarItemID(QStringLiteral("b"))).isValid());
}

TEST(DocumentWindowTests, TheSidebarsSchemaButtonOpensTheSchemaPropertiesWhoseEditsReachTheText) {
    AppHarness app;
    app.launch({app.write("a.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
                                   "  <xs:element name=\"a\" type=\"xs:string\"/>\n"
                                   "</xs:schema>\n")});
    auto tab = app.state().activeTab();
    app.focusEditor();
    ASSERT_TRUE(switchToReadyComposer(app, *tab));
    // The properties sheet is found by its accessibility name.
    auto* schemaButton = app.find<QToolButton>(QString::fromUtf8(XSDComposer::ComposerAccessibility::sidebarSchema));
    ASSERT_TRUE(schemaButton);
    ASSERT_TRUE(AppHarness::waitFor([&] { return schemaButton->isVisible() && schemaButton->isEnabled(); }));
    AppHarness::click(schemaButton);
    QDialog* sheet = nullptr;
    ASSERT_TRUE(AppHarness::waitFor([&] {
        sheet = app.find<QDialog>(QString::fromUtf8(XSDComposer::ComposerAccessibility::propertiesSchema));
        return sheet && sheet->isVisible();
    }));
    // The version field is the line edit whose placeholder is "1.0". If none has it, the first
    // line edit in the sheet is used.
    auto* version = sheet->findChild<QLineEdit*>();
    for (auto* field : sheet->findChildren<QLineEdit*>())
        if (field->placeholderText() == QStringLiteral("1.0")) version = field;
    ASSERT_TRUE(version);
    version->setFocus();
    QTest::keyClicks(version, QStringLiteral("2.5"));
    QTest::keyClick(version, Qt::Key_Return);
    // Return on the field writes version="2.5" into the schema's text before Done is pressed.
    EXPECT_TRUE(AppHarness::waitFor([&] { return app.editorText().contains(u"version=\"2.5\""); }));
    AppHarness::picture(*sheet, "composer-window-schema-properties.png");
    AppHarness::click(vimbo_test::buttonTitled(sheet, QStringLiteral("Done")));
    EXPECT_TRUE(AppHarness::waitFor([&] { return !sheet->isVisible(); }));
}

// A schema opened as a large file keeps its text in the editor's view, which the
// composer's edits must reach too: a deletion shows in the source, and going back to
// the composer, which reads the document from the view, does not bring it back.
TEST(DocumentWindowTests, TheComposersEditsOfALargeSchemaReachItsSourceAndStay) {
    AppHarness app;
    app.launch();
    // The threshold has to be lowered after launch and before open. This schema is longer than 64
    // bytes, so it opens in large-document mode.
    app.state().setLargeFileThreshold(64);
    const std::string start = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
                              "  <xs:element name=\"a\" type=\"xs:string\"/>\n"
                              "  <xs:element name=\"b\" type=\"xs:string\"/>\n"
                              "</xs:schema>\n";
    app.open({app.write("large.xsd", start)});
    auto tab = app.state().activeTab();
    ASSERT_TRUE(tab && tab->editorState().configuration().isLargeDocument);
    ASSERT_TRUE(AppHarness::waitFor([&] { return app.editorText() == QString::fromStdString(start); }));
    // Typing first, which only the view holds.
    app.focusEditor();
    // The offset of the opening quote plus 2 falls after the "a", so typing gives "ax", which only
    // the view holds at this point.
    app.editor()->selectAndShow({QString::fromStdString(start).indexOf(u"\"a\"") + 2, 0});
    app.type(QStringLiteral("x"));
    ASSERT_TRUE(app.editorText().contains(u"name=\"ax\""));
    ASSERT_TRUE(switchToReadyComposer(app, *tab));
    auto* sidebar = shownSidebar(app);
    ASSERT_TRUE(sidebar);
    ASSERT_TRUE(clickDefinition(*sidebar, QStringLiteral("b")));
    vimbo_test::whenModal([](QWidget* modal) { AppHarness::click(vimbo_test::buttonTitled(modal, QStringLiteral("Delete"))); });
    AppHarness::click(app.find<QToolButton>(QString::fromUtf8(XSDComposer::ComposerAccessibility::sidebarRemove)));
    // The wait reads the document's own text, so the deletion has reached the document and not
    // just the view.
    ASSERT_TRUE(AppHarness::waitFor([&] { return tab->document()->text().find("\"b\"") == std::string::npos; }));

    // To the source: the deletion is there.
    app.window().activateWindow();
    sidebar->list()->setFocus();
    ASSERT_TRUE(AppHarness::waitFor([&] { return QApplication::focusWidget() == sidebar->list(); }));
    // The switch back to the source is pressed with the sidebar focused. The editor has to show
    // the deletion while keeping the "ax" typed before it.
    app.press(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(tab->viewMode(), App::ViewMode::source);
    EXPECT_TRUE(AppHarness::waitFor([&] { return !app.editorText().contains(u"name=\"b\""); }));
    EXPECT_TRUE(app.editorText().contains(u"name=\"ax\""));
    AppHarness::picture(app.window(), "composer-large-schema-source.png");

    // More typing, and back: the composer shows the schema without the deletion undone
    // and with both typings.
    app.focusEditor();
    // The offset of the quote before "ax" plus 3 is just after the "x", so typing "y" gives "axy".
    app.editor()->selectAndShow({app.editorText().indexOf(u"\"ax\"") + 3, 0});
    app.type(QStringLiteral("y"));
    app.press(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(tab->viewMode(), App::ViewMode::composer);
    // The composer lists "axy" and no "b". So reading the document from the view brought in the
    // new typing and did not undo the deletion.
    EXPECT_TRUE(AppHarness::waitFor([&] {
        return sidebar->indexOf(XSDComposer::ComposerAccessibility::sidebarItemID(QStringLiteral("axy"))).isValid();
    }));
    EXPECT_EQ(tab->document()->text().find("\"b\""), std::string::npos);
    EXPECT_NE(tab->document()->text().find("name=\"axy\""), std::string::npos);
    EXPECT_FALSE(sidebar->indexOf(XSDComposer::ComposerAccessibility::sidebarItemID(QStringLiteral("b"))).isValid());
}

// Reverting a large document: the view, which holds its typing, shows the file again,
// and the document is not read back out of the typing afterwards.
TEST(DocumentWindowTests, RevertingALargeDocumentShowsTheFileAgain) {
    AppHarness app;
    app.launch();
    // This sample is longer than 16 bytes, so a threshold of 16 opens it as a large document.
    app.state().setLargeFileThreshold(16);
    const std::string start = "<root>\n  <item name=\"a\"/>\n</root>\n";
    app.open({app.write("large.xml", start)});
    auto tab = app.state().activeTab();
    ASSERT_TRUE(tab && tab->editorState().configuration().isLargeDocument);
    ASSERT_TRUE(AppHarness::waitFor([&] { return app.editorText() == QString::fromStdString(start); }));
    app.focusEditor();
    app.editor()->selectAndShow({QString::fromStdString(start).indexOf(u"\"a\"") + 2, 0});
    app.type(QStringLiteral("typed"));
    ASSERT_TRUE(app.editorText().contains(u"name=\"atyped\""));

    // The queued answer 0 picks the first button of the revert confirmation, and revertToSaved
    // reports success.
    app.prompts->alertAnswers.push_back(0); // "Revert"
    ASSERT_TRUE(tab->nsDocument()->revertToSaved());
    AppHarness::settle();
    EXPECT_EQ(app.editorText(), QString::fromStdString(start));
    // A sync after the revert must leave the file's text in the document, with none of the
    // discarded typing read back from the view.
    tab->syncEditorToDocument();
    EXPECT_EQ(tab->document()->text(), start);
}
