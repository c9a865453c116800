// The harness's wait: it sees a condition as soon as the event loop makes it hold,
// never turns the loop for one that already holds, and gives up at its deadline.
#include "App/Support/AppHarness.h"

#include "Platform/MainQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using app_test::AppHarness;

namespace {

// Work that comes back through the main queue in many small steps, each posting the
// next, as the application's background work does.
void postSteps(int& done, int steps) {
    Platform::MainQueue::shared()->post([&done, steps] {
        if (++done < steps) postSteps(done, steps);
    });
}

} // namespace

TEST(AppHarness, WaitForFollowsTheEventsThatMakeItsConditionHold) {
    AppHarness app;
    // Each step runs on a later turn of the loop; a wait that slept between turns would
    // need far longer than the limit for this many.
    int done = 0;
    postSteps(done, 1000);
    EXPECT_TRUE(AppHarness::waitFor([&] { return done == 1000; }));

    // A condition another thread sets, with nothing posted to this one, is seen too.
    std::atomic<bool> set = false;
    std::thread setter;
    Platform::MainQueue::shared()->post([&] { setter = std::thread([&set] { set = true; }); });
    EXPECT_TRUE(AppHarness::waitFor([&] { return set.load(); }));
    setter.join();
}

TEST(AppHarness, WaitForLeavesTheLoopAloneWhenTheConditionHoldsAndEndsAtItsDeadline) {
    AppHarness app;
    bool ran = false;
    Platform::MainQueue::shared()->post([&ran] { ran = true; });
    EXPECT_TRUE(AppHarness::waitFor([] { return true; }));
    EXPECT_FALSE(ran);

    // The loop turns at least once, even with no time to wait.
    EXPECT_FALSE(AppHarness::waitFor([] { return false; }, 0));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(AppHarness::waitFor([] { return false; }, 50));
}
