// The prompts through which the user grants a folder the sandbox does not yet let the
// program read: the folder of a schema's imports, the workspace of a document that
// refers to other files, and the folder of a file a validation could not read. Every
// grant is kept as a trusted-folder bookmark, and its access starts at once.
#include "App/State/AppState.h"

#include "App/Window/DocumentTab.h"

#include "DocumentEngine/BookmarkManager.h"
#include "DocumentEngine/Document.h"

#include "Platform/MainQueue.h"
#include "Platform/Paths.h"
#include "Platform/Sandbox.h"

#include <QPointer>

#include <system_error>

namespace App {

namespace {

constexpr int includeFolderPanelWidth = 500;

} // namespace

bool AppState::canListFolder(const Path& folder) const {
    if (!sandbox_.canRead(folder)) return false;
    std::error_code error;
    std::filesystem::directory_iterator listing(folder, error);
    return !error;
}

std::optional<std::string> AppState::trustedFolderThat(const std::function<bool(const Path&)>& serves) {
    for (const auto& entry : storedBookmarks(DocumentEngine::BookmarkKind::trustedFolder)) {
        // A folder whose access already runs is only looked at; stopping it here would
        // take away what it grants elsewhere.
        const auto& running = bookmarkManager_->activeAccesses();
        if (auto active = running.find(entry.id); active != running.end()) {
            if (serves(Platform::standardizedPath(active->second))) return entry.id;
            continue;
        }
        Path place;
        try {
            place = bookmarkManager_->startAccessing(entry);
        } catch (const std::exception&) {
            continue;
        }
        if (serves(Platform::standardizedPath(place))) return entry.id;
        bookmarkManager_->stopAccessing(entry.id);
    }
    return std::nullopt;
}

std::optional<AppState::Path> AppState::chooseFolderToGrant(const QString& message, const Path& proposed,
                                                            std::optional<int> width) {
    UserPrompts::FolderPanel panel;
    panel.message = message;
    panel.prompt = tr("Grant Access");
    panel.directory = proposed;
    panel.width = width;
    return prompts_->chooseFolder(panel);
}

std::optional<std::string> AppState::grantTrustedFolder(const Path& folder) {
    try {
        auto entry = bookmarkManager_->createBookmark(folder, DocumentEngine::BookmarkKind::trustedFolder);
        bookmarkManager_->startAccessing(entry);
        return entry.id;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::string> AppState::requestSchemaFolderAccess(const Path& folder) {
    if (canListFolder(folder)) return std::nullopt;
    // Only the folder itself counts here, not one that holds it.
    Path wanted = Platform::standardizedPath(folder);
    if (auto id = trustedFolderThat([&](const Path& place) { return place == wanted; })) return id;
    auto chosen = chooseFolderToGrant(
        tr("This schema imports other files from this folder. Grant read access to resolve them."), folder);
    if (!chosen) return std::nullopt;
    return grantTrustedFolder(*chosen);
}

void AppState::requestWorkspaceAccessIfNeeded(const std::shared_ptr<DocumentTab>& tab) {
    const auto& document = *tab->document();
    if (!document.fileURL()) return;
    Path folder = document.fileURL()->parent_path();
    std::set<std::string> paths = externalReferenceFolders(document.text(), folder);
    if (paths.empty()) return;
    paths.insert(Platform::standardizedPath(folder).string());
    Path workspace = commonAncestorPath({paths.begin(), paths.end()});
    if (canListFolder(workspace)) return;
    // Whole path components: a trusted /p/doc does not hold /p/docs.
    if (trustedFolderThat([&](const Path& place) { return Platform::folderContains(place, workspace); })) return;
    auto chosen = chooseFolderToGrant(tr("This document references external files (schemas, DTD, stylesheets). Grant "
                                         "read access to the workspace folder so XML Vimbo can resolve them."),
                                      workspace);
    if (chosen) grantTrustedFolder(*chosen);
}

bool AppState::requestIncludeFolderAccess(const Path& folder) {
    auto chosen = chooseFolderToGrant(QStringLiteral("Grant read access to this folder so XML Vimbo can resolve "
                                                     "included schemas, DTDs, and stylesheets."),
                                      folder, includeFolderPanelWidth);
    if (!chosen) return false;
    bool granted = grantTrustedFolder(*chosen).has_value();
    // Also without a bookmark: the folder chosen may have been readable all along.
    Platform::MainQueue::shared()->post([state = QPointer<AppState>(this)] {
        if (state) state->validateAgainstSchema();
    });
    return granted;
}

} // namespace App
