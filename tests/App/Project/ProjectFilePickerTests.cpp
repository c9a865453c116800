// The file picker of the tool sheets: its field, and its sheet's three sources
// (project, open documents, the open panel), driven with clicks and keys.
#include "App/Support/AppHarness.h"

#include "App/Project/ProjectFilePicker.h"
#include "App/State/AppState.h"
#include "App/Window/SegmentedControl.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace app_test;
using App::FilePickerTab;
using App::ProjectFilePicker;
using App::ProjectFilePickerSheet;
using ProjectEngine::ProjectFileRef;
using ProjectEngine::ProjectGroup;
using ProjectEngine::ProjectItem;

namespace {

// Lowercase extensions shared by the field's configuration and the static matching checks; the
// checks below show that an uppercase entry does not match a lowercase file.
const std::set<std::string> stylesheets{"xsl", "xslt"};

// The set comes first. Of the texts, the tests below check that the second is what the field's
// label shows before any choice and the fifth is the message of the open panel.
App::FilePickerConfiguration stylesheetPicker() {
    return {stylesheets,
            QStringLiteral("Select Stylesheet"),
            QStringLiteral("No stylesheet selected"),
            QStringLiteral("Show only stylesheets"),
            QStringLiteral("Select an XSLT stylesheet"),
            {"xsl", "xslt"}};
}

// Each item gets a fresh random UUID, so two items never share an identity; the tests find rows by
// their shown text, never by id.
ProjectItem file(std::string path) { return ProjectFileRef(Platform::UUID::random(), std::move(path)); }
ProjectItem group(std::string name, std::vector<ProjectItem> children) {
    return ProjectGroup(Platform::UUID::random(), std::move(name), std::move(children));
}

// The resolver is rooted at scratch/proj, so a relative path such as "../shared/up.xslt" resolves
// to scratch/proj/../shared/up.xslt.
void openProject(AppHarness& app, std::vector<ProjectItem> items) {
    app.state().setCurrentProject(ProjectEngine::Project(Platform::UUID::random(), "P", std::move(items), {}, {}));
    app.state().setProjectResolver(ProjectEngine::ProjectURLResolver(app.scratch.path() / "proj"));
}

// A shown picker bound to the harness, which must outlive it. open() clicks the choose button and
// lets events settle before asking for the sheet, because the sheet appears only after the click
// is handled.
struct Field {
    AppHarness& app;
    ProjectFilePicker picker;
    explicit Field(AppHarness& app) : app(app), picker(app.state(), stylesheetPicker()) {
        picker.resize(300, 30);
        picker.show();
    }
    ProjectFilePickerSheet* open() {
        QTest::mouseClick(picker.chooseButton(), Qt::LeftButton);
        AppHarness::settle();
        return picker.sheet();
    }
};

// Reads column 0 of top-level rows only, so children of groups are not listed.
QStringList topRows(const QTreeWidget& tree) {
    QStringList rows;
    for (int index = 0; index < tree.topLevelItemCount(); ++index) rows << tree.topLevelItem(index)->text(0);
    return rows;
}

} // namespace

// Matching ignores case on the file's side and looks only at the last path component, which is why
// "dir.xsl/readme" fails. An uppercase set entry never matches, and an empty entry matches a name
// with no extension. The symbol lookup is exact, so "XML" falls back to "doc".
TEST(ProjectFilePickerTests, ExtensionsMatchCaseInsensitivelyAndNameTheirSymbols) {
    EXPECT_TRUE(ProjectFilePickerSheet::matches("a/b/style.XSL", stylesheets));
    EXPECT_TRUE(ProjectFilePickerSheet::matches("x.xslt", stylesheets));
    EXPECT_FALSE(ProjectFilePickerSheet::matches("Makefile", stylesheets));
    EXPECT_FALSE(ProjectFilePickerSheet::matches("dir.xsl/readme", stylesheets));
    EXPECT_FALSE(ProjectFilePickerSheet::matches("x.xsl", {"XSL"}));
    EXPECT_TRUE(ProjectFilePickerSheet::matches("Makefile", {""}));
    struct Case {
        const char* extension;
        const char* symbol;
    } cases[] = {{"xml", "doc.text"}, {"fo", "doc.text"},  {"xsd", "doc.badge.gearshape"},
                 {"xsl", "arrow.triangle.branch"}, {"xhtml", "globe"}, {"svg", "photo"},
                 {"dtd", "list.bullet.rectangle"}, {"json", "doc"},    {"", "doc"}, {"XML", "doc"}};
    for (const auto& c : cases) EXPECT_EQ(ProjectFilePickerSheet::iconName(c.extension), c.symbol) << c.extension;
}

TEST(ProjectFilePickerTests, WithoutAProjectTheSheetOpensOnOpenDocuments) {
    AppHarness app;
    auto active = app.write("a.xml", "<a/>");
    auto style = app.write("sub/style.xsl", "<x/>");
    auto other = app.write("b.xml", "<b/>");
    // a.xml is launched last and becomes active, so it is left out. With the filter only style.xsl
    // remains; without it, style.xsl and b.xml stay in launch order, putting b.xml at index 1.
    app.launch({style, other, active});
    Field field(app);
    EXPECT_EQ(field.picker.nameLabel()->text(), QString("No stylesheet selected"));
    ProjectFilePickerSheet* sheet = field.open();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->selectedTab(), FilePickerTab::openDocuments);
    EXPECT_FALSE(sheet->selectButton()->isEnabled());
    // The active document is never offered; with the filter, only stylesheets.
    ASSERT_EQ(sheet->documentList()->count(), 1);
    auto items = ProjectFilePickerSheet::openDocItems(app.state(), stylesheets, true);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].name, "style.xsl");
    EXPECT_EQ(items[0].detail, "sub");
    EXPECT_EQ(items[0].icon, "arrow.triangle.branch");
    auto all = ProjectFilePickerSheet::openDocItems(app.state(), stylesheets, false);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].url, other);

    sheet->setSelectedTab(FilePickerTab::project);
    EXPECT_EQ(sheet->emptyState(), (QStringList{"No Project Open", "Open a project to browse its files."}));
    sheet->setSelectedTab(FilePickerTab::openDocuments);
    QListWidget* list = sheet->documentList();
    // A click at the centre of the row's rectangle selects it, and Select becomes enabled only
    // once there is a selection.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(sheet->selection(), style);
    EXPECT_TRUE(sheet->selectButton()->isEnabled());
    AppHarness::picture(*sheet, "file-picker-sheet.png");
    // Select commits and closes the sheet. The label then shows the file name, with the full path
    // as its tooltip.
    QTest::mouseClick(sheet->selectButton(), Qt::LeftButton);
    AppHarness::settle();
    EXPECT_FALSE(field.picker.isSheetPresented());
    EXPECT_EQ(field.picker.selectedURL(), style);
    EXPECT_EQ(field.picker.nameLabel()->text(), QString("style.xsl"));
    EXPECT_EQ(field.picker.nameLabel()->toolTip(), QString::fromStdString(style.string()));
}

TEST(ProjectFilePickerTests, TheFilterShowsOnlyGroupsLeadingToMatchingFiles) {
    AppHarness app;
    app.launch({app.write("a.xml", "<a/>")});
    // Traced with the filter on: Empty and Other hold no stylesheet and readme.txt does not match,
    // so they are hidden. Outer stays because its Inner holds t.XSL, and up.xslt stays at the top.
    // Groups start collapsed.
    openProject(app, {group("Empty", {}), file("readme.txt"),
                      group("Outer", {group("Middle", {group("Inner", {file("deep/t.XSL"), file("n.xml")})}),
                                      group("Other", {file("o.xml")})}),
                      file("../shared/up.xslt")});
    Field field(app);
    ProjectFilePickerSheet* sheet = field.open();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->selectedTab(), FilePickerTab::project);
    QTreeWidget* tree = sheet->projectTree();
    EXPECT_EQ(topRows(*tree), (QStringList{"Outer", "up.xslt"}));
    QTreeWidgetItem* outer = tree->topLevelItem(0);
    EXPECT_FALSE(outer->isExpanded());
    outer->setExpanded(true);
    ASSERT_EQ(outer->childCount(), 1);
    QTreeWidgetItem* middle = outer->child(0);
    EXPECT_EQ(middle->text(0), "Middle");
    middle->setExpanded(true);
    QTreeWidgetItem* inner = middle->child(0);
    inner->setExpanded(true);
    ASSERT_EQ(inner->childCount(), 1);
    EXPECT_EQ(inner->child(0)->text(0), "t.XSL");

    // A path out of the project folder is committed standardized.
    tree->setCurrentItem(tree->topLevelItem(1));
    // The resolved scratch/proj/../shared/up.xslt is standardized to scratch/shared/up.xslt before
    // it becomes the selection.
    EXPECT_EQ(sheet->selection(), app.scratch.path() / "shared/up.xslt");

    // Unchecking the filter (one for both tabs) shows everything and keeps the choice.
    sheet->findChildren<QCheckBox*>().front()->click();
    EXPECT_FALSE(sheet->filterByType());
    EXPECT_EQ(topRows(*tree), (QStringList{"Empty", "readme.txt", "Outer", "up.xslt"}));
    tree->topLevelItem(0)->setExpanded(true);
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 0);
    sheet->setSelectedTab(FilePickerTab::openDocuments);
    EXPECT_EQ(sheet->emptyState(), (QStringList{"No Matching Documents", "Open documents to see them here."}));
    EXPECT_EQ(sheet->selection(), app.scratch.path() / "shared/up.xslt");
    // Return commits the held selection even while the open-documents tab is shown.
    QTest::keyClick(sheet, Qt::Key_Return);
    AppHarness::settle();
    EXPECT_EQ(field.picker.selectedURL(), app.scratch.path() / "shared/up.xslt");
}

TEST(ProjectFilePickerTests, AnEmptyProjectTellsWhatTheFilterHides) {
    AppHarness app;
    app.launch({app.write("a.xml", "<a/>")});
    openProject(app, {});
    Field field(app);
    ProjectFilePickerSheet* sheet = field.open();
    ASSERT_TRUE(sheet);
    // The empty-state text depends on both the tab and the filter. The project tab with the filter
    // on points at the filter; with it off, it says the project has no files.
    EXPECT_EQ(sheet->emptyState(), (QStringList{"No Matching Files", "Uncheck the filter to see all project files."}));
    sheet->setFilterByType(false);
    EXPECT_EQ(sheet->emptyState(), (QStringList{"No Matching Files", "The project has no files."}));
    sheet->setSelectedTab(FilePickerTab::openDocuments);
    sheet->setFilterByType(true);
    EXPECT_EQ(sheet->emptyState(),
              (QStringList{"No Matching Documents", "Uncheck the filter or open stylesheet files."}));
}

TEST(ProjectFilePickerTests, EscapeAndACancelledPanelChangeNothingAndAChosenFileCommits) {
    AppHarness app;
    app.launch({app.write("a.xml", "<a/>")});
    auto earlier = app.write("earlier.xsl", "<x/>");
    Field field(app);
    // A preselected URL is carried into the sheet as its selection, so Select is enabled at once.
    field.picker.setSelectedURL(earlier);
    ProjectFilePickerSheet* sheet = field.open();
    ASSERT_TRUE(sheet);
    // The earlier choice shows at once and can be committed again.
    EXPECT_EQ(sheet->selection(), earlier);
    EXPECT_TRUE(sheet->selectButton()->isEnabled());
    // Escape closes the sheet and leaves the earlier choice in place.
    QTest::keyClick(sheet, Qt::Key_Escape);
    AppHarness::settle();
    EXPECT_FALSE(field.picker.isSheetPresented());
    EXPECT_EQ(field.picker.selectedURL(), earlier);

    sheet = field.open();
    // This relies on the enum values of FilePickerTab matching the segment order of the tab
    // picker.
    sheet->tabPicker()->setCurrentIndex(int(FilePickerTab::browse));
    // No answer is queued, so the panel is cancelled: the sheet stays open and the choice is
    // unchanged. The panel's settings are still recorded.
    QTest::mouseClick(sheet->browseButton(), Qt::LeftButton);
    EXPECT_TRUE(field.picker.isSheetPresented());
    EXPECT_EQ(field.picker.selectedURL(), earlier);
    ASSERT_EQ(app.prompts->openPanels.size(), 1u);
    EXPECT_EQ(app.prompts->openPanels[0].message, QString("Select an XSLT stylesheet"));
    EXPECT_TRUE(app.prompts->openPanels[0].allowsOtherFileTypes);
    EXPECT_FALSE(app.prompts->openPanels[0].allowsMultipleSelection);

    auto chosen = app.write("chosen.xslt", "<x/>");
    // With an answer queued, the panel returns chosen.xslt, which commits at once and closes the
    // sheet.
    app.prompts->openAnswers.push_back({chosen});
    QTest::mouseClick(sheet->browseButton(), Qt::LeftButton);
    AppHarness::settle();
    EXPECT_FALSE(field.picker.isSheetPresented());
    EXPECT_EQ(field.picker.selectedURL(), chosen);
}
