#pragma once
// H.264: the encoder over x264 (faster preset, zerolatency tuning, baseline profile) and the decoder over
// FFmpeg's H.264 decoder. Codec number 0 on the video channel.
#include <cstddef>
#include <cstdint>
#include <vector>

// x264.h wants the fixed-width integer types declared before it.
#include <x264.h>

#include "object/FfmpegVideoDecoder.h"
#include "object/VideoEncoder.h"
#include "object/VideoFrameScaler.h"

namespace Parlo {

class H264Encoder : public VideoEncoder {
public:
    H264Encoder();
    ~H264Encoder() override;

    bool Init() override;
    void UnInit() override;
    bool EncodeVideoData(const VideoFrame& frame, unsigned char** data, int* length, int* is_key,
                         bool force_key) override;
    bool EncodeVideoDataAsync(const VideoFrame& frame, bool force_key) override;
    void SetBitrate(unsigned int kbps) override;

    // Writes the parameter set into the parameter block from the stored info and bitrate.
    void ConfigParam();
    // Hands the parameter block to x264's reconfigure call when an encoder is open.
    void ResetCodec();

    const x264_param_t& Param() const { return param_; }
    int ScalerBuildCount() const { return scaler_.BuildCount(); }

private:
    x264_param_t param_;
    x264_t* encoder_ = nullptr;
    x264_picture_t picture_in_;
    x264_picture_t picture_out_;
    bool picture_allocated_ = false;
    VideoFrameScaler scaler_;
    std::vector<unsigned char> out_buffer_;
    int64_t frame_count_ = 0;
    int64_t key_frame_count_ = 0;
};

class H264Decoder : public FfmpegVideoDecoder {
public:
    H264Decoder();
};

// True when this x264 knows the preset, tuning and profile the encoder asks for (checked once, logged).
bool X264NamesAvailable();

}  // namespace Parlo
