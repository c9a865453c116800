// The Editor tab: every editor setting reaches every open editor at once and is
// stored, and the indent style's two controls behave as one value.
#include "App/Settings/SettingsTestSupport.h"

#include "App/Settings/EditorSettingsTab.h"
#include "App/Window/DocumentTab.h"

#include "XMLEditor/EditorViewController.h"
#include "XMLEditor/XMLTextView.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>

using namespace app_test;
using namespace settings_test;
using XMLEditor::IndentStyle;
using WrapMode = XMLEditor::EditorConfiguration::WrapMode;

namespace {

// The same short text is written to every file these tests open, and none of the checks depend on
// what it says.
const char* const sample = "<catalog>\n  <item kind=\"a\">text</item>\n</catalog>\n";

// Reads the configuration held in the tab's editor state, which the Editor tab must update in
// every open tab. It returns a copy, so each call sees the values as they are at that moment.
XMLEditor::EditorConfiguration configurationOf(const std::shared_ptr<App::DocumentTab>& tab) {
    return tab->editorState().configuration();
}

// Shows the document window's tab and gives its editor, as drawn now.
XMLEditor::XMLTextView* showDocument(AppHarness& app, int index) {
    // The view is fetched only after settle, so it is the editor drawn for this index and not the
    // one that was current before the switch.
    app.tabs().setCurrentIndex(index);
    AppHarness::settle();
    return app.editor();
}

} // namespace

TEST(EditorSettingsTab, IndentWidthAndLineNumbersChangeBothOpenEditorsAtOnce) {
    AppHarness app;
    app.launch({app.write("a.xml", sample), app.write("b.xml", sample)});
    // Both files must have become tabs, or the indexing below would go out of range.
    ASSERT_EQ(app.state().tabs().size(), 2u);
    auto first = app.state().tabs()[0];
    auto second = app.state().tabs()[1];
    // Showing each document in turn gives that document's own view, and the assertion below
    // requires two distinct views, so the later checks cover two editors.
    XMLEditor::XMLTextView* firstView = showDocument(app, 0);
    XMLEditor::XMLTextView* secondView = showDocument(app, 1);
    ASSERT_TRUE(firstView && secondView && firstView != secondView);
    // The width starts at 2, so the 8 checked later can only come from the picker.
    EXPECT_EQ(secondView->tabWidth(), 2);

    // openSettings presses Ctrl+, and showTab clicks the "Editor" title; both throw if the window
    // or page is missing, which ends the test.
    auto& editor = showTab<App::EditorSettingsTab>(openSettings(app), "Editor");
    // choose opens the menu with Alt+Down and moves to "8" with the arrow keys, the way a keyboard
    // user would.
    choose(child<QComboBox>(editor, "indentWidthPicker"), "8");
    // Line numbers start on, so this click turns them off.
    click(child(editor, "showLineNumbersToggle"));

    // Checks the stored configuration of both tabs, including the one whose view is hidden behind
    // the other.
    for (const auto& tab : {first, second}) {
        EXPECT_EQ(configurationOf(tab).indentStyle, IndentStyle::spaces(8));
        EXPECT_FALSE(configurationOf(tab).showLineNumbers);
    }
    // The editors themselves, the one behind the settings window and the other one.
    EXPECT_EQ(secondView->tabWidth(), 8);
    // A width of 0 for margin 0 means the line-number margin is gone from the visible view.
    EXPECT_EQ(secondView->marginWidth(0), 0);
    // Brings the first document forward; its view was hidden during the change and must already
    // show the new width and the missing margin.
    showDocument(app, 0);
    EXPECT_EQ(firstView->tabWidth(), 8);
    EXPECT_EQ(firstView->marginWidth(0), 0);
    // The width is stored as an integer and the toggle as a boolean, each under its own key.
    EXPECT_EQ(app.defaults->integer("indentSpaceCount"), 8);
    EXPECT_EQ(app.defaults->boolean("showLineNumbers"), false);
}

TEST(EditorSettingsTab, EachToggleSetsItsSettingStoresItAndReachesTheEditors) {
    // Each case pairs the box's object name, its label, its defaults key and two member pointers,
    // one to the configuration field and one to the AppState getter, so one loop checks all six
    // toggles.
    struct Case {
        const char* name;
        const char* label;
        const char* key;
        bool XMLEditor::EditorConfiguration::*field;
        bool (App::AppState::*get)() const;
    };
    const Case cases[] = {
        {"showIndentGuidesToggle", "Show indent guides", "showIndentGuides",
         &XMLEditor::EditorConfiguration::showIndentGuides, &App::AppState::showIndentGuides},
        {"showLineNumbersToggle", "Show line numbers", "showLineNumbers",
         &XMLEditor::EditorConfiguration::showLineNumbers, &App::AppState::showLineNumbers},
        {"highlightCurrentLineToggle", "Highlight current line", "highlightCurrentLine",
         &XMLEditor::EditorConfiguration::highlightCurrentLine, &App::AppState::highlightCurrentLine},
        {"autoCloseTagToggle", "Auto-close tags", "autoCloseTag", &XMLEditor::EditorConfiguration::autoCloseTag,
         &App::AppState::autoCloseTag},
        {"autoInsertQuotesToggle", "Auto-insert quotes", "autoInsertQuotes",
         &XMLEditor::EditorConfiguration::autoInsertQuotes, &App::AppState::autoInsertQuotes},
        {"autoInsertSingleCompletionToggle", "Auto-insert when single completion result", "autoInsertSingleCompletion",
         &XMLEditor::EditorConfiguration::autoInsertSingleCompletion, &App::AppState::autoInsertSingleCompletion},
    };
    AppHarness app;
    app.launch({app.write("a.xml", sample), app.write("b.xml", sample)});
    auto& editor = showTab<App::EditorSettingsTab>(openSettings(app), "Editor");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* box = child<QCheckBox>(editor, c.name);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), QString::fromLatin1(c.label));
        // Every toggle starts checked, which is the default these cases rely on.
        EXPECT_TRUE(box->isChecked());
        // The first click turns the setting off; the state getter, the stored default and every
        // tab's configuration must all then read false.
        click(box);
        EXPECT_FALSE((app.state().*c.get)());
        EXPECT_EQ(app.defaults->boolean(c.key), false);
        for (const auto& tab : app.state().tabs()) EXPECT_FALSE(configurationOf(tab).*c.field);
        // The second click turns the setting back on, so the next case starts from the same
        // defaults.
        click(box);
        EXPECT_TRUE((app.state().*c.get)());
        EXPECT_EQ(app.defaults->boolean(c.key), true);
        for (const auto& tab : app.state().tabs()) EXPECT_TRUE(configurationOf(tab).*c.field);
    }
    // A change made elsewhere shows at once.
    app.state().setAutoCloseTag(false);
    // The setter was called on the state, not on the box, yet the box must follow without any
    // click.
    EXPECT_FALSE(child<QCheckBox>(editor, "autoCloseTagToggle")->isChecked());
}

TEST(EditorSettingsTab, TabsHideTheWidthAndSpacesComeBackWithWidthTwo) {
    AppHarness app;
    // The width is preset to 4 before launch, so the picker starts on a value other than its
    // default.
    app.defaults->set("indentSpaceCount", 4);
    app.launch({app.write("a.xml", sample)});
    auto& editor = showTab<App::EditorSettingsTab>(openSettings(app), "Editor");
    auto* width = editor.widthPicker();
    EXPECT_TRUE(width->isVisible());
    EXPECT_EQ(width->currentText(), QStringLiteral("4"));
    QStringList offered;
    // Collects every offered width; the list must be exactly 2, 3, 4 and 8, in that order.
    for (int index = 0; index < width->count(); ++index) offered << width->itemText(index);
    EXPECT_EQ(offered, (QStringList{"2", "3", "4", "8"}));

    // Choosing Tabs hides the width picker. Only indentUsesTabs changes: the stored space count
    // stays 4.
    click(child(editor, "indentStyleTabs"));
    EXPECT_FALSE(width->isVisible());
    EXPECT_EQ(app.state().defaultIndentStyle(), IndentStyle::tabs());
    EXPECT_EQ(app.defaults->boolean("indentUsesTabs"), true);
    EXPECT_EQ(app.defaults->integer("indentSpaceCount"), 4);
    EXPECT_EQ(configurationOf(app.state().activeTab()).indentStyle, IndentStyle::tabs());
    EXPECT_TRUE(app.editor()->indentationsUseTabs());

    // Going back to Spaces does not restore 4. The width resets to 2 in the picker, the state and
    // the defaults alike.
    click(child(editor, "indentStyleSpaces"));
    EXPECT_TRUE(width->isVisible());
    EXPECT_EQ(width->currentText(), QStringLiteral("2"));
    EXPECT_EQ(app.state().defaultIndentStyle(), IndentStyle::spaces(2));
    EXPECT_EQ(app.defaults->boolean("indentUsesTabs"), false);
    EXPECT_EQ(app.defaults->integer("indentSpaceCount"), 2);
    EXPECT_FALSE(app.editor()->indentationsUseTabs());
}

TEST(EditorSettingsTab, AWidthSetElsewhereShowsNoOptionAndStays) {
    AppHarness app;
    // 5 is not one of the offered widths.
    app.defaults->set("indentSpaceCount", 5);
    app.launch({app.write("a.xml", sample)});
    auto& editor = showTab<App::EditorSettingsTab>(openSettings(app), "Editor");
    // Index -1 means the picker shows no entry, because 5 has no item, while the Spaces button
    // stays checked.
    EXPECT_EQ(editor.widthPicker()->currentIndex(), -1);
    EXPECT_TRUE(child<QRadioButton>(editor, "indentStyleSpaces")->isChecked());
    EXPECT_EQ(app.state().defaultIndentStyle(), IndentStyle::spaces(5));
    // Choosing "Spaces" again keeps the width in force.
    click(child(editor, "indentStyleSpaces"));
    // Unlike the switch from Tabs, a click on the already-checked Spaces button keeps the width at
    // 5.
    EXPECT_EQ(app.state().defaultIndentStyle(), IndentStyle::spaces(5));
    // Picking a listed width then replaces the unlisted one.
    choose(editor.widthPicker(), "3");
    EXPECT_EQ(app.defaults->integer("indentSpaceCount"), 3);
}

TEST(EditorSettingsTab, LineWrappingReachesEveryEditorAlsoOneWrappedByTheViewMenu) {
    AppHarness app;
    app.launch({app.write("a.xml", sample), app.write("b.xml", sample)});
    // The second document's own wrapping, switched off by its View menu command.
    app.focusEditor();
    // Ctrl+Shift+L in the focused editor turns off wrapping for the active document only; the
    // assertion confirms this before the settings are touched.
    app.press(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(configurationOf(app.state().activeTab()).wrapMode, WrapMode::none);
    auto& editor = showTab<App::EditorSettingsTab>(openSettings(app), "Editor");
    // The Words button is still checked, because the per-document command leaves the preference
    // alone.
    EXPECT_TRUE(child<QRadioButton>(editor, "lineWrappingWords")->isChecked());
    // Characters is applied to every tab, including the one whose wrapping was turned off.
    click(child(editor, "lineWrappingCharacters"));
    EXPECT_EQ(app.state().wrapModePreference(), WrapMode::character);
    EXPECT_EQ(app.defaults->string("wrapMode"), "character");
    for (const auto& tab : app.state().tabs()) EXPECT_EQ(configurationOf(tab).wrapMode, WrapMode::character);
    // The text view wraps at its width for words and characters alike; the status
    // bar names the mode.
    EXPECT_NE(app.editor()->wrapMode(), QsciScintilla::WrapNone);
    auto* wrapLabel = app.window().findChild<QLabel*>("editorStatusWrapMode");
    ASSERT_TRUE(wrapLabel);
    // The status label may update after the click, so waitFor polls until it reads "Char wrap".
    EXPECT_TRUE(AppHarness::waitFor([&] { return wrapLabel->text() == QStringLiteral("Char wrap"); }));
    // None is both stored and applied, and the view stops wrapping.
    click(child(editor, "lineWrappingNone"));
    EXPECT_EQ(app.defaults->string("wrapMode"), "none");
    EXPECT_EQ(app.editor()->wrapMode(), QsciScintilla::WrapNone);
}
