/*
 * Sends log messages either to an injected sink or to syslog, tagged with subsystem and category.
 */
#include "Platform/Logger.h"

#include <cstdio>
#include <syslog.h>

namespace Platform {

Logger::Logger(std::string subsystem, std::string category, Sink sink)
    : subsystem_(std::move(subsystem)), category_(std::move(category)), sink_(std::move(sink)) {}

void Logger::log(LogLevel level, std::string_view message) const {
    // A sink replaces syslog entirely; nothing reaches the system log then.
    if (sink_) {
        sink_(LogRecord{subsystem_, category_, level, std::string(message)});
        return;
    }
    int priority = LOG_INFO;
    switch (level) {
    case LogLevel::debug: priority = LOG_DEBUG; break;
    case LogLevel::info: priority = LOG_INFO; break;
    case LogLevel::error: priority = LOG_ERR; break;
    case LogLevel::fault: priority = LOG_CRIT; break;
    }
    // The view need not end in a NUL, so its length is passed through "%.*s" instead of the data
    // alone.
    syslog(LOG_USER | priority, "[%s:%s] %.*s", subsystem_.c_str(), category_.c_str(),
           static_cast<int>(message.size()), message.data());
}

void consoleLog(std::string_view line) {
    // The line is printed with its explicit length, followed by a newline.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

} // namespace Platform
