#include "SchemaEngine/CompletionEngine.h"

#include "CompletionTestSupport.h"

#include "Platform/MainQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>

using namespace SchemaEngine;
using namespace std::chrono_literals;
using namespace CompletionTest;

namespace {

using Clock = std::chrono::steady_clock;

std::vector<CompletionItem> items(const Labels& names) {
    std::vector<CompletionItem> result;
    for (const auto& name : names)
        result.push_back({.label = name, .kind = CompletionItem::Kind::element, .insertText = name});
    return result;
}

// Answers at once, or after `before` has been fulfilled and a short pause.
struct ListProvider final : CompletionProvider {
    explicit ListProvider(Labels names, std::shared_future<void> before = {},
                          std::shared_ptr<std::promise<void>> answered = {})
        : names(std::move(names)), before(std::move(before)), answered(std::move(answered)) {}

    Labels names;
    std::shared_future<void> before;
    std::shared_ptr<std::promise<void>> answered;

    std::vector<CompletionItem> completions(const CompletionContext&, const Platform::CancellationToken&) const override {
        if (before.valid()) {
            before.wait();
            std::this_thread::sleep_for(20ms);
        }
        if (answered) answered->set_value();
        return items(names);
    }
};

struct ThrowingProvider final : CompletionProvider {
    std::vector<CompletionItem> completions(const CompletionContext&, const Platform::CancellationToken&) const override {
        throw std::runtime_error("no schema");
    }
};

// Takes longer than any limit: it answers only once the engine has given up on it
// (after `afterCancel` more), or after a fixed time when it ignores cancellation.
struct SlowProvider final : CompletionProvider {
    explicit SlowProvider(Labels names, std::optional<Clock::duration> fixed = std::nullopt)
        : names(std::move(names)), fixed(fixed) {}

    Labels names;
    std::optional<Clock::duration> fixed;
    Clock::duration afterCancel = 20ms;
    std::shared_ptr<std::atomic<bool>> ended = std::make_shared<std::atomic<bool>>(false);

    std::vector<CompletionItem> completions(const CompletionContext&, const Platform::CancellationToken& token) const override {
        if (fixed) {
            std::this_thread::sleep_for(*fixed);
        } else {
            const auto giveUp = Clock::now() + 20s;
            while (!token.isCancelled() && Clock::now() < giveUp) std::this_thread::sleep_for(1ms);
            std::this_thread::sleep_for(afterCancel);
        }
        *ended = true;
        return items(names);
    }
};

class CompletionEngineTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::MainQueue::install(main); }
    void TearDown() override { Platform::MainQueue::install(nullptr); }

    // One request's answer slot, filled on the main queue.
    struct Pending {
        std::optional<std::vector<CompletionItem>> result;
        Clock::time_point answeredAt;
    };

    std::shared_ptr<Pending> start(CompletionEngine& engine, std::string prefix = {},
                                   std::function<void()> onAnswer = {}) {
        auto pending = std::make_shared<Pending>();
        engine.completions(context(CompletionContext::Kind::elementName(), "root", std::move(prefix)),
                           [pending, onAnswer](std::vector<CompletionItem> result) {
                               if (onAnswer) onAnswer();
                               pending->result = std::move(result);
                               pending->answeredAt = Clock::now();
                           });
        return pending;
    }

    std::vector<CompletionItem> await(const std::shared_ptr<Pending>& pending) {
        EXPECT_TRUE(main->runUntil([&] { return pending->result.has_value(); }, 30s));
        return pending->result.value_or(std::vector<CompletionItem>{});
    }

    std::vector<CompletionItem> request(CompletionEngine& engine, std::string prefix = {}) {
        return await(start(engine, std::move(prefix)));
    }

    std::shared_ptr<Platform::ManualMainQueue> main = std::make_shared<Platform::ManualMainQueue>();
};

template <class Provider>
std::shared_ptr<const CompletionProvider> shared(Provider provider) {
    return std::make_shared<const Provider>(std::move(provider));
}

} // namespace

TEST_F(CompletionEngineTest, AQuickProviderIsAnsweredWithoutWaitingForTheLimitAndRankedByThePrefix) {
    CompletionEngine engine({shared(ListProvider({"attribute", "element", "elegant", "el"}))}, 1h);
    const auto started = Clock::now();
    EXPECT_EQ(labels(request(engine)), (Labels{"attribute", "element", "elegant", "el"}));
    // "el" scores 21; "element" and "elegant" both 20 and keep their order; "attribute"
    // does not match.
    EXPECT_EQ(labels(request(engine, "el")), (Labels{"el", "element", "elegant"}));
    EXPECT_LT(Clock::now() - started, 30s);
    EXPECT_FALSE(engine.hasActiveTask());
    EXPECT_EQ(engine.activeTaskGeneration(), 2);
}

// A provider slower than the limit (here one that answers only after the engine gave up
// on it) contributes nothing, and the request answers only after it has ended.
TEST_F(CompletionEngineTest, AProviderBeyondTheLimitIsDiscardedButWaitedFor) {
    SlowProvider slow({"late"});
    auto ended = slow.ended;
    CompletionEngine engine({shared(std::move(slow))}, 30ms);
    bool endedBeforeAnswer = false;
    auto pending = start(engine, {}, [&] { endedBeforeAnswer = *ended; });
    EXPECT_TRUE(await(pending).empty());
    EXPECT_TRUE(endedBeforeAnswer);
}

// A provider that takes 1.5 s under a 0.7 s limit, at a tenth of the scale: its answer
// arrives after the timer's, so the result is empty, and it arrives only after 150 ms.
TEST_F(CompletionEngineTest, ALimitOfSeventyMillisecondsDropsAProviderTakingAHundredAndFifty) {
    CompletionEngine engine({shared(SlowProvider({"late"}, 150ms))}, 70ms);
    const auto started = Clock::now();
    auto pending = start(engine);
    EXPECT_TRUE(await(pending).empty());
    EXPECT_GE(pending->answeredAt - started, 150ms);
}

TEST_F(CompletionEngineTest, OnlyTheProvidersWithinTheLimitAreMerged) {
    CompletionEngine engine({shared(SlowProvider({"late"})), shared(ListProvider({"quick"}))}, 30ms);
    EXPECT_EQ(labels(request(engine)), Labels{"quick"});
}

TEST_F(CompletionEngineTest, WithoutProvidersTheAnswerIsEmptyAfterTheFullLimit) {
    CompletionEngine engine(40ms);
    const auto started = Clock::now();
    auto pending = start(engine);
    EXPECT_TRUE(await(pending).empty());
    EXPECT_GE(pending->answeredAt - started, 40ms);
}

TEST_F(CompletionEngineTest, AFailingProviderContributesNothing) {
    CompletionEngine engine({shared(ThrowingProvider()), shared(ListProvider({"a", "b"}))}, 1h);
    EXPECT_EQ(labels(request(engine)), (Labels{"a", "b"}));
}

// Proposals come in the order the providers answered, each provider's own order kept,
// and are neither de-duplicated nor filtered by kind.
TEST_F(CompletionEngineTest, MergedProposalsFollowTheOrderOfAnswering) {
    auto firstAnswered = std::make_shared<std::promise<void>>();
    ListProvider second({"z", "same"}, firstAnswered->get_future().share());
    ListProvider first({"same", "b"}, {}, firstAnswered);
    CompletionEngine engine({shared(std::move(second)), shared(std::move(first))}, 1h);
    EXPECT_EQ(labels(request(engine)), (Labels{"same", "b", "z", "same"}));
}

TEST_F(CompletionEngineTest, ANewerRequestMakesTheOlderOneAnswerEmpty) {
    SlowProvider slow({"old"});
    auto ended = slow.ended;
    CompletionEngine engine({shared(std::move(slow))}, 1h);
    auto older = start(engine);
    engine.setProviders({shared(ListProvider({"new"}))});
    auto newer = start(engine);
    EXPECT_EQ(labels(await(newer)), Labels{"new"});
    EXPECT_TRUE(await(older).empty());
    EXPECT_TRUE(*ended);
    EXPECT_FALSE(engine.hasActiveTask());
    EXPECT_EQ(engine.activeTaskGeneration(), 2);
}

TEST_F(CompletionEngineTest, CancelMakesTheWaitingRequestAnswerEmptyAndTheNextWorks) {
    CompletionEngine engine({shared(SlowProvider({"old"}))}, 1h);
    auto cancelled = start(engine);
    EXPECT_TRUE(engine.hasActiveTask());
    engine.cancel();
    EXPECT_FALSE(engine.hasActiveTask());
    EXPECT_TRUE(await(cancelled).empty());
    EXPECT_EQ(engine.activeTaskGeneration(), 1);

    engine.setProviders({shared(ListProvider({"next"}))});
    EXPECT_EQ(labels(request(engine)), Labels{"next"});
}

// Dropping the engine cancels its request and waits for it, so nothing it started
// outlives it; the request still answers.
TEST_F(CompletionEngineTest, DestroyingTheEngineWaitsForItsRequest) {
    SlowProvider slow({"old"});
    auto ended = slow.ended;
    std::shared_ptr<Pending> pending;
    {
        CompletionEngine engine({shared(std::move(slow))}, 1h);
        pending = start(engine);
    }
    EXPECT_TRUE(*ended);
    EXPECT_TRUE(await(pending).empty());
}
