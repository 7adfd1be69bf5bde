#pragma once
// The face-beauty code's own log hook. It is separate from the SDK log on purpose: the camera decides
// how beauty lines reach the session log (it prefixes them), and the filters can be used without it.
#include <cstdarg>

namespace FaceBeauty {

enum class LogLevel : int { Debug = 0, Info = 1, Warning = 2, Error = 3 };

using LogFunc = void (*)(LogLevel level, const char* text);

// The last call wins; lines are dropped while no function is set.
void set_log_func(LogFunc func);
void call_log_func(LogLevel level, const char* text);
void call_log_func(LogLevel level, const char* format, va_list args);

void Debug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Info(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Error(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace FaceBeauty
