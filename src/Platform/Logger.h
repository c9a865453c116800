#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Platform {

enum class LogLevel { debug, info, error, fault };

struct LogRecord {
    std::string subsystem;
    std::string category;
    LogLevel level = LogLevel::info;
    std::string message;
};

// The system log under a subsystem and a category. Records go to syslog(3) unless a
// sink is given (tests collect them that way).
class Logger {
public:
    using Sink = std::function<void(const LogRecord&)>;

    Logger(std::string subsystem, std::string category, Sink sink = {});

    void log(LogLevel level, std::string_view message) const;
    void debug(std::string_view message) const { log(LogLevel::debug, message); }
    void info(std::string_view message) const { log(LogLevel::info, message); }
    void error(std::string_view message) const { log(LogLevel::error, message); }

private:
    std::string subsystem_;
    std::string category_;
    Sink sink_;
};

// One line for the console (standard error); callers include their own prefix, such
// as "[XMLVimbo] " or "[XMLEditor] ".
void consoleLog(std::string_view line);

} // namespace Platform
