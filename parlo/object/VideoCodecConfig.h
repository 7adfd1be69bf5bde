#pragma once
// What the session facade asks of a video recorder's encoder.
#include <cstdint>

namespace Parlo {

struct VideoCodecConfig {
    uint32_t codec_type;  // 1 selects H.265; any other value becomes 0, H.264
    int32_t frame_rate;   // pictures per second
    int32_t width;        // size of the encoded picture
    int32_t height;
};
static_assert(sizeof(VideoCodecConfig) == 16, "VideoCodecConfig is four 32-bit fields");

// Codec numbers of the video channel.
constexpr uint32_t kCodecH264 = 0;
constexpr uint32_t kCodecH265 = 1;

}  // namespace Parlo
