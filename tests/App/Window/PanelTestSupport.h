#pragma once

// What the tests of the window's panels share: validators that report what a test
// tells them, and the validation of the active document run through them as the
// validation workflow runs its validators.
#include "App/Support/AppHarness.h"

#include "App/Window/DocumentTab.h"

#include "XMLEngine/XMLValidator.h"

#include <future>
#include <memory>
#include <vector>

namespace app_test {

// Reports the findings it was made with, once `release` (when given) lets it.
class FixedValidator final : public XMLEngine::XMLValidator {
public:
    explicit FixedValidator(std::vector<XMLEngine::Diagnostic> diagnostics, std::shared_future<void> release = {})
        : diagnostics_(std::move(diagnostics)), release_(std::move(release)) {}
    XMLEngine::ValidationResult validate(const std::string&) const override {
        if (release_.valid()) release_.wait();
        return {diagnostics_, {}};
    }

private:
    std::vector<XMLEngine::Diagnostic> diagnostics_;
    std::shared_future<void> release_;
};

inline XMLEngine::Diagnostic
finding(std::string message, std::optional<std::int64_t> line = std::nullopt,
        std::optional<std::int64_t> column = std::nullopt,
        XMLEngine::Diagnostic::Severity severity = XMLEngine::Diagnostic::Severity::error) {
    return {Platform::UUID::random(), severity, std::move(message), line, column, std::nullopt};
}

// Starts a validation of the active document with one validator per list; the
// document's state is computing until they have all reported.
inline void startValidation(AppHarness& app, const std::vector<std::vector<XMLEngine::Diagnostic>>& results,
                            std::shared_future<void> release = {}, bool* done = nullptr) {
    auto& document = *app.state().activeTab()->document();
    document.invalidate();
    XMLEngine::DocumentProcessingEngine::Validators validators;
    for (const auto& diagnostics : results)
        validators.push_back(std::make_shared<FixedValidator>(diagnostics, release));
    document.validate(*app.state().processingEngine(), validators, std::nullopt, [done] {
        if (done) *done = true;
    });
}

// Validates the active document with one validator per list and waits for the results.
inline void validate(AppHarness& app, const std::vector<std::vector<XMLEngine::Diagnostic>>& results) {
    bool done = false;
    startValidation(app, results, {}, &done);
    AppHarness::waitFor([&] { return done; });
}

} // namespace app_test
