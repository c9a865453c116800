/*
 * Sends opened files to the open handler once launching has finished, and otherwise to the base
 * controller's reading.
 */
#include "App/Shell/RecentDocumentsController.h"

namespace App {

void RecentDocumentsController::openDocument(const std::filesystem::path& url) {
    if (isLaunched_ && openHandler_) {
        openHandler_(url);
        return;
    }
    DocumentController::openDocument(url);
}

} // namespace App
