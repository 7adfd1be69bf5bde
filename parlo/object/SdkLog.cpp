/*
 * Hands log lines to a single callback held in an atomic pointer and drops them while none is set.
 * The level functions and the protocol hook all go through the va_list form of call_log_func,
 * which formats on the stack.
 */
#include "parlo/SdkLog.h"

#include <cstdio>

namespace Parlo {

namespace {
// Every line is built in a buffer of this size; longer ones are cut.
constexpr size_t kLineBufferBytes = 4096;
}  // namespace

std::atomic<SdkLogFunc> g_log_func{nullptr};

void set_log_func(SdkLogFunc func) { g_log_func.store(func); }

void call_log_func(int level, const char* text) {
    // Loaded once, so a concurrent set_log_func(nullptr) can't clear the pointer between check and
    // call.
    SdkLogFunc func = g_log_func.load();
    if (!text || !func) return;
    func(static_cast<SdkLogLevel>(level), text);
}

void call_log_func(int level, const char* format, va_list args) {
    SdkLogFunc func = g_log_func.load();
    if (!format || !func) return;
    char line[kLineBufferBytes] = {};
    // Keeps up to 4095 characters plus the terminating zero.
    vsnprintf(line, sizeof(line), format, args);
    func(static_cast<SdkLogLevel>(level), line);
}

int sdk_protocol_log_hook(int level, const char* format, va_list args) {
    call_log_func(level, format, args);
    return 0;
}

#define PARLO_LEVEL_ENTRY(name, level)      \
    void name(const char* format, ...) {    \
        if (!g_log_func.load()) return;     \
        va_list args;                       \
        va_start(args, format);             \
        call_log_func(level, format, args); \
        va_end(args);                       \
    }
PARLO_LEVEL_ENTRY(Debug, kSdkLogDebug)
PARLO_LEVEL_ENTRY(Info, kSdkLogInfo)
PARLO_LEVEL_ENTRY(Warning, kSdkLogWarning)
PARLO_LEVEL_ENTRY(Error, kSdkLogError)
#undef PARLO_LEVEL_ENTRY

}  // namespace Parlo
