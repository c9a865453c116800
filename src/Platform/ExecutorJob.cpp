/*
 * Runs a job and turns any exception it throws into a log line in the system log and on the
 * console.
 */
#include "Platform/ExecutorJob.h"

#include "Platform/Logger.h"
#include "Platform/UTF8.h"

#include <exception>
#include <string>

namespace Platform {

void runExecutorJob(const std::function<void()>& job) noexcept {
    std::string failure;
    try {
        job();
        return;
    } catch (const std::exception& error) {
        // The message is repaired to valid UTF-8 before it is logged.
        failure = UTF8::repaired(error.what());
    } catch (...) {
        failure = "an exception that is not a std::exception";
    }
    try {
        // Created at the first failure and shared by every later one.
        static const Logger logger("com.tarvik.XMLVimbo.Platform", "Executor");
        logger.error("A background job failed: " + failure);
        consoleLog("[XMLVimbo] A background job failed: " + failure);
    } catch (...) {
        // Nothing is left to tell it with.
    }
}

} // namespace Platform
