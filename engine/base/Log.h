#pragma once

#include <functional>
#include <string>

namespace pm {

// Writes one printf-style line to the engine log (stderr unless a sink is set).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Routes log lines elsewhere (tests capture them); an empty function restores stderr.
void setLogSink(std::function<void(const std::string& line)> sink);

}  // namespace pm
