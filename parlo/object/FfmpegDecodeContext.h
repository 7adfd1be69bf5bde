#pragma once
// One FFmpeg video decoder (codec context and its reusable decoded frame) with the one-picture-in,
// one-picture-out contract of the video pipeline's decoders. Shared by the H.264 and the H.265 decoder,
// which differ only in the codec they open.
#include "parlo/VideoFrame.h"

struct AVCodec;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace Parlo {

class FfmpegDecodeContext {
public:
    FfmpegDecodeContext() = default;
    ~FfmpegDecodeContext();
    FfmpegDecodeContext(const FfmpegDecodeContext&) = delete;
    FfmpegDecodeContext& operator=(const FfmpegDecodeContext&) = delete;

    // `codec_id` is an AVCodecID; `name` prefixes the log lines ("H264Decoder").
    bool Open(int codec_id, const char* name);
    void Close();
    bool IsOpen() const { return context_ != nullptr; }
    bool Decode(const unsigned char* data, int length, VideoFrame& out);

private:
    bool CopyOut(VideoFrame& out);

    const AVCodec* codec_ = nullptr;
    AVCodecContext* context_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    const char* name_ = "";
};

}  // namespace Parlo
