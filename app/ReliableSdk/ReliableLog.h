#pragma once

#include <atomic>

namespace ReliableSdk {

// Levels of the transport's log lines as the log callback receives them.
enum SdkLogLevel : int {
    SDK_LOG_INFO = 0,     // ordinary lines
    SDK_LOG_NOTICE = 1,   // a second init, a frame whose rest has not arrived yet
    SDK_LOG_WARNING = 2,  // unused; kept for the callback's numbering
    SDK_LOG_ERROR = 3,    // a broken stream: a length field out of range, a frame that cannot be read
};

// Receives every line of the transport (on whichever thread wrote it).
using LogCallback = void (*)(int level, const char* text);

// The one callback of the process; set by the frame's init and kept afterwards.
extern std::atomic<LogCallback> g_log_cb;

// One formatted line (at most 1023 characters; longer text is cut) to the callback; nothing without one.
void do_log(SdkLogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Whether lines are wanted at all: the per-frame lines check it first, so a transport without a log
// callback does not pay for formatting arguments it drops.
inline bool log_enabled() { return g_log_cb.load(std::memory_order_relaxed) != nullptr; }

}  // namespace ReliableSdk
