#include "object/VideoPlayer.h"

#include <chrono>
#include <system_error>
#include <thread>

#include "api_vch.h"
#include "object/VideoCodecConfig.h"
#include "object/VideoFramePlanes.h"
#include "parlo/SdkLog.h"

namespace Parlo {

namespace {

void Sleep(unsigned int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

VideoPlayer::VideoPlayer(unsigned int uid, unsigned char pic) : uid_(uid), pic_(pic) {}

VideoPlayer::~VideoPlayer() { Close(); }

bool VideoPlayer::Open() {
    if (open_) return false;
    buffer_.assign(kInitialBufferBytes, 0);
    buffer_size_ = kInitialBufferBytes;
    h264_decoder_ = CreateX264Decoder();
    h265_decoder_ = CreateX265Decoder();
    if (!h264_decoder_->Init() || !h265_decoder_->Init()) {
        Error("VideoPlayer::Open decoder init failed, uid=%u, pic=%u", uid_, static_cast<unsigned>(pic_));
        h264_decoder_.reset();
        h265_decoder_.reset();
        buffer_.clear();
        return false;
    }
    open_ = true;
    loop_active_ = true;
    try {
        std::thread([this] { DecodeLoop(); }).detach();
    } catch (const std::system_error& e) {
        Error("VideoPlayer::Open decode thread failed: %s", e.what());
        open_ = false;
        loop_active_ = false;
        return false;
    }
    return true;
}

void VideoPlayer::DecodeLoop() {
    while (open_) {
        uint32_t length = 0;
        uint8_t codec = 0;
        const int ret = api_vch_get(uid_, pic_, buffer_.data(), static_cast<uint32_t>(buffer_.size()), &length, &codec);
        if (ret != 0 && length > buffer_.size()) {
            // A picture larger than the buffer waits in the channel until a buffer can take it.
            if (length <= kMaxBufferBytes) {
                Info("VideoPlayer: buffer grows to %u bytes, uid=%u, pic=%u", length, uid_,
                     static_cast<unsigned>(pic_));
                buffer_.resize(length);
                buffer_size_ = length;
                continue;
            }
            Warning("VideoPlayer: picture of %u bytes refused, uid=%u, pic=%u", length, uid_,
                    static_cast<unsigned>(pic_));
        }
        if (ret != 0 || length == 0) {
            Sleep(kPollMs);
            continue;
        }
        VideoDecoder* decoder = codec == kCodecH264   ? h264_decoder_.get()
                                : codec == kCodecH265 ? h265_decoder_.get()
                                                      : nullptr;
        if (decoder == nullptr) continue;
        if (decoder->DecodeVideoData(buffer_.data(), static_cast<int>(length), output_)) Deliver(output_);
    }
    loop_active_ = false;
}

void VideoPlayer::Deliver(const VideoFrame& frame) {
    filters_.ForEach([&](IRemoteVideoFilter* f) { f->on_remote_video(uid_, pic_, frame); });
}

void VideoPlayer::Close() {
    if (open_) {
        open_ = false;
        while (loop_active_.load()) Sleep(kCloseWaitMs);
    }
    buffer_.clear();
    buffer_.shrink_to_fit();
    buffer_size_ = 0;
    FreeVideoFramePlanes(output_);
    if (h264_decoder_) h264_decoder_->UnInit();
    if (h265_decoder_) h265_decoder_->UnInit();
    h264_decoder_.reset();
    h265_decoder_.reset();
}

bool VideoPlayer::AddFilter(IRemoteVideoFilter* filter) { return filters_.Add(filter); }

bool VideoPlayer::RemoveFilter(IRemoteVideoFilter* filter) { return filters_.Remove(filter); }

void VideoPlayer::OnVideoDecodeData(const VideoFrame& frame) {
    if (open_) Deliver(frame);
}

}  // namespace Parlo
