// The welcome window as a person uses it: the template gallery, the recent documents
// and projects with their buttons, the new-project sheet, and what the page says when
// something cannot be opened.
#include "App/Support/AppHarness.h"

#include "App/Shell/RecentDocumentsController.h"
#include "App/Shell/WelcomeView.h"
#include "App/Shell/WelcomeWindow.h"
#include "App/Shell/XMLVimboCommands.h"
#include "App/Window/DocumentSheets.h"
#include "App/Window/DocumentTab.h"

#include "DocumentEngine/DocumentTemplate.h"
#include "DocumentEngine/TemplateManager.h"

#include "ProjectEngine/ProjectSerializer.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace app_test;
using Path = std::filesystem::path;

namespace {

const char* const sample = "<?xml version=\"1.0\"?>\n<catalog>\n  <item id=\"1\">Thai: ภาษาไทย</item>\n</catalog>\n";

// nullptr when no welcome window is open or no child of that name and type exists; callers that
// call through the result take the part as present.
template <typename T = QWidget> T* part(AppHarness& app, const char* objectName) {
    App::WelcomeWindow* welcome = app.welcomeWindow();
    return welcome ? welcome->findChild<T*>(QString::fromLatin1(objectName)) : nullptr;
}

// The buttons of that name the page shows, in the order shown (rows it replaced are
// hidden until they go).
std::vector<QAbstractButton*> shown(AppHarness& app, const char* objectName) {
    std::vector<QAbstractButton*> buttons;
    // With no welcome window there are no buttons.
    if (!app.welcomeWindow()) return buttons;
    for (QAbstractButton* button : app.welcomeWindow()->findChildren<QAbstractButton*>(QString::fromLatin1(objectName)))
        if (!button->isHidden()) buttons.push_back(button);
    return buttons;
}

// Documents handed to the program in an earlier run, newest first.
void rememberRecentDocuments(AppHarness& app, const std::vector<Path>& files) {
    // Stored as path strings under the controller's key before launch, as an earlier run would
    // leave them.
    Platform::DefaultsArray paths;
    for (const Path& file : files) paths.emplace_back(file.string());
    app.defaults->set(App::DocumentController::recentDocumentsKey, std::move(paths));
}

// A project folder; with `withFile` its project file lists one document beside it.
Path writeProject(AppHarness& app, const std::string& name, bool withFile = false) {
    // A project with no files unless withFile adds one.
    ProjectEngine::Project project(Platform::UUID::random(), name, {}, {}, {});
    if (withFile) {
        project.addFile("doc.xml");
        app.write(name + "/doc.xml", sample);
    }
    // The project file is named after its folder, inside it; the folder, not the file, is
    // returned.
    app.write(name + "/" + name + ".zvp", ProjectEngine::ProjectSerializer::serialize(project));
    return app.scratch / name;
}

} // namespace

TEST(WelcomeWindowTests, OnlyTheFirstEightRecentDocumentsShowAndClearLeavesTheEmptyText) {
    AppHarness app;
    std::vector<Path> files;
    QStringList names;
    for (const char* name : {"a.xml", "b.xsd", "c.xsl", "d.svg", "e.xml", "f.xml", "g.xml", "h.xml", "i.xml", "j.xml"}) {
        files.push_back(app.write(name, sample));
        names << QString::fromLatin1(name);
    }
    rememberRecentDocuments(app, files);
    app.launch();
    ASSERT_NE(app.welcomeWindow(), nullptr);
    // All ten stay in the app state; only the page shows fewer.
    ASSERT_EQ(app.state().recentDocumentURLs().size(), 10u);

    auto rows = shown(app, "recentDocumentRow");
    // The first eight in stored order.
    EXPECT_EQ(AppHarness::texts(rows), names.mid(0, 8));
    // Under each name, the folder it lies in.
    EXPECT_EQ(rows[0]->accessibleDescription(), QString::fromStdString(app.scratch.path().string()));
    EXPECT_TRUE(part(app, "clearRecentDocumentsButton")->isVisible());
    EXPECT_FALSE(part(app, "noRecentDocumentsLabel")->isVisible());

    AppHarness::click(part<QPushButton>(app, "clearRecentDocumentsButton"));
    // Clearing empties both the app state and the document controller.
    EXPECT_TRUE(app.state().recentDocumentURLs().empty());
    EXPECT_TRUE(app.state().documentController().recentDocumentURLs().empty());
    EXPECT_TRUE(shown(app, "recentDocumentRow").empty());
    EXPECT_FALSE(part(app, "recentDocumentsList")->isVisible());
    EXPECT_FALSE(part(app, "clearRecentDocumentsButton")->isVisible());
    auto* empty = part<QLabel>(app, "noRecentDocumentsLabel");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), QStringLiteral("No recent documents"));
    // Still empty at the next launch.
    ASSERT_TRUE(app.quit());
    app.launch();
    EXPECT_TRUE(shown(app, "recentDocumentRow").empty());
}

TEST(WelcomeWindowTests, WithNothingRecentBothListsSaySoAndOfferNoClear) {
    AppHarness app;
    app.launch();
    // The same checks run for the documents list and the projects list.
    for (const auto& [label, text, clear, list] :
         {std::tuple{"noRecentDocumentsLabel", "No recent documents", "clearRecentDocumentsButton", "recentDocumentsList"},
          std::tuple{"noRecentProjectsLabel", "No recent projects", "clearRecentProjectsButton", "recentProjectsList"}}) {
        SCOPED_TRACE(label);
        auto* empty = part<QLabel>(app, label);
        ASSERT_NE(empty, nullptr);
        EXPECT_TRUE(empty->isVisible());
        EXPECT_EQ(empty->text(), QString::fromLatin1(text));
        EXPECT_FALSE(part(app, clear)->isVisible());
        EXPECT_FALSE(part(app, list)->isVisible());
    }
    // With nothing failed, the project error line stays hidden.
    EXPECT_FALSE(part(app, "projectErrorLabel")->isVisible());
}

TEST(WelcomeWindowTests, ARecentRowOpensItsDocumentAndTheWelcomeWindowGoes) {
    AppHarness app;
    Path first = app.write("first.xml", sample);
    Path second = app.write("second.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>\n");
    rememberRecentDocuments(app, {first, second});
    app.launch();
    auto rows = shown(app, "recentDocumentRow");
    ASSERT_EQ(rows.size(), 2u);
    // The second row, to show the row opens its own file, not the first one.
    AppHarness::click(rows[1]);
    EXPECT_EQ(app.welcomeWindow(), nullptr);
    EXPECT_EQ(app.tabTitles(), QStringList{"second.xsd"});
    // Opening from the page also grants the sandbox read access to the file.
    EXPECT_TRUE(app.sandbox.canRead(second));
    EXPECT_TRUE(app.prompts->alerts.empty());
}

// A recent file that can no longer be opened, and a file chosen in the panel that
// cannot be, are each said to be so; the page stays as it was.
TEST(WelcomeWindowTests, DocumentsThatCannotBeOpenedFromThePageAreReported) {
    AppHarness app;
    // A lone 0xE9 byte is not valid UTF-8, so this file fails to open.
    Path latin = app.write("latin.xml", "<a>caf\xE9</a>");
    Path good = app.write("good.xml", sample);
    rememberRecentDocuments(app, {latin, good});
    app.launch();
    auto rows = shown(app, "recentDocumentRow");
    ASSERT_EQ(AppHarness::texts(rows), (QStringList{"latin.xml", "good.xml"}));

    AppHarness::click(rows[0]);
    ASSERT_EQ(app.prompts->alerts.size(), 1u);
    EXPECT_EQ(app.prompts->alerts[0].messageText, QStringLiteral("Cannot Open File"));
    // The reason follows the file name and a colon.
    EXPECT_TRUE(app.prompts->alerts[0].informativeText.startsWith(QStringLiteral("latin.xml: ")))
        << app.prompts->alerts[0].informativeText.toStdString();
    EXPECT_TRUE(app.state().tabs().empty());
    ASSERT_NE(app.welcomeWindow(), nullptr);
    EXPECT_TRUE(app.welcomeWindow()->isVisible());
    // A failed document row stays in the list, unlike a failed project row.
    EXPECT_EQ(AppHarness::texts(shown(app, "recentDocumentRow")), (QStringList{"latin.xml", "good.xml"}));

    // "Open...": one file of any listed kind; a cancelled panel does nothing.
    app.prompts->alerts.clear();
    // No open answer is queued, so the panel returns nothing, as if cancelled.
    AppHarness::click(part<QPushButton>(app, "openDocumentButton"));
    ASSERT_EQ(app.prompts->openPanels.size(), 1u);
    EXPECT_FALSE(app.prompts->openPanels[0].allowsMultipleSelection);
    EXPECT_FALSE(app.prompts->openPanels[0].canChooseDirectories);
    // The panel allows the schema extension among its listed kinds.
    EXPECT_NE(std::find(app.prompts->openPanels[0].allowedExtensions.begin(),
                        app.prompts->openPanels[0].allowedExtensions.end(), "xsd"),
              app.prompts->openPanels[0].allowedExtensions.end());
    EXPECT_TRUE(app.prompts->alerts.empty());

    // A file that does not exist is chosen in the panel.
    app.prompts->openAnswers = {{app.scratch / "missing.xml"}};
    AppHarness::click(part<QPushButton>(app, "openDocumentButton"));
    ASSERT_EQ(app.prompts->alerts.size(), 1u);
    EXPECT_EQ(app.prompts->alerts[0].messageText, QStringLiteral("Cannot Open File"));
    EXPECT_TRUE(app.prompts->alerts[0].informativeText.startsWith(QStringLiteral("missing.xml: ")));
    EXPECT_NE(app.welcomeWindow(), nullptr);

    app.prompts->openAnswers = {{good}};
    AppHarness::click(part<QPushButton>(app, "openDocumentButton"));
    EXPECT_EQ(app.tabTitles(), QStringList{"good.xml"});
    EXPECT_EQ(app.welcomeWindow(), nullptr);
    // Opening the good file adds no alert: the count is still the one from missing.xml.
    EXPECT_EQ(app.prompts->alerts.size(), 1u);
}

TEST(WelcomeWindowTests, AFailedRecentProjectShowsTheRedErrorLineAndLeavesTheList) {
    AppHarness app;
    Path first = writeProject(app, "First");
    Path broken = writeProject(app, "Broken");
    // Removing the project file leaves a folder that is no project.
    std::filesystem::remove(broken / "Broken.zvp");
    Path last = writeProject(app, "Last");
    app.launch();
    app.state().setRecentProjectURLs({first, broken, last});
    // Stores all three, so the removal below can be told apart from what is stored.
    app.state().saveRecentProjects();
    // Lets the page take up the new list before rows are looked for.
    AppHarness::settle();
    ASSERT_EQ(AppHarness::texts(shown(app, "recentProjectRow")), (QStringList{"First", "Broken", "Last"}));
    EXPECT_TRUE(part(app, "clearRecentProjectsButton")->isVisible());

    // Clicking "Broken" removes it from the page and the app state and shows the red error line.
    AppHarness::click(shown(app, "recentProjectRow")[1]);
    auto* error = part<QLabel>(app, "projectErrorLabel");
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), QStringLiteral("No .zvp project file found in \"Broken\""));
    EXPECT_EQ(error->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(AppHarness::texts(shown(app, "recentProjectRow")), (QStringList{"First", "Last"}));
    EXPECT_EQ(app.state().recentProjectURLs(), (std::vector<Path>{first, last}));
    // Shown so; stored so only at the next store.
    EXPECT_EQ(app.defaults->array("recentProjectURLs")->size(), 3u);
    EXPECT_TRUE(app.prompts->alerts.empty());

    // A project that opens clears the line; without files it closes the page itself.
    AppHarness::click(shown(app, "recentProjectRow")[1]);
    // The && keeps this true when the page has closed and there is no view to ask.
    EXPECT_FALSE(app.welcomeWindow() && app.welcomeWindow()->view().projectError().has_value());
    EXPECT_EQ(app.state().projectFileURL(), last / "Last.zvp");
    EXPECT_EQ(app.welcomeWindow(), nullptr);
}

TEST(WelcomeWindowTests, TheErrorLineStaysReadableWhenTheFailedProjectWasTheOnlyOne) {
    AppHarness app;
    Path gone = app.scratch / "Gone";
    // A folder that exists but holds no project file.
    std::filesystem::create_directories(gone);
    app.launch();
    app.state().setRecentProjectURLs({gone});
    AppHarness::settle();
    AppHarness::click(shown(app, "recentProjectRow")[0]);
    // The only row is gone, so the page shows the empty text and no clear button, while the error
    // line stays.
    EXPECT_TRUE(shown(app, "recentProjectRow").empty());
    EXPECT_TRUE(part(app, "noRecentProjectsLabel")->isVisible());
    EXPECT_FALSE(part(app, "clearRecentProjectsButton")->isVisible());
    EXPECT_TRUE(part(app, "projectErrorLabel")->isVisible());
    EXPECT_EQ(part<QLabel>(app, "projectErrorLabel")->text(), QStringLiteral("No .zvp project file found in \"Gone\""));
}

TEST(WelcomeWindowTests, ClearingTheRecentProjectsLastsBeyondTheNextLaunch) {
    AppHarness app;
    Path folder = writeProject(app, "Kept");
    app.launch();
    // Opening a project puts it among the recent projects.
    app.state().loadProject(folder);
    ASSERT_TRUE(app.quit());
    // Remembered, but not open again at the next launch.
    app.defaults->set("hadOpenProject", false);
    app.launch();
    ASSERT_EQ(AppHarness::texts(shown(app, "recentProjectRow")), QStringList{"Kept"});
    AppHarness::click(part<QPushButton>(app, "clearRecentProjectsButton"));
    EXPECT_TRUE(shown(app, "recentProjectRow").empty());
    EXPECT_TRUE(part(app, "noRecentProjectsLabel")->isVisible());
    // Clearing stores the empty list at once, unlike a failed row, which waits for the next store.
    EXPECT_EQ(app.defaults->array("recentProjectURLs"), Platform::DefaultsArray{});
    ASSERT_TRUE(app.quit());
    app.launch();
    // Still empty after the next launch reads the stored list.
    EXPECT_TRUE(app.state().recentProjectURLs().empty());
    EXPECT_TRUE(shown(app, "recentProjectRow").empty());
}

TEST(WelcomeWindowTests, TheGalleryShowsTheBuiltInTemplatesAndACardStartsADocument) {
    AppHarness app;
    app.launch();
    const auto& builtIn = DocumentEngine::DocumentTemplate::builtInTemplates();
    auto cards = shown(app, "templateCard");
    // One card for each built-in template, in the same order.
    ASSERT_EQ(cards.size(), builtIn.size());
    for (std::size_t index = 0; index < cards.size(); ++index) {
        EXPECT_EQ(cards[index]->text(), QString::fromStdString(builtIn[index].displayName));
        EXPECT_EQ(cards[index]->toolTip(), QString::fromStdString(builtIn[index].description));
        EXPECT_EQ(cards[index]->size(), QSize(90, 80));
    }
    // Five to a row, 116 apart; the gallery is 288 high.
    EXPECT_EQ(cards[1]->x() - cards[0]->x(), 116);
    EXPECT_EQ(cards[5]->x(), cards[0]->x());
    EXPECT_GT(cards[5]->y(), cards[0]->y());
    EXPECT_EQ(part(app, "templateGallery")->height(), 288);
    // Without custom templates there is no group to pick, so the selector is hidden.
    EXPECT_FALSE(part(app, "templateTabSelector")->isVisible());

    // The second card, so the document's kind and text are matched to that template, not the
    // first.
    AppHarness::click(cards[1]);
    EXPECT_EQ(app.welcomeWindow(), nullptr);
    ASSERT_EQ(app.state().tabs().size(), 1u);
    EXPECT_EQ(app.state().activeTab()->document()->fileType(), builtIn[1].fileType);
    EXPECT_EQ(app.editorText(), QString::fromStdString(builtIn[1].boilerplate));
}

TEST(WelcomeWindowTests, CustomTemplatesBringTheSelectorAndDeletingTheLastReturnsToBuiltIn) {
    AppHarness app;
    app.launch();
    auto& templates = app.state().templateManager();
    auto first = DocumentEngine::DocumentTemplate::custom({.displayName = "Invoice", .description = "For billing"});
    auto second = DocumentEngine::DocumentTemplate::custom({.displayName = "Letter"});
    templates.addTemplate(first);
    templates.addTemplate(second);
    // Templates are added through the manager, not the page; settle lets the page catch up.
    AppHarness::settle();
    auto* selector = part(app, "templateTabSelector");
    ASSERT_TRUE(selector->isVisible());
    auto* customTab = part<QAbstractButton>(app, "customTemplatesTab");
    EXPECT_EQ(customTab->text(), QStringLiteral("Custom"));
    // The badge counts the custom templates.
    EXPECT_EQ(part<QLabel>(app, "customTemplatesBadge")->text(), QStringLiteral("2"));
    // Still the built-in ones until the user picks the custom group.
    EXPECT_EQ(shown(app, "templateCard").size(), DocumentEngine::DocumentTemplate::builtInTemplates().size());

    AppHarness::click(customTab);
    // Picking the tab changes the selected group in the view and checks the button.
    EXPECT_EQ(app.welcomeWindow()->view().selectedTab(), App::TemplateTab::custom);
    EXPECT_TRUE(customTab->isChecked());
    EXPECT_EQ(AppHarness::texts(shown(app, "templateCard")), (QStringList{"Invoice", "Letter"}));
    EXPECT_EQ(shown(app, "templateCard")[0]->toolTip(), QStringLiteral("For billing"));

    // Deleted elsewhere, one by one: the custom group stays while it has any.
    templates.deleteTemplate(first.id);
    AppHarness::settle();
    EXPECT_EQ(AppHarness::texts(shown(app, "templateCard")), QStringList{"Letter"});
    EXPECT_EQ(part<QLabel>(app, "customTemplatesBadge")->text(), QStringLiteral("1"));
    templates.deleteTemplate(second.id);
    AppHarness::settle();
    // With the last custom template gone, the selection falls back to built-in and the selector
    // hides.
    EXPECT_EQ(app.welcomeWindow()->view().selectedTab(), App::TemplateTab::builtIn);
    EXPECT_FALSE(selector->isVisible());
    EXPECT_EQ(shown(app, "templateCard").size(), DocumentEngine::DocumentTemplate::builtInTemplates().size());

    // A custom card starts its document too.
    auto third = DocumentEngine::DocumentTemplate::custom({.displayName = "Memo", .boilerplate = "<memo/>\n"});
    templates.addTemplate(third);
    AppHarness::settle();
    // The selection went back to built-in, so the custom group must be picked again.
    AppHarness::click(part<QAbstractButton>(app, "customTemplatesTab"));
    AppHarness::click(shown(app, "templateCard")[0]);
    EXPECT_EQ(app.welcomeWindow(), nullptr);
    EXPECT_EQ(app.editorText(), QStringLiteral("<memo/>\n"));
}

TEST(WelcomeWindowTests, AHoveredCardIsOutlinedInTheAccentColour) {
    AppHarness app;
    app.launch();
    QAbstractButton* card = shown(app, "templateCard")[0];
    QColor accent = card->palette().color(QPalette::Highlight);
    // Renders the card and reads the middle pixel of its top row, where an outline would lie.
    auto topEdge = [&] { return card->grab().toImage().pixelColor(card->width() / 2, 0); };
    // Before hovering, the edge is not the accent colour.
    EXPECT_NE(topEdge().rgb(), accent.rgb());

    // A synthetic enter event at a point inside the card stands for the pointer.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), card->mapToGlobal(QPointF(10, 10)));
    QApplication::sendEvent(card, &enter);
    QColor hovered = topEdge();
    // The channel differences summed stay below 60, which allows for blending at the edge.
    EXPECT_LT(std::abs(hovered.red() - accent.red()) + std::abs(hovered.green() - accent.green()) +
                  std::abs(hovered.blue() - accent.blue()),
              60)
        << hovered.name().toStdString() << " against " << accent.name().toStdString();

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(card, &leave);
    // After leaving, the edge no longer has its hovered colour.
    EXPECT_NE(topEdge().rgb(), hovered.rgb());
}

TEST(WelcomeWindowTests, NewAsksForTheProjectSheetAndItsChoiceIsCreatedAfterItCloses) {
    AppHarness app;
    app.launch();
    using Sheet = App::DocumentSheets::Sheet;
    auto& sheets = app.welcomeWindow()->view().sheets();

    // Closed without a kind: nothing is made.
    AppHarness::click(part<QPushButton>(app, "newProjectButton"));
    // The button sets the app state's flag, and the page presents the sheet from it.
    EXPECT_TRUE(app.state().isNewProjectSheetPresented());
    QDialog* sheet = sheets.presented(Sheet::newProject);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    // The sheet belongs to the welcome window.
    EXPECT_EQ(sheet->window()->parentWidget()->window(), app.welcomeWindow());
    // The welcome window presents the new-project sheet only.
    app.state().setNewDocumentSheetPresented(true);
    AppHarness::settle();
    EXPECT_EQ(sheets.presented(Sheet::newDocument), nullptr);
    app.state().setNewDocumentSheetPresented(false);
    // Rejecting clears the flag and asks for no folder.
    sheet->reject();
    AppHarness::settle();
    EXPECT_FALSE(app.state().isNewProjectSheetPresented());
    EXPECT_TRUE(app.prompts->folderPanels.empty());

    // A kind without a name: "Untitled", on a later turn.
    AppHarness::click(part<QPushButton>(app, "newProjectButton"));
    app.state().setPendingProjectTemplate(App::NewProjectTemplate::standard);
    // A kind chosen before accept is what the sheet hands on.
    sheets.presented(Sheet::newProject)->accept();
    // Accepting consumes the pending kind at once.
    EXPECT_FALSE(app.state().pendingProjectTemplate().has_value());
    // The folder panel does not come within the accept itself.
    EXPECT_TRUE(app.prompts->folderPanels.empty());
    // It comes on a later turn of the event loop.
    ASSERT_TRUE(AppHarness::waitFor([&] { return !app.prompts->folderPanels.empty(); }));
    EXPECT_EQ(app.prompts->folderPanels[0].prompt, QStringLiteral("Create Project Here"));
    EXPECT_TRUE(app.prompts->folderPanels[0].message.contains(QStringLiteral("\"Untitled\"")))
        << app.prompts->folderPanels[0].message.toStdString();

    // The menu's "New Project..." shows the sheet here as well.
    app.delegate().commands().perform(App::Command::newProject);
    AppHarness::settle();
    ASSERT_NE(sheets.presented(Sheet::newProject), nullptr);
    EXPECT_TRUE(sheets.presented(Sheet::newProject)->isVisible());
}

TEST(WelcomeWindowTests, NewWithUnsavedProjectChangesAndCancelPresentsNoSheet) {
    AppHarness app;
    Path folder = writeProject(app, "Open");
    app.launch();
    app.state().loadProject(folder);
    // Unsaved project changes make the page ask before a new project.
    app.state().setProjectDirty(true);
    app.delegate().showWelcomeWindow();
    ASSERT_NE(app.welcomeWindow(), nullptr);
    // Index 2 of the buttons checked below is "Cancel".
    app.prompts->alertAnswers = {2}; // Cancel
    AppHarness::click(part<QPushButton>(app, "newProjectButton"));
    ASSERT_EQ(app.prompts->alerts.size(), 1u);
    EXPECT_EQ(app.prompts->alerts[0].buttons, (QStringList{"Save", "Don't Save", "Cancel"}));
    // Cancelled, so the sheet is not presented.
    EXPECT_FALSE(app.state().isNewProjectSheetPresented());
    EXPECT_EQ(app.welcomeWindow()->view().sheets().presented(App::DocumentSheets::Sheet::newProject), nullptr);
}

TEST(WelcomeWindowTests, APictureWithRecentDocumentsAndProjects) {
    AppHarness app;
    std::vector<Path> files;
    // Six documents of several kinds, one with an unknown extension, all with the same text.
    for (const char* name : {"catalog.xml", "catalog.xsd", "to-html.xsl", "logo.svg", "notes.unknown", "feed.rss"})
        files.push_back(app.write(std::string("documents/") + name, sample));
    rememberRecentDocuments(app, files);
    app.launch();
    Path good = writeProject(app, "Library", true);
    Path broken = writeProject(app, "Archive");
    std::filesystem::remove(broken / "Archive.zvp");
    // Three projects; the failed first one is clicked below so the picture shows the error line
    // and two rows.
    app.state().setRecentProjectURLs({broken, good, writeProject(app, "Website")});
    AppHarness::settle();
    AppHarness::click(shown(app, "recentProjectRow")[0]);
    ASSERT_TRUE(part(app, "projectErrorLabel")->isVisible());

    // Takes the window's image under that name.
    QImage image = AppHarness::picture(*app.welcomeWindow(), "welcome-window-recent.png");
    // 800 by 850 in logical pixels, scaled by the screen's device pixel ratio.
    EXPECT_EQ(image.size(), QSize(800, 850) * app.welcomeWindow()->devicePixelRatioF());
    EXPECT_EQ(shown(app, "recentDocumentRow").size(), files.size());
    EXPECT_EQ(shown(app, "recentProjectRow").size(), 2u);
    // Every part of the page lies inside the window, none cut off at its foot.
    for (const char* name : {"recentDocumentsList", "recentProjectsList", "projectErrorLabel"}) {
        QWidget* widget = part(app, name);
        // The part's rectangle in window coordinates, compared with the window's own.
        QRect area(widget->mapTo(app.welcomeWindow(), QPoint(0, 0)), widget->size());
        EXPECT_TRUE(app.welcomeWindow()->rect().contains(area)) << name;
    }
}
