/*
 * Holds the application's shared state: the services it builds at launch, the open tabs and which
 * is active, recent documents and projects, the project's fields, the user's settings, and the
 * window's panels and sheet flags. The constructor takes each service from the Environment when
 * one is given and builds a default otherwise, then loads the settings from the user defaults
 * before the schema cache, catalogs and resolution chain, which are built from those settings.
 * Most setters go through assign with the field's change signal. Each settings setter also writes
 * its value back to the defaults, and an editor setting is copied into the configuration of every
 * open tab.
 */
#include "App/State/AppState.h"

#include "App/Shell/AppDelegate.h"
#include "App/Shell/DocumentController.h"
#include "App/State/DesktopFileManager.h"
#include "App/State/DialogPrompts.h"
#include "App/State/StoredPaths.h"
#include "App/Window/DocumentTab.h"
#include "App/Window/XMLVimboDocument.h"

#include "XSDComposer/State/ComposerState.h"

#include "XMLEditor/EditorState.h"

#include "SharedUI/AppTheme.h"

#include "DocumentEngine/BookmarkManager.h"
#include "DocumentEngine/DocumentStore.h"
#include "DocumentEngine/TemplateManager.h"

#include "TransformEngine/BuiltInXSLTProcessor.h"

#include "SchemaEngine/SchemaCacheManager.h"
#include "SchemaEngine/SchemaResolutionChain.h"
#include "SchemaEngine/XMLCatalogResolver.h"

#include "XMLEngine/DocumentProcessingEngine.h"

#include "XMLApiKit/BuiltInSchemaCatalog.h"

#include "Platform/FileIO.h"
#include "Platform/Logger.h"
#include "Platform/Paths.h"
#include "Platform/ResourceLocator.h"
#include "Platform/SecurityScopedBookmarks.h"
#include "Platform/UserDefaults.h"

#include <algorithm>
#include <limits>
#include <unistd.h>

namespace App {

namespace {

// Keys in the user defaults: the bookmark store and the custom template store each keep their data
// under their own key, and the recent projects list is read by loadRecentProjects and written by
// saveRecentProjects.
constexpr const char* bookmarksKey = "com.tarvik.xmlvimbo.bookmarks";
constexpr const char* customTemplatesKey = "com.tarvik.xmlvimbo.customTemplates";
constexpr const char* recentProjectsKey = "recentProjectURLs";

// Passed to the schema cache manager in both of its constructions below.
constexpr double schemaDownloadTimeout = 15.0;

// Gives the text that setWrapModePreference stores and loadWrapMode reads back. The return after
// the switch covers a value outside the three enumerators, which reads as word wrapping.
std::string_view wrapModeText(XMLEditor::EditorConfiguration::WrapMode mode) {
    switch (mode) {
    case XMLEditor::EditorConfiguration::WrapMode::none: return "none";
    case XMLEditor::EditorConfiguration::WrapMode::word: return "word";
    case XMLEditor::EditorConfiguration::WrapMode::character: return "character";
    }
    return "word";
}

// Tries the catalog's three lookups in a fixed order: schema location, then namespace, then the
// same text taken as a file name. A lookup that is not set is skipped, and the first one that
// finds a path wins. For example, if the location lookup finds nothing and the namespace lookup
// finds a file, that file is returned and the file-name lookup is never called.
std::optional<std::filesystem::path> lookUp(const AppState::SchemaCatalog& catalog, std::string_view location) {
    if (catalog.lookupSchemaLocation)
        if (auto found = catalog.lookupSchemaLocation(location)) return found;
    if (catalog.lookupNamespace)
        if (auto found = catalog.lookupNamespace(location)) return found;
    if (catalog.lookupFileName)
        if (auto found = catalog.lookupFileName(std::filesystem::path(location))) return found;
    return std::nullopt;
}

} // namespace

// Wraps the shipped built-in catalog in the three lookup functions. Each lambda holds the catalog
// by reference.
AppState::SchemaCatalog AppState::SchemaCatalog::shipped() {
    const auto& catalog = XMLApiKit::BuiltInSchemaCatalog::shipped();
    return {[&catalog](std::string_view location) { return catalog.lookupSchemaLocation(location); },
            [&catalog](std::string_view ns) { return catalog.lookupNamespace(ns); },
            [&catalog](const Path& path) { return catalog.lookupFileName(path); }};
}

// An Environment member that is set replaces the default service. The schema catalog counts as
// given when any one of its three lookups is set; with none set, the shipped catalog is used. The
// default bookmarks are built on sandbox_, and the default document controller on defaults_.
// Without a log function, each line goes to the console.
AppState::AppState(Environment environment, QObject* parent)
    : QObject(parent),
      defaults_(environment.defaults ? *environment.defaults : Platform::UserDefaults::standard()),
      sandbox_(environment.sandbox ? *environment.sandbox : Platform::Sandbox::shared()),
      bookmarks_(environment.bookmarks ? std::move(environment.bookmarks)
                                       : std::make_shared<Platform::SecurityScopedBookmarks>(sandbox_)),
      documentController_(environment.documentController ? std::move(environment.documentController)
                                                          : std::make_shared<DocumentController>(defaults_)),
      prompts_(environment.prompts ? std::move(environment.prompts) : std::make_shared<DialogPrompts>()),
      fileManager_(environment.fileManager ? std::move(environment.fileManager)
                                           : std::make_shared<DesktopFileManager>()),
      schemaCatalog_(environment.schemaCatalog.lookupSchemaLocation || environment.schemaCatalog.lookupNamespace ||
                             environment.schemaCatalog.lookupFileName
                         ? std::move(environment.schemaCatalog)
                         : SchemaCatalog::shipped()),
      sampleProjectFolder_(environment.sampleProjectFolder
                               ? std::move(environment.sampleProjectFolder)
                               : std::optional<Path>(Platform::ResourceLocator::resourceFolder() / "SampleProject")),
      log_(environment.log ? std::move(environment.log) : [](std::string_view line) { Platform::consoleLog(line); }) {
    // 1. The XSLT processor.
    builtInProcessor_ = std::make_shared<TransformEngine::BuiltInXSLTProcessor>();

    // 3. The settings; a missing key or a value of another kind gives the default.
    // Nothing is limited here: the cache duration is used as stored until assigned.
    auto boolean = [&](const char* key, bool fallback) { return defaults_.boolean(key).value_or(fallback); };
    // Read as stored, with no range check: a negative or zero value stays as it is.
    largeFileThreshold_ = defaults_.integer("largeFileThreshold").value_or(1000000);
    composerExpandDepth_ = defaults_.integer("composerExpandDepth").value_or(2);
    autoOpenConsole_ = boolean("autoOpenConsoleOnDiagnostics", true);
    showIndentGuides_ = boolean("showIndentGuides", true);
    autoInsertSingleCompletion_ = boolean("autoInsertSingleCompletion", true);
    showLineNumbers_ = boolean("showLineNumbers", true);
    highlightCurrentLine_ = boolean("highlightCurrentLine", true);
    // A missing or unknown stored text gives word wrapping.
    wrapModePreference_ = loadWrapMode();
    autoCloseTag_ = boolean("autoCloseTag", true);
    remoteSchemaDownloadEnabled_ = boolean("remoteSchemaDownloadEnabled", true);
    // Held unclamped here. Only setSchemaCacheTTLDays limits it to 1 to 30.
    schemaCacheTTLDays_ = defaults_.integer("schemaCacheTTLDays").value_or(7);
    // Emptied first, so only what the stored list yields ends up in it.
    userCatalogPaths_.clear();
    // For example, a stored ["a", "b"] gives both paths, while ["a", 3] gives an empty list rather
    // than ["a"]. A missing key leaves the list empty.
    if (auto stored = defaults_.array("userCatalogPaths")) {
        for (const Platform::DefaultsValue& value : *stored) {
            const std::string* path = value.get<std::string>();
            if (!path) {
                // A list holding anything but texts is no list of paths.
                userCatalogPaths_.clear();
                break;
            }
            userCatalogPaths_.push_back(*path);
        }
    }
    autoInsertQuotes_ = boolean("autoInsertQuotes", true);
    defaultIndentStyle_ = loadIndentStyle();

    // 5 to 7. Bookmarks, the processing engine and the document store.
    bookmarkManager_ = std::make_shared<DocumentEngine::BookmarkManager>(
        std::make_unique<DocumentEngine::UserDefaultsBookmarkStore>(defaults_, bookmarksKey), bookmarks_);
    // The document store shares this engine and the bookmark manager with the rest of the state,
    // rather than owning copies.
    processingEngine_ = std::make_shared<XMLEngine::DocumentProcessingEngine>();
    documentStore_ = std::make_unique<DocumentEngine::DocumentStore>(bookmarkManager_, processingEngine_, sandbox_);

    // 8. Templates, loaded at once.
    templateManager_ = std::make_unique<DocumentEngine::TemplateManager>(
        std::make_unique<DocumentEngine::UserDefaultsTemplateStore>(defaults_, customTemplatesKey));

    // 9. The theme.
    theme_ = environment.theme ? environment.theme : &SharedUI::AppTheme::shared();

    // 10 to 12. The schema cache, the catalogs and the chain, with the settings as
    // they are now: changes count from the next launch. The cache duration is taken as
    // stored; a value that does not fit the cache's day count is held at its end.
    int ttlDays = static_cast<int>(std::clamp<std::int64_t>(schemaCacheTTLDays_, std::numeric_limits<int>::min(),
                                                            std::numeric_limits<int>::max()));
    // A cache directory from the Environment is passed on only when one is given. Otherwise the
    // cache manager picks its own directory.
    if (environment.schemaCacheDirectory) {
        SchemaEngine::SchemaCacheManager::Environment cacheEnvironment;
        cacheEnvironment.cacheDirectory = *environment.schemaCacheDirectory;
        schemaCacheManager_ = std::make_shared<SchemaEngine::SchemaCacheManager>(ttlDays, schemaDownloadTimeout,
                                                                                 std::move(cacheEnvironment));
    } else {
        schemaCacheManager_ = std::make_shared<SchemaEngine::SchemaCacheManager>(ttlDays, schemaDownloadTimeout);
    }
    // The user catalog texts become paths and are searched along with the catalogs that are
    // discovered. The two nullopt arguments leave the discovery's other inputs at their defaults.
    std::vector<Path> userCatalogs(userCatalogPaths_.begin(), userCatalogPaths_.end());
    auto catalogs = SchemaEngine::XMLCatalogResolver::discoverCatalogs(std::nullopt, std::nullopt, userCatalogs);
    // Takes the remote download flag as it is now. setRemoteSchemaDownloadEnabled later changes
    // only the stored setting, not this chain.
    schemaResolutionChain_ = std::make_shared<SchemaEngine::SchemaResolutionChain>(
        SchemaEngine::XMLCatalogResolver::load(catalogs, sandbox_), schemaCacheManager_, remoteSchemaDownloadEnabled_,
        // The chain asks from its own threads, so the lookup holds its own copy.
        [catalog = schemaCatalog_](std::string_view location) { return lookUp(catalog, location); }, sandbox_);

    // 13. Access to the trusted folders, each on its own: one that fails is passed over.
    forEachIgnoringFailures(storedBookmarks(DocumentEngine::BookmarkKind::trustedFolder),
                            [&](const auto& entry) { bookmarkManager_->startAccessing(entry); });
}

// Builds every service with its default.
AppState::AppState() : AppState(Environment{}) {}

AppState::~AppState() = default;

void AppState::log(std::string_view line) const { log_(line); }

// Any std::exception from the bookmark manager reads as "no bookmarks of this kind".
std::vector<DocumentEngine::BookmarkEntry> AppState::storedBookmarks(DocumentEngine::BookmarkKind kind) const {
    try {
        return bookmarkManager_->bookmarks(kind);
    } catch (const std::exception&) {
        return {};
    }
}

// A std::exception thrown for one entry is swallowed and the loop goes on to the next. An
// exception of any other type still propagates.
void AppState::forEachIgnoringFailures(const std::vector<DocumentEngine::BookmarkEntry>& entries,
                                       const std::function<void(const DocumentEngine::BookmarkEntry&)>& action) {
    for (const auto& entry : entries) {
        try {
            action(entry);
        } catch (const std::exception&) {
        }
    }
}

// The same ordered lookup the resolution chain uses, on this state's catalog.
std::optional<AppState::Path> AppState::builtInLookup(std::string_view location) const {
    return lookUp(schemaCatalog_, location);
}

// ---- tabs -------------------------------------------------------------------------

void AppState::setAppDelegate(AppDelegate* delegate) {
    // Setting the same delegate again emits nothing.
    if (appDelegate_ == delegate) return;
    appDelegate_ = delegate;
    emit appDelegateChanged();
}

// Leaves activeTabID_ alone. If the active tab is missing from the new list, activeTab returns
// null until a new ID is set.
void AppState::setTabs(std::vector<std::shared_ptr<DocumentTab>> tabs) {
    tabs_ = std::move(tabs);
    emit tabsChanged();
}

void AppState::setActiveTabID(const std::optional<Platform::UUID>& id) {
    assign(activeTabID_, id, &AppState::activeTabIDChanged);
}

// Searches the tabs in order by ID. Null when no ID is set or no tab has it.
std::shared_ptr<DocumentTab> AppState::activeTab() const {
    if (!activeTabID_) return nullptr;
    for (const auto& tab : tabs_)
        if (tab->id() == *activeTabID_) return tab;
    return nullptr;
}

// tabsChanged is emitted before the new tab becomes active, so whoever reacts to the active ID
// change already finds the tab in tabs_.
void AppState::addTab(std::shared_ptr<DocumentTab> tab) {
    Platform::UUID id = tab->id();
    tabs_.push_back(std::move(tab));
    emit tabsChanged();
    setActiveTabID(id);
}

// Returns false for an unknown ID. Closing a tab ends access to its schema folder bookmark. When
// the active tab closes, the tab that now sits at its index takes over, or the last tab if it was
// at the end. For example, with A, B, C and B active, closing B makes C active, and closing C when
// it is active then makes B active. Closing a tab that is not active leaves the active ID
// unchanged.
bool AppState::closeTab(const Platform::UUID& id) {
    auto found = std::find_if(tabs_.begin(), tabs_.end(), [&](const auto& tab) { return tab->id() == id; });
    if (found == tabs_.end()) return false;
    if (const auto& bookmarkID = (*found)->schemaFolderBookmarkID()) bookmarkManager_->stopAccessing(*bookmarkID);
    bool wasActive = activeTabID_ == id;
    auto index = static_cast<std::size_t>(found - tabs_.begin());
    // Held until the end, so that whoever reacts to the removal still finds it whole.
    std::shared_ptr<DocumentTab> closed = *found;
    tabs_.erase(found);
    emit tabsChanged();
    if (wasActive) {
        if (tabs_.empty()) setActiveTabID(std::nullopt);
        else setActiveTabID(tabs_[std::min(index, tabs_.size() - 1)]->id());
    }
    return true;
}

// The first tab whose document has the ID, or null. Each tab's document must be non-null.
std::shared_ptr<DocumentTab> AppState::tabForDocumentID(const Platform::UUID& id) const {
    for (const auto& tab : tabs_)
        if (tab->document()->id() == id) return tab;
    return nullptr;
}

// ---- recent documents and projects ------------------------------------------------

void AppState::setRecentDocumentURLs(std::vector<Path> urls) {
    assign(recentDocumentURLs_, urls, &AppState::recentDocumentURLsChanged);
}

void AppState::setRecentProjectURLs(std::vector<Path> urls) {
    assign(recentProjectURLs_, urls, &AppState::recentProjectURLsChanged);
}

// Keeps only the controller's recent entries that are regular files this process can read. When
// two entries standardise to the same path, the earlier one is kept, and the controller's order is
// preserved.
void AppState::refreshRecentDocuments() {
    std::vector<Path> kept;
    std::set<std::string> seen;
    for (const Path& url : documentController_->recentDocumentURLs()) {
        if (!Platform::isRegularFile(url) || ::access(url.c_str(), R_OK) != 0) continue;
        if (!seen.insert(Platform::standardizedPath(url).string()).second) continue;
        kept.push_back(url);
    }
    setRecentDocumentURLs(std::move(kept));
}

// Moves the folder, in its standardised form, to the front. For example, [X, Y] with Y added
// becomes [Y, X]. The list is then cut to maximumRecentProjectCount and saved. Listeners get one
// signal for the removal and one for the insertion, plus a third when the list is cut.
void AppState::addRecentProject(const Path& folder) {
    Path added = Platform::standardizedPath(folder);
    std::erase_if(recentProjectURLs_, [&](const Path& url) { return Platform::standardizedPath(url) == added; });
    emit recentProjectURLsChanged();
    recentProjectURLs_.insert(recentProjectURLs_.begin(), added);
    emit recentProjectURLsChanged();
    if (recentProjectURLs_.size() > maximumRecentProjectCount)
        setRecentProjectURLs({recentProjectURLs_.begin(), recentProjectURLs_.begin() + maximumRecentProjectCount});
    saveRecentProjects();
}

// Drops stored entries that are not texts or whose path no longer exists. The error_code overload
// turns a failing check into "does not exist" instead of an exception. The rest are then filtered
// to folders that have a project bookmark.
void AppState::loadRecentProjects() {
    std::vector<Path> folders;
    for (const Platform::DefaultsValue& value : defaults_.array(recentProjectsKey).value_or(Platform::DefaultsArray{})) {
        const std::string* path = value.get<std::string>();
        std::error_code error;
        if (path && std::filesystem::exists(*path, error)) folders.emplace_back(*path);
    }
    setRecentProjectURLs(recentProjectsWithBookmarkedFolders(folders));
}

// Writes the list as it stands, after any trimming.
void AppState::saveRecentProjects() { defaults_.set(recentProjectsKey, storedPaths(recentProjectURLs_)); }

// Keeps, in their given order, only the folders whose standardised path matches a project-folder
// bookmark that resolves without being stale. A bookmark that throws while resolving is skipped.
std::vector<AppState::Path> AppState::recentProjectsWithBookmarkedFolders(const std::vector<Path>& folders) const {
    std::set<Path> bookmarked;
    forEachIgnoringFailures(storedBookmarks(DocumentEngine::BookmarkKind::projectFolder), [&](const auto& entry) {
        auto resolution = bookmarks_->resolve(entry.bookmarkData);
        if (!resolution.isStale) bookmarked.insert(Platform::standardizedPath(resolution.url));
    });
    std::vector<Path> kept;
    for (const Path& folder : folders)
        if (bookmarked.contains(Platform::standardizedPath(folder))) kept.push_back(folder);
    return kept;
}

// ---- the project's fields ---------------------------------------------------------

void AppState::setCurrentProject(const std::optional<ProjectEngine::Project>& project) {
    assign(currentProject_, project, &AppState::currentProjectChanged);
}

void AppState::setProjectFileURL(const std::optional<Path>& url) {
    assign(projectFileURL_, url, &AppState::projectFileURLChanged);
}

void AppState::setProjectDirty(bool dirty) { assign(isProjectDirty_, dirty, &AppState::isProjectDirtyChanged); }

// Always emits, with no comparison, unlike the assign-based setters.
void AppState::setProjectResolver(std::optional<ProjectEngine::ProjectURLResolver> resolver) {
    projectResolver_ = std::move(resolver);
    emit projectResolverChanged();
}

void AppState::setNavigatorTab(NavigatorTab tab) { assign(navigatorTab_, tab, &AppState::navigatorTabChanged); }

// ---- settings ---------------------------------------------------------------------

void AppState::pushEditorSetting(const std::function<void(XMLEditor::EditorConfiguration&)>& change) {
    // Reaches only the tabs open now. A tab added later gets the settings through
    // applyEditorSettings.
    for (const auto& tab : tabs_) tab->editorState().updateConfiguration(change);
}

// Stored and signalled only. The value is not pushed to the tabs.
void AppState::setLargeFileThreshold(std::int64_t bytes) {
    assign(largeFileThreshold_, bytes, &AppState::largeFileThresholdChanged);
    defaults_.set("largeFileThreshold", bytes);
}

// The new depth also goes to every open tab that has composer state. Tabs without a composer are
// skipped.
void AppState::setComposerExpandDepth(std::int64_t depth) {
    assign(composerExpandDepth_, depth, &AppState::composerExpandDepthChanged);
    defaults_.set("composerExpandDepth", depth);
    for (const auto& tab : tabs_)
        if (auto* composer = tab->composerState()) composer->setDefaultExpandDepth(depth);
}

// Stored and signalled only; the editors have no such setting.
void AppState::setAutoOpenConsole(bool value) {
    assign(autoOpenConsole_, value, &AppState::autoOpenConsoleChanged);
    defaults_.set("autoOpenConsoleOnDiagnostics", value);
}

void AppState::setShowIndentGuides(bool value) {
    assign(showIndentGuides_, value, &AppState::showIndentGuidesChanged);
    defaults_.set("showIndentGuides", value);
    pushEditorSetting([&](auto& configuration) { configuration.showIndentGuides = value; });
}

void AppState::setAutoInsertSingleCompletion(bool value) {
    assign(autoInsertSingleCompletion_, value, &AppState::autoInsertSingleCompletionChanged);
    defaults_.set("autoInsertSingleCompletion", value);
    pushEditorSetting([&](auto& configuration) { configuration.autoInsertSingleCompletion = value; });
}

void AppState::setShowLineNumbers(bool value) {
    assign(showLineNumbers_, value, &AppState::showLineNumbersChanged);
    defaults_.set("showLineNumbers", value);
    pushEditorSetting([&](auto& configuration) { configuration.showLineNumbers = value; });
}

void AppState::setHighlightCurrentLine(bool value) {
    assign(highlightCurrentLine_, value, &AppState::highlightCurrentLineChanged);
    defaults_.set("highlightCurrentLine", value);
    pushEditorSetting([&](auto& configuration) { configuration.highlightCurrentLine = value; });
}

void AppState::setWrapModePreference(WrapMode mode) {
    assign(wrapModePreference_, mode, &AppState::wrapModePreferenceChanged);
    // Stored as text through wrapModeText, the form loadWrapMode reads back.
    defaults_.set("wrapMode", std::string(wrapModeText(mode)));
    pushEditorSetting([&](auto& configuration) { configuration.wrapMode = mode; });
}

void AppState::setAutoCloseTag(bool value) {
    assign(autoCloseTag_, value, &AppState::autoCloseTagChanged);
    defaults_.set("autoCloseTag", value);
    pushEditorSetting([&](auto& configuration) { configuration.autoCloseTag = value; });
}

// Stored for the next launch only; the running chain keeps the flag it was built with.
void AppState::setRemoteSchemaDownloadEnabled(bool value) {
    assign(remoteSchemaDownloadEnabled_, value, &AppState::remoteSchemaDownloadEnabledChanged);
    defaults_.set("remoteSchemaDownloadEnabled", value);
}

// Assigns first, then clamps to 1 to 30. A value out of range calls the setter again with the
// clamped value, so only the clamped value is stored, though listeners may first see the raw one.
// For example, 45 is assigned, then 30 is assigned and stored; 0 ends as 1.
void AppState::setSchemaCacheTTLDays(std::int64_t days) {
    assign(schemaCacheTTLDays_, days, &AppState::schemaCacheTTLDaysChanged);
    std::int64_t clamped = std::clamp<std::int64_t>(days, 1, 30);
    if (clamped != days) {
        setSchemaCacheTTLDays(clamped);
        return;
    }
    defaults_.set("schemaCacheTTLDays", clamped);
}

// Read back only in the constructor, where it feeds catalog discovery.
void AppState::setUserCatalogPaths(const std::vector<std::string>& paths) {
    assign(userCatalogPaths_, paths, &AppState::userCatalogPathsChanged);
    defaults_.set("userCatalogPaths", storedPaths({paths.begin(), paths.end()}));
}

void AppState::setAutoInsertQuotes(bool value) {
    assign(autoInsertQuotes_, value, &AppState::autoInsertQuotesChanged);
    defaults_.set("autoInsertQuotes", value);
    pushEditorSetting([&](auto& configuration) { configuration.autoInsertQuotes = value; });
}

// A spaces style stores both the flag and its count; a tabs style stores only the flag.
void AppState::setDefaultIndentStyle(IndentStyle style) {
    assign(defaultIndentStyle_, style, &AppState::defaultIndentStyleChanged);
    if (style.usesTabs()) {
        // The space count stays, for when spaces are chosen again.
        defaults_.set("indentUsesTabs", true);
    } else {
        defaults_.set("indentUsesTabs", false);
        defaults_.set("indentSpaceCount", style.spaceCount());
    }
    pushEditorSetting([&](auto& configuration) { configuration.indentStyle = style; });
}

// Any stored text other than "none" or "character", or a missing key, gives word wrapping.
AppState::WrapMode AppState::loadWrapMode() const {
    std::string stored = defaults_.string("wrapMode").value_or("word");
    if (stored == "none") return WrapMode::none;
    if (stored == "character") return WrapMode::character;
    return WrapMode::word;
}

// The tabs flag wins over any stored count. With spaces, a count missing or outside int, for
// example 2^40, becomes 2.
AppState::IndentStyle AppState::loadIndentStyle() const {
    if (defaults_.boolean("indentUsesTabs").value_or(false)) return IndentStyle::tabs();
    std::int64_t count = defaults_.integer("indentSpaceCount").value_or(2);
    // The editor counts spaces in an int; a count it cannot hold is no count.
    if (count < std::numeric_limits<int>::min() || count > std::numeric_limits<int>::max()) count = 2;
    return IndentStyle::spaces(static_cast<int>(count));
}

// Copies all eight editor settings into one tab's configuration at once, so that tab matches the
// current settings.
void AppState::applyEditorSettings(DocumentTab& tab) const {
    tab.editorState().updateConfiguration([&](XMLEditor::EditorConfiguration& configuration) {
        configuration.showLineNumbers = showLineNumbers_;
        configuration.highlightCurrentLine = highlightCurrentLine_;
        configuration.wrapMode = wrapModePreference_;
        configuration.showIndentGuides = showIndentGuides_;
        configuration.autoInsertSingleCompletion = autoInsertSingleCompletion_;
        configuration.autoCloseTag = autoCloseTag_;
        configuration.autoInsertQuotes = autoInsertQuotes_;
        configuration.indentStyle = defaultIndentStyle_;
    });
}

// ---- the window's state -----------------------------------------------------------

void AppState::setNavigatorVisible(bool visible) {
    assign(isNavigatorVisible_, visible, &AppState::isNavigatorVisibleChanged);
}

// Flips the flag and emits directly, without going through assign.
void AppState::toggleNavigatorVisible() {
    isNavigatorVisible_ = !isNavigatorVisible_;
    emit isNavigatorVisibleChanged();
}

void AppState::setNavigatorWidth(double width) { assign(navigatorWidth_, width, &AppState::navigatorWidthChanged); }

void AppState::setExpandedGroupIDs(const std::set<Platform::UUID>& ids) {
    assign(expandedGroupIDs_, ids, &AppState::expandedGroupIDsChanged);
}

// Changes the set in place and emits every time, whether or not the set changed.
void AppState::updateExpandedGroupIDs(const std::function<void(std::set<Platform::UUID>&)>& change) {
    change(expandedGroupIDs_);
    emit expandedGroupIDsChanged();
}

void AppState::setTransformSheetPresented(bool presented) {
    assign(isTransformSheetPresented_, presented, &AppState::isTransformSheetPresentedChanged);
}
void AppState::setGeneratorSheetPresented(bool presented) {
    assign(isGeneratorSheetPresented_, presented, &AppState::isGeneratorSheetPresentedChanged);
}
void AppState::setNewDocumentSheetPresented(bool presented) {
    assign(isNewDocumentSheetPresented_, presented, &AppState::isNewDocumentSheetPresentedChanged);
}
void AppState::setSaveAsTemplateSheetPresented(bool presented) {
    assign(isSaveAsTemplateSheetPresented_, presented, &AppState::isSaveAsTemplateSheetPresentedChanged);
}
void AppState::setManageTemplatesSheetPresented(bool presented) {
    assign(isManageTemplatesSheetPresented_, presented, &AppState::isManageTemplatesSheetPresentedChanged);
}
void AppState::setNewProjectSheetPresented(bool presented) {
    assign(isNewProjectSheetPresented_, presented, &AppState::isNewProjectSheetPresentedChanged);
}
void AppState::setPendingProjectTemplate(const std::optional<NewProjectTemplate>& projectTemplate) {
    assign(pendingProjectTemplate_, projectTemplate, &AppState::pendingProjectTemplateChanged);
}
void AppState::setPendingProjectName(const std::optional<std::string>& name) {
    assign(pendingProjectName_, name, &AppState::pendingProjectNameChanged);
}
void AppState::setEncodingSheetPresented(bool presented) {
    assign(isEncodingSheetPresented_, presented, &AppState::isEncodingSheetPresentedChanged);
}
void AppState::setSchemaLocationSheetPresented(bool presented) {
    assign(isSchemaLocationSheetPresented_, presented, &AppState::isSchemaLocationSheetPresentedChanged);
}
// Moved in and always signalled, with no comparison.
void AppState::setPendingSchemaAssignment(std::optional<SchemaAssignmentContext> context) {
    pendingSchemaAssignment_ = std::move(context);
    emit pendingSchemaAssignmentChanged();
}
// Moved in and always signalled, like the pending schema assignment.
void AppState::setPreviewContent(std::optional<PreviewContent> content) {
    previewContent_ = std::move(content);
    emit previewContentChanged();
}
void AppState::setTransformDiagnostics(const std::vector<TransformEngine::TransformDiagnostic>& diagnostics) {
    assign(transformDiagnostics_, diagnostics, &AppState::transformDiagnosticsChanged);
}
void AppState::setTransformXSLTFileURL(const std::optional<Path>& url) {
    assign(transformXSLTFileURL_, url, &AppState::transformXSLTFileURLChanged);
}

} // namespace App
