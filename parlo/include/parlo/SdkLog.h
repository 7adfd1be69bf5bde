#pragma once
// The one sink of every log line of libParlo: the main program hands its function to the session facade,
// which stores it here before any library thread starts.
#include <atomic>
#include <cstdarg>

#include "parlo/ZoneFrameDefines.h"

namespace Parlo {

using SdkLogFunc = void (*)(SdkLogLevel level, const char* line);

// Lines are dropped while no function is set.
extern std::atomic<SdkLogFunc> g_log_func;

void set_log_func(SdkLogFunc func);
void call_log_func(int level, const char* text);
void call_log_func(int level, const char* format, va_list args);
void Debug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Info(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The hook the C protocol interfaces are initialised with: forwards to call_log_func and returns 0.
int sdk_protocol_log_hook(int level, const char* format, va_list args);

}  // namespace Parlo
