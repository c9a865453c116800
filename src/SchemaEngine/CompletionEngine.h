#pragma once

#include "SchemaEngine/CompletionContext.h"
#include "SchemaEngine/CompletionItem.h"
#include "SchemaEngine/CompletionProvider.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace SchemaEngine {

// Runs every completion provider of one document for one caret context at the same
// time, under a time limit, merges their proposals and ranks them against the typed
// prefix. Each request supersedes the one before it.
//
// The providers and a timer run side by side on the shared concurrent executor. The
// timer's empty answer counts like a provider's, so with N providers the first N
// answers are merged (one when there are none) and the rest are cancelled and
// discarded: the limit decides which answers are used, not how long the request
// takes, because a request answers only after every provider has ended. Proposals are
// neither de-duplicated nor filtered by kind; with a prefix they are ranked by
// FuzzyMatcher, which drops labels that do not match.
//
// Every request is answered on the main queue (Platform::MainQueue, taken when the
// request is made), superseded and cancelled ones too: a request cancelled while its
// answers were still being collected answers with an empty list. Callers ignore the
// answers to requests they have replaced.
class CompletionEngine {
public:
    using Duration = std::chrono::steady_clock::duration;
    using Providers = std::vector<std::shared_ptr<const CompletionProvider>>;
    using Completion = std::function<void(std::vector<CompletionItem>)>;

    // The limit each document tab's engine gets.
    static constexpr Duration standardTimeout = std::chrono::milliseconds(700);

    explicit CompletionEngine(Duration timeout);
    CompletionEngine(Providers providers, Duration timeout);
    // Cancels the running request and waits until every request has answered.
    ~CompletionEngine();
    CompletionEngine(const CompletionEngine&) = delete;
    CompletionEngine& operator=(const CompletionEngine&) = delete;

    // A request already running keeps the providers it started with.
    void setProviders(Providers providers);
    // Cancels the newest request, if it is still running.
    void cancel();
    void completions(CompletionContext context, Completion completion);

    Providers providers() const;
    bool hasActiveTask() const;
    // How many requests have started; identifies the newest.
    std::int64_t activeTaskGeneration() const;
    Duration timeout() const { return timeout_; }

private:
    class Request;

    const Duration timeout_;
    mutable std::mutex mutex_;
    std::condition_variable allAnswered_;
    Providers providers_;
    std::shared_ptr<Request> activeTask_;
    std::int64_t activeTaskGeneration_ = 0;
    std::size_t running_ = 0; // requests that have not answered yet
};

} // namespace SchemaEngine
