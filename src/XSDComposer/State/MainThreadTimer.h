#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace XSDComposer {

// Runs work on the main thread once a delay has passed on a monotonic clock, unless
// it is cancelled first. The schema source watcher waits through it, so that tests can
// step time instead of sleeping.
class MainThreadTimer {
public:
    using TaskID = std::uint64_t;

    virtual ~MainThreadTimer() = default;

    virtual TaskID schedule(std::chrono::nanoseconds delay, std::function<void()> work) = 0;
    // Cancelling a task that ran or was cancelled already does nothing.
    virtual void cancel(TaskID task) = 0;

    // The Qt event loop's timers.
    static std::shared_ptr<MainThreadTimer> qt();
};

} // namespace XSDComposer
