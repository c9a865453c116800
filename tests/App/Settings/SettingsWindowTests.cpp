// The settings window as a person meets it: Ctrl+, brings it, its six tabs, the
// Advanced and Transforms tabs, and a picture of every tab.
#include "App/Settings/SettingsTestSupport.h"

#include "App/Settings/AdvancedSettingsTab.h"
#include "App/Settings/AppearanceSettingsTab.h"
#include "App/Settings/EditorSettingsTab.h"
#include "App/Settings/SandboxSettingsTab.h"
#include "App/Settings/SchemaSettingsTab.h"
#include "App/Settings/SettingsForm.h"
#include "App/Settings/TransformsSettingsTab.h"
#include "App/Shell/XMLVimboCommands.h"
#include "App/Window/DocumentTab.h"

#include "XSDComposer/State/ComposerState.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QToolButton>

using namespace app_test;
using namespace settings_test;

namespace {

const char* const sample = "<catalog>\n  <item kind=\"a\">text</item>\n</catalog>\n";

} // namespace

TEST(SettingsWindow, CtrlCommaOpensOneWindowOnTheEditorTabWithTheSixTabsInOrder) {
    AppHarness app;
    app.launch({app.write("a.xml", sample)});
    App::SettingsView& view = openSettings(app);
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Settings"));
    // The window opens at a fixed 520 by 560, the same logical size EveryTabIsDrawn checks in each
    // of its pictures.
    EXPECT_EQ(view.size(), QSize(520, 560));
    QStringList titles;
    for (int index = 0; index < view.tabCount(); ++index) {
        titles << view.tabButton(index)->text();
        EXPECT_FALSE(view.tabButton(index)->icon().isNull()) << index;
        // Every title whole in the window's width.
        EXPECT_TRUE(view.tabButton(index)->isVisible()) << index;
        // A button's geometry is in its parent's coordinates, so moving it by the parent's
        // position puts it in the coordinates of the parent's parent, which this check takes to be
        // the view, before asking whether the view's rectangle holds it whole.
        EXPECT_TRUE(view.rect().contains(view.tabButton(index)->geometry().translated(
            view.tabButton(index)->parentWidget()->pos())))
            << index;
        // A button narrower than its size hint would show its title cut short, so each width must
        // reach the hint.
        EXPECT_GE(view.tabButton(index)->width(), view.tabButton(index)->sizeHint().width()) << index;
    }
    EXPECT_TRUE(view.tabButton(0)->isChecked());
    EXPECT_EQ(titles, (QStringList{"Editor", "Appearance", "Schemas", "Transforms", "Advanced", "Sandbox"}));
    // qobject_cast gives null for any other tab type, so this passes only while the Editor tab's
    // widget is the current one.
    EXPECT_TRUE(qobject_cast<App::EditorSettingsTab*>(view.currentTab()));

    // The key again, from the document window: the same window, no second one.
    showTab<App::AdvancedSettingsTab>(view, "Advanced");
    // Asking again while the window is open returns the same view and leaves it on Advanced, so
    // reopening an open window does not reset its tab.
    App::SettingsView& again = openSettings(app);
    EXPECT_EQ(&again, &view);
    EXPECT_TRUE(qobject_cast<App::AdvancedSettingsTab*>(view.currentTab()));
    int windows = 0;
    // Counts the top-level widgets that are a SettingsView; a second window would make this 2.
    for (QWidget* window : QApplication::topLevelWidgets()) windows += qobject_cast<App::SettingsView*>(window) != nullptr;
    EXPECT_EQ(windows, 1);

    // Closed and opened again from the File menu, it starts afresh on the first tab.
    view.close();
    // Closing may not hide the window at once, so waitFor polls until it is hidden before the menu
    // item is used.
    ASSERT_TRUE(AppHarness::waitFor([&] { return !view.isVisible(); }));
    QAction* item = nullptr;
    // Searches only the menu bar's File menu for an item whose title ends in the single ellipsis
    // character, not three dots; if several match, the last one is kept.
    for (QAction* entry : app.window().menuBar()->actions())
        if (entry->menu() && entry->text() == "File")
            for (QAction* fileItem : entry->menu()->actions())
                if (fileItem->text() == u"Settings\u2026"_qs) item = fileItem;
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isEnabled());
    // trigger fires the action as a menu click would, and settle lets the window come up before it
    // is checked.
    item->trigger();
    AppHarness::settle();
    EXPECT_TRUE(view.isVisible());
    // Unlike the reopening above, which stayed on Advanced, a window that was closed comes back on
    // the Editor tab.
    EXPECT_TRUE(qobject_cast<App::EditorSettingsTab*>(view.currentTab()));
}

TEST(SettingsWindow, TheAdvancedTabSetsTheConsoleTheComposerDepthAndTheLargeFileThreshold) {
    AppHarness app;
    app.launch({app.write("s.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>")});
    auto tab = app.state().activeTab();
    // A fresh ComposerState on the schema's tab gives the depth setting an open composer to
    // update, which the depth checks below read back.
    tab->setComposerState(std::make_unique<XSDComposer::ComposerState>());
    auto& advanced = showTab<App::AdvancedSettingsTab>(openSettings(app), "Advanced");

    auto* console = child<QCheckBox>(advanced, "autoOpenConsoleToggle");
    EXPECT_EQ(console->text(), QStringLiteral("Auto-open console on validation errors"));
    // Auto-open starts checked; one click turns it off in the app state and writes false under
    // "autoOpenConsoleOnDiagnostics" in the defaults.
    EXPECT_TRUE(console->isChecked());
    click(console);
    EXPECT_FALSE(app.state().autoOpenConsole());
    EXPECT_EQ(app.defaults->boolean("autoOpenConsoleOnDiagnostics"), false);

    // The stepper keeps within 1 to 10; its label and the open composer follow it.
    auto* depth = child<App::Stepper>(advanced, "expandDepthStepper");
    // The depth starts at 2; one decrement reaches 1, the floor, where the decrement button turns
    // disabled.
    EXPECT_EQ(depth->label()->text(), QStringLiteral("Default expand depth: 2"));
    click(depth->decrementButton());
    EXPECT_EQ(depth->label()->text(), QStringLiteral("Default expand depth: 1"));
    EXPECT_EQ(app.state().composerExpandDepth(), 1);
    EXPECT_EQ(tab->composerState()->defaultExpandDepth(), 1);
    EXPECT_FALSE(depth->decrementButton()->isEnabled());
    depth->setFocus();
    // Down at 1 changes nothing; twelve Up presses from 1 would give 13 without the limit but stop
    // at 10, where the increment button turns disabled.
    app.press(Qt::Key_Down);
    EXPECT_EQ(app.state().composerExpandDepth(), 1);
    for (int step = 0; step < 12; ++step) app.press(Qt::Key_Up);
    EXPECT_EQ(app.state().composerExpandDepth(), 10);
    EXPECT_EQ(depth->label()->text(), QStringLiteral("Default expand depth: 10"));
    EXPECT_FALSE(depth->incrementButton()->isEnabled());
    // The stored default and the open composer both hold the clamped 10, not the number of
    // presses.
    EXPECT_EQ(app.defaults->integer("composerExpandDepth"), 10);
    EXPECT_EQ(tab->composerState()->defaultExpandDepth(), 10);

    // Decimal units.
    auto* threshold = child<QComboBox>(advanced, "largeFileThresholdPicker");
    QStringList options;
    for (int index = 0; index < threshold->count(); ++index) options << threshold->itemText(index);
    // The sizes are decimal: 2 MB is stored as 2000000 bytes and 10 MB as 10000000, not as powers
    // of 1024.
    EXPECT_EQ(options, (QStringList{"500 KB", "1 MB", "2 MB", "5 MB", "10 MB"}));
    EXPECT_EQ(threshold->currentText(), QStringLiteral("1 MB"));
    // choose picks an option by its text; each pick writes both the app state and the stored
    // default.
    choose(threshold, "2 MB");
    EXPECT_EQ(app.defaults->integer("largeFileThreshold"), 2000000);
    choose(threshold, "10 MB");
    EXPECT_EQ(app.state().largeFileThreshold(), 10000000);
    EXPECT_EQ(app.defaults->integer("largeFileThreshold"), 10000000);
    AppHarness::picture(*advanced.window(), "settings-advanced.png");
}

TEST(SettingsWindow, AThresholdSetElsewhereShowsNoOptionAndStaysUntilOneIsPicked) {
    AppHarness app;
    app.defaults->set("largeFileThreshold", 1234);
    app.launch({app.write("a.xml", sample)});
    auto& advanced = showTab<App::AdvancedSettingsTab>(openSettings(app), "Advanced");
    auto* threshold = child<QComboBox>(advanced, "largeFileThresholdPicker");
    // An index of -1 shows no option: 1234 matches none of the five, and opening the tab does not
    // round it to the nearest one or write it back.
    EXPECT_EQ(threshold->currentIndex(), -1);
    EXPECT_EQ(app.state().largeFileThreshold(), 1234);
    EXPECT_EQ(app.defaults->integer("largeFileThreshold"), 1234);
    // Only an explicit pick replaces the odd value; 500 KB stores 500000.
    choose(threshold, "500 KB");
    EXPECT_EQ(app.defaults->integer("largeFileThreshold"), 500000);
}

TEST(SettingsWindow, TheTransformsTabWritesTheProcessorOnlyWhenTheUserPicksIt) {
    AppHarness app;
    app.launch({app.write("a.xml", sample)});
    App::SettingsView& view = openSettings(app);
    auto& transforms = showTab<App::TransformsSettingsTab>(view, "Transforms");
    auto* builtIn = child<QRadioButton>(transforms, "builtInProcessorOption");
    EXPECT_EQ(builtIn->text(), u"Built-in (libxslt \u2014 XSLT 1.0)"_qs);
    EXPECT_TRUE(builtIn->isChecked());
    // Built-in shows as checked, yet nothing is stored until the user picks a processor.
    EXPECT_FALSE(app.defaults->object("defaultXSLTProcessor"));
    // Clicking the option that is already checked is no pick of a new processor, so the key stays
    // unwritten.
    click(builtIn);
    EXPECT_TRUE(builtIn->isChecked());
    EXPECT_FALSE(app.defaults->object("defaultXSLTProcessor"));

    // Another processor stored: nothing is chosen until the built-in one is picked.
    view.close();
    // The stored "saxon" is set while the window is closed, so the reopened tab reads it and shows
    // no option checked.
    app.defaults->set("defaultXSLTProcessor", std::string("saxon"));
    auto& reopened = showTab<App::TransformsSettingsTab>(openSettings(app), "Transforms");
    builtIn = child<QRadioButton>(reopened, "builtInProcessorOption");
    EXPECT_FALSE(builtIn->isChecked());
    EXPECT_EQ(app.defaults->string("defaultXSLTProcessor"), "saxon");
    // Now picking built-in is a change, and it is stored as the string "built-in", replacing
    // "saxon".
    click(builtIn);
    EXPECT_TRUE(builtIn->isChecked());
    EXPECT_EQ(app.defaults->string("defaultXSLTProcessor"), "built-in");
    AppHarness::picture(reopened, "settings-transforms.png");
}

// A picture of each tab with the application's defaults and one catalog, trusted
// folder and cached schema, for a person to look at.
TEST(SettingsWindow, EveryTabIsDrawn) {
    AppHarness app;
    // 2500 bytes in the schema cache; the Schemas tab reports it in decimal kilobytes, 2500 / 1000
    // = 2.5, shown as "2.5 kB".
    app.write("cache/abc.xsd", std::string(2500, 'x'));
    auto catalog = app.write("catalogs/catalog.xml", "<catalog xmlns=\"urn:oasis:names:tc:entity:xmlns:xml:catalog\"/>");
    // The catalog path is stored before launch, so the Schemas tab lists one user catalog when it
    // is drawn.
    app.defaults->set("userCatalogPaths", Platform::DefaultsArray{catalog.string()});
    app.launch({app.write("a.xml", sample)});
    // The folder prompt is answered with scratch/schemas, created so that it exists; the Sandbox
    // step below adds it through the add button, giving one trusted folder in that picture.
    app.prompts->folderAnswers = {app.scratch / "schemas"};
    std::filesystem::create_directories(app.scratch / "schemas");
    App::SettingsView& view = openSettings(app);
    // Each tab's title with the file its picture is saved to; the Transforms and Advanced pictures
    // take "-tab" names, so they do not overwrite the pictures the earlier tests save.
    const std::pair<const char*, const char*> tabs[] = {
        {"Editor", "settings-editor.png"},         {"Appearance", "settings-appearance.png"},
        {"Schemas", "settings-schemas.png"},       {"Transforms", "settings-transforms-tab.png"},
        {"Advanced", "settings-advanced-tab.png"}, {"Sandbox", "settings-sandbox.png"},
    };
    for (const auto& [title, file] : tabs) {
        // QWidget accepts whichever tab type the title brings up, since only the title matters
        // here.
        showTab<QWidget>(view, QString::fromLatin1(title));
        if (QString::fromLatin1(title) == "Sandbox") click(child(view, "addTrustedFolderButton"));
        if (QString::fromLatin1(title) == "Schemas") {
            // The cache size label may not yet show the size when the tab appears, so waitFor
            // polls until it reads 2.5 kB before the picture is taken.
            ASSERT_TRUE(AppHarness::waitFor(
                [&] { return child<QLabel>(view, "cacheSizeLabel")->text() == QStringLiteral("Cache size: 2.5 kB"); }));
        }
        QImage picture = AppHarness::picture(view, file);
        // Dividing the picture's pixel size by its device pixel ratio gives the logical size, so
        // 520 by 560 holds at any screen scale.
        EXPECT_EQ(picture.size() / picture.devicePixelRatio(), QSize(520, 560)) << title;
    }
}
