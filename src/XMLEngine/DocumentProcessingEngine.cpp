/*
 * Runs parsing, formatting and validation on background serial executors and hands each result
 * back through Platform::MainQueue. Each method moves its text and completion into a task on an
 * executor. That task computes the result and then posts a second task to the main queue, which
 * moves the result into the completion.
 */
#include "XMLEngine/DocumentProcessingEngine.h"

#include "XMLApiKit/XMLDOMParser.h"

#include "Platform/MainQueue.h"

namespace XMLEngine {

void DocumentProcessingEngine::parse(std::string text, std::function<void(ParseResult)> completion) {
    // The main queue is fetched here, on the calling thread, not inside the background task.
    executor_.post([main = Platform::MainQueue::shared(), text = std::move(text), completion = std::move(completion)] {
        auto result = [&]() -> ParseResult {
            try {
                return XMLApiKit::XMLDOMParser::parse(text);
            } catch (const XMLApiKit::XMLDOMParserError& error) {
                // Only the parser's own error type becomes a result; other exceptions are not
                // caught here.
                return error;
            }
        }();
        // The lambda is mutable so the posted task can move the result out of its capture into the
        // completion instead of copying it.
        main->post([completion, result = std::move(result)]() mutable { completion(std::move(result)); });
    });
}

void DocumentProcessingEngine::format(std::string text, XMLFormatter::Options options,
                                      std::function<void(std::string)> completion) {
    executor_.post([main = Platform::MainQueue::shared(), text = std::move(text), options,
                    completion = std::move(completion)] {
        std::string formatted = XMLFormatter(options).format(text);
        main->post([completion, formatted = std::move(formatted)]() mutable { completion(std::move(formatted)); });
    });
}

void DocumentProcessingEngine::validate(std::string text, Validators validators,
                                        std::function<void(std::vector<ValidationResult>)> completion,
                                        Platform::CancellationToken cancellation) {
    validationExecutor_.post([main = Platform::MainQueue::shared(), text = std::move(text),
                              validators = std::move(validators), completion = std::move(completion),
                              cancellation = std::move(cancellation)] {
        const XMLApiKit::RunLimits limits{XMLApiKit::RunLimits::defaultTimeLimit, cancellation};
        std::vector<ValidationResult> results;
        results.reserve(validators.size());
        for (const auto& validator : validators) results.push_back(validator->validate(text, limits));
        // Results are posted once, after the last validator has finished, so the completion never
        // sees a partial list.
        main->post([completion, results = std::move(results)]() mutable { completion(std::move(results)); });
    });
}

} // namespace XMLEngine
