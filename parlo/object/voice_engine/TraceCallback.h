#pragma once
// Receiver of the voice engine's trace lines, called on the engine's threads.
namespace webrtc {

// Trace levels are bits: the facade asks for warning, error and critical lines (filter 14).
enum TraceLevel : int {
    kTraceNone = 0,
    kTraceStateInfo = 1,
    kTraceWarning = 2,
    kTraceError = 4,
    kTraceCritical = 8,
    kTraceFilterWarningAndWorse = kTraceWarning | kTraceError | kTraceCritical,
};

class TraceCallback {
public:
    virtual ~TraceCallback() = default;
    // length counts the bytes of the text; it need not end with a zero byte.
    virtual void Print(TraceLevel level, const char* message, int length) = 0;
};

}  // namespace webrtc
