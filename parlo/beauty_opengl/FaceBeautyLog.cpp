#include "beauty_opengl/FaceBeautyLog.h"

#include <atomic>
#include <cstdio>

namespace FaceBeauty {

namespace {
// Every formatted line is built in a buffer of this size; longer text is cut.
constexpr size_t kLineBufferBytes = 4096;

// Set from whichever thread builds a BeautyOpenGL, read from the threads that open and render.
std::atomic<LogFunc> g_log_func{nullptr};
}  // namespace

void set_log_func(LogFunc func) { g_log_func.store(func); }

void call_log_func(LogLevel level, const char* text) {
    LogFunc func = g_log_func.load();
    if (!text || !func) return;
    func(level, text);
}

void call_log_func(LogLevel level, const char* format, va_list args) {
    LogFunc func = g_log_func.load();
    if (!format || !func) return;
    char line[kLineBufferBytes] = {};
    vsnprintf(line, sizeof(line), format, args);
    func(level, line);
}

#define FACE_BEAUTY_LEVEL_ENTRY(name, level)       \
    void name(const char* format, ...) {           \
        if (!format || !g_log_func.load()) return; \
        va_list args;                              \
        va_start(args, format);                    \
        call_log_func(level, format, args);        \
        va_end(args);                              \
    }
FACE_BEAUTY_LEVEL_ENTRY(Debug, LogLevel::Debug)
FACE_BEAUTY_LEVEL_ENTRY(Info, LogLevel::Info)
FACE_BEAUTY_LEVEL_ENTRY(Warning, LogLevel::Warning)
FACE_BEAUTY_LEVEL_ENTRY(Error, LogLevel::Error)
#undef FACE_BEAUTY_LEVEL_ENTRY

}  // namespace FaceBeauty
