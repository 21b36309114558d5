#pragma once

#include <exception>
#include <memory>
#include <string_view>

#include "engine/base/text.h"

namespace engine {

enum class LogLevel { Info, Warning, Error };

/// Takes a runtime's log lines in the place of standard error. Workers write to it too.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view line) = 0;
};

/// Sends this thread's lines to `sink` (none: standard error) for as long as it lives.
class LogScope {
public:
    explicit LogScope(std::shared_ptr<LogSink> sink);
    LogScope(const LogScope&) = delete;
    ~LogScope();

    /// This thread's sink, to hand on to a worker.
    static std::shared_ptr<LogSink> Current();

private:
    std::shared_ptr<LogSink> previous;
};

void Log(LogLevel level, std::string_view line);

template <class... Args>
void LogInfo(fmt::format_string<Args...> format, Args&&... args) {
    Log(LogLevel::Info, fmt::vformat(format, fmt::make_format_args(args...)));
}
template <class... Args>
void LogWarning(fmt::format_string<Args...> format, Args&&... args) {
    Log(LogLevel::Warning, fmt::vformat(format, fmt::make_format_args(args...)));
}
template <class... Args>
void LogError(fmt::format_string<Args...> format, Args&&... args) {
    Log(LogLevel::Error, fmt::vformat(format, fmt::make_format_args(args...)));
}

/// Runs `call`, and logs an exception that leaves it. False when one did.
template <class Call>
bool Guarded(std::string_view what, Call&& call) {
    try {
        call();
        return true;
    } catch (const std::exception& error) {
        LogError("Exception in {}: {}", what, error.what());
        return false;
    }
}

}  // namespace engine
