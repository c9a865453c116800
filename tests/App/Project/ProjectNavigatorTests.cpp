// The project tree in the navigator, driven as a person drives it: rows clicked and
// walked with the keys, context menus opened with the right button and their items
// clicked, names typed; the project that results is saved and read back.
#include "App/Project/ProjectTestSupport.h"

#include "App/State/AppState.h"
#include "App/Window/DocumentTab.h"
#include "App/Window/FileTooltipModifier.h"

#include "ProjectEngine/ProjectURLResolver.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace app_test;
using App::ProjectNavigatorView;
using Path = std::filesystem::path;

namespace {

const char* const sample = "<catalog>\n  <item/>\n</catalog>\n";

// Groups three deep around c.xml, files of several kinds, one file at the top level.
const char* const projectText = R"(<xml-vimbo-project name="Proj">
  <entries>
    <group name="Documents">
      <file url="docs/a.xml"/>
      <file url="docs/b.xml"/>
      <group name="Level1"><group name="Level2"><file url="docs/deep/c.xml"/></group></group>
    </group>
    <group name="Schemas"><file url="schema.xsd"/><file url="STYLE.XSD"/></group>
    <group name="Other"><file url="page.xhtml"/><file url="README"/><file url="data.json"/></group>
    <file url="top.xml"/>
  </entries>
</xml-vimbo-project>
)";

// The project above in the scratch folder, opened; the first file is open then.
Path openSampleProject(AppHarness& app) {
    Path folder = app.scratch / "Proj";
    for (const char* name : {"docs/a.xml", "docs/b.xml", "docs/deep/c.xml", "top.xml"})
        app.write(Path("Proj") / name, sample);
    for (const char* name : {"schema.xsd", "STYLE.XSD", "page.xhtml", "README", "data.json"})
        app.write(Path("Proj") / name, "x");
    app.write("Proj/Proj.zvp", projectText);
    openProject(app, folder);
    return folder;
}

const ProjectEngine::Project& project(AppHarness& app) { return *app.state().currentProject(); }

std::string activeFileName(AppHarness& app) {
    auto tab = app.state().activeTab();
    return tab && tab->document()->fileURL() ? tab->document()->fileURL()->filename().string() : std::string();
}

std::optional<Platform::UUID> idOf(ProjectNavigatorView& navigator, const QString& name) {
    return navigator.itemID(rowNamed(navigator, name));
}

// The names of a group's children in the project, as stored.
std::vector<std::string> childNames(const ProjectEngine::Project& project, const std::optional<Platform::UUID>& group) {
    const auto& items = group ? project.item(*group)->group()->children : project.rootItems;
    std::vector<std::string> names;
    for (const auto& item : items) names.push_back(item.displayName());
    return names;
}

void clickTab(AppHarness& app, int index) {
    QTabBar* bar = app.tabs().tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    AppHarness::settle();
}

int tabIndexOf(AppHarness& app, const QString& title) { return int(app.tabTitles().indexOf(title)); }

} // namespace

// The tree lists groups and files in stored order; opening the project opens its
// first file, whose row is selected with its group opened. The selection follows the
// active document: a document three groups deep opens all three, one outside the
// project clears it, and groups elsewhere stay closed.
TEST(ProjectNavigatorTests, TheTreeShowsTheProjectAndFollowsTheActiveDocument) {
    AppHarness app;
    Path outside = app.write("outside.xml", sample);
    app.launch({outside});
    Path folder = openSampleProject(app);
    ASSERT_TRUE(app.state().currentProject().has_value());
    EXPECT_EQ(activeFileName(app), "a.xml");
    ProjectNavigatorView* navigator = projectNavigator(app);
    ASSERT_NE(navigator, nullptr);
    EXPECT_TRUE(navigator->isVisible());
    EXPECT_EQ(visibleRows(*navigator),
              (QStringList{"Documents/", "  a.xml", "  b.xml", "  Level1/", "Schemas/", "Other/", "top.xml"}));
    EXPECT_EQ(navigator->selection(), idOf(*navigator, QStringLiteral("a.xml")));
    EXPECT_EQ(navigator->tree()->selectionModel()->selectedRows().value(0), rowNamed(*navigator, "a.xml"));

    // A document outside the project: nothing is selected.
    clickTab(app, tabIndexOf(app, QStringLiteral("outside.xml")));
    navigator = projectNavigator(app);
    EXPECT_EQ(navigator->selection(), std::nullopt);
    EXPECT_TRUE(navigator->tree()->selectionModel()->selectedRows().isEmpty());

    // Three groups deep.
    app.open({folder / "docs/deep/c.xml"});
    navigator = projectNavigator(app);
    EXPECT_EQ(activeFileName(app), "c.xml");
    EXPECT_EQ(navigator->selection(), idOf(*navigator, QStringLiteral("c.xml")));
    EXPECT_EQ(visibleRows(*navigator), (QStringList{"Documents/", "  a.xml", "  b.xml", "  Level1/", "    Level2/",
                                                    "      c.xml", "Schemas/", "Other/", "top.xml"}));
    EXPECT_EQ(app.state().expandedGroupIDs().size(), 3u);
    AppHarness::picture(app.window(), "project-navigator.png");

    // Back to the first file's tab: its row, with the groups left open.
    clickTab(app, tabIndexOf(app, QStringLiteral("a.xml")));
    navigator = projectNavigator(app);
    EXPECT_EQ(navigator->selection(), idOf(*navigator, QStringLiteral("a.xml")));
    EXPECT_EQ(visibleRows(*navigator).size(), 9);
}

// A click on a file row opens it, or brings its tab forward when it is open; a click
// on a group row selects and opens nothing; the arrow keys open every file row they
// land on, as a click does, and pass over groups.
TEST(ProjectNavigatorTests, SelectingAFileRowOpensItAndGroupRowsSelectNothing) {
    AppHarness app;
    app.launch({app.write("outside.xml", sample)});
    openSampleProject(app);
    ProjectNavigatorView* navigator = projectNavigator(app);
    ASSERT_NE(navigator, nullptr);
    int tabs = app.tabs().count();

    clickRow(*navigator, rowNamed(*navigator, "Schemas"));
    EXPECT_EQ(navigator->selection(), idOf(*navigator, QStringLiteral("a.xml")));
    EXPECT_EQ(app.tabs().count(), tabs);
    EXPECT_EQ(activeFileName(app), "a.xml");

    clickRow(*navigator, rowNamed(*navigator, "b.xml"));
    EXPECT_EQ(app.tabs().count(), tabs + 1);
    EXPECT_EQ(activeFileName(app), "b.xml");

    // The window of b.xml shows the tree with b.xml selected; a.xml is open already.
    navigator = projectNavigator(app);
    EXPECT_EQ(navigator->selection(), idOf(*navigator, QStringLiteral("b.xml")));
    clickRow(*navigator, rowNamed(*navigator, "a.xml"));
    EXPECT_EQ(app.tabs().count(), tabs + 1);
    EXPECT_EQ(activeFileName(app), "a.xml");
    // The selected row again: nothing changes.
    navigator = projectNavigator(app);
    clickRow(*navigator, rowNamed(*navigator, "a.xml"));
    EXPECT_EQ(activeFileName(app), "a.xml");
    EXPECT_EQ(app.tabs().count(), tabs + 1);

    // Down from a.xml: b.xml, then the group Level1 (nothing), then Schemas and Other
    // (closed groups, nothing), then top.xml.
    std::vector<std::string> opened;
    for (int step = 0; step < 5; ++step) {
        navigator = projectNavigator(app);
        navigator->tree()->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(navigator->tree(), Qt::Key_Down);
        AppHarness::settle();
        opened.push_back(activeFileName(app));
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"b.xml", "b.xml", "b.xml", "b.xml", "top.xml"}));
    EXPECT_EQ(app.tabs().count(), tabs + 2);
}

// Each place has its menu, items in order with rules between them.
TEST(ProjectNavigatorTests, EachKindOfRowHasItsContextMenu) {
    AppHarness app;
    app.launch({app.write("outside.xml", sample)});
    openSampleProject(app);
    ProjectNavigatorView* navigator = projectNavigator(app);
    ASSERT_NE(navigator, nullptr);
    struct Case {
        std::function<QMenu*()> open;
        QStringList items;
    };
    const Case cases[] = {
        {[&] { return contextMenuOnEmptySpace(*navigator); }, {"New Group…", "Add Files…"}},
        {[&] { return contextMenuOn(*navigator, rowNamed(*navigator, "Schemas")); },
         {"New Group…", "Add Files…", "-", "Rename…", "Remove"}},
        {[&] { return contextMenuOn(*navigator, rowNamed(*navigator, "b.xml")); },
         {"Open", "-", "Reveal in File Manager", "-", "Remove from Project"}},
    };
    for (const Case& c : cases) {
        QMenu* menu = c.open();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menuItems(menu), c.items);
        closeMenu(menu);
    }
    // The right click chose nothing and opened nothing.
    EXPECT_EQ(navigator->selection(), idOf(*navigator, QStringLiteral("a.xml")));
    EXPECT_EQ(activeFileName(app), "a.xml");

    // "Open" opens the file.
    chooseMenuItem(contextMenuOn(*navigator, rowNamed(*navigator, "top.xml")), QStringLiteral("Open"));
    EXPECT_EQ(activeFileName(app), "top.xml");
}

// "New Group…" asks for a name: "Create" with the proposed name adds "New Group",
// blanks alone add nothing, blanks around a name go. From a closed group's menu the
// group is added inside it, and it stays closed. Every change marks the project.
TEST(ProjectNavigatorTests, NewGroupAsksForANameAndAppendsTheGroup) {
    AppHarness app;
    app.launch({app.write("outside.xml", sample)});
    openSampleProject(app);
    ProjectNavigatorView* navigator = projectNavigator(app);
    ASSERT_NE(navigator, nullptr);
    EXPECT_FALSE(app.state().isProjectDirty());

    chooseMenuItem(contextMenuOnEmptySpace(*navigator), QStringLiteral("New Group…"));
    ASSERT_EQ(app.prompts->textFieldAlerts.size(), 1u);
    const auto& [alert, field] = app.prompts->textFieldAlerts.front();
    EXPECT_EQ(alert.messageText, QStringLiteral("New Group"));
    EXPECT_EQ(alert.informativeText, QStringLiteral("Enter a name for the new group:"));
    EXPECT_EQ(alert.buttons, (QStringList{"Create", "Cancel"}));
    EXPECT_EQ(field.text, QStringLiteral("New Group"));
    EXPECT_EQ(QSize(field.width, field.height), QSize(260, 24));
    EXPECT_EQ(childNames(project(app), std::nullopt),
              (std::vector<std::string>{"Documents", "Schemas", "Other", "top.xml", "New Group"}));
    EXPECT_TRUE(app.state().isProjectDirty());
    EXPECT_EQ(visibleRows(*navigator).back(), QStringLiteral("New Group/"));

    struct Case {
        int button;
        const char* typed;
        std::vector<std::string> added;
    };
    const Case cases[] = {{0, " \t \t", {}}, {1, "Cancelled", {}}, {0, "\t  Docs / 2  ", {"Docs / 2"}}};
    for (const Case& c : cases) {
        auto before = childNames(project(app), std::nullopt);
        app.prompts->textFieldAnswers.push_back({c.button, QString::fromUtf8(c.typed)});
        chooseMenuItem(contextMenuOnEmptySpace(*navigator), QStringLiteral("New Group…"));
        auto after = childNames(project(app), std::nullopt);
        before.insert(before.end(), c.added.begin(), c.added.end());
        EXPECT_EQ(after, before) << c.typed;
    }

    // Inside the closed group "Other", which stays closed.
    auto other = idOf(*navigator, QStringLiteral("Other"));
    app.prompts->textFieldAnswers.push_back({0, QStringLiteral("Inner")});
    chooseMenuItem(contextMenuOn(*navigator, rowNamed(*navigator, "Other")), QStringLiteral("New Group…"));
    EXPECT_EQ(childNames(project(app), other), (std::vector<std::string>{"page.xhtml", "README", "data.json", "Inner"}));
    EXPECT_FALSE(app.state().expandedGroupIDs().contains(*other));
    EXPECT_FALSE(navigator->tree()->isExpanded(rowNamed(*navigator, "Other")));
}

// "Add Files…" asks for files, any kind and several at once, and appends a reference
// for each in the panel's order, at the root or in the group; a file already in the
// project comes a second time.
TEST(ProjectNavigatorTests, AddFilesAppendsAReferenceForEachChosenFile) {
    AppHarness app;
    app.launch({app.write("outside.xml", sample)});
    Path folder = openSampleProject(app);
    ProjectNavigatorView* navigator = projectNavigator(app);
    ASSERT_NE(navigator, nullptr);
    Path beside = app.write("Shared/common.xsd", "x");

    app.prompts->openAnswers.push_back({folder / "docs/b.xml", beside});
    chooseMenuItem(contextMenuOnEmptySpace(*navigator), QStringLiteral("Add Files…"));
    ASSERT_EQ(app.prompts->openPanels.size(), 1u);
    const auto& panel = app.prompts->openPanels.front();
    EXPECT_TRUE(panel.allowsMultipleSelection);
    EXPECT_FALSE(panel.canChooseDirectories);
    EXPECT_TRUE(panel.allowedExtensions.empty());
    EXPECT_EQ(panel.message, QStringLiteral("Select files to add to the project"));
    const auto& roots = project(app).rootItems;
    ASSERT_EQ(roots.size(), 6u);
    EXPECT_EQ(roots[4].file()->relativePath, "docs/b.xml");
    EXPECT_EQ(roots[5].file()->relativePath, "../Shared/common.xsd");
    EXPECT_TRUE(app.state().isProjectDirty());
    // b.xml now has two rows, and the file beside the folder its own.
    EXPECT_EQ(visibleRows(*navigator).filter(QStringLiteral("b.xml")).size(), 2);
    EXPECT_EQ(visibleRows(*navigator).back(), QStringLiteral("common.xsd"));

    auto schemas = idOf(*navigator, QStringLiteral("Schemas"));
    app.prompts->openAnswers.push_back({folder / "top.xml"});
    chooseMenuItem(contextMenuOn(*navigator, rowNamed(*navigator, "Schemas")), QStringLiteral("Add Files…"));
    EXPECT_EQ(childNames(project(app), schemas), (std::vector<std::string>{"schema.xsd", "STYLE.XSD", "top.xml"}));

    // Cancelled: nothing.
    auto before = project(app);
    chooseMenuItem(contextMenuOnEmptySpace(*navigator), QStringLiteral("Add Files…"));
    EXPECT_EQ(project(app), before);
}

// "Rename…" turns the group's label into a field holding its name, with the keys;
// Return stores the text as typed (blanks and all), an empty text keeps the old name,
// and either way the label comes back. Escape and losing focus leave the field, and
// "Rename…" on another group moves the field there without storing anything.
TEST(ProjectNavigatorTests, RenamingAGroupTakesTheTypedNameOnReturn) {
    AppHarness app;
    app.launch({app.write("outside.xml", sample)});
    openSampleProject(app);
    ProjectNavigatorView* navigator = projectNavigator(app);
    ASSERT_NE(navigator, nullptr);
    auto schemas = idOf(*navigator, QStringLiteral("Schemas"));
    auto other = idOf(*navigator, QStringLiteral("Other"));

    chooseMenuItem(contextMenuOn(*navigator, rowNamed(*navigator, "Schemas")), QStringLiteral("Rename…"));
    QLineEdit* field = navigator->renameField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(navigator->renamingItemID(), schemas);
    EXPECT_EQ(field->text(), QStringLiteral("Schemas"));
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Name"));
    EXPECT_TRUE(AppHarness::waitFor([&] { return field->hasFocus(); }));
    EXPECT_EQ(navigator->tree()->indexWidget(rowNamed(*navigator, "Schemas")), field);

    app.type(QStringLiteral("  XSD files  "));
    app.press(Qt::Key_Escape);
    navigator->tree()->setFocus(Qt::OtherFocusReason);
    AppHarness::settle();
    EXPECT_EQ(navigator->renameField(), field);
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(project(app).item(*schemas)->group()->name, "Schemas");
    AppHarness::picture(*navigator, "project-rename.png");

    // To another group: the first keeps its name.
    chooseMenuItem(contextMenuOn(*navigator, rowNamed(*navigator, "Other")), QStringLiteral("Rename…"));
    EXPECT_EQ(navigator->renamingItemID(), other);
    EXPECT_EQ(navigator->renameText(), QStringLiteral("Other"));
    EXPECT_EQ(project(app).item(*schemas)->group()->name, "Schemas");
    EXPECT_EQ(navigator->tree()->indexWidget(rowNamed(*navigator, "Schemas")), nullptr);

    // An empty name: the old one stays, the label comes back.
    field = navigator->renameField();
    ASSERT_TRUE(AppHarness::waitFor([&] { return field->hasFocus(); }));
    app.press(Qt::Key_A, Qt::ControlModifier);
    app.press(Qt::Key_Delete);
    app.press(Qt::Key_Return);
    EXPECT_EQ(navigator->renamingItemID(), std::nullopt);
    EXPECT_EQ(navigator->renameField(), nullptr);
    EXPECT_EQ(project(app).item(*other)->group()->name, "Other");

    // Blanks around a name are kept.
    chooseMenuItem(contextMenuOn(*navigator, rowNamed(*navigator, "Schemas")), QStringLiteral("Rename…"));
    ASSERT_TRUE(AppHarness::waitFor([&] { return navigator->renameField() && navigator->renameField()->hasFocus(); }));
    app.press(Qt::Key_A, Qt::ControlModifier);
    app.type(QStringLiteral("  XSD files  "));
    app.press(Qt::Key_Return);
    EXPECT_EQ(project(app).item(*schemas)->group()->name, "  XSD files  ");
    EXPECT_EQ(navigator->renamingItemID(), std::nullopt);
    EXPECT_TRUE(rowNamed(*navigator, QStringLiteral("  XSD files  ")).isValid());
    EXPECT_TRUE(app.state().isProjectDirty());
}

// "Remove" takes a group with everything in it, "Remove from Project" a reference; no
// question is asked and no file on disk goes.
TEST(ProjectNavigatorTests, RemovingTakesItemsFromTheProjectAndLeavesTheDisk) {
    AppHarness app;
    app.launch({app.write("outside.xml", sample)});
    Path folder = openSampleProject(app);
    ProjectNavigatorView* navigator = projectNavigator(app);
    ASSERT_NE(navigator, nullptr);
    auto alerts = app.prompts->alerts.size();

    chooseMenuItem(contextMenuOn(*navigator, rowNamed(*navigator, "Documents")), QStringLiteral("Remove"));
    EXPECT_EQ(childNames(project(app), std::nullopt), (std::vector<std::string>{"Schemas", "Other", "top.xml"}));
    EXPECT_EQ(project(app).allFileRefs().size(), 6u);
    EXPECT_TRUE(app.state().isProjectDirty());
    chooseMenuItem(contextMenuOn(*navigator, rowNamed(*navigator, "top.xml")), QStringLiteral("Remove from Project"));
    EXPECT_EQ(childNames(project(app), std::nullopt), (std::vector<std::string>{"Schemas", "Other"}));
    EXPECT_EQ(visibleRows(*navigator), (QStringList{"Schemas/", "Other/"}));
    EXPECT_EQ(app.prompts->alerts.size(), alerts);
    for (const char* name : {"docs/a.xml", "docs/b.xml", "docs/deep/c.xml", "top.xml"})
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / name)) << name;
    // The open documents stay open.
    EXPECT_EQ(activeFileName(app), "a.xml");
}

// "Reveal in File Manager" hands the file manager the file's place, resolved against
// the project folder, whether or not the file is still there.
TEST(ProjectNavigatorTests, RevealShowsTheFileInTheFileManagerEvenWhenItIsGone) {
    AppHarness app;
    app.launch({app.write("outside.xml", sample)});
    Path folder = openSampleProject(app);
    ProjectNavigatorView* navigator = projectNavigator(app);
    ASSERT_NE(navigator, nullptr);
    app.prompts->openAnswers.push_back({app.write("Shared/x.xsd", "x")});
    chooseMenuItem(contextMenuOnEmptySpace(*navigator), QStringLiteral("Add Files…"));
    std::filesystem::remove(folder / "top.xml");

    chooseMenuItem(contextMenuOn(*navigator, rowNamed(*navigator, "x.xsd")), QStringLiteral("Reveal in File Manager"));
    chooseMenuItem(contextMenuOn(*navigator, rowNamed(*navigator, "top.xml")), QStringLiteral("Reveal in File Manager"));
    EXPECT_EQ(app.fileManager->revealed,
              (std::vector<std::vector<Path>>{{app.scratch / "Shared/x.xsd"}, {folder / "top.xml"}}));
    EXPECT_TRUE(app.prompts->alerts.empty());
    // Opening the gone file says so.
    chooseMenuItem(contextMenuOn(*navigator, rowNamed(*navigator, "top.xml")), QStringLiteral("Open"));
    ASSERT_EQ(app.prompts->alerts.size(), 1u);
    EXPECT_EQ(app.prompts->alerts.front().messageText, QStringLiteral("File Not Found"));
}

// Every change through the tree marks the project changed; Save Project writes the
// file, which reads back as the project shown.
TEST(ProjectNavigatorTests, ChangesMarkTheProjectAndSavingWritesAFileThatReadsBackEqual) {
    AppHarness app;
    app.launch({app.write("outside.xml", sample)});
    Path folder = openSampleProject(app);
    ProjectNavigatorView* navigator = projectNavigator(app);
    ASSERT_NE(navigator, nullptr);

    std::vector<std::function<void()>> changes{
        [&] {
            app.prompts->textFieldAnswers.push_back({0, QStringLiteral("Stylesheets")});
            chooseMenuItem(contextMenuOnEmptySpace(*navigator), QStringLiteral("New Group…"));
        },
        [&] {
            app.prompts->openAnswers.push_back({app.write("Proj/transform.xsl", "x")});
            chooseMenuItem(contextMenuOn(*navigator, rowNamed(*navigator, "Stylesheets")), QStringLiteral("Add Files…"));
        },
        [&] {
            chooseMenuItem(contextMenuOn(*navigator, rowNamed(*navigator, "Other")), QStringLiteral("Rename…"));
            app.press(Qt::Key_A, Qt::ControlModifier);
            app.type(QStringLiteral("Misc"));
            app.press(Qt::Key_Return);
        },
        [&] {
            chooseMenuItem(contextMenuOn(*navigator, rowNamed(*navigator, "README")),
                           QStringLiteral("Remove from Project"));
        },
        [&] { chooseMenuItem(contextMenuOn(*navigator, rowNamed(*navigator, "Level1")), QStringLiteral("Remove")); },
    };
    for (std::size_t step = 0; step < changes.size(); ++step) {
        SCOPED_TRACE(step);
        auto before = project(app);
        changes[step]();
        EXPECT_NE(project(app), before);
        EXPECT_TRUE(app.state().isProjectDirty());
        app.press(Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_FALSE(app.state().isProjectDirty());
        auto stored = ProjectEngine::ProjectSerializer::deserialize(Platform::readFile(folder / "Proj.zvp"));
        EXPECT_EQ(ProjectEngine::ProjectSerializer::serialize(stored),
                  ProjectEngine::ProjectSerializer::serialize(project(app)));
    }
    auto stored = ProjectEngine::ProjectSerializer::deserialize(Platform::readFile(folder / "Proj.zvp"));
    EXPECT_EQ(childNames(stored, std::nullopt),
              (std::vector<std::string>{"Documents", "Schemas", "Misc", "top.xml", "Stylesheets"}));
    EXPECT_EQ(childNames(stored, stored.rootItems[4].id()), std::vector<std::string>{"transform.xsl"});
    EXPECT_EQ(childNames(stored, stored.rootItems[2].id()), (std::vector<std::string>{"page.xhtml", "data.json"}));
    EXPECT_EQ(childNames(stored, stored.rootItems[0].id()), (std::vector<std::string>{"a.xml", "b.xml"}));
    // Nothing but the project file was written.
    EXPECT_FALSE(std::filesystem::exists(folder / "Stylesheets"));
    EXPECT_FALSE(std::filesystem::exists(folder / "Misc"));
}

// A file row's symbol follows its extension in any case; a group always shows a folder.
TEST(ProjectNavigatorTests, RowSymbolsFollowTheKindOfFile) {
    struct Case {
        const char* path;
        std::string_view symbol;
    };
    for (const Case& c : {Case{"a.xml", "doc.text"}, Case{"STYLE.XSD", "doc.badge.gearshape"},
                          Case{"t.xsl", "arrow.triangle.branch"}, Case{"dir/t.XSLT", "arrow.triangle.branch"},
                          Case{"p.html", "globe"}, Case{"page.xhtml", "globe"}, Case{"i.svg", "photo"},
                          Case{"d.dtd", "list.bullet.rectangle"}, Case{"README", "doc"}, Case{"data.json", "doc"},
                          Case{"x.xml/", "doc.text"}, Case{".xml", "doc"}, Case{"../a.b/c", "doc"}, Case{"", "doc"}})
        EXPECT_EQ(App::ProjectItemRow::fileSymbol(c.path), c.symbol) << c.path;

    AppHarness app;
    app.launch({app.write("outside.xml", sample)});
    openSampleProject(app);
    ProjectNavigatorView* navigator = projectNavigator(app);
    ASSERT_NE(navigator, nullptr);
    for (const auto& [name, symbol] : std::vector<std::pair<QString, QString>>{{"Schemas", "folder"},
                                                                               {"Level1", "folder"},
                                                                               {"STYLE.XSD", "doc.badge.gearshape"},
                                                                               {"README", "doc"},
                                                                               {"data.json", "doc"},
                                                                               {"page.xhtml", "globe"}})
        EXPECT_EQ(rowNamed(*navigator, name).data(App::ProjectItemRow::symbolRole).toString(), symbol) << text(name);
}

// Resting the pointer on a file row brings up the file's information beside the
// row after 0.8 seconds; leaving the tree closes it.
TEST(ProjectNavigatorTests, RestingOnAFileRowShowsItsInformation) {
    AppHarness app;
    app.launch({app.write("outside.xml", sample)});
    Path folder = openSampleProject(app);
    ProjectNavigatorView* navigator = projectNavigator(app);
    ASSERT_NE(navigator, nullptr);
    QWidget* viewport = navigator->tree()->viewport();
    QPoint onRow = rowCentre(*navigator, rowNamed(*navigator, "b.xml"));
    QTest::mouseMove(viewport, onRow);
    AppHarness::settle();
    App::FileTooltipModifier* tooltip = navigator->tooltip();
    EXPECT_TRUE(tooltip->isWaiting());
    ASSERT_TRUE(AppHarness::waitFor([&] { return tooltip->showTooltip(); }, 3000));
    QWidget* popover = tooltip->popover();
    EXPECT_EQ(popover->findChild<QLabel*>(QStringLiteral("fileTooltipName"))->text(), QStringLiteral("b.xml"));
    EXPECT_EQ(popover->findChild<QLabel*>(QStringLiteral("fileTooltipPath"))->text(),
              QString::fromStdString((folder / "docs/b.xml").string()));
    EXPECT_GE(popover->x(), viewport->mapToGlobal(QPoint(viewport->width(), 0)).x());
    AppHarness::picture(*popover, "project-file-tooltip.png");

    // Onto a group row: gone.
    QTest::mouseMove(viewport, rowCentre(*navigator, rowNamed(*navigator, "Schemas")));
    AppHarness::settle();
    EXPECT_FALSE(tooltip->showTooltip());
    EXPECT_FALSE(tooltip->isWaiting());
}

// Choosing the other page and coming back builds the tree afresh: its selection and
// rename are gone, the open groups are not.
TEST(ProjectNavigatorTests, ComingBackToThePageStartsTheTreeAfresh) {
    AppHarness app;
    app.launch({app.write("outside.xml", sample)});
    openSampleProject(app);
    ProjectNavigatorView* navigator = projectNavigator(app);
    ASSERT_NE(navigator, nullptr);
    chooseMenuItem(contextMenuOn(*navigator, rowNamed(*navigator, "Schemas")), QStringLiteral("Rename…"));
    ASSERT_NE(navigator->renameField(), nullptr);
    auto expanded = app.state().expandedGroupIDs();

    auto* panel = app.find<App::NavigatorPanel>(QStringLiteral("navigatorPanel"));
    QTest::mouseClick(panel->tabButton(App::NavigatorTab::openFiles), Qt::LeftButton);
    EXPECT_EQ(panel->projectNavigator(), nullptr);
    QTest::mouseClick(panel->tabButton(App::NavigatorTab::project), Qt::LeftButton);
    navigator = panel->projectNavigator();
    ASSERT_NE(navigator, nullptr);
    EXPECT_EQ(navigator->renamingItemID(), std::nullopt);
    EXPECT_EQ(app.state().expandedGroupIDs(), expanded);
    EXPECT_TRUE(navigator->tree()->isExpanded(rowNamed(*navigator, "Documents")));
    // The active document's row is chosen again as the tree appears.
    EXPECT_EQ(navigator->selection(), idOf(*navigator, QStringLiteral("a.xml")));
}

// Without a project the tree is empty; "New Group…" still asks, and "Create" adds
// nothing.
TEST(ProjectNavigatorTests, WithoutAProjectTheTreeIsEmptyAndAddsNothing) {
    AppHarness app;
    app.launch({app.write("outside.xml", sample)});
    app.state().setNavigatorTab(App::NavigatorTab::project);
    ProjectNavigatorView* navigator = projectNavigator(app);
    ASSERT_NE(navigator, nullptr);
    EXPECT_TRUE(visibleRows(*navigator).isEmpty());
    chooseMenuItem(contextMenuOnEmptySpace(*navigator), QStringLiteral("New Group…"));
    EXPECT_EQ(app.prompts->textFieldAlerts.size(), 1u);
    app.prompts->openAnswers.push_back({app.scratch / "outside.xml"});
    chooseMenuItem(contextMenuOnEmptySpace(*navigator), QStringLiteral("Add Files…"));
    EXPECT_EQ(app.prompts->openPanels.size(), 1u);
    EXPECT_FALSE(app.state().currentProject().has_value());
    EXPECT_FALSE(app.state().isProjectDirty());
    EXPECT_TRUE(visibleRows(*navigator).isEmpty());
}
