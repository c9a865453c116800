/*
 * Gives one document tab its window content, its title and represented file from the tab's
 * document, and turns the selection of that tab into the application state's active tab ID.
 */
#include "App/Window/XMLVimboWindowController.h"

#include "App/State/AppState.h"
#include "App/Window/DocumentTab.h"
#include "App/Window/DocumentWindowView.h"

namespace App {

// The view is built here over the same state and shared tab; window_ is a QPointer, so it reads as
// null once the view has been destroyed.
XMLVimboWindowController::XMLVimboWindowController(AppState& appState, std::shared_ptr<DocumentTab> tab)
    : appState_(appState), tab_(std::move(tab)), window_(new DocumentWindowView(appState_, tab_)) {}

// The content goes with its controller, out of the tabbed window that showed it.
XMLVimboWindowController::~XMLVimboWindowController() { delete window_.data(); }

DocumentWindowView* XMLVimboWindowController::window() const { return window_; }

QString XMLVimboWindowController::title() const { return QString::fromStdString(tab_->document()->displayName()); }

std::optional<std::filesystem::path> XMLVimboWindowController::representedURL() const {
    return tab_->document()->fileURL();
}

void XMLVimboWindowController::synchronizeWindowTitleWithDocumentName() { emit titleChanged(); }

void XMLVimboWindowController::windowDidBecomeKey() { appState_.setActiveTabID(tab_->id()); }

} // namespace App
