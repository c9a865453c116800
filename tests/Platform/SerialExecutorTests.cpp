#include "Platform/MainQueue.h"
#include "Platform/SerialExecutor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace Platform;
using namespace std::chrono_literals;

TEST(SerialExecutor, RunsJobsOneAtATimeInPostingOrderOnItsOwnThread) {
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    std::thread::id worker;
    std::promise<void> finished;
    {
        SerialExecutor executor;
        for (int i = 0; i < 50; ++i) {
            executor.post([&, i] {
                if (running.fetch_add(1) != 0) overlapped = true;
                order.push_back(i);
                worker = std::this_thread::get_id();
                EXPECT_TRUE(executor.isCurrent());
                running.fetch_sub(1);
            });
        }
        EXPECT_FALSE(executor.isCurrent());
    } // destruction runs what is still queued
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    EXPECT_FALSE(overlapped);
    EXPECT_NE(worker, std::this_thread::get_id());
}

TEST(SerialExecutor, CancelledJobIsSkippedAndARunningJobSeesCancellation) {
    SerialExecutor executor;
    std::promise<void> started, release;
    auto releaseFuture = release.get_future().share();
    CancellationSource running, queued;
    std::promise<bool> sawCancellation;
    std::atomic<bool> queuedRan{false};

    executor.post(running.token(), [&](const CancellationToken& token) {
        started.set_value();
        releaseFuture.wait();
        sawCancellation.set_value(token.isCancelled());
    });
    executor.post(queued.token(), [&](const CancellationToken&) { queuedRan = true; });
    std::promise<void> drained;
    executor.post([&] { drained.set_value(); });

    started.get_future().wait();
    running.cancel();
    queued.cancel();
    release.set_value();
    EXPECT_TRUE(sawCancellation.get_future().get());
    drained.get_future().wait();
    EXPECT_FALSE(queuedRan);
}

TEST(MainQueue, ManualQueueRunsWorkPostedFromOtherThreadsInOrderWhenDrained) {
    ManualMainQueue queue;
    std::vector<int> ran;
    std::thread poster([&] {
        for (int i = 0; i < 3; ++i) queue.post([&ran, i] { ran.push_back(i); });
    });
    poster.join();
    EXPECT_TRUE(ran.empty()); // nothing runs until the test drains
    // Work posted while draining runs in the same drain.
    queue.post([&] { queue.post([&] { ran.push_back(9); }); });
    EXPECT_EQ(queue.runPending(), 5u);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 9}));
    EXPECT_EQ(queue.runPending(), 0u);
}

TEST(MainQueue, RunUntilWaitsForWorkFromAnExecutorAndGivesUpAfterTheTimeout) {
    ManualMainQueue queue;
    bool done = false;
    {
        SerialExecutor executor;
        executor.post([&] { queue.post([&] { done = true; }); });
        EXPECT_TRUE(queue.runUntil([&] { return done; }, 10s));
    }
    EXPECT_FALSE(queue.runUntil([] { return false; }, 5ms));
}

TEST(MainQueue, SharedIsTheInstalledQueue) {
    MainQueue::install(nullptr);
    EXPECT_THROW(MainQueue::shared(), std::logic_error);
    auto queue = std::make_shared<ManualMainQueue>();
    MainQueue::install(queue);
    bool ran = false;
    MainQueue::shared()->post([&] { ran = true; });
    queue->runPending();
    EXPECT_TRUE(ran);
    MainQueue::install(nullptr);
}

TEST(SerialExecutor, AJobThatThrowsIsLoggedAndTheNextOneRuns) {
    testing::internal::CaptureStderr();
    std::vector<int> ran;
    {
        SerialExecutor executor;
        executor.post([] { throw std::runtime_error("schema walk failed"); });
        executor.post([&] { ran.push_back(1); });
        executor.post([] { throw 42; });
        executor.post([&] { ran.push_back(2); });
    }
    std::string console = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_NE(console.find("[XMLVimbo] A background job failed: schema walk failed"), std::string::npos) << console;
    EXPECT_NE(console.find("[XMLVimbo] A background job failed: an exception that is not a std::exception"),
              std::string::npos)
        << console;
}
