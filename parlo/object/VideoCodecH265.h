#pragma once
// H.265: the encoder over x265 (faster preset, zerolatency tuning, main profile) and the decoder over
// FFmpeg's HEVC decoder. Codec number 1 on the video channel.
#include <cstdint>
#include <vector>

#include "object/FfmpegVideoDecoder.h"
#include "object/VideoEncoder.h"
#include "object/VideoFrameScaler.h"

struct x265_param;
struct x265_encoder;
struct x265_picture;

namespace Parlo {

class H265Encoder : public VideoEncoder {
public:
    H265Encoder() = default;
    ~H265Encoder() override;

    bool Init() override;
    void UnInit() override;
    // x265 may hold the first pictures back: false with `length` 0 until it gives its first output.
    bool EncodeVideoData(const VideoFrame& frame, unsigned char** data, int* length, int* is_key,
                         bool force_key) override;
    bool EncodeVideoDataAsync(const VideoFrame& frame, bool force_key) override;
    void SetBitrate(unsigned int kbps) override;

    void ConfigParam();
    void ResetCodec();
    unsigned int GetCodecType() const { return 1; }

    const x265_param* Param() const { return param_; }

private:
    x265_param* param_ = nullptr;
    x265_encoder* encoder_ = nullptr;
    x265_picture* picture_in_ = nullptr;
    x265_picture* picture_out_ = nullptr;
    std::vector<unsigned char> in_buffer_;
    VideoFrameScaler scaler_;
    std::vector<unsigned char> out_buffer_;
    int64_t frame_count_ = 0;
};

class H265Decoder : public FfmpegVideoDecoder {
public:
    H265Decoder();
};

// True when this x265 knows the preset, tuning and profile the encoder asks for (checked once, logged).
bool X265NamesAvailable();

}  // namespace Parlo
