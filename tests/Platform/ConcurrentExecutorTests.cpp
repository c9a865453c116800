#include "Platform/ConcurrentExecutor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

using namespace Platform;
using namespace std::chrono_literals;

// Jobs that each wait until all of them have started can only finish when the pool
// runs them side by side: blocked jobs never hold the others back.
TEST(ConcurrentExecutor, BlockedJobsDoNotHoldBackTheOthers) {
    constexpr int jobs = 12;
    std::mutex mutex;
    std::condition_variable changed;
    int started = 0, finished = 0;
    std::set<std::thread::id> threads;
    {
        ConcurrentExecutor pool(50ms);
        for (int i = 0; i < jobs; ++i) {
            pool.post([&] {
                std::unique_lock lock(mutex);
                ++started;
                threads.insert(std::this_thread::get_id());
                changed.notify_all();
                changed.wait_for(lock, 10s, [&] { return started == jobs; });
                ++finished;
            });
        }
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return started == jobs; }));
    } // the destructor waits for every worker
    EXPECT_EQ(finished, jobs);
    EXPECT_EQ(threads.size(), static_cast<std::size_t>(jobs));
}

TEST(ConcurrentExecutor, IdleWorkersAreReusedAndEndAfterTheKeepAlive) {
    ConcurrentExecutor pool(100ms);
    for (int round = 0; round < 5; ++round) {
        std::atomic<bool> ran{false};
        pool.post([&] { ran = true; });
        // Once the worker is idle again, the next job takes it.
        for (int i = 0; i < 5000 && !(ran && pool.idleWorkerCount() == 1); ++i) std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(ran);
    }
    EXPECT_EQ(pool.workerCount(), 1u);
    for (int i = 0; i < 2000 && pool.workerCount() != 0; ++i) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(pool.workerCount(), 0u);
}

TEST(ConcurrentExecutor, IsIdleOnlyOnceEveryPostedJobHasFinished) {
    ConcurrentExecutor pool(10s);
    EXPECT_TRUE(pool.isIdle());
    std::atomic<bool> first{false};
    pool.post([&] { first = true; });
    for (int i = 0; i < 5000 && !pool.isIdle(); ++i) std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(pool.isIdle());
    EXPECT_TRUE(first);
    ASSERT_EQ(pool.idleWorkerCount(), 1u);

    // Handed to the idle worker, which has not woken yet: busy from the moment of posting.
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};
    pool.post([&] {
        while (!release) std::this_thread::sleep_for(1ms);
        finished = true;
    });
    EXPECT_FALSE(pool.isIdle());
    release = true;
    for (int i = 0; i < 5000 && !pool.isIdle(); ++i) std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(pool.isIdle());
    EXPECT_TRUE(finished);
}

TEST(ConcurrentExecutor, AJobThatThrowsIsLoggedAndItsWorkerGoesOn) {
    testing::internal::CaptureStderr();
    std::mutex mutex;
    std::condition_variable changed;
    int finished = 0;
    {
        ConcurrentExecutor pool(10s);
        pool.post([] { throw std::runtime_error("provider failed"); });
        for (int i = 0; i < 3; ++i)
            pool.post([&] {
                std::lock_guard lock(mutex);
                ++finished;
                changed.notify_all();
            });
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 30s, [&] { return finished == 3; }));
    } // the destructor waits for every worker, the one whose job threw included
    std::string console = testing::internal::GetCapturedStderr();
    EXPECT_NE(console.find("[XMLVimbo] A background job failed: provider failed"), std::string::npos) << console;
}
