#pragma once

#include "Platform/Logger.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace SchemaEngineTestSupport {

// A fresh folder of its own for one test, removed with everything in it afterwards.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vimbo-schema-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return path_ / relative; }

    // Writes the file, making its folders; gives its path.
    std::filesystem::path write(const std::filesystem::path& relative, const std::string& content) const {
        auto file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }

private:
    std::filesystem::path path_;
};

// Keeps what a component logs, in order, for tests to look at.
class LogCollector {
public:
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
