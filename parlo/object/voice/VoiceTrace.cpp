/*
 * Filters, formats and delivers trace lines to one process-wide callback. The filter and the
 * callback are separate atomics, so tracing takes no lock and either may change while other
 * threads trace. Add goes through the filter; Fatal bypasses it and ends the process.
 */
#include "VoiceTrace.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace Parlo {
namespace Voice {

namespace {
// Until a caller sets one: warnings and worse.
std::atomic<unsigned> g_filter{kTraceWarning | kTraceError | kTraceCritical};
std::atomic<TraceCallback*> g_callback{nullptr};
constexpr int kTraceLineCapacity = 1024;
}  // namespace

void VoiceTrace::SetFilter(unsigned filter) { g_filter.store(filter); }
unsigned VoiceTrace::Filter() { return g_filter.load(); }
void VoiceTrace::SetCallback(TraceCallback* callback) { g_callback.store(callback); }

bool VoiceTrace::Enabled(TraceLevel level) {
    return (g_filter.load(std::memory_order_relaxed) & level) != 0 && g_callback.load(std::memory_order_relaxed);
}

void VoiceTrace::Add(TraceLevel level, const char* format, ...) {
    if (!Enabled(level)) return;
    char line[kTraceLineCapacity];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    if (n < 0) return;
    // vsnprintf returns the length the full text would have had: for 1500 characters the buffer
    // holds 1023 and the terminator, so n becomes 1023.
    if (n >= static_cast<int>(sizeof(line))) n = static_cast<int>(sizeof(line)) - 1;
    // Loaded again, since the callback may have been cleared after Enabled saw it.
    if (TraceCallback* cb = g_callback.load()) cb->Print(level, line, n);
}

void VoiceTrace::Fatal(const char* text, const char* file, int line) {
    char message[kTraceLineCapacity];
    int n = std::snprintf(message, sizeof(message), "Check failed: %s (%s:%d)", text, file, line);
    if (n >= static_cast<int>(sizeof(message))) n = static_cast<int>(sizeof(message)) - 1;
    if (TraceCallback* cb = g_callback.load()) cb->Print(kTraceCritical, message, n);
    std::fprintf(stderr, "%s\n", message);
    std::abort();
}

}  // namespace Voice
}  // namespace Parlo
