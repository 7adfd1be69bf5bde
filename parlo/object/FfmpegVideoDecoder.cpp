#include "object/FfmpegVideoDecoder.h"

#include <climits>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include "object/VideoFramePlanes.h"
#include "parlo/SdkLog.h"

namespace Parlo {

namespace {

// Guess lost motion vectors only (FF_EC_GUESS_MVS).
constexpr int kErrorConcealment = 1;

}  // namespace

FfmpegVideoDecoder::FfmpegVideoDecoder(int codec_id, const char* name) : codec_id_(codec_id), name_(name) {}

FfmpegVideoDecoder::~FfmpegVideoDecoder() { UnInit(); }

bool FfmpegVideoDecoder::Init() {
    if (inited_) return true;
    codec_ = avcodec_find_decoder(static_cast<AVCodecID>(codec_id_));
    if (codec_ == nullptr) {
        Error("%s::Init decoder not found", name_);
        return false;
    }
    context_ = avcodec_alloc_context3(codec_);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (context_ == nullptr || frame_ == nullptr || packet_ == nullptr) {
        Error("%s::Init allocation failed", name_);
        UnInit();
        return false;
    }
    context_->error_concealment = kErrorConcealment;
    // Pictures leave the decoder as soon as they are complete: the streams carry no reordering.
    context_->flags |= AV_CODEC_FLAG_LOW_DELAY;
    const int ret = avcodec_open2(context_, codec_, nullptr);
    if (ret < 0) {
        Error("%s::Init avcodec_open2 failed, ret=%d", name_, ret);
        UnInit();
        return false;
    }
    inited_ = true;
    return true;
}

void FfmpegVideoDecoder::UnInit() {
    inited_ = false;
    if (context_ != nullptr) avcodec_free_context(&context_);
    if (frame_ != nullptr) av_frame_free(&frame_);
    if (packet_ != nullptr) av_packet_free(&packet_);
    codec_ = nullptr;
}

bool FfmpegVideoDecoder::DecodeVideoDataAsync(unsigned char*, int) {
    Error("%s::DecodeVideoDataAsync is not supported", name_);
    return false;
}

bool FfmpegVideoDecoder::DecodeVideoData(unsigned char* data, int length, VideoFrame& out) {
    if (!inited_ || context_ == nullptr || data == nullptr || length <= 0) return false;
    // The packet only borrows the caller's bytes: FFmpeg copies unreferenced packet data it keeps.
    av_packet_unref(packet_);
    packet_->data = data;
    packet_->size = length;
    int ret = avcodec_send_packet(context_, packet_);
    if (ret == AVERROR(EAGAIN)) {
        // A picture of an earlier packet still waits: take it out of the way and send again.
        while (avcodec_receive_frame(context_, frame_) == 0) av_frame_unref(frame_);
        ret = avcodec_send_packet(context_, packet_);
    }
    packet_->data = nullptr;
    packet_->size = 0;
    if (ret < 0) return false;
    // One packet holds one picture; should damaged bytes make the decoder give more, the newest counts.
    bool got = false;
    while (true) {
        av_frame_unref(frame_);
        if (avcodec_receive_frame(context_, frame_) != 0) break;
        if (CopyOut(out)) got = true;
    }
    return got;
}

bool FfmpegVideoDecoder::CopyOut(VideoFrame& out) {
    if (frame_->format != AV_PIX_FMT_YUV420P && frame_->format != AV_PIX_FMT_YUVJ420P) return false;
    if (frame_->width <= 0 || frame_->height <= 0 || frame_->data[0] == nullptr || frame_->data[1] == nullptr ||
        frame_->data[2] == nullptr)
        return false;
    const uint32_t w = static_cast<uint32_t>(frame_->width);
    const uint32_t h = static_cast<uint32_t>(frame_->height);
    const int32_t s0 = frame_->linesize[0], s1 = frame_->linesize[1], s2 = frame_->linesize[2];
    if (!IsValidI420Layout(w, h, s0, s1, s2)) return false;
    if (!ReserveVideoFramePlanes(out, w, h, s0, s1, s2)) return false;
    std::memcpy(out.data_y, frame_->data[0], LumaPlaneSize(s0, h));
    std::memcpy(out.data_u, frame_->data[1], ChromaPlaneSize(s1, h));
    std::memcpy(out.data_v, frame_->data[2], ChromaPlaneSize(s2, h));
    return true;
}

}  // namespace Parlo
