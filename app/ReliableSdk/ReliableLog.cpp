#include "ReliableSdk/ReliableLog.h"

#include <cstdarg>
#include <cstdio>

namespace ReliableSdk {

namespace {
// Bytes of one formatted line, the terminator included.
constexpr int kLogLineBytes = 1024;
}  // namespace

std::atomic<LogCallback> g_log_cb{nullptr};

void do_log(SdkLogLevel level, const char* format, ...) {
    const LogCallback callback = g_log_cb.load(std::memory_order_acquire);
    if (!callback) return;
    char line[kLogLineBytes];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    callback(level, line);
}

}  // namespace ReliableSdk
