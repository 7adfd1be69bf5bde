#pragma once
// The process-wide trace filter and callback of the voice engine, and its check of internal invariants.
#include <cstdarg>

#include "TraceCallback.h"

namespace Parlo {
namespace Voice {

class VoiceTrace {
public:
    static void SetFilter(unsigned filter);
    static unsigned Filter();
    static void SetCallback(TraceCallback* callback);
    static bool Enabled(TraceLevel level);
    // Formats and hands a line to the callback when the filter lets its level through.
    static void Add(TraceLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
    // A broken invariant: traced as critical with its text, then the process stops.
    [[noreturn]] static void Fatal(const char* text, const char* file, int line);
};

}  // namespace Voice
}  // namespace Parlo

// A violated condition is a programming error of the engine; it stops the process in release builds too.
#define VOICE_CHECK(cond)                                                        \
    do {                                                                         \
        if (!(cond)) ::Parlo::Voice::VoiceTrace::Fatal(#cond, __FILE__, __LINE__); \
    } while (0)
