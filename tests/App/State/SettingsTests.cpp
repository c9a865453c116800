// The fourteen settings: read at launch with their defaults, written on every
// assignment, and the editor settings pushed into every open tab at once.
#include "App/AppTestSupport.h"

#include "XSDComposer/State/ComposerState.h"

#include "DocumentEngine/DocumentStore.h"

#include <gtest/gtest.h>

using namespace app_test;
using App::AppState;
using App::DocumentTab;
using XMLEditor::IndentStyle;
using WrapMode = XMLEditor::EditorConfiguration::WrapMode;

namespace {

std::shared_ptr<DocumentTab> addNewTab(AppState& state) {
    auto tab = std::make_shared<DocumentTab>(state.documentStore().newDocument(DocumentEngine::FileType::xml));
    state.applyEditorSettings(*tab);
    state.addTab(tab);
    return tab;
}

} // namespace

TEST(SettingsTests, AnEmptyStoreGivesTheDefaults) {
    AppFixture fixture;
    auto& state = fixture.make();
    EXPECT_EQ(state.largeFileThreshold(), 1000000);
    EXPECT_EQ(state.composerExpandDepth(), 2);
    EXPECT_TRUE(state.autoOpenConsole());
    EXPECT_TRUE(state.showIndentGuides());
    EXPECT_TRUE(state.autoInsertSingleCompletion());
    EXPECT_TRUE(state.showLineNumbers());
    EXPECT_TRUE(state.highlightCurrentLine());
    EXPECT_EQ(state.wrapModePreference(), WrapMode::word);
    EXPECT_TRUE(state.autoCloseTag());
    EXPECT_TRUE(state.remoteSchemaDownloadEnabled());
    EXPECT_EQ(state.schemaCacheTTLDays(), 7);
    EXPECT_TRUE(state.userCatalogPaths().empty());
    EXPECT_TRUE(state.autoInsertQuotes());
    EXPECT_EQ(state.defaultIndentStyle(), IndentStyle::spaces(2));
    // Reading writes nothing.
    EXPECT_FALSE(fixture.defaults->object("largeFileThreshold"));
}

// Each stored value is checked against the kind its setting expects: a text for the expansion
// depth and a number for the line-number switch each fall back to their default rather than being
// converted.
TEST(SettingsTests, StoredValuesAreReadAndValuesOfAnotherKindGiveTheDefault) {
    AppFixture fixture;
    auto& defaults = *fixture.defaults;
    defaults.set("largeFileThreshold", 512);
    defaults.set("composerExpandDepth", std::string("3"));    // a text: the default
    defaults.set("autoOpenConsoleOnDiagnostics", false);
    defaults.set("showLineNumbers", 0);                         // a number: the default
    defaults.set("remoteSchemaDownloadEnabled", false);
    // Launch reads 45 as stored, although assigning 45 through the setter keeps 30; only
    // assignment clamps.
    defaults.set("schemaCacheTTLDays", 45);                     // used as stored
    defaults.set("userCatalogPaths", Platform::DefaultsArray{"/etc/a.xml", "/etc/b.xml"});
    auto& state = fixture.make();
    EXPECT_EQ(state.largeFileThreshold(), 512);
    EXPECT_EQ(state.composerExpandDepth(), 2);
    EXPECT_FALSE(state.autoOpenConsole());
    EXPECT_TRUE(state.showLineNumbers());
    EXPECT_FALSE(state.remoteSchemaDownloadEnabled());
    EXPECT_EQ(state.schemaCacheTTLDays(), 45);
    EXPECT_EQ(state.userCatalogPaths(), (std::vector<std::string>{"/etc/a.xml", "/etc/b.xml"}));
    // The engines took them as they were at launch.
    EXPECT_FALSE(state.schemaResolutionChain().remoteDownloadEnabled());
    // The cache manager gets the day count in seconds: 45 days times 86400 is 3888000 seconds.
    EXPECT_EQ(state.schemaCacheManager()->ttlSeconds(), 45 * 86400.0);

    // One entry that is not a text discards the whole list, not just that entry; the second make()
    // reads the changed store as a new launch.
    defaults.set("userCatalogPaths", Platform::DefaultsArray{"/etc/a.xml", 3});
    EXPECT_TRUE(fixture.make().userCatalogPaths().empty());
}

// Only the exact lowercase texts "none" and "character" pick those modes: "None", an empty text, a
// boolean or a missing key all give word wrapping.
TEST(SettingsTests, TheWrapModeReadsNoneAndCharacterExactlyAndEverythingElseAsWord) {
    struct Case {
        std::optional<Platform::DefaultsValue> stored;
        WrapMode expected;
    };
    for (const Case& c : std::vector<Case>{{std::nullopt, WrapMode::word},
                                           {Platform::DefaultsValue("none"), WrapMode::none},
                                           {Platform::DefaultsValue("character"), WrapMode::character},
                                           {Platform::DefaultsValue("word"), WrapMode::word},
                                           {Platform::DefaultsValue("None"), WrapMode::word},
                                           {Platform::DefaultsValue(""), WrapMode::word},
                                           {Platform::DefaultsValue(true), WrapMode::word}}) {
        AppFixture fixture;
        // An empty optional leaves the key absent, so the first case covers a fresh store.
        if (c.stored) fixture.defaults->set("wrapMode", *c.stored);
        EXPECT_EQ(fixture.make().wrapModePreference(), c.expected);
    }
}

// When tabs are on, the stored space count is ignored. When tabs are off or absent, a valid count
// is used. A count that is text or too large gives the default of two spaces.
TEST(SettingsTests, TheIndentStyleReadsTabsOrItsSpaceCount) {
    struct Case {
        std::optional<Platform::DefaultsValue> usesTabs;
        std::optional<Platform::DefaultsValue> spaceCount;
        IndentStyle expected;
    };
    for (const Case& c : std::vector<Case>{
             {std::nullopt, std::nullopt, IndentStyle::spaces(2)},
             {Platform::DefaultsValue(true), Platform::DefaultsValue(8), IndentStyle::tabs()},
             {Platform::DefaultsValue(false), Platform::DefaultsValue(8), IndentStyle::spaces(8)},
             {std::nullopt, Platform::DefaultsValue(4), IndentStyle::spaces(4)},
             {Platform::DefaultsValue(false), Platform::DefaultsValue("four"), IndentStyle::spaces(2)},
             // More spaces than the editor can count is no count.
             {std::nullopt, Platform::DefaultsValue(std::int64_t{1} << 40), IndentStyle::spaces(2)},
         }) {
        AppFixture fixture;
        if (c.usesTabs) fixture.defaults->set("indentUsesTabs", *c.usesTabs);
        if (c.spaceCount) fixture.defaults->set("indentSpaceCount", *c.spaceCount);
        EXPECT_EQ(fixture.make().defaultIndentStyle(), c.expected);
    }
}

// The setter clamps to the range 1 to 30 before storing, so the model and the stored key hold the
// same clamped value: 45 gives 30, 0 and -3 give 1, 12 stays 12.
TEST(SettingsTests, TheCacheDurationIsKeptWithinOneToThirtyDaysWhenAssigned) {
    AppFixture fixture;
    auto& state = fixture.make();
    // The cases run in order on one state, so each assignment follows the clamped value of the one
    // before.
    for (auto [assigned, kept] : std::vector<std::pair<std::int64_t, std::int64_t>>{{45, 30}, {0, 1}, {-3, 1}, {12, 12}}) {
        state.setSchemaCacheTTLDays(assigned);
        EXPECT_EQ(state.schemaCacheTTLDays(), kept);
        EXPECT_EQ(fixture.defaults->integer("schemaCacheTTLDays"), kept);
    }
    // The running cache keeps what it was built with.
    EXPECT_EQ(state.schemaCacheManager()->ttlSeconds(), 7 * 86400.0);
}

// The console setting is stored under "autoOpenConsoleOnDiagnostics", not under its getter's name,
// and the wrap mode is stored as its lowercase text.
TEST(SettingsTests, EachSettingIsWrittenUnderItsKey) {
    AppFixture fixture;
    auto& state = fixture.make();
    state.setLargeFileThreshold(2048);
    state.setComposerExpandDepth(5);
    state.setAutoOpenConsole(false);
    state.setWrapModePreference(WrapMode::character);
    state.setRemoteSchemaDownloadEnabled(false);
    state.setUserCatalogPaths({"/x/catalog.xml"});
    const auto& defaults = *fixture.defaults;
    EXPECT_EQ(defaults.integer("largeFileThreshold"), 2048);
    EXPECT_EQ(defaults.integer("composerExpandDepth"), 5);
    EXPECT_EQ(defaults.boolean("autoOpenConsoleOnDiagnostics"), false);
    EXPECT_EQ(defaults.string("wrapMode"), "character");
    EXPECT_EQ(defaults.boolean("remoteSchemaDownloadEnabled"), false);
    EXPECT_EQ(defaults.array("userCatalogPaths"), (Platform::DefaultsArray{"/x/catalog.xml"}));

    // Read back by the next launch.
    auto& relaunched = fixture.make();
    // make() again builds a fresh state from the same in-memory store, standing in for a relaunch.
    EXPECT_EQ(relaunched.wrapModePreference(), WrapMode::character);
    EXPECT_EQ(relaunched.userCatalogPaths(), (std::vector<std::string>{"/x/catalog.xml"}));
}

// Switching to tabs writes only the tab flag and leaves the last space count stored, so the
// earlier 4 survives. A later spaces style rewrites both keys.
TEST(SettingsTests, TabsKeepTheSpaceCountForWhenSpacesComeBack) {
    AppFixture fixture;
    auto& state = fixture.make();
    state.setDefaultIndentStyle(IndentStyle::spaces(4));
    state.setDefaultIndentStyle(IndentStyle::tabs());
    EXPECT_EQ(fixture.defaults->boolean("indentUsesTabs"), true);
    EXPECT_EQ(fixture.defaults->integer("indentSpaceCount"), 4);
    state.setDefaultIndentStyle(IndentStyle::spaces(3));
    EXPECT_EQ(fixture.defaults->boolean("indentUsesTabs"), false);
    EXPECT_EQ(fixture.defaults->integer("indentSpaceCount"), 3);
}

TEST(SettingsTests, AnEditorSettingReachesEveryOpenTabAtOnce) {
    AppFixture fixture;
    auto& state = fixture.make();
    // Each tab is created through addNewTab, so all three start with the settings as they were
    // before the changes below.
    std::vector<std::shared_ptr<DocumentTab>> tabs{addNewTab(state), addNewTab(state), addNewTab(state)};

    state.setShowLineNumbers(false);
    state.setWrapModePreference(WrapMode::none);
    state.setDefaultIndentStyle(IndentStyle::tabs());
    state.setShowIndentGuides(false);
    state.setAutoInsertSingleCompletion(false);
    state.setHighlightCurrentLine(false);
    state.setAutoCloseTag(false);
    state.setAutoInsertQuotes(false);
    // Every tab must show all eight changes, not just the active one, since each setter pushes
    // into each open tab.
    for (const auto& tab : tabs) {
        const auto& configuration = tab->editorState().configuration();
        EXPECT_FALSE(configuration.showLineNumbers);
        EXPECT_EQ(configuration.wrapMode, WrapMode::none);
        EXPECT_EQ(configuration.indentStyle, IndentStyle::tabs());
        EXPECT_FALSE(configuration.showIndentGuides);
        EXPECT_FALSE(configuration.autoInsertSingleCompletion);
        EXPECT_FALSE(configuration.highlightCurrentLine);
        EXPECT_FALSE(configuration.autoCloseTag);
        EXPECT_FALSE(configuration.autoInsertQuotes);
    }
    // A new tab starts with them; its font size and large-document mode are its own.
    auto later = std::make_shared<DocumentTab>(state.documentStore().newDocument(DocumentEngine::FileType::xml));
    // Font size and the large-document flag are set before applying, to show that
    // applyEditorSettings overwrites only the shared editor settings and keeps these per-tab
    // values.
    later->editorState().updateConfiguration([](auto& configuration) {
        configuration.fontSize = 17;
        configuration.isLargeDocument = true;
    });
    state.applyEditorSettings(*later);
    EXPECT_FALSE(later->editorState().configuration().showLineNumbers);
    EXPECT_EQ(later->editorState().configuration().fontSize, 17);
    EXPECT_TRUE(later->editorState().configuration().isLargeDocument);
}

// The stored key and the first tab's configuration are pushed out of step with the model, which
// still holds true.
TEST(SettingsTests, AssigningTheSameValueWritesAndPushesAgainButTellsNobody) {
    AppFixture fixture;
    auto& state = fixture.make();
    auto first = addNewTab(state);
    auto second = addNewTab(state);
    // Someone else changed the stored key; the model still holds true.
    fixture.defaults->set("showLineNumbers", false);
    first->editorState().updateConfiguration([](auto& configuration) { configuration.showLineNumbers = false; });

    // Spies count the state's own announcement separately from each editor's configuration change.
    QSignalSpy announced(&state, &AppState::showLineNumbersChanged);
    QSignalSpy firstEditor(&first->editorState(), &XMLEditor::EditorState::configurationChanged);
    QSignalSpy secondEditor(&second->editorState(), &XMLEditor::EditorState::configurationChanged);
    // Because the model already holds true, nothing is announced. The key is still rewritten, and
    // both editors get one configuration change, even the second, whose value was already true.
    state.setShowLineNumbers(true);
    EXPECT_EQ(announced.count(), 0);
    EXPECT_EQ(fixture.defaults->boolean("showLineNumbers"), true);
    EXPECT_EQ(firstEditor.count(), 1);
    EXPECT_EQ(secondEditor.count(), 1);
    EXPECT_TRUE(first->editorState().configuration().showLineNumbers);

    // A real change of value is announced once.
    state.setShowLineNumbers(false);
    EXPECT_EQ(announced.count(), 1);
}

// These four settings are stored and reported by their getters, but the running engines and open
// tabs keep what they got at launch.
TEST(SettingsTests, LaunchOnlySettingsChangeOnlyTheirKeyWhileRunning) {
    AppFixture fixture;
    auto& state = fixture.make();
    auto tab = addNewTab(state);
    QSignalSpy editor(&tab->editorState(), &XMLEditor::EditorState::configurationChanged);
    state.setRemoteSchemaDownloadEnabled(false);
    state.setSchemaCacheTTLDays(3);
    state.setUserCatalogPaths({"/c.xml"});
    // A threshold of 10 characters would make the new tab large if it were applied, yet the tab
    // stays small.
    state.setLargeFileThreshold(10);
    EXPECT_EQ(editor.count(), 0);
    // The resolution chain still allows remote downloads, while the model already reports false.
    EXPECT_TRUE(state.schemaResolutionChain().remoteDownloadEnabled());
    EXPECT_FALSE(state.remoteSchemaDownloadEnabled());
    EXPECT_FALSE(tab->editorState().configuration().isLargeDocument);
}

// The expansion depth goes only to tabs that already have a composer state, and assigning it never
// creates one.
TEST(SettingsTests, TheExpansionDepthReachesOnlyOpenComposers) {
    AppFixture fixture;
    auto& state = fixture.make();
    auto withComposer = addNewTab(state);
    auto without = addNewTab(state);
    // The composer state is attached after the tab was added, and the setter still reaches it.
    withComposer->setComposerState(std::make_unique<XSDComposer::ComposerState>());
    state.setComposerExpandDepth(4);
    EXPECT_EQ(withComposer->composerState()->defaultExpandDepth(), 4);
    // The tab without a composer still has none after the assignment.
    EXPECT_EQ(without->composerState(), nullptr);
}
