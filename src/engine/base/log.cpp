/*
 * Sends log lines to the current thread's sink, or to standard error when it has none. A new
 * thread starts without a sink. Scopes nest by putting back what they replaced, so they must end
 * in reverse order, on the thread that made them.
 */
#include "engine/base/log.h"

#include <cstdio>
#include <ctime>
#include <utility>

namespace engine {
namespace {

thread_local std::shared_ptr<LogSink> thread_sink;

void WriteToStandardError(LogLevel level, std::string_view line) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Indexed by `LogLevel`, so the order has to match the enum.
    constexpr std::string_view kLabels[] = {"", "warning: ", "error: "};
    const std::string text = Format("{:02}:{:02}:{:02} {}{}\n", local.tm_hour, local.tm_min,
                                    local.tm_sec, kLabels[static_cast<int>(level)], line);
    // Written in one call, to keep lines from different threads whole.
    std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace

LogScope::LogScope(std::shared_ptr<LogSink> sink)
    : previous(std::exchange(thread_sink, std::move(sink))) {}

LogScope::~LogScope() {
    thread_sink = std::move(previous);
}

std::shared_ptr<LogSink> LogScope::Current() {
    return thread_sink;
}

void Log(LogLevel level, std::string_view line) {
    if (thread_sink) {
        thread_sink->Write(level, line);
    } else {
        WriteToStandardError(level, line);
    }
}

}  // namespace engine
