/*
 * Collects log records from a Platform::Logger sink under a mutex, so tests can read back in
 * arrival order what a component logged, as "level: message" lines.
 */
#pragma once

#include "Platform/Logger.h"

#include <mutex>
#include <string>
#include <vector>

namespace SchemaEngineTestSupport {

// Keeps what a component logs, in order, for tests to look at.
class LogCollector {
public:
    // The sink captures this collector by pointer, so the collector must outlive every logger or
    // chain holding it. Each call appends under the mutex, so the sink may be called from several
    // threads.
    Platform::Logger::Sink sink() {
        return [this](const Platform::LogRecord& record) {
            std::lock_guard lock(mutex_);
            records_.push_back(record);
        };
    }
    Platform::Logger logger(const std::string& category) { return Platform::Logger("test", category, sink()); }

    // "level: message" for each record, in order.
    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> lines;
        for (const auto& record : records_) lines.push_back(levelName(record.level) + ": " + record.message);
        return lines;
    }

private:
    // A level outside the four listed falls through the switch to "?".
    static std::string levelName(Platform::LogLevel level) {
        switch (level) {
        case Platform::LogLevel::debug: return "debug";
        case Platform::LogLevel::info: return "info";
        case Platform::LogLevel::error: return "error";
        case Platform::LogLevel::fault: return "fault";
        }
        return "?";
    }

    mutable std::mutex mutex_;
    std::vector<Platform::LogRecord> records_;
};

} // namespace SchemaEngineTestSupport
