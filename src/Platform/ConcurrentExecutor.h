#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace Platform {

// The shared pool on which independent pieces of work run at the same time, for
// example the completion providers of one request.
//
// A posted job never waits for another to finish: when no worker is idle a new one
// starts, so work that blocks (a slow provider, a sleep) cannot starve the jobs
// behind it. A worker that has found nothing to do for `keepAlive` ends, so the pool
// shrinks back after a burst. A job that throws is logged and its worker goes on.
class ConcurrentExecutor {
public:
    // The process-wide pool. It is never destroyed, so a job may still run while the
    // process exits.
    static ConcurrentExecutor& shared();

    explicit ConcurrentExecutor(std::chrono::milliseconds keepAlive);
    // Waits for every worker to end, after the queue has run empty.
    ~ConcurrentExecutor();
    ConcurrentExecutor(const ConcurrentExecutor&) = delete;
    ConcurrentExecutor& operator=(const ConcurrentExecutor&) = delete;

    void post(std::function<void()> job);

    // Workers alive now, busy or idle; and of those, the idle ones.
    std::size_t workerCount() const;
    std::size_t idleWorkerCount() const;
    // Whether no job is queued or running: what was posted before has finished.
    bool isIdle() const;

private:
    void work();

    const std::chrono::milliseconds keepAlive_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable ended_;
    std::deque<std::function<void()>> queue_;
    std::size_t workers_ = 0;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

} // namespace Platform
