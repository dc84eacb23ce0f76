// The engine log: printf-style lines to standard error and to an optional
// sink (the state dump keeps them). Lines have no level; debug is the same log.
#pragma once

#include <functional>
#include <string>

namespace engine {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Receives every line (without newline). One sink at a time; an empty function
// removes it. Returns the previous sink.
using LogSink = std::function<void(const std::string&)>;
LogSink setLogSink(LogSink sink);
// Silences standard error (tests that expect failures keep their output clean).
void setLogToStderr(bool enabled);

// The engine's assertion: logs the message and goes on.
void assertion(bool condition, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace engine
