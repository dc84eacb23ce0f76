/*
 * Formats each message into one line, then passes it to standard error if enabled and to the sink
 * if one is set. Both log and a failed assertion go through vlog. The two settings live in one
 * shared state, built on first use.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {

namespace {
struct LogState {
    LogSink sink;
    bool toStderr = true;
};
LogState& state() {
    static LogState s;
    return s;
}

void vlog(const char* format, va_list args) {
    // Measuring uses up an argument list, so it runs on a copy and args stays fresh for the second
    // pass.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) return;
    std::string line(static_cast<std::size_t>(n), '\0');
    // The extra byte is the string's own terminator: "abc" has size 3 and needs 4.
    std::vsnprintf(line.data(), line.size() + 1, format, args);
    if (state().toStderr) std::fprintf(stderr, "%s\n", line.c_str());
    if (state().sink) state().sink(line);
}
}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vlog(format, args);
    va_end(args);
}

LogSink setLogSink(LogSink sink) {
    LogSink old = std::move(state().sink);
    state().sink = std::move(sink);
    return old;
}

void setLogToStderr(bool enabled) { state().toStderr = enabled; }

void assertion(bool condition, const char* format, ...) {
    if (condition) return;
    va_list args;
    va_start(args, format);
    vlog(format, args);
    va_end(args);
}

}  // namespace engine
