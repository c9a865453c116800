#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace Platform {

// How work gets back to the main thread, where all user-interface state lives. The
// application installs a queue that posts into its event loop; tests install a
// ManualMainQueue and run what arrives by hand. Posting is safe from any thread.
class MainQueue {
public:
    virtual ~MainQueue() = default;
    virtual void post(std::function<void()> work) = 0;

    // Installed once at start-up; a test may install its own for its duration.
    static void install(std::shared_ptr<MainQueue> queue);
    // The installed queue; std::logic_error when none is. Work that finishes later
    // keeps the queue it was given, so replacing the queue strands nothing.
    static std::shared_ptr<MainQueue> shared();
};

// A main queue that runs nothing until the test asks it to.
class ManualMainQueue final : public MainQueue {
public:
    void post(std::function<void()> work) override;

    // Runs what is queued, and what that work posts in turn, until the queue is
    // empty; returns how many items ran.
    std::size_t runPending();
    // Runs work as it arrives until `done` holds or `timeout` has passed; returns
    // whether `done` holds.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::function<void()>> queue_;
};

} // namespace Platform
