#pragma once
// A video decoder over one FFmpeg decoder (codec context and its reusable decoded frame) with the
// one-picture-in, one-picture-out contract of the pipeline's decoders. The H.264 and the H.265 decoder
// are this with their codec.
#include "object/VideoDecoder.h"

struct AVCodec;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace Parlo {

class FfmpegVideoDecoder : public VideoDecoder {
public:
    ~FfmpegVideoDecoder() override;
    FfmpegVideoDecoder(const FfmpegVideoDecoder&) = delete;
    FfmpegVideoDecoder& operator=(const FfmpegVideoDecoder&) = delete;

    bool Init() override;
    void UnInit() override;
    bool DecodeVideoData(unsigned char* data, int length, VideoFrame& out) override;
    bool DecodeVideoDataAsync(unsigned char* data, int length) override;

protected:
    // `codec_id` is an AVCodecID; `name` prefixes the log lines ("H264Decoder").
    FfmpegVideoDecoder(int codec_id, const char* name);

private:
    bool CopyOut(VideoFrame& out);

    const int codec_id_;
    const char* const name_;
    const AVCodec* codec_ = nullptr;
    AVCodecContext* context_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
};

}  // namespace Parlo
