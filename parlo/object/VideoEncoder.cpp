#include "object/VideoEncoder.h"

#include <cstring>

namespace Parlo {

namespace {

struct LevelRow {
    int32_t width;
    int32_t height;
    unsigned int bitrate_kbps;
};

// Level n is row n - 1: the picture size it stands for and its bitrate.
constexpr LevelRow kLevels[] = {
    {180, 136, 80},  {320, 240, 136},   {480, 360, 280},    {640, 480, 640},
    {960, 640, 800}, {1280, 720, 1600}, {1920, 1080, 3200},
};
constexpr int kLevelCount = sizeof(kLevels) / sizeof(kLevels[0]);

// A picture of at most this many pixels is encoded at the smallest level's size.
constexpr int64_t kSmallestPixels = 24480;

}  // namespace

int VideoEncoder::LevelForSize(int32_t width, int32_t height) {
    for (int i = 0; i < kLevelCount; ++i)
        if (kLevels[i].width == width && kLevels[i].height == height) return i + 1;
    // Between two table sizes a picture takes the larger one's level.
    const int64_t pixels = static_cast<int64_t>(width) * height;
    if (pixels >= 921601) return 7;
    if (pixels >= 614401) return 6;
    if (pixels >= 307201) return 5;
    if (pixels >= 172801) return 4;
    if (pixels >= 76801) return 3;
    if (pixels > kSmallestPixels) return 2;
    return 1;
}

unsigned int VideoEncoder::BitrateForLevel(int level) {
    if (level < 1) level = 1;
    if (level > kLevelCount) level = kLevelCount;
    return kLevels[level - 1].bitrate_kbps;
}

void VideoEncoder::SetCodecInfo(VideoEncoderInfo& info) {
    level_ = LevelForSize(info.dst_width, info.dst_height);
    if (static_cast<int64_t>(info.dst_width) * info.dst_height <= kSmallestPixels) {
        info.dst_width = kLevels[0].width;
        info.dst_height = kLevels[0].height;
    }
    bitrate_kbps_ = BitrateForLevel(level_);
    encoder_info_ = info;
}

bool CodecNameListed(const char* const* names, const char* name) {
    for (; names != nullptr && *names != nullptr; ++names)
        if (std::strcmp(*names, name) == 0) return true;
    return false;
}

void VideoEncoder::SetEncodeDataCb(IVideoEncodeDataCb* cb) { encode_data_cb_ = cb; }

}  // namespace Parlo
