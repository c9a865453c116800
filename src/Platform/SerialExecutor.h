#pragma once

#include "Platform/CancellationToken.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Platform {

// One worker thread with a queue: the jobs posted to it run one at a time, in the
// order they were posted. A serial engine object owns one and does all its work on
// it, so its own state needs no lock.
//
// Destruction runs what is still queued, then joins the worker: work handed over is
// never silently dropped. A job that throws is logged and the next one runs.
class SerialExecutor {
public:
    SerialExecutor();
    ~SerialExecutor();
    SerialExecutor(const SerialExecutor&) = delete;
    SerialExecutor& operator=(const SerialExecutor&) = delete;

    void post(std::function<void()> job);
    // The job is skipped when `token` is cancelled before it starts; once started it
    // gets the token to look at whenever it can stop cleanly.
    void post(CancellationToken token, std::function<void(const CancellationToken&)> job);

    // True on the executor's own worker thread.
    bool isCurrent() const { return std::this_thread::get_id() == worker_.get_id(); }

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace Platform
