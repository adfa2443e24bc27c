#pragma once

#include <functional>
#include <string>

namespace pm {

// How much a line matters; lines below the threshold (setLogLevel) are dropped.
enum class LogLevel { Debug, Info, Warning, Error };

// One line as it reaches a sink: its level, its subsystem and the text without either.
struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string subsystem;
    std::string text;

    // "[warn] audio: text", as written to stderr.
    std::string formatted() const;
    // Sinks that only read the text take the line as a string.
    operator const std::string&() const { return text; }
};

// Writes one printf-style line under `subsystem` ("audio", "atlas", ...) at `level`.
void log(LogLevel level, const char* subsystem, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The game library's own lines: info level, subsystem "game".
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Lines below `level` are dropped (default: info, so debug lines stay quiet).
void setLogLevel(LogLevel level);
LogLevel getLogLevel();

// Routes log lines elsewhere (tests capture them); an empty function restores stderr.
void setLogSink(std::function<void(const LogLine& line)> sink);

}  // namespace pm
