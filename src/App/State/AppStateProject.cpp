// The project operations of the application state: creating, opening, reopening,
// saving and closing the one open project, remembering its folder, and working on
// its items.
#include "App/State/AppState.h"

#include "App/Shell/AppDelegate.h"
#include "App/Window/DocumentTab.h"

#include "ProjectEngine/ProjectSerializer.h"

#include "DocumentEngine/BookmarkManager.h"

#include "XMLApiKit/XMLDOMParserError.h"

#include "Platform/FileIO.h"
#include "Platform/Paths.h"
#include "Platform/ReferencedFile.h"

#include <algorithm>

namespace App {

namespace {

// Appended under every folder panel's message by configureFolderPanel, after a blank line.
constexpr const char* folderPanelParagraph =
    "XMLVimbo needs access to this folder to read and write your project files across sessions. XML schemas, "
    "XSLT stylesheets, and other referenced files should also be stored in this folder.";

// Wraps a name in straight double quotes for alert text, for example P becomes "P".
QString inQuotes(const std::string& text) { return QStringLiteral("\"") + QString::fromStdString(text) + QStringLiteral("\""); }

// The folder's entries, hidden ones included, in name order. A folder that cannot be
// listed is a FileError naming it.
std::vector<std::filesystem::path> folderContents(const std::filesystem::path& folder) {
    // The error_code overload keeps an unlistable folder from throwing here, so it can be rethrown
    // as a FileError naming the folder.
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) throw Platform::FileError(folder, error.value(), error.message());
    std::vector<std::filesystem::path> contents;
    for (const auto& entry : entries) contents.push_back(entry.path());
    // Path comparison orders the entries by name, so a caller that takes the first match gets the
    // same item every time.
    std::sort(contents.begin(), contents.end());
    return contents;
}

// Copies a file, or a folder with everything in it; an existing target is a failure.
void copyItem(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code error;
    // Failures come back through error instead of an exception and are rethrown as a write
    // FileError naming the target.
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive, error);
    if (error) throw Platform::FileError(to, error.value(), error.message(), Platform::FileError::Access::write);
}

} // namespace

// ---- asking -----------------------------------------------------------------------

void AppState::configureFolderPanel(UserPrompts::FolderPanel& panel, const QString& message) {
    panel.message = message + QStringLiteral("\n\n") + QString::fromUtf8(folderPanelParagraph);
}

std::optional<AppState::Path> AppState::chooseProjectFolder(const QString& message, bool canCreateDirectories,
                                                             const QString& prompt) {
    // The result stays empty when no folder is chosen, and every caller then stops without
    // changing anything.
    UserPrompts::FolderPanel panel;
    configureFolderPanel(panel, message);
    panel.canCreateDirectories = canCreateDirectories;
    panel.prompt = prompt;
    return prompts_->chooseFolder(panel);
}

void AppState::showAlert(UserPrompts::Alert::Style style, const QString& message, const QString& information) {
    // The answer of a single OK button tells nothing, so it is dropped.
    prompts_->runAlert({style, message, information, {QStringLiteral("OK")}});
}

// A true result lets the caller go on. With no project, or a clean one, that happens without
// asking.
bool AppState::promptToSaveProjectChanges() {
    if (!currentProject_ || !isProjectDirty_) return true;
    int answer = prompts_->runAlert({UserPrompts::Alert::Style::warning,
                                     QStringLiteral("Save changes to project ") + inQuotes(currentProject_->name) +
                                         QStringLiteral("?"),
                                     QStringLiteral("Your changes will be lost if you don't save them."),
                                     {QStringLiteral("Save"), QStringLiteral("Don't Save"), QStringLiteral("Cancel")}});
    // The answer is the index of the pressed button: 0 is Save, 1 is Don't Save, 2 is Cancel.
    if (answer == 0) {
        try {
            // A project without a file goes through saveProjectAs here, and any throw from the
            // write is reported and stops the caller.
            saveProject();
        } catch (const std::exception& error) {
            reportProjectSaveFailure(error.what());
            return false;
        }
        // A project without a file is saved through the folder panel; cancelling that
        // writes nothing, and going on would lose the changes.
        return !isProjectDirty_;
    }
    // Don't Save goes on and drops the changes. Cancel, or any other answer, stops the caller.
    return answer == 1;
}

void AppState::requestNewProject() {
    if (promptToSaveProjectChanges()) setNewProjectSheetPresented(true);
}

// Builds name.zvp inside folder, so folder /a with name P gives /a/P.zvp, and asks before
// replacing another file of that name.
std::optional<AppState::Path> AppState::projectFileToWrite(const Path& folder, const std::string& name) {
    Path file = folder / (name + ".zvp");
    std::error_code error;
    // symlink_status makes a dangling link count as taken. If the status cannot be read, the name
    // reads as free.
    bool taken = std::filesystem::exists(std::filesystem::symlink_status(file, error));
    // Writing over the project's own current file is no conflict; both paths are standardized
    // before the comparison.
    if (!taken || (projectFileURL_ && Platform::standardizedPath(*projectFileURL_) == Platform::standardizedPath(file)))
        return file;
    int answer = prompts_->runAlert(
        {UserPrompts::Alert::Style::warning,
         QStringLiteral("A project file named ") + inQuotes(name + ".zvp") + QStringLiteral(" already exists in ") +
             inQuotes(Platform::lastPathComponent(folder)) + QStringLiteral("."),
         QStringLiteral("Replacing it overwrites its contents."), {QStringLiteral("Cancel"), QStringLiteral("Replace")}});
    // Only Replace, button 1, gives the file back. Cancel gives nothing.
    if (answer != 1) return std::nullopt;
    return file;
}

// ---- creating ---------------------------------------------------------------------

void AppState::createProject(std::string name, NewProjectTemplate projectTemplate) {
    // An empty name becomes "Untitled" before the name is checked.
    if (name.empty()) name = "Untitled";
    switch (projectTemplate) {
    case NewProjectTemplate::standard: createProjectInFolder(ProjectEngine::Project(name), name); break;
    case NewProjectTemplate::empty:
        // Gets a fresh random id, with the other constructor arguments empty.
        createProjectInFolder(ProjectEngine::Project(Platform::UUID::random(), name, {}, {}, {}), name);
        break;
    case NewProjectTemplate::sample: createSampleProject(name); break;
    }
}

void AppState::createProjectInFolder(const ProjectEngine::Project& project, const std::string& name) {
    // The name becomes a file name inside the chosen folder, and nowhere else.
    if (!ProjectError::isValidProjectName(name)) {
        showAlert(UserPrompts::Alert::Style::critical, QStringLiteral("Cannot Create Project"),
                  QString::fromStdString(ProjectError::invalidProjectName(name).description()));
        return;
    }
    auto folder = chooseProjectFolder(QStringLiteral("Select the folder where the project ") + inQuotes(name) +
                                          QStringLiteral(" will be created"),
                                      true, QStringLiteral("Create Project Here"));
    if (!folder) return;
    auto file = projectFileToWrite(*folder, name);
    if (!file) return;
    try {
        // The file is written before any state changes. A failed write is only logged, so the open
        // project stays as it was and no alert appears.
        Platform::writeFileAtomically(*file, ProjectEngine::ProjectSerializer::serialize(project));
    } catch (const std::exception& error) {
        log(std::string("[XMLVimbo] Failed to create project: ") + error.what());
        return;
    }
    // In this order: the folder's bookmark, then the current project, the recent list, and the
    // first file.
    bookmarkProjectFolder(*folder);
    makeProjectCurrent(project, *file);
    addRecentProject(*folder);
    openFirstProjectFile(project);
}

void AppState::createSampleProject(const std::string& name) {
    const QString failure = QStringLiteral("Cannot Create Sample Project");
    if (!ProjectError::isValidProjectName(name)) {
        showAlert(UserPrompts::Alert::Style::critical, failure,
                  QString::fromStdString(ProjectError::invalidProjectName(name).description()));
        return;
    }
    std::error_code error;
    // The error_code overload makes an unreadable resource folder read as a missing one.
    if (!sampleProjectFolder_ || !std::filesystem::is_directory(*sampleProjectFolder_, error)) {
        log("[XMLVimbo] SampleProject bundle resource not found");
        return;
    }
    auto destination = chooseProjectFolder(QStringLiteral("Select the folder where the sample project files will be copied"),
                                           true, QStringLiteral("Create Sample Here"));
    if (!destination) return;
    try {
        // Items are copied in name order, and any throw stops the loop; items already copied stay
        // in the destination.
        for (const Path& item : folderContents(*sampleProjectFolder_)) {
            if (item.extension() == ".zvp") {
                // Every .zvp in the sample becomes name.zvp. An existing file of that name makes
                // copyItem throw, and creation ends with the alert below.
                copyItem(item, *destination / (name + ".zvp"));
                continue;
            }
            // What the folder already holds is the user's: it stays, and the sample's
            // item of that name is not copied.
            if (std::filesystem::exists(std::filesystem::symlink_status(*destination / item.filename(), error))) continue;
            copyItem(item, *destination / item.filename());
        }
        // Loads through the folder, so findProjectFile picks the project file; an earlier .zvp in
        // the destination that sorts first would win.
        loadProject(*destination);
    } catch (const std::exception& failed) {
        log(std::string("[XMLVimbo] Failed to create sample project: ") + failed.what());
        showAlert(UserPrompts::Alert::Style::critical, failure, QString::fromUtf8(failed.what()));
    }
}

// ---- opening ----------------------------------------------------------------------

void AppState::openProject() {
    if (!promptToSaveProjectChanges()) return;
    auto folder = chooseProjectFolder(QStringLiteral("Select the folder containing your XMLVimbo project (.zvp file)"),
                                      false, QStringLiteral("Open Project"));
    if (!folder) return;
    try {
        // Every failure from loadProject, including a missing or malformed project file, becomes a
        // critical alert.
        loadProject(*folder);
    } catch (const std::exception& error) {
        showAlert(UserPrompts::Alert::Style::critical, QStringLiteral("Cannot Open Project"),
                  QString::fromUtf8(error.what()));
    }
}

void AppState::loadProject(const Path& folder) {
    Path file = findProjectFile(folder);
    // The read is capped at the serializer's maximum size, so an oversized file fails before
    // parsing.
    std::string bytes = Platform::readReferencedFile(file, ProjectEngine::ProjectSerializer::maximumFileSize);
    std::optional<ProjectEngine::Project> project;
    try {
        project = ProjectEngine::ProjectSerializer::deserialize(bytes);
    } catch (const XMLApiKit::XMLDOMParserError& error) {
        // Bytes that are not a well-formed document are no project file either.
        throw ProjectEngine::ProjectSerializer::Error::invalidFormat(error.what());
    }
    // Nothing has changed before this point, so a failure leaves the open project as it was.
    bookmarkProjectFolder(folder);
    // Bookmarking comes first, so the folder is readable before the first file opens.
    makeProjectCurrent(*project, file);
    addRecentProject(folder);
    openFirstProjectFile(*project);
}

// Throws noZVPFileFound when the folder holds no regular .zvp file.
AppState::Path AppState::findProjectFile(const Path& folder) const {
    std::vector<Path> found;
    // Only regular files: a pipe or a device of that name would never finish reading.
    for (const Path& item : folderContents(folder))
        if (item.extension() == ".zvp" && Platform::isRegularFile(item)) found.push_back(item);
    if (found.empty()) throw ProjectError::noZVPFileFound(folder);
    // With a.zvp and b.zvp in the folder, a.zvp is used, because the contents are sorted by name,
    // and the choice is logged.
    if (found.size() > 1)
        log("[XMLVimbo] Multiple .zvp files in " + folder.string() + ", using " + found.front().filename().string());
    return found.front();
}

// The resolver is built from the project file, so the project's relative paths resolve against
// that file's location.
void AppState::makeProjectCurrent(ProjectEngine::Project project, const Path& projectFile) {
    setCurrentProject(std::move(project));
    setProjectFileURL(projectFile);
    setProjectDirty(false);
    setProjectResolver(ProjectEngine::ProjectURLResolver::forProjectFile(projectFile));
    setNavigatorTab(NavigatorTab::project);
}

// The first reference in allFileRefs order is opened. With none, nothing would close the welcome
// window, so it is closed here.
void AppState::openFirstProjectFile(const ProjectEngine::Project& project) {
    auto references = project.allFileRefs();
    if (!references.empty()) openProjectFileReference(references.front());
    else if (appDelegate_) appDelegate_->closeWelcomeWindow();
}

// ---- the remembered folder --------------------------------------------------------

void AppState::bookmarkProjectFolder(const Path& folder) {
    // Earlier project-folder bookmarks go first, and failures in removing them are ignored.
    removeProjectFolderBookmarks();
    try {
        // A failure is only logged: the project still opens, without its folder remembered.
        auto entry = bookmarkManager_->createBookmark(folder, DocumentEngine::BookmarkKind::projectFolder);
        // The files a project's documents refer to live in its folder, so it stays
        // readable while the project is open; removing the bookmark ends that.
        bookmarkManager_->startAccessing(entry);
    } catch (const std::exception& error) {
        log(std::string("[XMLVimbo] Failed to bookmark project folder: ") + error.what());
    }
}

void AppState::removeProjectFolderBookmarks() {
    forEachIgnoringFailures(storedBookmarks(DocumentEngine::BookmarkKind::projectFolder),
                            [&](const auto& entry) { bookmarkManager_->removeBookmark(entry.id); });
}

void AppState::reopenLastProject() {
    // A list that cannot be read remembers no folder either.
    auto entries = storedBookmarks(DocumentEngine::BookmarkKind::projectFolder);
    // No stored project-folder bookmark is an error for the caller to handle.
    if (entries.empty()) throw ProjectError::noBookmarkFound();
    // The first stored entry is used. startAccessing gives back the folder's path.
    Path folder = bookmarkManager_->startAccessing(entries.front());
    try {
        loadProject(folder);
    } catch (...) {
        // No project came of it, so the folder's access ends here.
        bookmarkManager_->stopAccessing(entries.front().id);
        throw;
    }
}

// ---- saving and closing -----------------------------------------------------------

void AppState::saveProject() {
    if (!currentProject_) return;
    if (!projectFileURL_) {
        // saveProjectAs's false result is dropped, but the dirty flag stays set, and
        // promptToSaveProjectChanges reads that flag.
        saveProjectAs();
        return;
    }
    // The write may throw. The dirty flag is cleared only after it succeeds.
    Platform::writeFileAtomically(*projectFileURL_, ProjectEngine::ProjectSerializer::serialize(*currentProject_));
    setProjectDirty(false);
}

// Gives false when there is no project or no folder or file is chosen, and throws on an invalid
// name or a failed write.
bool AppState::saveProjectAs() {
    if (!currentProject_) return false;
    // The name came from a project file, which anybody may have written.
    const std::string name = currentProject_->name;
    if (!ProjectError::isValidProjectName(name)) throw ProjectError::invalidProjectName(name);
    auto folder = chooseProjectFolder(QStringLiteral("Select the folder where the project ") + inQuotes(name) +
                                          QStringLiteral(" will be saved"),
                                      true, QStringLiteral("Save Project Here"));
    if (!folder) return false;
    auto file = projectFileToWrite(*folder, name);
    if (!file) return false;
    // The write comes before any state changes, so a throw leaves the file URL, the resolver and
    // the bookmark as they were.
    Platform::writeFileAtomically(*file, ProjectEngine::ProjectSerializer::serialize(*currentProject_));
    bookmarkProjectFolder(*folder);
    setProjectFileURL(*file);
    setProjectResolver(ProjectEngine::ProjectURLResolver::forProjectFile(*file));
    setProjectDirty(false);
    addRecentProject(*folder);
    return true;
}

void AppState::reportProjectSaveFailure(std::string_view reason) {
    log("[XMLVimbo] Failed to save project: " + std::string(reason));
    showAlert(UserPrompts::Alert::Style::warning, QStringLiteral("Cannot Save Project"),
              QString::fromUtf8(reason.data(), qsizetype(reason.size())));
}

void AppState::closeProject() {
    // Cancelling, or a save that fails, keeps the project open and unchanged.
    if (!promptToSaveProjectChanges()) return;
    // Removing the folder's bookmark also ends the access that bookmarkProjectFolder started.
    removeProjectFolderBookmarks();
    setCurrentProject(std::nullopt);
    setProjectFileURL(std::nullopt);
    setProjectDirty(false);
    setProjectResolver(std::nullopt);
    setNavigatorTab(NavigatorTab::openFiles);
}

// ---- items ------------------------------------------------------------------------

void AppState::openProjectFileReference(const ProjectEngine::ProjectFileRef& reference) {
    if (!projectResolver_) {
        log("[XMLVimbo] No project resolver — cannot resolve file path");
        return;
    }
    // The reference holds a path relative to the project. The resolver turns it into a full
    // location.
    Path url = projectResolver_->url(reference.relativePath);
    std::error_code error;
    // If existence cannot be checked, the file reads as missing and the alert is shown.
    if (!std::filesystem::exists(url, error)) {
        prompts_->runAlert({UserPrompts::Alert::Style::warning, QStringLiteral("File Not Found"),
                            QStringLiteral("The file ") + inQuotes(reference.relativePath) +
                                QStringLiteral(" could not be found at:\n") + QString::fromStdString(url.string()),
                            {QStringLiteral("OK")}});
        return;
    }
    try {
        // Failures to open are only logged, unlike openChosenDocument, which alerts.
        openDocument(url);
    } catch (const std::exception& failed) {
        log("[XMLVimbo] Failed to open project file " + url.string() + ": " + failed.what());
    }
}

// An already open tab whose standardized file URL equals the resolved location is brought forward
// instead of being opened again.
void AppState::openProjectFile(const ProjectEngine::ProjectFileRef& reference) {
    if (!projectResolver_) return;
    Path url = projectResolver_->url(reference.relativePath);
    for (const auto& tab : tabs_) {
        const auto& fileURL = tab->document()->fileURL();
        if (!fileURL || Platform::standardizedPath(*fileURL) != url) continue;
        setActiveTabID(tab->id());
        if (auto file = tab->nsDocument(); file && documentWindows_) documentWindows_->showWindows(*file);
        return;
    }
    openProjectFileReference(reference);
}

// Expects a current project, which every caller checks first. The copy is changed and then set
// whole, so the setter always receives a new value.
void AppState::changeProject(const std::function<void(ProjectEngine::Project&)>& change) {
    ProjectEngine::Project changed = *currentProject_;
    change(changed);
    setCurrentProject(std::move(changed));
    // Also when the change found nothing to change.
    setProjectDirty(true);
}

void AppState::addFilesToProject(const std::vector<Path>& urls, const std::optional<Platform::UUID>& parentID) {
    if (!currentProject_ || !projectResolver_) return;
    changeProject([&](ProjectEngine::Project& project) {
        // Files are stored by their path relative to the project, as the resolver gives it.
        for (const Path& url : urls) project.addFile(projectResolver_->relativePath(url), parentID);
    });
}

void AppState::addGroupToProject(const std::string& name, const std::optional<Platform::UUID>& parentID) {
    if (!currentProject_) return;
    changeProject([&](ProjectEngine::Project& project) { project.addGroup(name, parentID); });
}

void AppState::removeProjectItem(const Platform::UUID& id) {
    if (!currentProject_) return;
    changeProject([&](ProjectEngine::Project& project) { project.removeItem(id); });
}

void AppState::renameProjectItem(const Platform::UUID& id, const std::string& name) {
    if (!currentProject_) return;
    changeProject([&](ProjectEngine::Project& project) { project.renameGroup(id, name); });
}

// Gives the id of the first project file reference whose relative path equals the active tab's, or
// nothing when there is no resolver, project, tab or file URL.
std::optional<Platform::UUID> AppState::activeProjectFileID() const {
    auto tab = activeTab();
    if (!projectResolver_ || !currentProject_ || !tab || !tab->document()->fileURL()) return std::nullopt;
    std::string path = projectResolver_->relativePath(*tab->document()->fileURL());
    for (const auto& reference : currentProject_->allFileRefs())
        if (reference.relativePath == path) return reference.id();
    return std::nullopt;
}

} // namespace App
