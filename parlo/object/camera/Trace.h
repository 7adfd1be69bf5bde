#pragma once
// The camera layer's trace facility: one per process, counted by CreateTrace and ReturnTrace. Lines whose
// level is in the filter mask go to the one installed callback; the callback runs under the facility's
// lock, so installing or removing it waits for a line being printed.
#include <cstdint>

#include "object/camera/CaptureTypes.h"
#include "object/camera/TraceCallback.h"

namespace ParloCapture {

class Trace {
public:
    static void CreateTrace();
    static void ReturnTrace();
    static void SetLevelFilter(uint32_t mask);
    static uint32_t LevelFilter();
    static void SetTraceCallback(TraceCallback* callback);
    // Removes the callback only if it is `callback` (a device leaving must not remove a newer one).
    static void RemoveTraceCallback(TraceCallback* callback);
    static void Add(TraceLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
};

}  // namespace ParloCapture
