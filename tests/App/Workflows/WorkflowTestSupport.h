#pragma once

// The application model with its schema workflows at work: the fixture's settings,
// sandbox and dialogs, and a record of the work that follows a load (completion
// schemas, validation) in place of doing it.
#include "App/AppTestSupport.h"

#include "DocumentEngine/Document.h"

#include <gtest/gtest.h>

#include <chrono>

namespace workflow_test {

class WorkflowAppState final : public App::AppState {
public:
    using AppState::AppState;
    // Each tab whose completion schemas were asked for, with the schema it had then.
    std::vector<std::pair<App::DocumentTab*, std::optional<std::filesystem::path>>> completionRequests;
    int validations = 0;

    void resolveSchemas(const std::shared_ptr<App::DocumentTab>& tab) override {
        completionRequests.emplace_back(tab.get(), tab->document()->assignedSchemaURL());
    }
    void validateAgainstSchema(std::function<void()>) override { ++validations; }

    bool askedForCompletionOf(const App::DocumentTab& tab) const {
        for (const auto& [asked, schema] : completionRequests)
            if (asked == &tab) return true;
        return false;
    }
};

struct WorkflowFixture : app_test::AppFixture {
    std::unique_ptr<WorkflowAppState> model;

    WorkflowAppState& makeModel() {
        model.reset();
        model = std::make_unique<WorkflowAppState>(environment());
        model->setAppDelegate(&delegate);
        model->setDocumentWindows(windows);
        return *model;
    }

    // A tab over a document with the text, saved at `file` or unsaved; it becomes the
    // active tab.
    std::shared_ptr<App::DocumentTab> addTab(std::string text, std::optional<std::filesystem::path> file) {
        auto document = DocumentEngine::Document::create(Platform::UUID::random(), std::move(file),
                                                         DocumentEngine::FileType::xml, std::move(text));
        auto tab = std::make_shared<App::DocumentTab>(document);
        model->addTab(tab);
        return tab;
    }

    // Runs the main queue (and so the work coming back from the pool) until `done`.
    bool runUntil(const std::function<bool()>& done) {
        return mainQueue->runUntil(done, std::chrono::seconds(30));
    }
    // Loads the tab's schemas and waits until the load has asked for its completion.
    void load(const std::shared_ptr<App::DocumentTab>& tab) {
        model->loadSchemas(tab);
        ASSERT_TRUE(runUntil([&] { return model->askedForCompletionOf(*tab); }));
    }

    // The one finding a load left on the document; none when it left none.
    static const XMLEngine::Diagnostic* onlyFinding(const DocumentEngine::Document& document) {
        const auto* results = document.validationState().value();
        if (!results || results->size() != 1 || results->front().diagnostics.size() != 1) return nullptr;
        return &results->front().diagnostics.front();
    }

    ~WorkflowFixture() { model.reset(); }
};

// A document whose root names its schema.
inline std::string documentNaming(std::string_view attributes) {
    return "<?xml version=\"1.0\"?>\n<root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" " +
           std::string(attributes) + ">\n  <item/>\n</root>\n";
}

inline const std::string emptySchema =
    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"root\"/></xs:schema>";

} // namespace workflow_test
