#pragma once

#include <functional>

namespace Platform {

// Runs one job on an executor's worker. An exception that escapes the job is logged
// (console and system log) and goes no further: a worker thread has nobody to hand
// it to, and letting it out would end the whole process. The executor goes on with
// its next job.
void runExecutorJob(const std::function<void()>& job) noexcept;

} // namespace Platform
