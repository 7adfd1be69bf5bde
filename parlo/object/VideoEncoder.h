#pragma once
// The encoder side of the video pipeline: what the video recorder asks of an encoder, the resolution level
// and bitrate derived from the picture size, and the interface both encoders implement.
#include <atomic>
#include <cstdint>
#include <memory>

#include "parlo/VideoFrame.h"

namespace Parlo {

struct VideoEncoderInfo {
    int32_t frame_rate;  // pictures per second
    int32_t dst_width;   // size of the encoded picture
    int32_t dst_height;
};

class IVideoEncodeDataCb {
public:
    virtual ~IVideoEncodeDataCb() = default;
    virtual void OnVideoEncodeData(unsigned char* data, int length, int is_key) = 0;
};

class VideoEncoder {
public:
    virtual ~VideoEncoder() = default;

    // Stores `info` and derives the level and the bitrate; a picture of 24480 pixels or fewer is encoded
    // at 180 x 136 and the caller's size is rewritten to that.
    virtual void SetCodecInfo(VideoEncoderInfo& info);
    // Stored only: no encoder of the system delivers asynchronously.
    virtual void SetEncodeDataCb(IVideoEncodeDataCb* cb);
    virtual bool Init() = 0;
    virtual void UnInit() = 0;
    // One picture in, its whole Annex B byte stream out. `data` stays valid until the next call on this
    // encoder; `is_key` (when not null) is 1 for a key picture.
    virtual bool EncodeVideoData(const VideoFrame& frame, unsigned char** data, int* length, int* is_key,
                                 bool force_key) = 0;
    virtual bool EncodeVideoDataAsync(const VideoFrame& frame, bool force_key) = 0;
    virtual void SetBitrate(unsigned int kbps) = 0;

    unsigned int GetCurrBitrate() const { return bitrate_kbps_; }
    int GetLevel() const { return level_; }
    const VideoEncoderInfo& GetCodecInfo() const { return encoder_info_; }
    bool IsInited() const { return inited_.load(); }

    // The level (1..7) of a picture size and the bitrate (kbit/s) of a level.
    static int LevelForSize(int32_t width, int32_t height);
    static unsigned int BitrateForLevel(int level);

protected:
    std::atomic<bool> inited_{false};
    unsigned int bitrate_kbps_ = 0;
    IVideoEncodeDataCb* encode_data_cb_ = nullptr;
    VideoEncoderInfo encoder_info_{0, 0, 0};
    int level_ = 1;
};

// True when `name` is in the null-terminated list (an encoder library's preset, tune or profile names).
bool CodecNameListed(const char* const* names, const char* name);

std::shared_ptr<VideoEncoder> CreateX264Encoder();
std::shared_ptr<VideoEncoder> CreateX265Encoder();

}  // namespace Parlo
