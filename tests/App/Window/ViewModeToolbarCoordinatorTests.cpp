// The document window's toolbar as a person uses it: its items in order, their
// pictures and tool tips, which are enabled when, and the view-mode control.
#include "App/Support/AppHarness.h"

#include "App/Shell/XMLVimboCommands.h"
#include "App/Window/DocumentTab.h"
#include "App/Window/ViewModeToolbarCoordinator.h"
#include "App/Window/XMLVimboWindow.h"

#include "XSDComposer/State/ComposerState.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace app_test;
using App::ViewMode;
using Path = std::filesystem::path;

namespace {

const char* const sample = "<catalog>\n  <item/>\n</catalog>\n";
const char* const schemaText = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>\n";

App::ViewModeToolbarCoordinator& toolbar(AppHarness& app) { return app.delegate().toolbar(); }

QToolButton* item(AppHarness& app, const char* identifier) {
    return toolbar(app).toolbar()->findChild<QToolButton*>(QString::fromLatin1(identifier));
}

// Clicks a segment as a person does (a disabled one ignores the click).
void choose(AppHarness& app, int segment) {
    QTest::mouseClick(toolbar(app).segment(segment), Qt::LeftButton);
    AppHarness::settle();
}

} // namespace

TEST(ViewModeToolbarCoordinatorTests, TheToolbarHoldsItsItemsInOrderAndCannotBeCustomised) {
    AppHarness app;
    app.launch({app.write("a.xml", sample)});
    QToolBar* bar = toolbar(app).toolbar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->objectName(), QStringLiteral("XMLVimboDocumentToolbar"));
    EXPECT_FALSE(bar->isMovable());
    EXPECT_FALSE(bar->isFloatable());
    EXPECT_EQ(bar->contextMenuPolicy(), Qt::PreventContextMenu);
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);

    // From left to right, with room after the view modes and before the panel toggles.
    QStringList order;
    for (QAction* entry : bar->actions()) order << bar->widgetForAction(entry)->objectName();
    EXPECT_EQ(order, (QStringList{"viewModeGroup", "flexibleSpace", "miscGroup", "validationGroup", "transformGroup",
                                  "flexibleSpace", "panelTogglesGroup"}));
    auto members = [&](const char* group) {
        QStringList names;
        for (auto* member : bar->findChild<QWidget*>(QString::fromLatin1(group))->findChildren<QToolButton*>())
            names << member->objectName();
        return names;
    };
    EXPECT_EQ(members("viewModeGroup"), (QStringList{"viewModeSource", "viewModeComposer", "viewModeHTML"}));
    EXPECT_EQ(members("validationGroup"), (QStringList{"validateWF", "validateSchema"}));
    EXPECT_EQ(members("transformGroup"), QStringList{"transformXSLT"});
    EXPECT_EQ(members("panelTogglesGroup"), (QStringList{"toggleNavigator", "toggleConsole"}));

    // The tool tips name the keys as the desktop writes them.
    const std::pair<const char*, const char*> tips[] = {
        {"miscGroup", "Format XML (Ctrl+Shift+F)"},
        {"validateWF", "Validate Well-Formed (Ctrl+Shift+W)"},
        {"validateSchema", "Validate Against Schema (Ctrl+Shift+V)"},
        {"transformXSLT", "Apply XSLT (Ctrl+T)"},
        {"toggleNavigator", "Toggle Navigator (Ctrl+0)"},
        {"toggleConsole", "Toggle Console (Ctrl+Shift+C)"},
    };
    for (const auto& [identifier, tip] : tips) {
        QToolButton* button = item(app, identifier);
        ASSERT_NE(button, nullptr) << identifier;
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(tip));
        EXPECT_FALSE(button->icon().isNull()) << identifier;
    }
    // Every segment has its picture, drawn at 20 pixels.
    for (int segment = 0; segment < 3; ++segment) {
        QIcon icon = toolbar(app).segment(segment)->icon();
        ASSERT_FALSE(icon.isNull()) << segment;
        EXPECT_FALSE(icon.pixmap(20, 20).isNull()) << segment;
    }
    AppHarness::picture(app.window(), "window-with-toolbar.png");
    // The toolbar alone, twice its size, to see the pictures close up.
    QImage close = AppHarness::picture(*bar, "toolbar.png");
    close.scaled(close.size() * 2).save(QStringLiteral(VIMBO_TEST_OUTPUT "/toolbar-close-up.png"));

    // The program's own drawings take the text colour of the palette, also when it
    // turns dark.
    auto strongestPixel = [](const QIcon& icon) {
        QImage drawn = icon.pixmap(20, 20).toImage();
        QRgb strongest = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (qAlpha(drawn.pixel(x, y)) > qAlpha(strongest)) strongest = drawn.pixel(x, y);
        return QColor::fromRgba(strongest);
    };
    QPalette dark = bar->palette();
    dark.setColor(QPalette::ButtonText, QColor(0xF0, 0xF0, 0xF0));
    bar->setPalette(dark);
    AppHarness::settle();
    for (const char* identifier : {"miscGroup", "transformXSLT", "validateWF"})
        EXPECT_GT(strongestPixel(item(app, identifier)->icon()).lightness(), 200) << identifier;
}

TEST(ViewModeToolbarCoordinatorTests, WithoutATabOnlyThePanelTogglesAreEnabled) {
    AppHarness app;
    app.launch();
    for (const char* identifier : {"miscGroup", "validateWF", "validateSchema", "transformXSLT"})
        EXPECT_FALSE(item(app, identifier)->isEnabled()) << identifier;
    for (int segment = 0; segment < 3; ++segment) EXPECT_FALSE(toolbar(app).segment(segment)->isEnabled());
    EXPECT_TRUE(item(app, "toggleNavigator")->isEnabled());
    EXPECT_TRUE(item(app, "toggleConsole")->isEnabled());
    toolbar(app).viewModeChanged(2); // nothing to switch
    EXPECT_EQ(toolbar(app).selectedIndex(), 0);
    item(app, "toggleNavigator")->click();
    EXPECT_TRUE(app.state().isNavigatorVisible());

    app.open({app.write("a.xml", sample)});
    for (const char* identifier : {"miscGroup", "validateWF", "validateSchema", "transformXSLT"})
        EXPECT_TRUE(item(app, identifier)->isEnabled()) << identifier;
    // The buttons carry out the menus' commands.
    item(app, "toggleConsole")->click();
    EXPECT_TRUE(app.state().activeTab()->isConsoleVisible());
    item(app, "transformXSLT")->click();
    EXPECT_TRUE(app.state().isTransformSheetPresented());
    app.state().setTransformSheetPresented(false);
}

TEST(ViewModeToolbarCoordinatorTests, SegmentsFollowTheDocumentKindAndThePreviewContent) {
    AppHarness app;
    app.launch({app.write("a.xml", sample)});
    auto& coordinator = toolbar(app);
    auto tab = app.state().activeTab();
    // An XML document: no composer, and no preview until there is preview content.
    EXPECT_TRUE(coordinator.segment(0)->isEnabled());
    EXPECT_FALSE(coordinator.segment(1)->isEnabled());
    EXPECT_FALSE(coordinator.segment(2)->isEnabled());
    // A choice that reaches the control anyway goes back and changes nothing.
    coordinator.viewModeChanged(1);
    EXPECT_EQ(tab->viewMode(), ViewMode::source);
    EXPECT_EQ(coordinator.selectedIndex(), 0);
    app.state().setPreviewContent(App::PreviewContent{"<p>result</p>", std::nullopt});
    EXPECT_TRUE(coordinator.segment(2)->isEnabled());
    choose(app, 2);
    EXPECT_EQ(tab->viewMode(), ViewMode::html);
    choose(app, 0);
    EXPECT_EQ(tab->viewMode(), ViewMode::source);

    // HTML, XHTML and SVG documents can always be previewed; a schema has the composer.
    app.state().setPreviewContent(std::nullopt);
    for (const char* name : {"page.html", "page.xhtml", "picture.svg"}) {
        app.open({app.write(name, "<html/>")});
        EXPECT_TRUE(coordinator.segment(2)->isEnabled()) << name;
        EXPECT_FALSE(coordinator.segment(1)->isEnabled()) << name;
    }
    app.open({app.write("s.xsd", schemaText)});
    EXPECT_TRUE(coordinator.segment(1)->isEnabled());
    EXPECT_FALSE(coordinator.segment(2)->isEnabled());
}

TEST(ViewModeToolbarCoordinatorTests, TheControlShowsTheModeAndALostPreviewFallsBackToSource) {
    AppHarness app;
    app.launch({app.write("a.xml", sample), app.write("b.xml", sample)});
    auto& coordinator = toolbar(app);
    auto first = app.state().tabs()[0];
    auto second = app.state().tabs()[1];
    app.state().setPreviewContent(App::PreviewContent{"<p>result</p>", std::nullopt});

    // A mode changed through the menu shows in the control at once.
    app.focusEditor();
    app.press(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(second->viewMode(), ViewMode::html);
    EXPECT_EQ(coordinator.selectedIndex(), 2);

    // The preview content goes while another tab is selected: coming back, the tab
    // shows its source again.
    app.window().selectPreviousTab();
    EXPECT_EQ(app.state().activeTab(), first);
    EXPECT_EQ(coordinator.selectedIndex(), 0);
    app.state().setPreviewContent(std::nullopt);
    EXPECT_EQ(second->viewMode(), ViewMode::html); // not yet: it is not the key one
    app.window().selectNextTab();
    EXPECT_EQ(second->viewMode(), ViewMode::source);
    EXPECT_EQ(coordinator.selectedIndex(), 0);

    // A tab left in the composer of a document that is no schema falls back too.
    first->setViewMode(ViewMode::composer);
    app.window().selectPreviousTab();
    EXPECT_EQ(first->viewMode(), ViewMode::source);
}

TEST(ViewModeToolbarCoordinatorTests, LeavingTheComposerGoesThroughItsToggle) {
    AppHarness app;
    app.launch({app.write("s.xsd", schemaText)});
    auto& coordinator = toolbar(app);
    auto tab = app.state().activeTab();
    // The composer is entered and left by the composer's own toggle, which builds it
    // and decides the mode; the control shows where the tab is.
    choose(app, 1);
    EXPECT_EQ(tab->viewMode(), ViewMode::composer);
    EXPECT_NE(tab->composerState(), nullptr);
    EXPECT_EQ(coordinator.selectedIndex(), 1);
    // In the composer, the preview segment leaves it through the toggle rather than
    // jumping to the preview.
    app.state().setPreviewContent(App::PreviewContent{"<p/>", std::nullopt});
    choose(app, 2);
    EXPECT_NE(tab->viewMode(), ViewMode::html);
    EXPECT_EQ(coordinator.selectedIndex(), App::ViewModeToolbarCoordinator::index(tab->viewMode()));
}

// A picture of the window with its XML menu open, for a look.
TEST(ViewModeToolbarCoordinatorTests, PictureOfAnOpenMenu) {
    AppHarness app;
    app.launch({app.write("a.xml", sample)});
    app.focusEditor();
    QMenuBar* bar = app.window().menuBar();
    QAction* xml = nullptr;
    for (QAction* entry : bar->actions())
        if (entry->text() == QStringLiteral("XML")) xml = entry;
    ASSERT_NE(xml, nullptr);
    QMenu* shown = xml->menu();
    QPoint at = bar->mapTo(&app.window(), bar->actionGeometry(xml).bottomLeft());
    shown->popup(bar->mapToGlobal(bar->actionGeometry(xml).bottomLeft()));
    ASSERT_TRUE(AppHarness::waitFor([&] { return shown->isVisible(); }));
    AppHarness::settle();
    QImage window = app.window().grab().toImage();
    QPainter painter(&window);
    painter.drawPixmap(at, shown->grab());
    painter.end();
    window.save(QStringLiteral(VIMBO_TEST_OUTPUT "/open-menu.png"));
    shown->hide();
}
