#pragma once
// Receives the voice engine's trace lines that pass the trace filter.
#include "VoiceTypes.h"

namespace Parlo {
namespace Voice {

class TraceCallback {
public:
    virtual ~TraceCallback() = default;
    // Called on the thread that traced; `message` is not terminated beyond `length`.
    virtual void Print(TraceLevel level, const char* message, int length) = 0;
};

}  // namespace Voice
}  // namespace Parlo
