#include "SchemaEngine/CompletionEngine.h"

#include "SchemaEngine/FuzzyMatcher.h"

#include "Platform/CancellationToken.h"
#include "Platform/ConcurrentExecutor.h"
#include "Platform/MainQueue.h"

#include <deque>
#include <optional>

namespace SchemaEngine {

// One request's collection: the providers' answers in the order they arrive, the
// timer, and the cancellation that reaches the providers.
class CompletionEngine::Request : public std::enable_shared_from_this<Request> {
public:
    using Clock = std::chrono::steady_clock;

    // Called by the engine under its own lock; wakes the collection at once.
    void cancel() {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
        children_.cancel();
        changed_.notify_all();
    }

    std::vector<CompletionItem> collect(const Providers& providers, std::shared_ptr<const CompletionContext> context,
                                        Duration timeout) {
        const auto deadline = Clock::now() + timeout;
        {
            std::lock_guard lock(mutex_);
            pending_ = providers.size();
        }
        for (const auto& provider : providers) {
            Platform::ConcurrentExecutor::shared().post([self = shared_from_this(), provider, context,
                                                         token = children_.token()] {
                std::vector<CompletionItem> items;
                try {
                    items = provider->completions(*context, token);
                } catch (...) {
                    // A failing provider contributes nothing, like an empty answer.
                }
                std::lock_guard lock(self->mutex_);
                self->answers_.push_back({Clock::now(), std::move(items)});
                --self->pending_;
                self->changed_.notify_all();
            });
        }

        const std::size_t quota = providers.empty() ? 1 : providers.size();
        std::size_t answered = 0;
        bool timerAnswered = false;
        std::vector<CompletionItem> merged;
        std::unique_lock lock(mutex_);
        for (;;) {
            auto ready = [&] { return !answers_.empty() || cancelled_ || (!timerAnswered && Clock::now() >= deadline); };
            if (timerAnswered)
                changed_.wait(lock, ready);
            else
                changed_.wait_until(lock, deadline, ready);
            // Cancellation stops the timer at once, so its empty answer is the next one.
            bool timerFires = !timerAnswered && (cancelled_ || Clock::now() >= deadline);
            std::optional<std::vector<CompletionItem>> answer;
            if (!answers_.empty() && !(timerFires && answers_.front().arrival > deadline)) {
                answer = std::move(answers_.front().items);
                answers_.pop_front();
            } else if (timerFires) {
                timerAnswered = true;
                answer.emplace();
            } else {
                continue;
            }
            if (cancelled_) {
                merged.clear();
                break;
            }
            merged.insert(merged.end(), std::make_move_iterator(answer->begin()), std::make_move_iterator(answer->end()));
            if (++answered == quota) break;
        }
        // The answers still missing are not wanted; the request still waits for them,
        // so that nothing it started outlives it.
        children_.cancel();
        changed_.wait(lock, [&] { return pending_ == 0; });
        return merged;
    }

private:
    struct Answer {
        Clock::time_point arrival;
        std::vector<CompletionItem> items;
    };

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Answer> answers_;
    std::size_t pending_ = 0;
    bool cancelled_ = false;
    Platform::CancellationSource children_;
};

CompletionEngine::CompletionEngine(Duration timeout) : timeout_(timeout) {}

CompletionEngine::CompletionEngine(Providers providers, Duration timeout)
    : timeout_(timeout), providers_(std::move(providers)) {}

CompletionEngine::~CompletionEngine() {
    std::unique_lock lock(mutex_);
    if (activeTask_) activeTask_->cancel();
    activeTask_.reset();
    allAnswered_.wait(lock, [this] { return running_ == 0; });
}

void CompletionEngine::setProviders(Providers providers) {
    std::lock_guard lock(mutex_);
    providers_ = std::move(providers);
}

void CompletionEngine::cancel() {
    std::lock_guard lock(mutex_);
    if (activeTask_) activeTask_->cancel();
    activeTask_.reset();
}

CompletionEngine::Providers CompletionEngine::providers() const {
    std::lock_guard lock(mutex_);
    return providers_;
}

bool CompletionEngine::hasActiveTask() const {
    std::lock_guard lock(mutex_);
    return activeTask_ != nullptr;
}

std::int64_t CompletionEngine::activeTaskGeneration() const {
    std::lock_guard lock(mutex_);
    return activeTaskGeneration_;
}

void CompletionEngine::completions(CompletionContext context, Completion completion) {
    auto main = Platform::MainQueue::shared();
    auto request = std::make_shared<Request>();
    Providers providers;
    std::int64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        if (activeTask_) activeTask_->cancel();
        providers = providers_;
        generation = ++activeTaskGeneration_;
        activeTask_ = request;
        ++running_;
    }
    // One copy of the context, shared read-only by every provider of the request.
    auto shared = std::make_shared<const CompletionContext>(std::move(context));
    Platform::ConcurrentExecutor::shared().post([this, request, generation, main, providers = std::move(providers),
                                                 shared, completion = std::move(completion)] {
        auto items = request->collect(providers, shared, timeout_);
        {
            std::lock_guard lock(mutex_);
            // When a newer request has started, the active task is its own: leave it.
            if (activeTaskGeneration_ == generation) activeTask_.reset();
        }
        if (!shared->prefix.empty()) items = FuzzyMatcher::rank(std::move(items), shared->prefix);
        main->post([completion, items = std::move(items)]() mutable { completion(std::move(items)); });
        std::lock_guard lock(mutex_);
        --running_;
        // Notified under the lock: the destructor cannot go on until this request has
        // let go of the engine.
        allAnswered_.notify_all();
    });
}

} // namespace SchemaEngine
