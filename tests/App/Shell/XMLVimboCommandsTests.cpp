// The menu bar as a person meets it: which items are enabled when, what each does, the
// open panel and recent documents, saving and reverting, the view toggles, the find
// bar, and every key reaching its command while the editor has the keyboard focus.
#include "App/Support/AppHarness.h"

#include "App/Shell/DocumentController.h"
#include "App/Shell/WelcomeWindow.h"
#include "App/Shell/XMLVimboCommands.h"
#include "App/Window/DocumentTab.h"
#include "App/Window/DocumentWindowView.h"
#include "App/Window/XMLVimboDocument.h"
#include "App/Window/XMLVimboWindow.h"
#include "App/Window/XMLVimboWindowController.h"

#include "DocumentEngine/DocumentTemplate.h"

#include "XSDComposer/State/ComposerExportPrompts.h"
#include "XSDComposer/State/ComposerState.h"

#include "XMLEditor/EditorViewController.h"
#include "XMLEditor/FindBar.h"
#include "XMLEditor/XMLTextView.h"

#include "ProjectEngine/Project.h"
#include "ProjectEngine/ProjectSerializer.h"

#include "Platform/FileIO.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace app_test;
using App::Command;
using Path = std::filesystem::path;
using WrapMode = XMLEditor::EditorConfiguration::WrapMode;

namespace {

const char* const sample = "<catalog>\n  <item/>\n</catalog>\n";

App::XMLVimboCommands& commands(AppHarness& app) { return app.delegate().commands(); }
QMenuBar& menuBar(AppHarness& app) { return *app.window().menuBar(); }

QMenu* menu(AppHarness& app, const QString& title) {
    for (QAction* entry : menuBar(app).actions())
        if (entry->menu() && entry->text() == title) return entry->menu();
    return nullptr;
}

// The titles of a menu's items as shown, "-" for a separator.
QStringList titles(QMenu& shown) {
    QStringList seen;
    for (QAction* entry : shown.actions()) seen << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
    return seen;
}

// Every item of every menu, submenus and their items included: title → enabled.
std::map<QString, bool> menuItems(AppHarness& app) {
    std::map<QString, bool> items;
    std::function<void(QMenu&)> visit = [&](QMenu& shown) {
        for (QAction* entry : shown.actions()) {
            if (entry->isSeparator()) continue;
            items[entry->text()] = entry->isEnabled();
            if (entry->menu()) visit(*entry->menu());
        }
    };
    for (QAction* entry : menuBar(app).actions())
        if (entry->menu()) visit(*entry->menu());
    return items;
}

std::set<QString> disabledItems(AppHarness& app) {
    std::set<QString> disabled;
    for (const auto& [title, enabled] : menuItems(app))
        if (!enabled) disabled.insert(title);
    return disabled;
}

std::string projectFile(const std::string& name) {
    return ProjectEngine::ProjectSerializer::serialize(ProjectEngine::Project(Platform::UUID::random(), name, {}, {}, {}));
}

XMLEditor::FindBar* findBar(AppHarness& app) { return app.editor()->findBar(); }

// Answers the diagram export's save panel with a file of the scratch folder.
class ExportAnswers final : public XSDComposer::ComposerExportPrompts {
public:
    explicit ExportAnswers(Path folder) : folder_(std::move(folder)) {}
    std::vector<QString> proposed;
    std::optional<Path> chooseExportFile(FileType, const QString& proposedName) override {
        proposed.push_back(proposedName);
        return folder_ / proposedName.toStdString();
    }
    void showExportError(const XSDComposer::ComposerExportError&) override { ++errors; }
    int errors = 0;

private:
    Path folder_;
};

} // namespace

TEST(XMLVimboCommandsTests, TheMenusHoldTheirItemsInOrderWithTheDesktopsKeys) {
    AppHarness app;
    app.launch();
    QStringList menus;
    for (QAction* entry : menuBar(app).actions()) menus << entry->text();
    EXPECT_EQ(menus, (QStringList{"File", "Edit", "View", "Project", "Transform", "XML"}));
    EXPECT_EQ(titles(*menu(app, "File")),
              (QStringList{"New...", "Open...", "Open Recent", "-", "Save", "Save As...", "-",
                           u"Save as Template\u2026"_qs, u"Manage Templates\u2026"_qs, "-", "Revert To", "-",
                           "Close Tab", "-", u"Settings\u2026"_qs, "Quit"}));
    EXPECT_EQ(titles(*menu(app, "Edit")),
              (QStringList{"Undo", "Redo", "-", "Cut", "Copy", "Paste", "Select All", "-", u"Find\u2026"_qs,
                           u"Find and Replace\u2026"_qs, "Find Next", "Find Previous", "Use Selection for Find"}));
    EXPECT_EQ(titles(*menu(app, "View")),
              (QStringList{"Toggle Navigator", "Toggle Console", "Toggle XSD Composer", "Toggle Web Preview",
                           "Toggle Word Wrap", "Export Schema as Image...", "Export Schema as PDF...", "-",
                           "Next Tab", "Previous Tab"}));
    EXPECT_EQ(titles(*menu(app, "Project")), (QStringList{"New Project...", "Open Project...", "-", "Save Project",
                                                          "Save Project As...", "-", "Close Project"}));
    EXPECT_EQ(titles(*menu(app, "Transform")), (QStringList{u"Apply XSLT\u2026"_qs, "Apply XSLT with Last Settings"}));
    EXPECT_EQ(titles(*menu(app, "XML")),
              (QStringList{"Validate Well-Formed", "Validate Against Schema", "-", "Format Document", "-",
                           "Assign Schema...", "Reload Schemas", "Generate XML from Schema...", "-",
                           u"Change Encoding\u2026"_qs}));
    // There are no versions to browse: "Last Saved" is all there is to revert to.
    EXPECT_EQ(titles(*commands(app).revertToMenu()), QStringList{"Last Saved"});

    // Command becomes Ctrl and Option Alt; the texts are the desktop's own.
    const std::pair<Command, const char*> keys[] = {
        {Command::saveProject, "Ctrl+Alt+S"}, {Command::findAndReplace, "Ctrl+Alt+F"},
        {Command::saveAs, "Ctrl+Shift+S"},    {Command::toggleNavigator, "Ctrl+0"},
        {Command::nextTab, "Ctrl+Tab"},       {Command::previousTab, "Ctrl+Shift+Tab"},
        {Command::formatDocument, "Ctrl+Shift+F"}, {Command::settings, "Ctrl+,"},
    };
    for (const auto& [command, text] : keys)
        EXPECT_EQ(commands(app).action(command)->shortcut().toString(QKeySequence::NativeText), QString::fromLatin1(text));
    EXPECT_TRUE(commands(app).action(Command::assignSchema)->shortcut().isEmpty());
    EXPECT_EQ(App::XMLVimboCommands::withShortcut(QStringLiteral("Format XML"), Command::formatDocument),
              QStringLiteral("Format XML (Ctrl+Shift+F)"));
}

TEST(XMLVimboCommandsTests, WithNoTabExactlyTheListedItemsAreDisabled) {
    AppHarness app;
    app.launch();
    ASSERT_EQ(app.state().activeTab(), nullptr);
    const std::set<QString> expected{
        // Those that need an active tab.
        "Save", "Save As...", u"Save as Template\u2026"_qs, "Revert To", "Last Saved", "Close Tab",
        "Toggle XSD Composer", "Toggle Word Wrap", "Export Schema as Image...", "Export Schema as PDF...",
        u"Apply XSLT\u2026"_qs, "Apply XSLT with Last Settings", "Validate Well-Formed", "Validate Against Schema",
        "Format Document", "Assign Schema...", "Reload Schemas", u"Change Encoding\u2026"_qs,
        // Those that need two tabs, or a project.
        "Next Tab", "Previous Tab", "Save Project", "Save Project As...", "Close Project"};
    EXPECT_EQ(disabledItems(app), expected);
    auto items = menuItems(app);
    for (const char* enabled : {"New...", "Open...", "Open Recent", "Toggle Navigator", "Toggle Console",
                                "Toggle Web Preview", "Generate XML from Schema...", "New Project...", "Open Project..."})
        EXPECT_TRUE(items.at(QString::fromLatin1(enabled))) << enabled;

    // A disabled item's key does nothing either.
    QSignalSpy saved(commands(app).action(Command::save), &QAction::triggered);
    app.welcomeWindow()->activateWindow();
    ASSERT_TRUE(AppHarness::waitFor([&] { return QApplication::activeWindow() == app.welcomeWindow(); }));
    QTest::keyClick(app.welcomeWindow(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saved.count(), 0);
    // Without a tab the console and preview toggles change nothing; the navigator's is global.
    commands(app).perform(Command::toggleConsole);
    commands(app).perform(Command::toggleWebPreview);
    commands(app).perform(Command::toggleNavigator);
    EXPECT_TRUE(app.state().isNavigatorVisible());
    // "Generate XML from Schema..." asks for its sheet with no document open.
    commands(app).perform(Command::generateXML);
    EXPECT_TRUE(app.state().isGeneratorSheetPresented());
}

TEST(XMLVimboCommandsTests, EnableRulesFollowTheTabsTheirDocumentsAndTheProject) {
    AppHarness app;
    app.launch({app.write("a.xml", sample)});
    auto enabled = [&](Command command) { return commands(app).action(command)->isEnabled(); };
    EXPECT_TRUE(enabled(Command::save));
    EXPECT_TRUE(commands(app).revertToMenu()->menuAction()->isEnabled());
    EXPECT_FALSE(enabled(Command::toggleComposer)); // not a schema
    EXPECT_FALSE(enabled(Command::nextTab));        // one tab only

    // A schema shown as source: the composer toggle, but not yet the exports.
    app.open({app.write("s.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>")});
    EXPECT_TRUE(enabled(Command::toggleComposer));
    EXPECT_TRUE(enabled(Command::nextTab));
    EXPECT_TRUE(enabled(Command::previousTab));
    EXPECT_FALSE(enabled(Command::exportSchemaImage));
    auto schema = app.state().activeTab();
    schema->setComposerState(std::make_unique<XSDComposer::ComposerState>());
    schema->setViewMode(App::ViewMode::composer);
    EXPECT_TRUE(enabled(Command::exportSchemaImage));
    EXPECT_TRUE(enabled(Command::exportSchemaPDF));
    schema->setViewMode(App::ViewMode::source);
    EXPECT_FALSE(enabled(Command::exportSchemaPDF));

    // An untitled document that was never saved has nothing to revert to; once saved it has.
    commands(app).perform(Command::newDocument);
    app.state().setNewDocumentSheetPresented(false);
    app.state().newDocument(DocumentEngine::DocumentTemplate::builtInTemplates().front());
    AppHarness::settle();
    EXPECT_FALSE(commands(app).revertToMenu()->menuAction()->isEnabled());
    app.prompts->saveAnswers.push_back(app.scratch / "saved.xml");
    commands(app).perform(Command::save);
    EXPECT_TRUE(commands(app).revertToMenu()->menuAction()->isEnabled());

    // A project enables its own commands.
    EXPECT_FALSE(enabled(Command::saveProject));
    app.write("p/P.zvp", projectFile("P"));
    app.state().loadProject(app.scratch / "p");
    EXPECT_TRUE(enabled(Command::saveProject));
    EXPECT_TRUE(enabled(Command::saveProjectAs));
    EXPECT_TRUE(enabled(Command::closeProject));
}

TEST(XMLVimboCommandsTests, TheExportsDrawTheActiveTabsComposer) {
    AppHarness app;
    app.launch({app.write("s.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>")});
    auto answers = std::make_shared<ExportAnswers>(app.scratch.path());
    commands(app).setExportPrompts(answers);
    auto tab = app.state().activeTab();
    tab->setComposerState(std::make_unique<XSDComposer::ComposerState>());
    tab->setViewMode(App::ViewMode::composer);
    auto& composer = *tab->composerState();
    composer.setExportImageHandler([] {
        QImage drawn(40, 20, QImage::Format_ARGB32);
        drawn.fill(Qt::darkCyan);
        return std::optional<QImage>(drawn);
    });
    composer.setExportPDFHandler([] { return std::optional<QByteArray>("%PDF-1.4\n%%EOF\n"); });

    commands(app).action(Command::exportSchemaImage)->trigger();
    commands(app).action(Command::exportSchemaPDF)->trigger();
    EXPECT_EQ(answers->proposed, (std::vector<QString>{"schema.png", "schema.pdf"}));
    EXPECT_EQ(QImage(QString::fromStdString((app.scratch / "schema.png").string())).size(), QSize(40, 20));
    EXPECT_EQ(Platform::readFile(app.scratch / "schema.pdf"), "%PDF-1.4\n%%EOF\n");
    EXPECT_EQ(answers->errors, 0);
}

TEST(XMLVimboCommandsTests, OpenPanelOpensEachFileAndAlertsOnlyForTheOneThatFails) {
    AppHarness app;
    app.launch();
    Path first = app.write("first.xml", sample);
    // Not UTF-8, as the declaration says it is.
    Path broken = app.write("broken.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xC3\x28</a>");
    Path third = app.write("third.xml", sample);
    app.prompts->openAnswers.push_back({first, broken, third});
    // The welcome window has the commands' keys too.
    app.welcomeWindow()->activateWindow();
    ASSERT_TRUE(AppHarness::waitFor([&] { return QApplication::activeWindow() == app.welcomeWindow(); }));
    QTest::keyClick(app.welcomeWindow(), Qt::Key_O, Qt::ControlModifier);
    AppHarness::settle();

    ASSERT_EQ(app.prompts->openPanels.size(), 1u);
    const auto& panel = app.prompts->openPanels[0];
    EXPECT_TRUE(panel.allowsMultipleSelection);
    EXPECT_TRUE(panel.allowsOtherFileTypes);
    EXPECT_FALSE(panel.canChooseDirectories);
    EXPECT_NE(std::find(panel.allowedExtensions.begin(), panel.allowedExtensions.end(), "xsd"),
              panel.allowedExtensions.end());

    ASSERT_EQ(app.prompts->alerts.size(), 1u);
    EXPECT_EQ(app.prompts->alerts[0].messageText, QStringLiteral("Cannot Open File"));
    EXPECT_TRUE(app.prompts->alerts[0].informativeText.startsWith(QStringLiteral("broken.xml: ")));
    EXPECT_EQ(app.tabTitles(), (QStringList{"first.xml", "third.xml"}));

    // Choosing an open file again shows its tab instead of a second one; a cancelled
    // panel opens nothing and says nothing.
    app.prompts->openAnswers.push_back({first});
    commands(app).perform(Command::openDocument);
    commands(app).perform(Command::openDocument);
    EXPECT_EQ(app.tabTitles(), (QStringList{"first.xml", "third.xml"}));
    EXPECT_EQ(app.state().activeTab()->document()->displayName(), "first.xml");
    EXPECT_EQ(app.prompts->alerts.size(), 1u);
}

TEST(XMLVimboCommandsTests, SaveWritesTheTypingAndTheRecentListFollows) {
    AppHarness app;
    Path file = app.write("a.xml", "<a/>\n");
    app.launch({file});
    QMenu* recent = commands(app).recentDocumentsMenu();
    EXPECT_EQ(titles(*recent), (QStringList{"a.xml", "-", "Clear Menu"}));

    app.focusEditor();
    app.type(QStringLiteral("<!-- typed -->"));
    app.press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Platform::readFile(file), "<!-- typed --><a/>\n");
    EXPECT_FALSE(app.state().activeTab()->nsDocument()->isDocumentEdited());

    // Clear Menu empties the list here and in the document controller: only "Clear
    // Menu" stays, without a separator above it.
    for (QAction* entry : recent->actions())
        if (entry->text() == QStringLiteral("Clear Menu")) entry->trigger();
    EXPECT_EQ(titles(*recent), QStringList{"Clear Menu"});
    EXPECT_TRUE(app.state().documentController().recentDocumentURLs().empty());
    // A fresh start without documents shows the same.
    ASSERT_TRUE(app.quit());
    app.defaults->remove(App::ApplicationDelegate::restorableWindowsKey);
    app.launch();
    EXPECT_EQ(titles(*commands(app).recentDocumentsMenu()), QStringList{"Clear Menu"});
}

TEST(XMLVimboCommandsTests, ARecentDocumentThatCannotBeOpenedIsOnlyLogged) {
    AppHarness app;
    Path kept = app.write("kept.xml", sample);
    Path gone = app.write("gone\nfake line.xml", sample);
    Path ampersand = app.write("R&D.xml", sample);
    app.launch({ampersand, kept, gone});
    ASSERT_EQ(app.tabTitles().size(), 3);
    // Names show as they are: no mnemonic, no line of their own.
    EXPECT_EQ(titles(*commands(app).recentDocumentsMenu()),
              (QStringList{"gone fake line.xml", "kept.xml", "R&&D.xml", "-", "Clear Menu"}));
    // Listed while readable, then replaced by a file that is no document.
    app.window().performClose();
    app.write("gone\nfake line.xml", "\xFF\xFE<");
    commands(app).openRecentDocument(gone);
    EXPECT_TRUE(app.prompts->alerts.empty());
    ASSERT_TRUE(app.logged("[XMLVimbo] Failed to open recent file://"));
    // The address is encoded: a file name cannot add a line of its own to the log.
    for (const auto& line : app.logLines)
        if (line.starts_with("[XMLVimbo] Failed to open recent")) {
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        }
    // The list keeps the entry.
    EXPECT_EQ(app.state().recentDocumentURLs().size(), 3u);
}

TEST(XMLVimboCommandsTests, SaveAsAndRevertToLastSaved) {
    AppHarness app;
    Path file = app.write("a.xml", "<a/>\n");
    app.launch({file});
    auto tab = app.state().activeTab();
    auto document = tab->nsDocument();

    // Save As writes the editor's text to the chosen file, which becomes the tab's.
    app.focusEditor();
    app.type(QStringLiteral("<!--x-->"));
    Path copy = app.scratch / "copy.xml";
    app.prompts->saveAnswers.push_back(copy);
    app.press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(app.prompts->savePanels.size(), 1u);
    EXPECT_EQ(app.prompts->savePanels[0].suggestedName, QStringLiteral("a.xml"));
    EXPECT_EQ(Platform::readFile(copy), "<!--x--><a/>\n");
    EXPECT_EQ(Platform::readFile(file), "<a/>\n");
    EXPECT_EQ(app.tabTitles(), QStringList{"copy.xml"});
    EXPECT_EQ(app.state().recentDocumentURLs().front(), copy);

    // Last Saved, after the user agrees to lose the typing, brings the file's text back,
    // and the document is unchanged again: closing it asks nothing.
    app.focusEditor();
    app.type(QStringLiteral("lost"));
    ASSERT_TRUE(document->isDocumentEdited());
    app.prompts->alertAnswers.push_back(1); // Cancel
    commands(app).perform(Command::revertToLastSaved);
    AppHarness::settle();
    EXPECT_TRUE(app.editorText().contains(QStringLiteral("lost")));
    app.prompts->alertAnswers.push_back(0); // Revert
    commands(app).perform(Command::revertToLastSaved);
    AppHarness::settle();
    ASSERT_EQ(app.prompts->alerts.size(), 2u);
    EXPECT_EQ(app.prompts->alerts[1].buttons, (QStringList{"Revert", "Cancel"}));
    EXPECT_EQ(app.editorText(), QStringLiteral("<!--x--><a/>\n"));
    EXPECT_EQ(tab->editorState().text(), QStringLiteral("<!--x--><a/>\n"));
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(app.tabTitles(), QStringList{"copy.xml"});

    // A file that went away cannot be read back: the user is told, and the text stays.
    app.type(QStringLiteral("kept"));
    std::filesystem::remove(copy);
    app.prompts->alertAnswers.push_back(0);
    commands(app).perform(Command::revertToLastSaved);
    AppHarness::settle();
    ASSERT_EQ(app.prompts->alerts.size(), 4u);
    EXPECT_TRUE(app.prompts->alerts[3].messageText.contains(QStringLiteral("could not be reverted")));
    EXPECT_TRUE(app.editorText().contains(QStringLiteral("kept")));
    EXPECT_TRUE(document->isDocumentEdited());
}

TEST(XMLVimboCommandsTests, ASaveProjectThatFailsIsShown) {
    AppHarness app;
    app.launch({app.write("a.xml", sample)});
    app.write("p/P.zvp", projectFile("P"));
    app.state().loadProject(app.scratch / "p");
    app.state().addGroupToProject("G", std::nullopt);
    // A regular file stands where the project's folder should be.
    app.write("blocker", "");
    app.state().setProjectFileURL(app.scratch / "blocker/P.zvp");
    app.focusEditor();
    app.press(Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(app.prompts->alerts.size(), 1u);
    EXPECT_EQ(app.prompts->alerts[0].messageText, QStringLiteral("Cannot Save Project"));
    EXPECT_FALSE(app.prompts->alerts[0].informativeText.isEmpty());
    EXPECT_TRUE(app.logged("[XMLVimbo] Failed to save project: "));
    EXPECT_TRUE(app.state().isProjectDirty());

    // "Save Project As..." reports the same way.
    app.state().setCurrentProject(ProjectEngine::Project(Platform::UUID::random(), "../evil", {}, {}, {}));
    commands(app).perform(Command::saveProjectAs);
    ASSERT_EQ(app.prompts->alerts.size(), 2u);
    EXPECT_EQ(app.prompts->alerts[1].messageText, QStringLiteral("Cannot Save Project"));

    // New Project asks about the unsaved project first; Cancel shows no sheet.
    app.prompts->alertAnswers.push_back(2);
    commands(app).perform(Command::newProject);
    EXPECT_FALSE(app.state().isNewProjectSheetPresented());
}

TEST(XMLVimboCommandsTests, WebPreviewAndWordWrapToggleTheActiveTabOnly) {
    AppHarness app;
    app.defaults->set("wrapMode", std::string("character"));
    app.launch({app.write("a.xml", sample), app.write("b.xml", sample)});
    auto other = app.state().tabs()[0];
    auto tab = app.state().activeTab();
    ASSERT_EQ(tab->editorState().configuration().wrapMode, WrapMode::character);

    // From the composer to the preview, then to the source, never back to the composer.
    tab->setViewMode(App::ViewMode::composer);
    commands(app).perform(Command::toggleWebPreview);
    EXPECT_EQ(tab->viewMode(), App::ViewMode::html);
    commands(app).perform(Command::toggleWebPreview);
    EXPECT_EQ(tab->viewMode(), App::ViewMode::source);
    commands(app).perform(Command::toggleWebPreview);
    EXPECT_EQ(tab->viewMode(), App::ViewMode::html);
    EXPECT_EQ(other->viewMode(), App::ViewMode::source);
    tab->setViewMode(App::ViewMode::source);

    // Character wrapping goes off, then to word wrapping; the preference stays.
    app.focusEditor();
    app.press(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(tab->editorState().configuration().wrapMode, WrapMode::none);
    EXPECT_EQ(app.editor()->wrapMode(), QsciScintilla::WrapNone);
    app.press(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(tab->editorState().configuration().wrapMode, WrapMode::word);
    EXPECT_EQ(other->editorState().configuration().wrapMode, WrapMode::character);
    EXPECT_EQ(app.state().wrapModePreference(), WrapMode::character);
    EXPECT_EQ(app.defaults->string("wrapMode"), std::string("character"));
    // The keys changed no text (Ctrl+Shift+L deletes a line in the editor's own bindings).
    EXPECT_EQ(app.editorText(), QString::fromLatin1(sample));
}

TEST(XMLVimboCommandsTests, TheFindBarFindsAndReplacesWithItsOptions) {
    AppHarness app;
    app.launch({app.write("a.xml", "<list>\n  <Item>item</Item>\n  <item>items</item>\n</list>\n")});
    app.focusEditor();
    app.press(Qt::Key_F, Qt::ControlModifier);
    XMLEditor::FindBar* bar = findBar(app);
    ASSERT_TRUE(bar->isVisible());
    EXPECT_FALSE(bar->isReplaceShown());
    auto* field = bar->findChild<QLineEdit*>(QStringLiteral("findField"));
    EXPECT_EQ(QApplication::focusWidget(), field);

    app.type(QStringLiteral("item"));
    EXPECT_EQ(app.editor()->selectedText(), QStringLiteral("Item")); // any case at first
    bar->findChild<QCheckBox*>(QStringLiteral("matchCaseOption"))->click();
    bar->findChild<QCheckBox*>(QStringLiteral("wholeWordOption"))->click();
    app.press(Qt::Key_Return);
    EXPECT_EQ(app.editor()->selectedRange(), (XMLEditor::TextRange{15, 4})); // the text "item"
    app.press(Qt::Key_Return);
    EXPECT_EQ(app.editor()->selectedRange(), (XMLEditor::TextRange{30, 4})); // <item>, not "items"
    app.press(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(app.editor()->selectedRange(), (XMLEditor::TextRange{15, 4}));

    // Find and Replace: one, then all, and one undo takes all of them back.
    app.focusEditor();
    app.press(Qt::Key_F, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(bar->isReplaceShown());
    bar->findChild<QLineEdit*>(QStringLiteral("replaceField"))->setText(QStringLiteral("entry"));
    AppHarness::picture(app.window(), "find-bar.png");
    bar->findChild<QPushButton*>(QStringLiteral("replaceButton"))->click();
    const QString afterOne = QStringLiteral("<list>\n  <Item>entry</Item>\n  <item>items</item>\n</list>\n");
    EXPECT_EQ(app.editorText(), afterOne);
    bar->findChild<QPushButton*>(QStringLiteral("replaceAllButton"))->click();
    const QString afterAll = QStringLiteral("<list>\n  <Item>entry</Item>\n  <entry>items</entry>\n</list>\n");
    EXPECT_EQ(app.editorText(), afterAll);
    EXPECT_EQ(bar->status(), QStringLiteral("2 replaced"));
    AppHarness::settle();
    EXPECT_EQ(app.state().activeTab()->editorState().text(), afterAll);
    EXPECT_TRUE(app.state().activeTab()->nsDocument()->isDocumentEdited());
    app.focusEditor();
    app.press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(app.editorText(), afterOne);
}

TEST(XMLVimboCommandsTests, FindCommandsGoToTheSelectedTabsEditorOnly) {
    AppHarness app;
    app.launch({app.write("a.xml", sample), app.write("b.xml", sample)});
    auto* first = app.window().controllerAt(0)->tab()->editorViewController()->textView();
    app.focusEditor();
    app.press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(findBar(app)->isVisible());
    EXPECT_FALSE(first->findBar()->isVisible());
    // Without a key window nothing happens.
    findBar(app)->dismiss();
    app.window().hide();
    ASSERT_TRUE(AppHarness::waitFor([] { return QApplication::activeWindow() == nullptr; }));
    commands(app).perform(Command::find);
    EXPECT_FALSE(findBar(app)->isVisible());
}

// Every key of the menus, pressed while the editor has the keyboard focus, reaches its
// command: the editor's own bindings of the same keys are gone, and it types nothing.
TEST(XMLVimboCommandsTests, EveryMenuKeyReachesItsCommandFromTheEditor) {
    AppHarness app;
    Path schema = app.write("s.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>\n");
    Path document = app.write("a.xml", sample);
    app.launch({schema, document});
    app.write("p/P.zvp", projectFile("P"));
    app.state().loadProject(app.scratch / "p");
    auto& state = app.state();
    auto active = [&] { return state.activeTab(); };

    struct Case {
        QKeyCombination key;
        Command command;
        // What the command did, where it shows; empty where it only starts work that
        // arrives later.
        std::function<bool()> effect;
        std::function<void()> cleanUp;
        // Whether the command changes the text, as one step the clean-up undoes.
        bool edits = false;
    };
    QString before;
    const Case cases[] = {
        {Qt::CTRL | Qt::Key_N, Command::newDocument, [&] { return state.isNewDocumentSheetPresented(); },
         [&] { state.setNewDocumentSheetPresented(false); }},
        {Qt::CTRL | Qt::Key_O, Command::openDocument, [&] { return app.prompts->openPanels.size() == 1; }, {}},
        {Qt::CTRL | Qt::Key_S, Command::save, [&] { return !active()->nsDocument()->isDocumentEdited(); }, {}},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_S, Command::saveAs, [&] { return app.prompts->savePanels.size() == 1; }, {}},
        {Qt::CTRL | Qt::Key_F, Command::find, [&] { return findBar(app)->isVisible(); },
         [&] { findBar(app)->dismiss(); }},
        {Qt::CTRL | Qt::ALT | Qt::Key_F, Command::findAndReplace, [&] { return findBar(app)->isReplaceShown(); },
         [&] { findBar(app)->dismiss(); }},
        {Qt::CTRL | Qt::Key_E, Command::useSelectionForFind, [&] { return findBar(app)->searchString() == "<cat"; }, {}},
        {Qt::CTRL | Qt::Key_G, Command::findNext, {}, {}},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_G, Command::findPrevious, {}, {}},
        {Qt::CTRL | Qt::Key_0, Command::toggleNavigator, [&] { return state.isNavigatorVisible(); },
         [&] { state.setNavigatorVisible(false); }},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_C, Command::toggleConsole, [&] { return active()->isConsoleVisible(); },
         [&] { active()->setConsoleVisible(false); }},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_P, Command::toggleWebPreview,
         [&] { return active()->viewMode() == App::ViewMode::html; },
         [&] { active()->setViewMode(App::ViewMode::source); }},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_L, Command::toggleWordWrap,
         [&] { return active()->editorState().configuration().wrapMode == WrapMode::none; }, {}},
        {Qt::CTRL | Qt::Key_T, Command::applyXSLT, [&] { return state.isTransformSheetPresented(); },
         [&] { state.setTransformSheetPresented(false); }},
        // With no transformation run before, the sheet opens.
        {Qt::CTRL | Qt::SHIFT | Qt::Key_T, Command::applyXSLTWithLastSettings,
         [&] { return state.isTransformSheetPresented(); }, [&] { state.setTransformSheetPresented(false); }},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_W, Command::validateWellFormed, {}, {}},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_V, Command::validateAgainstSchema, {}, {}},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_F, Command::formatDocument,
         [&] { return AppHarness::waitFor([&] { return app.editorText() != before; }); },
         [&] { app.press(Qt::Key_Z, Qt::ControlModifier); }, true},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_R, Command::reloadSchemas, {}, {}},
        {Qt::CTRL | Qt::ALT | Qt::Key_S, Command::saveProject, [&] { return !state.isProjectDirty(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(App::XMLVimboCommands::declaration(c.command).title);
        state.setActiveTabID(state.tabs()[1]->id());
        state.addGroupToProject("G", std::nullopt); // something for Save Project to save
        app.focusEditor();
        app.editor()->selectAndShow({0, 0});
        app.type(QStringLiteral("x")); // unsaved typing, for Save
        // "<cat", for Use Selection for Find.
        app.editor()->selectAndShow({app.editorText().indexOf(QStringLiteral("<cat")), 4});
        before = app.editorText();
        QSignalSpy triggered(commands(app).action(c.command), &QAction::triggered);
        app.press(c.key.key(), c.key.keyboardModifiers());
        EXPECT_EQ(triggered.count(), 1);
        if (c.effect) {
            EXPECT_TRUE(c.effect());
        }
        // The key typed nothing and edited nothing (no line moved, copied or deleted).
        if (!c.edits) {
            EXPECT_EQ(app.editorText(), before);
        }
        if (c.cleanUp) c.cleanUp();
        AppHarness::settle();
        EXPECT_EQ(app.editorText(), before);
    }

    // The composer's key, from the schema's editor.
    state.setActiveTabID(state.tabs()[0]->id());
    app.focusEditor();
    QSignalSpy composer(commands(app).action(Command::toggleComposer), &QAction::triggered);
    app.press(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(composer.count(), 1);

    // Control-Tab and Control-Shift-Tab: the window switches tabs itself, once per key.
    app.focusEditor();
    app.press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(state.activeTab(), state.tabs()[1]);
    app.press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(state.activeTab(), state.tabs()[0]);

    // The editor keeps its other bindings: Ctrl+D still duplicates the line, and undo
    // is still its own.
    app.focusEditor();
    QSignalSpy undone(commands(app).action(Command::undo), &QAction::triggered);
    const QString schemaText = app.editorText();
    app.editor()->selectAndShow({0, 0});
    app.press(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(app.editorText(), schemaText.section(u'\n', 0, 0) + u'\n' + schemaText);
    app.press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(app.editorText(), schemaText);
    EXPECT_EQ(undone.count(), 0);

    // Close Tab closes the selected tab, and Quit ends the program.
    app.press(Qt::Key_W, Qt::ControlModifier);
    ASSERT_EQ(state.tabs().size(), 1u);
    EXPECT_EQ(state.tabs()[0]->document()->displayName(), "a.xml");
    app.focusEditor();
    app.prompts->alertAnswers.push_back(1); // Don't Save the typing in a.xml
    app.press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(app.isRunning());
}
