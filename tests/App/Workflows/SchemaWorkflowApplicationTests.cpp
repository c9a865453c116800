// The schema workflows inside the running application, with each resolution coming
// back through the application's own event loop: a document opened once the
// application runs gets its workspace prompt and its schema; one restored or opened
// while it starts is not asked about and says why its schema is missing.
#include "App/Support/AppHarness.h"

#include "App/Window/DocumentTab.h"

#include "DocumentEngine/BookmarkManager.h"
#include "DocumentEngine/Document.h"

#include "Platform/Paths.h"

#include <gtest/gtest.h>

using namespace app_test;

namespace {

// /p/docs/doc.xml naming /p/schemas/a.xsd.
std::filesystem::path writeWorkspace(AppHarness& app) {
    app.write("p/schemas/a.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                                 "<xs:element name=\"root\"/></xs:schema>");
    return app.write("p/docs/doc.xml", "<?xml version=\"1.0\"?>\n"
                                       "<root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
                                       "      xsi:noNamespaceSchemaLocation=\"../schemas/a.xsd\"/>\n");
}

} // namespace

TEST(SchemaWorkflowApplication, ADocumentOpenedWhileRunningGetsItsSchemaOnceItsWorkspaceIsGranted) {
    AppHarness app;
    auto document = writeWorkspace(app);
    app.prompts->folderAnswers = {app.scratch / "p"};
    app.launch();
    app.open({document});
    ASSERT_EQ(app.prompts->folderPanels.size(), 1u);
    EXPECT_EQ(app.prompts->folderPanels[0].directory, app.scratch / "p");
    auto tab = app.state().activeTab();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(AppHarness::waitFor([&] { return tab->document()->assignedSchemaURL().has_value(); }));
    EXPECT_EQ(Platform::standardizedPath(*tab->document()->assignedSchemaURL()), app.scratch / "p/schemas/a.xsd");
    EXPECT_EQ(app.state().bookmarkManager().bookmarks(DocumentEngine::BookmarkKind::trustedFolder).size(), 1u);
}

TEST(SchemaWorkflowApplication, ADocumentOpenedAtLaunchSaysWhyItsSchemaIsMissing) {
    AppHarness app;
    auto document = writeWorkspace(app);
    app.launch({document});
    EXPECT_TRUE(app.prompts->folderPanels.empty());
    auto tab = app.state().activeTab();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(AppHarness::waitFor([&] { return tab->document()->validationState().isReady(); }));
    const auto& results = *tab->document()->validationState().value();
    ASSERT_EQ(results.size(), 1u);
    ASSERT_EQ(results[0].diagnostics.size(), 1u);
    EXPECT_EQ(results[0].diagnostics[0].message,
              "Sandbox: cannot access \"a.xsd\". Grant access to the containing folder.");
    EXPECT_EQ(tab->consoleTab(), App::ConsoleTab::diagnostics);
    EXPECT_TRUE(tab->isConsoleVisible());
    EXPECT_TRUE(app.logged("[XMLVimbo] Schema error: Sandbox: cannot access"));
    EXPECT_EQ(tab->document()->assignedSchemaURL(), std::nullopt);
}
