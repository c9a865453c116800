#include "Platform/ConcurrentExecutor.h"

#include "Platform/ExecutorJob.h"

#include <thread>

namespace Platform {

ConcurrentExecutor& ConcurrentExecutor::shared() {
    // Leaked on purpose: detached workers may outlive every static destructor.
    static auto* pool = new ConcurrentExecutor(std::chrono::seconds(10));
    return *pool;
}

ConcurrentExecutor::ConcurrentExecutor(std::chrono::milliseconds keepAlive) : keepAlive_(keepAlive) {}

ConcurrentExecutor::~ConcurrentExecutor() {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    wake_.notify_all();
    ended_.wait(lock, [this] { return workers_ == 0; });
}

void ConcurrentExecutor::post(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(job));
    // Each idle worker takes one job; any job beyond them gets a worker of its own.
    if (queue_.size() <= idle_) {
        wake_.notify_one();
        return;
    }
    ++workers_;
    std::thread([this] { work(); }).detach();
}

std::size_t ConcurrentExecutor::workerCount() const {
    std::lock_guard lock(mutex_);
    return workers_;
}

std::size_t ConcurrentExecutor::idleWorkerCount() const {
    std::lock_guard lock(mutex_);
    return idle_;
}

bool ConcurrentExecutor::isIdle() const {
    std::lock_guard lock(mutex_);
    // A worker woken for a queued job still counts as idle until it takes the job.
    return queue_.empty() && idle_ == workers_;
}

void ConcurrentExecutor::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (queue_.empty()) {
            ++idle_;
            bool arrived = wake_.wait_for(lock, keepAlive_, [this] { return stopping_ || !queue_.empty(); });
            --idle_;
            if (!arrived || queue_.empty()) break;
        }
        auto job = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        runExecutorJob(job);
        job = nullptr; // what the job captured goes before the lock is taken again
        lock.lock();
    }
    // Notified under the lock: the destructor cannot finish before this worker has
    // let go of the pool.
    --workers_;
    ended_.notify_all();
}

} // namespace Platform
