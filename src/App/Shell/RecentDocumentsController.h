#pragma once

#include "App/Shell/DocumentController.h"

#include <functional>

namespace App {

// The application's document controller. Until launching has finished, a file handed
// to the application takes the document controller's own road (a file object reads
// it and makes its tab and window); from then on every such file goes to the open
// handler, which the application delegate points at the application state's open
// operation. Main thread only.
class RecentDocumentsController final : public DocumentController {
public:
    using OpenHandler = std::function<void(const std::filesystem::path&)>;

    using DocumentController::DocumentController;

    const OpenHandler& openHandler() const { return openHandler_; }
    void setOpenHandler(OpenHandler handler) { openHandler_ = std::move(handler); }
    // Set once, when launching has finished; never cleared.
    bool isLaunched() const { return isLaunched_; }
    void setLaunched() { isLaunched_ = true; }

    // After launch the handler takes the file, and its failures are the handler's to
    // report; before, failures are passed on as the document controller's are.
    void openDocument(const std::filesystem::path& url) override;

private:
    OpenHandler openHandler_;
    bool isLaunched_ = false;
};

} // namespace App
