// The navigator column: its page buttons, the open-files rows and what choosing one
// does, the rows' unsaved-edits dot and long names, and the information popover that
// a resting pointer brings up.
#include "App/Support/AppHarness.h"
#include "App/AppTestSupport.h"

#include "App/State/AppState.h"
#include "App/Window/DocumentTab.h"
#include "App/Window/FileTooltipModifier.h"
#include "App/Window/NavigatorPanel.h"
#include "App/Window/PanelStyle.h"
#include "App/Window/SidebarFileRow.h"
#include "App/Window/XMLVimboDocument.h"
#include "App/Window/XMLVimboWindow.h"

#include "DocumentEngine/DocumentTemplate.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace app_test;
using App::NavigatorPanel;
using App::NavigatorTab;
using App::SidebarFileRow;

namespace {

const char* const sample = "<catalog>\n  <item/>\n</catalog>\n";

NavigatorPanel* shownNavigator(AppHarness& app) {
    app.state().setNavigatorVisible(true);
    AppHarness::settle();
    return app.find<NavigatorPanel>(QStringLiteral("navigatorPanel"));
}

SidebarFileRow* rowAt(NavigatorPanel& navigator, int row) {
    return qobject_cast<SidebarFileRow*>(navigator.openFilesList()->itemWidget(navigator.openFilesList()->item(row)));
}

void clickRow(NavigatorPanel& navigator, int row) {
    QListWidget* list = navigator.openFilesList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
    AppHarness::settle();
}

QString labelText(QWidget* popover, const char* name) {
    auto* label = popover->findChild<QLabel*>(QString::fromUtf8(name));
    return label ? label->text() : QString();
}

// The pointer comes to rest on the row, as the window system reports it.
void pointerOnto(QWidget& row) {
    QEnterEvent enter(row.rect().center(), row.mapTo(row.window(), row.rect().center()),
                      row.mapToGlobal(row.rect().center()));
    QApplication::sendEvent(&row, &enter);
}

void pointerOff(QWidget& row) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&row, &leave);
}

} // namespace

// At launch the open-files page lists every open document with its kind's symbol; the
// project button comes first and is disabled without a project.
TEST(NavigatorPanelTests, TheOpenFilesPageListsEveryOpenDocument) {
    AppHarness app;
    app.launch({app.write("a.xml", sample),
                app.write("schema.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>"),
                app.write("page.html", "<html/>")});
    NavigatorPanel* navigator = shownNavigator(app);
    ASSERT_NE(navigator, nullptr);
    EXPECT_EQ(app.state().navigatorTab(), NavigatorTab::openFiles);
    EXPECT_TRUE(navigator->openFilesList()->isVisible());
    QAbstractButton* project = navigator->tabButton(NavigatorTab::project);
    QAbstractButton* openFiles = navigator->tabButton(NavigatorTab::openFiles);
    EXPECT_LT(project->x(), openFiles->x());
    EXPECT_FALSE(project->isEnabled());
    EXPECT_TRUE(openFiles->isEnabled());
    EXPECT_TRUE(openFiles->isChecked());
    EXPECT_EQ(project->toolTip(), QStringLiteral("Project"));
    EXPECT_EQ(openFiles->toolTip(), QStringLiteral("Open Files"));

    ASSERT_EQ(navigator->openFilesList()->count(), 3);
    QStringList names;
    std::vector<std::string> symbols;
    for (int row = 0; row < 3; ++row) {
        names << rowAt(*navigator, row)->nameLabel()->text();
        symbols.push_back(rowAt(*navigator, row)->findChild<App::SymbolLabel*>()->symbol());
    }
    EXPECT_EQ(names, (QStringList{"a.xml", "schema.xsd", "page.html"}));
    EXPECT_EQ(symbols, (std::vector<std::string>{"doc.text", "doc.badge.gearshape", "globe"}));
    EXPECT_EQ(navigator->openFilesList()->currentRow(), 2);
    AppHarness::picture(app.window(), "navigator-open-files.png");
}

// Choosing a row makes its document the active tab and brings its window tab
// forward; choosing the active row changes nothing.
TEST(NavigatorPanelTests, ChoosingARowActivatesItsTab) {
    AppHarness app;
    app.launch({app.write("a.xml", sample), app.write("b.xml", sample), app.write("c.xml", sample)});
    NavigatorPanel* navigator = shownNavigator(app);
    QSignalSpy activations(&app.state(), &App::AppState::activeTabIDChanged);

    clickRow(*navigator, 0);
    EXPECT_EQ(app.state().activeTab(), app.state().tabs()[0]);
    EXPECT_EQ(app.tabs().currentIndex(), 0);
    EXPECT_EQ(activations.count(), 1);
    // Every window's navigator follows: the selected tab's shows the same row.
    navigator = app.find<NavigatorPanel>(QStringLiteral("navigatorPanel"));
    EXPECT_EQ(navigator->openFilesList()->currentRow(), 0);

    clickRow(*navigator, 0);
    EXPECT_EQ(activations.count(), 1);
    EXPECT_EQ(app.tabs().currentIndex(), 0);

    // Selecting a window tab moves the row too.
    app.tabs().setCurrentIndex(1);
    AppHarness::settle();
    navigator = app.find<NavigatorPanel>(QStringLiteral("navigatorPanel"));
    EXPECT_EQ(navigator->openFilesList()->currentRow(), 1);
}

// Opening a project shows its page in every window, closing it the open files again.
TEST(NavigatorPanelTests, ThePageFollowsTheApplicationState) {
    AppHarness app;
    app.launch({app.write("a.xml", sample)});
    NavigatorPanel* navigator = shownNavigator(app);
    app.state().setCurrentProject(ProjectEngine::Project("Sample"));
    app.state().setNavigatorTab(NavigatorTab::project);
    AppHarness::settle();
    EXPECT_TRUE(navigator->tabButton(NavigatorTab::project)->isEnabled());
    EXPECT_TRUE(navigator->projectPage()->isVisible());
    EXPECT_FALSE(navigator->openFilesList()->isVisible());

    QTest::mouseClick(navigator->tabButton(NavigatorTab::openFiles), Qt::LeftButton);
    EXPECT_EQ(app.state().navigatorTab(), NavigatorTab::openFiles);
    EXPECT_TRUE(navigator->openFilesList()->isVisible());
    EXPECT_FALSE(navigator->tabButton(NavigatorTab::project)->isChecked());
}

TEST(NavigatorPanelTests, TheDotShowsUnsavedEditsAndALongNameLosesItsMiddle) {
    AppHarness app;
    std::string longName = "a-very-long-document-name-that-will-never-fit-in-the-column-at-all.xml";
    app.launch({app.write(longName, sample)});
    NavigatorPanel* navigator = shownNavigator(app);
    SidebarFileRow* row = rowAt(*navigator, 0);
    EXPECT_FALSE(row->dirtyDot()->isVisible());
    app.focusEditor();
    app.type(QStringLiteral("x"));
    EXPECT_TRUE(row->dirtyDot()->isVisible());
    AppHarness::picture(*navigator, "navigator-dirty-row.png");
    app.press(Qt::Key_Z, Qt::ControlModifier);
    app.state().activeTab()->editorState().markClean();
    EXPECT_FALSE(row->dirtyDot()->isVisible());

    QString shown = row->nameLabel()->shownText();
    EXPECT_LT(shown.size(), qsizetype(longName.size()));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("a-very"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral(".xml"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_EQ(navigator->width(), 220);
    // The row, its dot included, lies within the list.
    EXPECT_LE(row->geometry().right(), navigator->openFilesList()->viewport()->width());
}

// Resting on a row for 0.8 seconds shows the file's name, path, date and size beside
// it; leaving closes it at once.
TEST(NavigatorPanelTests, RestingOnARowShowsTheFilesInformation) {
    AppHarness app;
    auto file = app.write("notes.xml", "<!--" + std::string(2493, 'x') + "-->" + sample);
    app.launch({file});
    NavigatorPanel* navigator = shownNavigator(app);
    SidebarFileRow* row = rowAt(*navigator, 0);
    App::FileTooltipModifier* tooltip = row->tooltip();

    QElapsedTimer rest;
    rest.start();
    pointerOnto(*row);
    EXPECT_TRUE(tooltip->isWaiting());
    EXPECT_FALSE(tooltip->showTooltip());
    ASSERT_TRUE(AppHarness::waitFor([&] { return tooltip->showTooltip(); }, 3000));
    EXPECT_GE(rest.elapsed(), 780);
    App::FileTooltipContent* popover = tooltip->popover();
    EXPECT_EQ(labelText(popover, "fileTooltipName"), QStringLiteral("notes.xml"));
    EXPECT_EQ(labelText(popover, "fileTooltipPath"), QString::fromStdString(file.string()));
    EXPECT_FALSE(labelText(popover, "fileTooltipDate").isEmpty());
    EXPECT_EQ(labelText(popover, "fileTooltipSize"),
              QLocale().formattedDataSize(2500 + 31, 1, QLocale::DataSizeSIFormat));
    EXPECT_GE(popover->x(), row->mapToGlobal(QPoint(row->width(), 0)).x());
    AppHarness::picture(*popover, "file-tooltip.png");

    pointerOff(*row);
    EXPECT_FALSE(tooltip->showTooltip());

    // Leaving before the delay is over: no popover, and nothing left waiting.
    pointerOnto(*row);
    pointerOff(*row);
    EXPECT_FALSE(tooltip->isWaiting());
    EXPECT_FALSE(tooltip->showTooltip());
}

// Without a file only the name shows; a file gone from disk keeps its path but has no
// date or size.
TEST(NavigatorPanelTests, ThePopoverSaysOnlyWhatIsKnown) {
    struct Case {
        std::optional<std::filesystem::path> url;
        bool path;
        bool facts;
    };
    vimbo_test::ScratchFolder scratch;
    auto present = scratch.write("here.xml", sample);
    for (const Case& c :
         {Case{std::nullopt, false, false}, Case{scratch / "gone.xml", true, false}, Case{present, true, true}}) {
        App::FileTooltipInfo info = App::FileTooltipInfo::load(QStringLiteral("name.xml"), c.url);
        App::FileTooltipContent content(info);
        EXPECT_EQ(info.name, QStringLiteral("name.xml"));
        EXPECT_EQ(!info.path.isEmpty(), c.path);
        EXPECT_EQ(content.findChild<QLabel*>(QStringLiteral("fileTooltipPath")) != nullptr, c.path);
        EXPECT_EQ(info.modDate.has_value() && info.size.has_value(), c.facts);
        EXPECT_EQ(content.findChild<QLabel*>(QStringLiteral("fileTooltipDate")) != nullptr, c.facts);
        EXPECT_EQ(content.findChild<QLabel*>(QStringLiteral("fileTooltipSize")) != nullptr, c.facts);
    }
}

// An untitled document's row popover names it and nothing more.
TEST(NavigatorPanelTests, AnUntitledDocumentsPopoverShowsOnlyItsName) {
    AppHarness app;
    app.launch({app.write("a.xml", sample)});
    app.state().newDocument(DocumentEngine::DocumentTemplate::builtInTemplates().front());
    AppHarness::settle();
    NavigatorPanel* navigator = shownNavigator(app);
    SidebarFileRow* row = rowAt(*navigator, 1);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->nameLabel()->text().startsWith(QStringLiteral("Untitled.")));
    pointerOnto(*row);
    ASSERT_TRUE(AppHarness::waitFor([&] { return row->tooltip()->showTooltip(); }, 3000));
    QWidget* popover = row->tooltip()->popover();
    EXPECT_EQ(labelText(popover, "fileTooltipName"), row->nameLabel()->text());
    EXPECT_EQ(popover->findChild<QLabel*>(QStringLiteral("fileTooltipPath")), nullptr);
    EXPECT_EQ(popover->findChild<QLabel*>(QStringLiteral("fileTooltipDate")), nullptr);
    pointerOff(*row);
}

// A chosen row brings its document's windows forward; a tab whose file object has
// gone is activated with nothing brought forward.
TEST(NavigatorPanelTests, ChoosingARowBringsItsDocumentsWindowsForward) {
    AppFixture fixture;
    auto& state = fixture.make();
    state.openDocument(fixture.scratch.write("one.xml", sample));
    state.openDocument(fixture.scratch.write("two.xml", sample));
    auto orphan = std::make_shared<App::DocumentTab>(DocumentEngine::Document::create(
        Platform::UUID::random(), std::nullopt, DocumentEngine::FileType::xml, "<x/>"));
    state.addTab(orphan);
    state.setNavigatorVisible(true);
    NavigatorPanel navigator(state);
    navigator.resize(220, 400);
    navigator.show();
    fixture.windows->broughtForward.clear();

    clickRow(navigator, 0);
    EXPECT_EQ(state.activeTab(), state.tabs()[0]);
    EXPECT_EQ(fixture.windows->broughtForward,
              (std::vector<App::XMLVimboDocument*>{state.tabs()[0]->nsDocument().get()}));
    clickRow(navigator, 2);
    EXPECT_EQ(state.activeTab(), orphan);
    EXPECT_EQ(fixture.windows->broughtForward.size(), 1u);

    // With the project page shown the active tab changes without windows coming forward.
    state.setNavigatorTab(NavigatorTab::project);
    state.setActiveTabID(state.tabs()[1]->id());
    EXPECT_EQ(fixture.windows->broughtForward.size(), 1u);
}
