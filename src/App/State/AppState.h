#pragma once

#include "App/Shell/AppDelegate.h"
#include "App/State/AppStateTypes.h"
#include "App/State/FileManager.h"
#include "App/State/ProjectError.h"
#include "App/State/UserPrompts.h"
#include "App/Window/PreviewContent.h"
#include "App/Workflows/SchemaAssignmentContext.h"

#include "ProjectEngine/Project.h"
#include "ProjectEngine/ProjectURLResolver.h"

#include "TransformEngine/TransformDiagnostic.h"
#include "TransformEngine/TransformOutput.h"

#include "SchemaEngine/CompletionEngine.h"
#include "SchemaEngine/ResolvedSchemaSet.h"
#include "SchemaEngine/SchemaResolutionChain.h"

#include "XMLEngine/Diagnostic.h"
#include "XMLEngine/ValidationResult.h"
#include "XMLEngine/XMLFormatter.h"

#include "XMLApiKit/DTDModel.h"
#include "XMLApiKit/ResourceLoaderScope.h"
#include "XMLApiKit/XMLSchema.h"
#include "XMLApiKit/XSDValidationError.h"

#include "XMLEditor/EditorConfiguration.h"

#include "Platform/UUID.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace DocumentEngine {
class BookmarkKind;
struct BookmarkEntry;
class BookmarkManager;
class Document;
class DocumentStore;
class TemplateManager;
struct DocumentTemplate;
} // namespace DocumentEngine
namespace XMLEngine {
class DocumentProcessingEngine;
}
namespace TransformEngine {
class BuiltInXSLTProcessor;
}
namespace SchemaEngine {
class SchemaCacheManager;
} // namespace SchemaEngine
namespace SharedUI {
class AppTheme;
}
namespace Platform {
class Sandbox;
class SecurityScopedBookmarks;
class UserDefaults;
} // namespace Platform

namespace XSDComposer {
class ComposerState;
}

namespace App {

class DocumentController;
class DocumentTab;
class XMLVimboDocument;

// The document windows as the application model drives them. The window layer
// implements it; tests stand in for it.
class DocumentWindows {
public:
    virtual ~DocumentWindows() = default;
    // Makes the document's window and brings it to the front, as a tab of the visible
    // document window or, without one, centred. False when no window could be made.
    virtual bool showWindow(XMLVimboDocument& document) = 0;
    // Brings the document's windows to the front.
    virtual void showWindows(XMLVimboDocument& document) = 0;
    // Each of the document's windows takes its tab's document name as title and its
    // file as represented file.
    virtual void refreshWindowTitles(XMLVimboDocument& document) = 0;
};

// The one application-wide model behind every window, sheet and command: it builds
// the engines at launch, keeps the user's settings and pushes the editor settings into
// every open tab, holds the open tabs with the active one, the recent documents and
// projects and the current project, and carries out the document and project
// operations. Main thread only.
//
// Each property has its own change signal. Assigning a value equal to the stored one
// stores it silently; a different value is announced once. The tab list, the project
// resolver, the pending schema assignment and the preview content have no equality
// and are announced on every assignment; changes made in place (adding a tab,
// toggling a flag) are announced without comparing. A setting's setter writes the
// user defaults, and pushes an editor setting into every open tab, on every
// assignment, also of the value it already has.
class AppState : public QObject {
    Q_OBJECT
public:
    using ConsoleTab = App::ConsoleTab;
    using ViewMode = App::ViewMode;
    using NavigatorTab = App::NavigatorTab;
    using NewProjectTemplate = App::NewProjectTemplate;
    using ProjectError = App::ProjectError;
    using WrapMode = XMLEditor::EditorConfiguration::WrapMode;
    using IndentStyle = XMLEditor::IndentStyle;
    using Path = std::filesystem::path;

    // The standard schemas shipped with the application, by schema location, by
    // namespace and by the file name a path ends in. A catalog without any lookup is
    // the application's own; in one that has some, a lookup left empty finds nothing.
    // The resolution chain calls them from its own threads.
    struct SchemaCatalog {
        std::function<std::optional<Path>(std::string_view)> lookupSchemaLocation;
        std::function<std::optional<Path>(std::string_view)> lookupNamespace;
        std::function<std::optional<Path>(const Path&)> lookupFileName;

        static SchemaCatalog shipped();
    };

    // What the model is built over; every part left empty is the application's own.
    struct Environment {
        Platform::UserDefaults* defaults = nullptr;  // the standard user defaults
        Platform::Sandbox* sandbox = nullptr;        // the process's sandbox
        std::shared_ptr<Platform::SecurityScopedBookmarks> bookmarks; // over that sandbox
        SharedUI::AppTheme* theme = nullptr;         // the shared theme
        std::shared_ptr<DocumentController> documentController; // over those defaults
        std::shared_ptr<UserPrompts> prompts;        // the desktop's dialogs
        std::shared_ptr<FileManager> fileManager;    // the desktop's file manager
        SchemaCatalog schemaCatalog;
        std::optional<Path> schemaCacheDirectory;    // the user's cache folder
        std::optional<Path> sampleProjectFolder;     // the "SampleProject" resource folder
        std::function<void(std::string_view)> log;   // the console
    };

    // Builds the engines in this order: the XSLT processor; the settings, read from
    // the user defaults; the bookmark manager, the processing engine and the document
    // store; the template manager; the theme; the schema cache, the catalogs and the
    // resolution chain (which therefore take the download, cache and catalog settings
    // as they were at launch); then access to every trusted folder is started again.
    explicit AppState(Environment environment, QObject* parent = nullptr);
    // The application's own environment.
    AppState();
    ~AppState() override;

    // ---- the engines --------------------------------------------------------------

    DocumentEngine::DocumentStore& documentStore() const { return *documentStore_; }
    DocumentEngine::BookmarkManager& bookmarkManager() const { return *bookmarkManager_; }
    const std::shared_ptr<XMLEngine::DocumentProcessingEngine>& processingEngine() const { return processingEngine_; }
    DocumentEngine::TemplateManager& templateManager() const { return *templateManager_; }
    SharedUI::AppTheme& theme() const { return *theme_; }
    const std::shared_ptr<TransformEngine::BuiltInXSLTProcessor>& builtInProcessor() const { return builtInProcessor_; }
    const std::shared_ptr<SchemaEngine::SchemaCacheManager>& schemaCacheManager() const { return schemaCacheManager_; }
    SchemaEngine::SchemaResolutionChain& schemaResolutionChain() const { return *schemaResolutionChain_; }

    DocumentController& documentController() const { return *documentController_; }
    UserPrompts& prompts() const { return *prompts_; }
    FileManager& fileManager() const { return *fileManager_; }
    Platform::Sandbox& sandbox() const { return sandbox_; }
    // A line on the console, which the environment may collect instead.
    void log(std::string_view line) const;
    Platform::UserDefaults& userDefaults() const { return defaults_; }
    DocumentWindows* documentWindows() const { return documentWindows_.get(); }
    void setDocumentWindows(std::shared_ptr<DocumentWindows> windows) { documentWindows_ = std::move(windows); }

    // The shipped schema for a location as a document or an import names it: by
    // schema location (the whole text, then its last path component as a file name),
    // then by namespace, then by the file name of the text read as a path.
    std::optional<Path> builtInLookup(std::string_view location) const;

    // ---- tabs ---------------------------------------------------------------------

    AppDelegate* appDelegate() const { return appDelegate_; }
    void setAppDelegate(AppDelegate* delegate);

    // In opening order.
    const std::vector<std::shared_ptr<DocumentTab>>& tabs() const { return tabs_; }
    void setTabs(std::vector<std::shared_ptr<DocumentTab>> tabs);
    const std::optional<Platform::UUID>& activeTabID() const { return activeTabID_; }
    void setActiveTabID(const std::optional<Platform::UUID>& id);
    // The first tab with the active id; none when no tab has it.
    std::shared_ptr<DocumentTab> activeTab() const;
    // Appends the tab and makes it the active one.
    void addTab(std::shared_ptr<DocumentTab> tab);
    // Removes the tab, ending the access its schema folder was given, and when it was
    // the active one activates the tab that followed it, else the new last one. False
    // when no tab has the id. The tab's document is left to its file object.
    bool closeTab(const Platform::UUID& id);
    std::shared_ptr<DocumentTab> tabForDocumentID(const Platform::UUID& id) const;

    // ---- recent documents and projects --------------------------------------------

    const std::vector<Path>& recentDocumentURLs() const { return recentDocumentURLs_; }
    void setRecentDocumentURLs(std::vector<Path> urls);
    // Project folders, newest first, at most five.
    const std::vector<Path>& recentProjectURLs() const { return recentProjectURLs_; }
    void setRecentProjectURLs(std::vector<Path> urls);

    static constexpr std::size_t maximumRecentProjectCount = 5;

    // The document controller's recent files that can still be read, each once.
    void refreshRecentDocuments();
    // Puts the folder first (a folder already listed moves) and stores the list.
    void addRecentProject(const Path& folder);
    // The stored folders that still exist and are still the folder of a remembered
    // project. Writes nothing back.
    void loadRecentProjects();
    void saveRecentProjects();
    // Those of `folders`, in order, that a stored project-folder bookmark resolves to.
    std::vector<Path> recentProjectsWithBookmarkedFolders(const std::vector<Path>& folders) const;

    // ---- the project --------------------------------------------------------------

    const std::optional<ProjectEngine::Project>& currentProject() const { return currentProject_; }
    void setCurrentProject(const std::optional<ProjectEngine::Project>& project);
    const std::optional<Path>& projectFileURL() const { return projectFileURL_; }
    void setProjectFileURL(const std::optional<Path>& url);
    bool isProjectDirty() const { return isProjectDirty_; }
    void setProjectDirty(bool dirty);
    const std::optional<ProjectEngine::ProjectURLResolver>& projectResolver() const { return projectResolver_; }
    void setProjectResolver(std::optional<ProjectEngine::ProjectURLResolver> resolver);
    NavigatorTab navigatorTab() const { return navigatorTab_; }
    void setNavigatorTab(NavigatorTab tab);

    // ---- settings -----------------------------------------------------------------

    // Bytes; a file larger than this opens in large-document mode.
    std::int64_t largeFileThreshold() const { return largeFileThreshold_; }
    void setLargeFileThreshold(std::int64_t bytes);
    std::int64_t composerExpandDepth() const { return composerExpandDepth_; }
    void setComposerExpandDepth(std::int64_t depth);
    bool autoOpenConsole() const { return autoOpenConsole_; }
    void setAutoOpenConsole(bool value);
    bool showIndentGuides() const { return showIndentGuides_; }
    void setShowIndentGuides(bool value);
    bool autoInsertSingleCompletion() const { return autoInsertSingleCompletion_; }
    void setAutoInsertSingleCompletion(bool value);
    bool showLineNumbers() const { return showLineNumbers_; }
    void setShowLineNumbers(bool value);
    bool highlightCurrentLine() const { return highlightCurrentLine_; }
    void setHighlightCurrentLine(bool value);
    WrapMode wrapModePreference() const { return wrapModePreference_; }
    void setWrapModePreference(WrapMode mode);
    bool autoCloseTag() const { return autoCloseTag_; }
    void setAutoCloseTag(bool value);
    // Read by the resolution chain at launch only.
    bool remoteSchemaDownloadEnabled() const { return remoteSchemaDownloadEnabled_; }
    void setRemoteSchemaDownloadEnabled(bool value);
    // Read by the schema cache at launch only. Assignments are kept within 1 to 30;
    // a stored value outside is used as it is until then.
    std::int64_t schemaCacheTTLDays() const { return schemaCacheTTLDays_; }
    void setSchemaCacheTTLDays(std::int64_t days);
    // Read by the catalogs at launch only.
    const std::vector<std::string>& userCatalogPaths() const { return userCatalogPaths_; }
    void setUserCatalogPaths(const std::vector<std::string>& paths);
    bool autoInsertQuotes() const { return autoInsertQuotes_; }
    void setAutoInsertQuotes(bool value);
    IndentStyle defaultIndentStyle() const { return defaultIndentStyle_; }
    void setDefaultIndentStyle(IndentStyle style);

    // The stored wrap mode: "none" and "character" as named, every other text (or
    // none) word.
    WrapMode loadWrapMode() const;
    // Tabs when "indentUsesTabs" is true, else the stored number of spaces (2 when
    // there is none).
    IndentStyle loadIndentStyle() const;
    // Gives a new tab's editor the user's editor settings. Its font size and
    // large-document mode stay as they are.
    void applyEditorSettings(DocumentTab& tab) const;

    // ---- the window's state -------------------------------------------------------

    bool isNavigatorVisible() const { return isNavigatorVisible_; }
    void setNavigatorVisible(bool visible);
    void toggleNavigatorVisible();
    // Points.
    double navigatorWidth() const { return navigatorWidth_; }
    void setNavigatorWidth(double width);
    // The project groups open in the project navigator.
    const std::set<Platform::UUID>& expandedGroupIDs() const { return expandedGroupIDs_; }
    void setExpandedGroupIDs(const std::set<Platform::UUID>& ids);
    // A change in place; always announced.
    void updateExpandedGroupIDs(const std::function<void(std::set<Platform::UUID>&)>& change);

    // Each flag presents one sheet of the document window; the sheet clears it.
    bool isTransformSheetPresented() const { return isTransformSheetPresented_; }
    void setTransformSheetPresented(bool presented);
    bool isGeneratorSheetPresented() const { return isGeneratorSheetPresented_; }
    void setGeneratorSheetPresented(bool presented);
    bool isNewDocumentSheetPresented() const { return isNewDocumentSheetPresented_; }
    void setNewDocumentSheetPresented(bool presented);
    bool isSaveAsTemplateSheetPresented() const { return isSaveAsTemplateSheetPresented_; }
    void setSaveAsTemplateSheetPresented(bool presented);
    bool isManageTemplatesSheetPresented() const { return isManageTemplatesSheetPresented_; }
    void setManageTemplatesSheetPresented(bool presented);
    bool isNewProjectSheetPresented() const { return isNewProjectSheetPresented_; }
    void setNewProjectSheetPresented(bool presented);
    // The new-project sheet's choice, waiting for the view that presented it.
    const std::optional<NewProjectTemplate>& pendingProjectTemplate() const { return pendingProjectTemplate_; }
    void setPendingProjectTemplate(const std::optional<NewProjectTemplate>& projectTemplate);
    const std::optional<std::string>& pendingProjectName() const { return pendingProjectName_; }
    void setPendingProjectName(const std::optional<std::string>& name);
    bool isEncodingSheetPresented() const { return isEncodingSheetPresented_; }
    void setEncodingSheetPresented(bool presented);
    bool isSchemaLocationSheetPresented() const { return isSchemaLocationSheetPresented_; }
    void setSchemaLocationSheetPresented(bool presented);
    const std::optional<SchemaAssignmentContext>& pendingSchemaAssignment() const { return pendingSchemaAssignment_; }
    void setPendingSchemaAssignment(std::optional<SchemaAssignmentContext> context);
    const std::optional<PreviewContent>& previewContent() const { return previewContent_; }
    void setPreviewContent(std::optional<PreviewContent> content);
    // The last transformation's findings and its stylesheet.
    const std::vector<TransformEngine::TransformDiagnostic>& transformDiagnostics() const { return transformDiagnostics_; }
    void setTransformDiagnostics(const std::vector<TransformEngine::TransformDiagnostic>& diagnostics);
    const std::optional<Path>& transformXSLTFileURL() const { return transformXSLTFileURL_; }
    void setTransformXSLTFileURL(const std::optional<Path>& url);

    // ---- documents ----------------------------------------------------------------

    // Opens the file in a new tab and shows its window, or activates the tab that
    // already shows it. The store's read and decoding failures are passed on, with
    // nothing added.
    void openDocument(const Path& url);
    // A new untitled document from the template, in a new tab with its window.
    void newDocument(const DocumentEngine::DocumentTemplate& documentTemplate);
    // Makes the tab of a file object that was opened or restored without one. No
    // window is shown.
    void openTab(const std::shared_ptr<XMLVimboDocument>& document);
    // Shows the document's new window and closes the welcome window.
    void showWindow(XMLVimboDocument& document);
    // Writes the active tab's document to the file, which becomes its place. Without
    // an active tab or file object nothing happens; a failed write is passed on.
    void saveActiveDocument(const Path& url);
    void refreshWindowTitles(XMLVimboDocument& document);
    // Tells the user that the file could not be opened: "Cannot Open File", with the
    // file's name and why.
    void alertCannotOpenFile(const Path& url, std::string_view reason);
    // A file the user chose in a panel or a list: it may be read, and opens as
    // openDocument opens it; a failure is told with alertCannotOpenFile.
    void openChosenDocument(const Path& url);

    // The text with its XML declaration naming `encodingName`: the leading
    // declaration's encoding replaced, or added after its version, or a new
    // declaration and a line feed put in front. Nothing after the declaration changes.
    static std::string changeEncodingDeclaration(std::string_view text, std::string_view encodingName);

    // ---- schema references in the document text ------------------------------------
    //
    // What a document's text names, read while the user types: no XML parse, only
    // fixed spellings looked for in a leading window of the text, counted in
    // user-perceived characters. The `xsi` prefix must be written so, with no white
    // space around "=". These read nothing else and run on any thread.

    struct SchemaLocationPair {
        std::string ns;
        std::string location;
        friend bool operator==(const SchemaLocationPair&, const SchemaLocationPair&) = default;
    };

    // The value of the first `xsi:NAME="…"` within the first 2000 characters, else of
    // the first `xsi:NAME='…'`, exactly as written; an empty value or one whose
    // closing quote lies beyond the window counts as none.
    static std::optional<std::string> rootAttributeValue(std::string_view name, std::string_view text);
    // The `xsi:schemaLocation` tokens, split at white space and paired in order; an
    // odd last token is dropped.
    static std::vector<SchemaLocationPair> schemaLocationPairs(std::string_view text);
    static std::optional<std::string> firstSchemaLocationToken(std::string_view text);
    // The double-quoted system identifier of the first `<!DOCTYPE name SYSTEM "…"`
    // anywhere in the text, the name made of word characters only.
    static std::optional<std::string> doctypeSystemID(std::string_view text);
    // The prefix declared for the namespace, judged from the text before the
    // namespace's first occurrence: between the nearest ":" and "=" before it, when
    // that is 1 to 9 letters or digits.
    static std::optional<std::string> namespacePrefix(std::string_view ns, std::string_view text);
    // The double-quoted `xmlns` and `xmlns:p` declarations within the first 3000
    // characters; the default namespace under the empty prefix; a later declaration
    // of a prefix wins.
    static std::map<std::string, std::string> namespaceDeclarations(std::string_view text);
    // The folders of the schemas and DTD the text names, each appended to `folder` as
    // text (so only ".." leads outside it), standardized.
    static std::set<std::string> externalReferenceFolders(std::string_view text, const Path& folder);
    // The longest leading run of whole path components the paths share; "/" for none.
    static std::string commonAncestorPath(const std::vector<std::string>& paths);

    // ---- schema loading -----------------------------------------------------------
    //
    // A tab's schema is the one its document was assigned, else the first one the
    // document's own references name that resolves; references that resolve nowhere
    // become one error finding on the document. Resolution runs off the main thread;
    // everything else here runs on it, and results arrive later on it.

    // With an assigned schema, resolves the tab's completion schemas at once;
    // otherwise assigns the referenced schema first, on a later turn of the main queue,
    // unless the tab or the model is gone by then.
    virtual void loadSchemas(const std::shared_ptr<DocumentTab>& tab);
    // Resolves the no-namespace reference, else the `xsi:schemaLocation` pairs, else
    // looks a single location token up in the XML catalogs; calls `completion` when
    // done, unless the model is gone.
    void assignReferencedSchema(const std::shared_ptr<DocumentTab>& tab, std::function<void()> completion = {});
    // The outcome of the no-namespace reference: the schema assigned, or a finding
    // (none for a document without a file).
    void applySchemaResolution(const SchemaEngine::SchemaResolutionChain::ResolveResult& result,
                               std::string_view location, const std::shared_ptr<DocumentTab>& tab);
    // Resolves every pair one after the other, assigns the first that resolves and
    // reports the others in one finding; `completion` learns whether there were pairs.
    void assignFromSchemaLocations(const std::shared_ptr<DocumentTab>& tab, const std::optional<Path>& baseURL,
                                   std::function<void(bool hadPairs)> completion);
    // Replaces the document's findings by one error finding, logs it, and turns the
    // active tab's console to its findings (showing it when the setting says so).
    void reportSchemaError(const std::string& message, DocumentEngine::Document& document,
                           std::optional<XMLEngine::DiagnosticAction> action = std::nullopt);
    // The active tab's schemas loaded again; it offers no schema completion meanwhile.
    void reloadSchemas();

    // ---- completion schemas -------------------------------------------------------
    //
    // Which completion providers serve a tab's editor: the vocabulary of XML Schema and
    // XSLT documents, the document's DTD, and its schemas (the assigned one with what
    // it imports and includes, or the set of every namespace the root names with a
    // location). Each load ends in a new coordinator over its own engine; loads are
    // never cancelled, so of two that overlap the one that ends last stays.

    using CompletionProviders = SchemaEngine::CompletionEngine::Providers;

    // A schema found for one namespace the document names.
    struct ResolvedSchemaEntry {
        std::string ns;                // as the document writes it
        XMLApiKit::XMLSchema schema;
        Path url;                      // the file it was read from
    };

    // Builds the tab's completion from its file type, DTD and schemas. Imports,
    // includes and namespace sets are read off the main thread and installed later.
    virtual void resolveSchemas(const std::shared_ptr<DocumentTab>& tab);
    // The DTD the document's DOCTYPE names, read beside the document; none with an
    // assigned schema, without a file, or when it cannot be read or parsed (logged).
    std::optional<XMLApiKit::DTDModel> loadDTD(const DocumentTab& tab) const;
    // Installs a new coordinator over these providers as the editor's completion
    // delegate, or removes both when there are none.
    void updateCompletion(const std::shared_ptr<DocumentTab>& tab, CompletionProviders providers);
    // The schemas of the pairs that resolve and parse, in pair order; `completion`
    // runs on the main thread unless the model is gone by then.
    void resolveSchemaEntries(std::vector<SchemaLocationPair> pairs, std::optional<Path> baseURL,
                              std::function<void(std::vector<ResolvedSchemaEntry>)> completion);
    // The first entry as primary, the others and everything the primary imports or
    // includes as its imported schemas; `completion` as above. `entries` is not empty.
    void buildSchemaSet(std::vector<ResolvedSchemaEntry> entries,
                        std::function<void(SchemaEngine::ResolvedSchemaSet)> completion);

    // ---- validation ---------------------------------------------------------------
    //
    // The document of the active tab validated with the editor's text, its findings
    // published as the document's validation result and the editor's line markers,
    // and the console turned to them. Each operation's `completion` runs once it has
    // published (at once without an active tab), unless the model is gone.

    void validateWellFormed(std::function<void()> completion = {});
    // Against the assigned schema, the one the text names, or a wrapper that imports
    // the schema of every namespace the root names that resolves. Also run again after
    // the user granted a folder.
    virtual void validateAgainstSchema(std::function<void()> completion = {});
    // Whether the text's first 3000 characters name a schema.
    static bool containsSchemaReference(std::string_view text);
    // The wrapper schema when two or more of the root's schemaLocation pairs resolve,
    // none otherwise.
    void resolveValidationSchema(const DocumentEngine::Document& document,
                                 std::function<void(std::optional<std::string>)> completion);
    // One xs:import per namespace and location, in order; both written escaped.
    static std::string makeWrapperSchema(const std::vector<std::pair<std::string, std::string>>& imports);
    // What the validation hands the library for a schema it asks for: a file itself,
    // never a shipped copy in its place; for other locations the cached download, the
    // shipped copy by location or file name, then the resolution chain (catalogs,
    // cache, a download only as the settings allow).
    std::optional<std::string> loadSchemaData(const std::string& url, const Path& cacheDirectory) const;
    // The same as a loader that any thread may call, also after the model is gone.
    XMLApiKit::ResourceLoader resourceLoader(const Path& cacheDirectory) const;
    // The findings as the tab's editor markers, after the sandbox's refusals became
    // findings that offer to grant their folders.
    void publishValidationResult(const std::shared_ptr<DocumentTab>& tab);
    // The failed accesses that the sandbox refused: local files outside /etc/, outside
    // every folder whose access runs and outside what the sandbox grants.
    std::vector<std::string> sandboxBlockedURLs(const std::vector<XMLEngine::ValidationResult>& results) const;
    // One finding per refused folder, naming its first refused file and offering to
    // grant the folder, then `kept`, as the document's one result.
    void addSandboxDiagnostics(const std::vector<std::string>& blockedURLs, std::vector<XMLEngine::Diagnostic> kept,
                               DocumentEngine::Document& document);
    // The findings without the library's follow-on errors of refused files.
    static std::vector<XMLEngine::Diagnostic>
    filterValidationDiagnostics(const std::vector<XMLEngine::ValidationResult>& results);

    // ---- formatting ---------------------------------------------------------------

    // The active document pretty-printed with its tab's indentation and handed to the
    // editor as one undoable replacement, unless the text is already so or the user
    // changed it while the formatter ran. `completion` as for validation.
    void formatDocument(std::function<void()> completion = {});
    // The formatter's options for an indentation: LF line ends, attributes in their
    // order, an XML declaration.
    static XMLEngine::XMLFormatter::Options formatterOptions(const IndentStyle& indentStyle);

    // ---- schema assignment ----------------------------------------------------------
    //
    // Ties a saved document to a schema file: the document's root start tag gains the
    // schema instance attributes that name the schema by its path relative to the
    // document, the schema becomes the document's assigned schema and the tab's schemas
    // load again. Every value is written so that the tag stays well-formed: as
    // attribute text, and each location as a URI reference, so that a path with a
    // blank or a "%" in it names that file. Main thread only.

    // A range of bytes of a text, `begin` up to but not including `end`.
    struct TextRange {
        std::size_t begin = 0;
        std::size_t end = 0;
        friend bool operator==(const TextRange&, const TextRange&) = default;
    };

    // A no-namespace schema without imports or includes is assigned at once to a
    // document that has a root; any other schema goes to the schema-location sheet,
    // with what it imports and includes resolved off the main thread first (a failure
    // there is logged, and the sheet offers the schema alone). `completion` runs once
    // the assignment was made or the sheet requested, unless the model is gone.
    void beginSchemaAssignment(const Path& schemaURL, XMLApiKit::XMLSchema schema,
                               const std::shared_ptr<DocumentTab>& tab, std::function<void()> completion = {});
    // Names the schema in the root's `xsi:noNamespaceSchemaLocation`, assigns it and
    // loads the tab's schemas. A document without a file is left alone; one without a
    // root start tag keeps its text but still gets the schema.
    void assignNoNamespaceSchema(const Path& schemaURL, const std::shared_ptr<DocumentTab>& tab);
    // The sheet's choices written into the root start tag: a declaration for each
    // prefix row, the instance namespace, the no-namespace location (or, without one,
    // no such attribute), and the schema locations when there are any. Then as for a
    // no-namespace schema. A document without a root start tag is left alone entirely.
    // Locations are paths (relative to the document's folder, or absolute) or URLs
    // with a scheme.
    void applySchemaAssignment(const SchemaAssignmentContext& context,
                               const std::vector<NamespacePrefixEntry>& namespaceMappings,
                               const std::optional<std::string>& noNamespaceLocation,
                               const std::vector<SchemaLocationPair>& schemaLocations,
                               const std::shared_ptr<DocumentTab>& tab);
    // The schema the text names already: its no-namespace location, else the location
    // of its first schemaLocation pair.
    static std::optional<std::string> existingSchemaLocation(std::string_view text);
    // The schema's path below the document's folder ("schemas/a.xsd"), else its whole
    // standardized path; never with "..", never percent-encoded.
    static std::string relativePath(const Path& documentURL, const Path& schemaURL);
    // Whether some "<" is followed by a name's first character other than ":"; "<?",
    // "<!" and "</" are passed over character by character, so a tag inside a comment
    // counts.
    static bool hasRootElement(std::string_view text);
    // The root element's start tag, from its "<" to the ">" that closes it (one inside
    // a quoted attribute value does not). Processing instructions, comments and the
    // DOCTYPE with its internal subset are passed over; none when one of them, or the
    // tag, does not end.
    static std::optional<TextRange> rootStartTagRange(std::string_view text);
    // The value of the start tag's attribute of exactly this name, inside its quotes;
    // none when the tag has no such attribute.
    static std::optional<TextRange> attributeValueRange(std::string_view name, std::string_view tag);
    // Where new attribute lines go: before the tag's closing "/>" or ">".
    static std::size_t insertionPoint(std::string_view tag);
    // Removes the attribute with the white space before it; a tag without it is left
    // as it is.
    static void removeAttribute(std::string_view name, std::string& tag);
    // The text with its root start tag naming the schema at `location` (a path or a
    // URL) for elements in no namespace; the text unchanged when it has no root start
    // tag.
    static std::string insertNoNamespaceSchemaLocation(std::string_view location, std::string_view text);
    // How a location is written into a document: a URL with a scheme keeps its escapes
    // and gets the bytes a URI cannot hold percent-encoded; a path is percent-encoded
    // whole ("%" included), so it reads back as that path.
    static std::string schemaLocationReference(std::string_view location);

    // ---- folder access prompts ----------------------------------------------------
    //
    // Each grant the user makes is kept as a trusted-folder bookmark, with its access
    // started at once. A trusted folder whose access is started only to learn where it
    // is, and that does not serve, is stopped again.

    // For a schema folder that cannot be read: the id of a trusted folder that is
    // exactly that folder, or of the folder the user grants; its access is running and
    // the caller ends it. None when the folder was readable or nothing was granted.
    std::optional<std::string> requestSchemaFolderAccess(const Path& folder);
    // Before a document's schemas load: asks for the folder that holds the document
    // and everything it refers to, unless it is readable or inside a trusted folder.
    virtual void requestWorkspaceAccessIfNeeded(const std::shared_ptr<DocumentTab>& tab);
    // For a file that could not be read: asks for its folder and validates the active
    // document again. True when a folder was granted.
    bool requestIncludeFolderAccess(const Path& folder);

    // ---- more workflows the menus and the toolbar start ---------------------------
    // Each acts on the active tab, starts its work and returns; results arrive later on
    // the main thread as findings, editor changes or alerts.

    // Runs the last transformation again on the active document.
    void rerunLastTransform();
    // Enters the composer for the active tab, or leaves it when the tab shows it.
    void toggleComposer();

    // ---- composer workflow --------------------------------------------------------
    //
    // A schema tab's composer is made the first time it opens and kept for the tab's
    // life, with the source watcher that keeps it following the editor. Problems become
    // the tab's findings; the console turns to them.

    // Builds the tab's composer from its text; nothing when it has one.
    void openComposer(const std::shared_ptr<DocumentTab>& tab);
    // Selects in the composer the definition, and the node in it, at the editor's caret.
    void syncComposerSelection(const std::shared_ptr<DocumentTab>& tab);
    // Hands every change of the editor's text, but the composer's own, to the watcher.
    void observeComposerSource(const std::shared_ptr<DocumentTab>& tab);
    // Saves the tab's document where the user chooses, for a composer that needs a
    // folder; the file, or nothing when cancelled or failed.
    std::optional<Path> saveComposedSchema(const std::shared_ptr<DocumentTab>& tab);
    // Opens another schema in its own tab, in the composer, at a definition ("kind:name")
    // and optionally a node below it.
    void openImportedSchema(const Path& url, const std::string& rootDefinitionID,
                            const std::optional<std::string>& childQualifiedID);
    // Reveals a definition and a node below it, or leaves them for the next load.
    static void navigateComposer(XSDComposer::ComposerState& state, const std::string& rootDefinitionID,
                                 const std::optional<std::string>& childQualifiedID);
    void reportComposerError(const std::string& message, const std::shared_ptr<DocumentTab>& tab);
    // One warning per text; none clears the tab's findings.
    void publishComposerWarnings(const std::vector<std::string>& warnings, const std::shared_ptr<DocumentTab>& tab);
    // The violations as findings with their lines, and the "Invalid XSD Document" alert.
    void reportInvalidXSD(const std::vector<XMLApiKit::XSDValidationError>& errors,
                          const std::shared_ptr<DocumentTab>& tab);
    void reportMetaSchemaSkipped(const std::string& description, const std::shared_ptr<DocumentTab>& tab);

    // ---- transformation re-run and results ------------------------------------------
    //
    // The last transformation of the transformation sheet run again on the active
    // document with the built-in processor, and the results of every transformation:
    // findings to the console's Transform page, an HTML result to the preview, any
    // other result to a new untitled document.

    // With the stylesheet and parameters the sheet stored; without a stored stylesheet,
    // or when its file is gone, the sheet opens instead. `completion` runs once the
    // results are published (at once when nothing runs), unless the model is gone.
    void rerunLastTransform(std::function<void()> completion);

    // Where the transformation sheet keeps its last settings: the stylesheet's path,
    // the parameter rows (dictionaries of "name" and "value") and the processor.
    static constexpr const char* lastXSLTPathKey = "lastXSLTPath";
    static constexpr const char* lastXSLTParamsKey = "lastXSLTParams";
    static constexpr const char* lastXSLTProcessorKey = "lastXSLTProcessor";

    struct XSLTParameterEntry {
        std::string name;
        std::string value;
        friend bool operator==(const XSLTParameterEntry&, const XSLTParameterEntry&) = default;
    };
    // The stored parameter rows in order, empty names too; entries without a name or
    // value are passed over. None when nothing is stored, or when the list or any
    // entry in it is no dictionary of texts.
    std::optional<std::vector<XSLTParameterEntry>> lastXSLTParameterEntries() const;
    // The stored parameters, name to value: the entries with a name, a later entry of
    // a name winning.
    std::map<std::string, std::string> loadLastXSLTParameters() const;
    // The text of a stylesheet file: a regular file of bounded size, decoded as any
    // document is (its byte-order mark, else its declaration's encoding). Read and
    // decoding failures are passed on.
    static std::string readStylesheet(const Path& url);
    // The text that tells why a transformation failed.
    static std::string transformErrorDescription(const std::exception_ptr& error);
    // A transformation's result: its findings and refused files published (a clean
    // run clears earlier findings), an HTML result into the preview while the active
    // tab shows it (read against `documentFolder`), any other result as a new
    // untitled document.
    void showTransformOutput(TransformEngine::TransformOutput output, const std::optional<Path>& xsltURL,
                             const std::optional<Path>& documentFolder);
    // The findings of a transformation as the Transform page's list: first one finding
    // per folder the sandbox refused a file of (naming its first such file and
    // offering to grant the folder), then the transformation's own. Failed accesses
    // that are no local files, lie under /etc/, inside a folder whose access runs, or
    // that the sandbox lets the program read are no refusals. The active tab's console
    // turns to the page, and shows when the setting says so.
    void publishTransformDiagnostics(std::vector<TransformEngine::TransformDiagnostic> diagnostics,
                                     const std::vector<std::string>& failedAccesses, const std::optional<Path>& xsltURL);
    // A transformation that failed: with its own findings and failed accesses, those
    // are published; any other error as one finding with its description.
    void reportTransformError(std::exception_ptr error, const std::optional<Path>& xsltURL);
    // A result as a new untitled document ("Untitled.html" for HTML, "Untitled.xml"
    // otherwise) in a new tab with its window.
    void openTransformOutput(std::string text, TransformEngine::TransformOutput::ContentType contentType);
    // The failed accesses that are refusals, as above, by their paths.
    std::vector<Path> refusedFiles(const std::vector<std::string>& failedAccesses) const;

    // ---- project lifecycle --------------------------------------------------------

    // Whether to go on: true without unsaved project changes, after "Don't Save", and
    // after "Save" when the project was written.
    bool promptToSaveProjectChanges();
    // Asks for the new-project sheet once the open project's changes are saved or
    // dropped; nothing when the user cancels.
    void requestNewProject();
    // An empty name is "Untitled".
    void createProject(std::string name, NewProjectTemplate projectTemplate);
    // Writes the project into a folder the user chooses and opens it there.
    void createProjectInFolder(const ProjectEngine::Project& project, const std::string& name);
    // Copies the sample project into a folder the user chooses and loads it.
    void createSampleProject(const std::string& name);
    void openProject();
    // Makes the folder's project the current one. Failures are passed on, with the
    // current project left as it was.
    void loadProject(const Path& folder);
    // The folder's first project file.
    Path findProjectFile(const Path& folder) const;
    // Remembers the folder as the one project folder and keeps it readable while the
    // project is open.
    void bookmarkProjectFolder(const Path& folder);
    void removeProjectFolderBookmarks();
    // Loads the project remembered from the last run.
    void reopenLastProject();
    // To its own file, or, without one, to a folder the user chooses.
    void saveProject();
    // To a folder the user chooses; false when nothing was written.
    bool saveProjectAs();
    // A project that could not be written: the console gets the line, and the user an
    // alert that says why.
    void reportProjectSaveFailure(std::string_view reason);
    void closeProject();
    // The panel message with the paragraph on why the folder is asked for.
    static void configureFolderPanel(UserPrompts::FolderPanel& panel, const QString& message);
    void openFirstProjectFile(const ProjectEngine::Project& project);

    // ---- project items ------------------------------------------------------------

    // The reference's file in a tab; a missing file is reported to the user, other
    // failures only logged.
    void openProjectFileReference(const ProjectEngine::ProjectFileRef& reference);
    // Activates the tab that shows the reference's file, else opens it.
    void openProjectFile(const ProjectEngine::ProjectFileRef& reference);
    // Each as a new reference by its path relative to the project folder.
    void addFilesToProject(const std::vector<Path>& urls, const std::optional<Platform::UUID>& parentID);
    void addGroupToProject(const std::string& name, const std::optional<Platform::UUID>& parentID);
    void removeProjectItem(const Platform::UUID& id);
    // Renames a group; a file reference keeps its name.
    void renameProjectItem(const Platform::UUID& id, const std::string& name);
    // The first reference, depth-first, to the file the active tab shows.
    std::optional<Platform::UUID> activeProjectFileID() const;

signals:
    void appDelegateChanged();
    void tabsChanged();
    void activeTabIDChanged();
    void recentDocumentURLsChanged();
    void recentProjectURLsChanged();
    void currentProjectChanged();
    void projectFileURLChanged();
    void isProjectDirtyChanged();
    void projectResolverChanged();
    void navigatorTabChanged();
    void largeFileThresholdChanged();
    void composerExpandDepthChanged();
    void autoOpenConsoleChanged();
    void showIndentGuidesChanged();
    void autoInsertSingleCompletionChanged();
    void showLineNumbersChanged();
    void highlightCurrentLineChanged();
    void wrapModePreferenceChanged();
    void autoCloseTagChanged();
    void remoteSchemaDownloadEnabledChanged();
    void schemaCacheTTLDaysChanged();
    void userCatalogPathsChanged();
    void autoInsertQuotesChanged();
    void defaultIndentStyleChanged();
    void isNavigatorVisibleChanged();
    void navigatorWidthChanged();
    void expandedGroupIDsChanged();
    void isTransformSheetPresentedChanged();
    void isGeneratorSheetPresentedChanged();
    void isNewDocumentSheetPresentedChanged();
    void isSaveAsTemplateSheetPresentedChanged();
    void isManageTemplatesSheetPresentedChanged();
    void isNewProjectSheetPresentedChanged();
    void pendingProjectTemplateChanged();
    void pendingProjectNameChanged();
    void isEncodingSheetPresentedChanged();
    void isSchemaLocationSheetPresentedChanged();
    void pendingSchemaAssignmentChanged();
    void previewContentChanged();
    void transformDiagnosticsChanged();
    void transformXSLTFileURLChanged();

private:
    template <typename T> void assign(T& field, const T& value, void (AppState::*changed)()) {
        if (field == value) return;
        field = value;
        emit(this->*changed)();
    }
    void pushEditorSetting(const std::function<void(XMLEditor::EditorConfiguration&)>& change);
    // After findings were published: the active tab's console turns to them, and is
    // shown when the setting says so.
    void turnConsoleToDiagnostics();
    // Reads referenced schemas for a composer through the resolution chain; none
    // without a folder.
    using SchemaFileAccessor = std::function<std::string(const std::string& url)>;
    SchemaFileAccessor schemaFileAccessor(const std::optional<Path>& folder) const;
    // Reads the tab's text into its composer, resolving imports first when it has some.
    void loadComposer(const std::shared_ptr<DocumentTab>& tab);
    void checkAgainstMetaSchema(const std::shared_ptr<DocumentTab>& tab);
    void publishComposerFindings(std::vector<XMLEngine::Diagnostic> findings, const std::shared_ptr<DocumentTab>& tab);
    // Validation after the referenced schema was looked for; `publishedFinding` tells
    // whether that look published a finding of its own.
    void validateWithResolvedSchema(const std::shared_ptr<DocumentTab>& tab, bool publishedFinding,
                                    std::function<void()> completion);
    // The completion providers of an assigned schema, with what it imports and includes.
    void loadImportedSchemas(const std::shared_ptr<DocumentTab>& tab, XMLApiKit::XMLSchema schema, Path folder,
                             std::optional<std::string> bookmarkID, CompletionProviders providers);
    void loadNamespaceSet(const std::shared_ptr<DocumentTab>& tab, std::vector<SchemaLocationPair> pairs,
                          CompletionProviders providers);

    // The steps the three tab-making operations share.
    std::shared_ptr<DocumentTab> makeTab(const std::shared_ptr<XMLVimboDocument>& file);
    bool isLargeFile(const Path& url) const;
    void applyEditorSettingsAndIndentation(DocumentTab& tab) const;

    // The project file for `name` in `folder`, once the user has agreed to replace
    // one that is there; none to stop.
    std::optional<Path> projectFileToWrite(const Path& folder, const std::string& name);
    void makeProjectCurrent(ProjectEngine::Project project, const Path& projectFile);
    std::optional<Path> chooseProjectFolder(const QString& message, bool canCreateDirectories, const QString& prompt);
    void showAlert(UserPrompts::Alert::Style style, const QString& message, const QString& information);
    // The stored bookmarks of the kind; none when the list cannot be read.
    std::vector<DocumentEngine::BookmarkEntry> storedBookmarks(DocumentEngine::BookmarkKind kind) const;
    // Runs `action` on each entry; one that fails does not stop the others.
    static void forEachIgnoringFailures(const std::vector<DocumentEngine::BookmarkEntry>& entries,
                                        const std::function<void(const DocumentEngine::BookmarkEntry&)>& action);
    // Whether the sandbox lets the program list the folder, and it can be listed.
    bool canListFolder(const Path& folder) const;
    // The first trusted folder whose place `serves`, with its access running. A folder
    // whose access starts here only to learn its place, and that does not serve, is
    // stopped again; one whose access already ran keeps running.
    std::optional<std::string> trustedFolderThat(const std::function<bool(const Path&)>& serves);
    // The folder panel of the access prompts, proposing a folder.
    std::optional<Path> chooseFolderToGrant(const QString& message, const Path& proposed,
                                            std::optional<int> width = std::nullopt);
    // The folder kept as a trusted folder with its access started; none on failure.
    std::optional<std::string> grantTrustedFolder(const Path& folder);
    // The sheet requested for the assignment the context describes.
    void presentSchemaAssignment(SchemaAssignmentContext context);
    // An untitled document made here (a template's, a transformation's result) in a
    // new tab with its window.
    std::shared_ptr<DocumentTab> openUntitledDocument(const std::shared_ptr<DocumentEngine::Document>& document);

    // Stores the changed copy of the project and marks the project changed.
    void changeProject(const std::function<void(ProjectEngine::Project&)>& change);

    Platform::UserDefaults& defaults_;
    Platform::Sandbox& sandbox_;
    std::shared_ptr<Platform::SecurityScopedBookmarks> bookmarks_;
    std::shared_ptr<DocumentController> documentController_;
    std::shared_ptr<UserPrompts> prompts_;
    std::shared_ptr<FileManager> fileManager_;
    std::shared_ptr<DocumentWindows> documentWindows_;
    SchemaCatalog schemaCatalog_;
    std::optional<Path> sampleProjectFolder_;
    std::function<void(std::string_view)> log_;

    std::shared_ptr<TransformEngine::BuiltInXSLTProcessor> builtInProcessor_;
    QPointer<AppDelegate> appDelegate_;
    std::vector<std::shared_ptr<DocumentTab>> tabs_;
    std::optional<Platform::UUID> activeTabID_;
    std::vector<Path> recentDocumentURLs_;
    std::vector<Path> recentProjectURLs_;
    std::optional<ProjectEngine::Project> currentProject_;
    std::optional<Path> projectFileURL_;
    bool isProjectDirty_ = false;
    std::optional<ProjectEngine::ProjectURLResolver> projectResolver_;
    NavigatorTab navigatorTab_ = NavigatorTab::openFiles;

    std::int64_t largeFileThreshold_;
    std::int64_t composerExpandDepth_;
    bool autoOpenConsole_;
    bool showIndentGuides_;
    bool autoInsertSingleCompletion_;
    bool showLineNumbers_;
    bool highlightCurrentLine_;
    WrapMode wrapModePreference_;
    bool autoCloseTag_;
    bool remoteSchemaDownloadEnabled_;
    std::int64_t schemaCacheTTLDays_;
    std::vector<std::string> userCatalogPaths_;
    bool autoInsertQuotes_;
    IndentStyle defaultIndentStyle_ = IndentStyle::spaces(2);

    bool isNavigatorVisible_ = false;
    double navigatorWidth_ = 220.0;
    std::set<Platform::UUID> expandedGroupIDs_;
    bool isTransformSheetPresented_ = false;
    bool isGeneratorSheetPresented_ = false;
    bool isNewDocumentSheetPresented_ = false;
    bool isSaveAsTemplateSheetPresented_ = false;
    bool isManageTemplatesSheetPresented_ = false;
    bool isNewProjectSheetPresented_ = false;
    std::optional<NewProjectTemplate> pendingProjectTemplate_;
    std::optional<std::string> pendingProjectName_;
    bool isEncodingSheetPresented_ = false;
    bool isSchemaLocationSheetPresented_ = false;
    std::optional<SchemaAssignmentContext> pendingSchemaAssignment_;
    std::optional<PreviewContent> previewContent_;
    std::vector<TransformEngine::TransformDiagnostic> transformDiagnostics_;
    std::optional<Path> transformXSLTFileURL_;

    std::shared_ptr<DocumentEngine::BookmarkManager> bookmarkManager_;
    std::shared_ptr<XMLEngine::DocumentProcessingEngine> processingEngine_;
    std::unique_ptr<DocumentEngine::DocumentStore> documentStore_;
    std::unique_ptr<DocumentEngine::TemplateManager> templateManager_;
    SharedUI::AppTheme* theme_;
    std::shared_ptr<SchemaEngine::SchemaCacheManager> schemaCacheManager_;
    // Shared with the resolutions running off the main thread.
    std::shared_ptr<SchemaEngine::SchemaResolutionChain> schemaResolutionChain_;
};

} // namespace App
