#pragma once
// Receives the camera layer's trace lines that pass the level filter.
#include "object/camera/CaptureTypes.h"

namespace ParloCapture {

class TraceCallback {
public:
    virtual ~TraceCallback() = default;
    virtual void Print(TraceLevel level, const char* message, int length) = 0;
};

}  // namespace ParloCapture
