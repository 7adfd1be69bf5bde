/*
 * Keeps one process-wide state, a user count, a level mask and one callback, and formats
 * printf-style lines for that callback. Each entry point takes the same non-recursive mutex, and
 * Add still holds it during Print, so a callback must not call Trace from Print or it would
 * deadlock.
 */
#include "object/camera/Trace.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace ParloCapture {

namespace {

// Longer lines are cut.
constexpr int kTraceLineBytes = 1024;

struct TraceState {
    std::mutex mutex;
    int users = 0;
    uint32_t mask = kTraceWarning | kTraceError | kTraceCritical;
    TraceCallback* callback = nullptr;
};

TraceState& state() {
    static TraceState s;
    return s;
}

}  // namespace

void Trace::CreateTrace() {
    std::lock_guard<std::mutex> lock(state().mutex);
    ++state().users;
}

void Trace::ReturnTrace() {
    std::lock_guard<std::mutex> lock(state().mutex);
    // The count stops at zero, so a surplus return changes nothing. The last user drops the
    // callback, while the level mask stays as it was set.
    if (state().users > 0 && --state().users == 0) state().callback = nullptr;
}

void Trace::SetLevelFilter(uint32_t mask) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().mask = mask;
}

uint32_t Trace::LevelFilter() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().mask;
}

void Trace::SetTraceCallback(TraceCallback* callback) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().callback = callback;
}

void Trace::RemoveTraceCallback(TraceCallback* callback) {
    std::lock_guard<std::mutex> lock(state().mutex);
    if (state().callback == callback) state().callback = nullptr;
}

void Trace::Add(TraceLevel level, const char* format, ...) {
    std::lock_guard<std::mutex> lock(state().mutex);
    if (state().callback == nullptr || (state().mask & level) == 0) return;
    char line[kTraceLineBytes];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    if (n < 0) return;
    // vsnprintf returns the length of the uncut line: 1500 becomes 1023, the characters the buffer
    // holds before its terminating zero.
    const int length = n < kTraceLineBytes ? n : kTraceLineBytes - 1;
    state().callback->Print(level, line, length);
}

}  // namespace ParloCapture
