#pragma once
// Records of the camera layer: what a camera can deliver and what the camera device asks of it.
#include <cstdint>

namespace ParloCapture {

// Raw picture types in the order the camera device maps them (0..13); kVideoUnknown for anything else.
enum RawVideoType : int32_t {
    kVideoI420 = 0,
    kVideoYV12 = 1,
    kVideoYUY2 = 2,
    kVideoUYVY = 3,
    kVideoIYUV = 4,
    kVideoARGB = 5,
    kVideoRGB24 = 6,
    kVideoRGB565 = 7,
    kVideoARGB4444 = 8,
    kVideoARGB1555 = 9,
    kVideoMJPEG = 10,
    kVideoNV12 = 11,
    kVideoNV21 = 12,
    kVideoBGRA = 13,
    kVideoUnknown = 99,
};

enum VideoCodecType : int32_t { kVideoCodecUnknown = 0 };

// One way a camera can deliver pictures: size, highest rate, raw type.
struct VideoCaptureCapability {
    int32_t width = 0;
    int32_t height = 0;
    int32_t maxFPS = 0;
    int32_t expectedCaptureDelay = 0;
    RawVideoType rawType = kVideoUnknown;
    VideoCodecType codecType = kVideoCodecUnknown;
    bool interlaced = false;
};

// Trace levels of the layer's trace facility (bit values, so a filter is a mask).
enum TraceLevel : uint32_t {
    kTraceNone = 0,
    kTraceStateInfo = 1,
    kTraceWarning = 2,
    kTraceError = 4,
    kTraceCritical = 8,
    kTraceInfo = 16,
};

// The unique id of the test-pattern camera; it can always be opened, and is listed when no V4L2 camera
// exists (or when SKYVANE_CAMERA=synthetic hides them, as tests on machines with a camera do).
constexpr const char* kTestPatternUniqueId = "synthetic:testsrc";
constexpr const char* kTestPatternName = "Skyvane Test Pattern";

}  // namespace ParloCapture
