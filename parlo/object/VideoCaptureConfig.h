#pragma once
// What the session facade asks of a video input device, and the pixel-format codes the devices report.
#include <cstdint>

namespace Parlo {

enum VideoPixelFormat : int32_t {
    kPixelUnknown = 0,
    kPixelI420 = 1,
    kPixelRGB24 = 2,
    kPixelRGB24Alt = 3,  // requested like RGB24; never reported
    kPixelYV12 = 4,
    kPixelYUY2 = 5,
    kPixelUYVY = 6,
    kPixelIYUV = 7,
    kPixelARGB = 8,
    kPixelRGB565 = 9,
    kPixelARGB4444 = 10,
    kPixelARGB1555 = 11,
    kPixelMJPEG = 12,
    kPixelNV12 = 13,
    kPixelNV21 = 14,
    kPixelBGRA = 15,
};

struct VideoCaptureConfig {
    int32_t frame_rate;  // pictures per second asked of the source
    int32_t x;           // left edge of the captured region (screen only)
    int32_t y;           // top edge of the captured region (screen only)
    int32_t width;       // picture or region size
    int32_t height;
    int32_t pixel_format;  // a VideoPixelFormat code
};
static_assert(sizeof(VideoCaptureConfig) == 24, "VideoCaptureConfig is six 32-bit fields");

}  // namespace Parlo
