/*
 * Runs posted jobs on one worker thread, in the order they were posted. post and run share the
 * queue and the stop flag under the mutex. The destructor lets the queue drain before it joins the
 * worker.
 */
#include "Platform/SerialExecutor.h"

#include "Platform/ExecutorJob.h"

namespace Platform {

// worker_ is declared last, so the thread starts only after the mutex, queue and flag exist.
SerialExecutor::SerialExecutor() : worker_([this] { run(); }) {}

SerialExecutor::~SerialExecutor() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void SerialExecutor::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void SerialExecutor::post(CancellationToken token, std::function<void(const CancellationToken&)> job) {
    post([token = std::move(token), job = std::move(job)] {
        if (!token.isCancelled()) job(token);
    });
}

void SerialExecutor::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return; // stopping, and everything handed over has run
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // Runs outside the lock, so a job may post further work without deadlocking.
        runExecutorJob(job);
    }
}

} // namespace Platform
