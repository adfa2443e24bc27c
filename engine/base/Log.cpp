/*
 * Filters and formats log lines, then passes them to a replaceable sink or to stderr. Both log()
 * forms pack their arguments into a va_list for write(), which drops low levels before spending
 * time on formatting. The threshold is atomic and read without the lock, while g_logMutex guards
 * the sink and lets one line out at a time.
 */
#include "engine/base/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace pm {

namespace {
std::mutex g_logMutex;
std::function<void(const LogLine&)> g_sink;
std::atomic<LogLevel> g_threshold{LogLevel::Info};

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warn";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

std::string formatText(const char* format, va_list args) {
    // The first pass only measures, on a copy because a va_list cannot be read twice. "hp %d" with
    // 42 gives n = 5, so the buffer takes 6 bytes with the terminator.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return std::string();
    std::vector<char> buf(size_t(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), format, args);
    return std::string(buf.data(), size_t(n));
}

void write(LogLevel level, const char* subsystem, const char* format, va_list args) {
    if (level < g_threshold.load()) return;
    LogLine line{level, subsystem ? subsystem : "", formatText(format, args)};
    std::lock_guard<std::mutex> lock(g_logMutex);
    // The sink runs with the non-recursive mutex held, so it must not log or call setLogSink
    // itself.
    if (g_sink) {
        g_sink(line);
    } else {
        std::fprintf(stderr, "%s\n", line.formatted().c_str());
    }
}
}  // namespace

std::string LogLine::formatted() const {
    std::string out = "[";
    out += levelName(level);
    out += "] ";
    if (!subsystem.empty()) out += subsystem + ": ";
    return out + text;
}

void log(LogLevel level, const char* subsystem, const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(level, subsystem, format, args);
    va_end(args);
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(LogLevel::Info, "game", format, args);
    va_end(args);
}

void setLogLevel(LogLevel level) {
    g_threshold.store(level);
}

LogLevel getLogLevel() {
    return g_threshold.load();
}

void setLogSink(std::function<void(const LogLine&)> sink) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_sink = std::move(sink);
}

}  // namespace pm
