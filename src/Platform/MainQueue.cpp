/*
 * Keeps one process-wide MainQueue behind a mutex, which install replaces and shared hands out.
 * ManualMainQueue stores posted work in a deque under its own mutex and signals a condition
 * variable. runPending and runUntil drain the deque on the calling thread.
 */
#include "Platform/MainQueue.h"

#include <stdexcept>

namespace Platform {

namespace {
std::mutex installedMutex;
std::shared_ptr<MainQueue> installed;
} // namespace

void MainQueue::install(std::shared_ptr<MainQueue> queue) {
    std::lock_guard lock(installedMutex);
    installed = std::move(queue);
}

std::shared_ptr<MainQueue> MainQueue::shared() {
    std::lock_guard lock(installedMutex);
    // shared returns a copy of the pointer, so a later install does not destroy a queue still in
    // use.
    if (!installed) throw std::logic_error("No main queue is installed.");
    return installed;
}

void ManualMainQueue::post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
    }
    arrived_.notify_all();
}

std::size_t ManualMainQueue::runPending() {
    std::size_t count = 0;
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard lock(mutex_);
            // Each item is taken under the lock but run outside it, so work may post more work,
            // which this same loop then runs.
            if (queue_.empty()) return count;
            work = std::move(queue_.front());
            queue_.pop_front();
        }
        work();
        ++count;
    }
}

bool ManualMainQueue::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        runPending();
        if (done()) return true;
        std::unique_lock lock(mutex_);
        // Sleeps until something is posted or the deadline passes; on timeout, `done` gets one
        // last check.
        if (!arrived_.wait_until(lock, deadline, [this] { return !queue_.empty(); })) return done();
    }
}

} // namespace Platform
