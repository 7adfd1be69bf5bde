#include "object/VideoReplayer.h"

#include <chrono>
#include <system_error>
#include <thread>

#include "api_replayer.h"
#include "object/ReplayerFrame.h"
#include "object/VideoCodecConfig.h"
#include "object/VideoFramePlanes.h"
#include "parlo/SdkLog.h"

namespace Parlo {

VideoReplayer::VideoReplayer(uint32_t uid, uint8_t pic_id) : uid_(uid), pic_id_(pic_id) {}

VideoReplayer::~VideoReplayer() { close(); }

bool VideoReplayer::open(ReplayerFrame* owner) {
    if (state_.load() != kNew) return false;
    owner_ = owner;
    buffer_.assign(kInitialBufferBytes, 0);
    h264_ = CreateX264Decoder();
    h265_ = CreateX265Decoder();
    h264_->Init();
    h265_->Init();
    state_ = kRunning;
    try {
        std::thread([this] { loop_event(); }).detach();
    } catch (const std::system_error& e) {
        Error("VideoReplayer::open thread failed: %s", e.what());
        state_ = kStopped;
        return false;
    }
    return true;
}

void VideoReplayer::loop_event() {
    while (state_.load() == kRunning) {
        uint32_t length = 0;
        uint8_t codec = 0;
        int rc = api_replayer_get(uid_, pic_id_, buffer_.data(), static_cast<uint32_t>(buffer_.size()), &length, &codec);
        if (rc != 0 && length > buffer_.size()) {
            // A picture larger than the buffer stays in the ring until a buffer can take it.
            if (length <= kMaxBufferBytes) {
                buffer_.resize(length);
                continue;
            }
            Warning("VideoReplayer: picture of %u bytes refused, uid=%u, pic=%u", length, uid_, unsigned(pic_id_));
        }
        if (rc != 0 || length == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
            continue;
        }
        VideoDecoder* decoder = codec == kCodecH264 ? h264_.get() : codec == kCodecH265 ? h265_.get() : nullptr;
        if (!decoder) continue;
        if (decoder->DecodeVideoData(buffer_.data(), static_cast<int>(length), frame_)) owner_->output(uid_, pic_id_, frame_);
    }
    state_ = kStopped;
}

bool VideoReplayer::close() {
    uint32_t expected = kRunning;
    if (!state_.compare_exchange_strong(expected, kStopping)) return false;
    while (state_.load() != kStopped) std::this_thread::sleep_for(std::chrono::milliseconds(kCloseWaitMs));
    buffer_.clear();
    buffer_.shrink_to_fit();
    FreeVideoFramePlanes(frame_);
    if (h264_) h264_->UnInit();
    if (h265_) h265_->UnInit();
    h264_.reset();
    h265_.reset();
    Debug("close VideoReplayer\n");
    return true;
}

void VideoReplayer::OnVideoDecodeData(const VideoFrame& frame) {
    if (owner_ && state_.load() == kRunning) owner_->output(uid_, pic_id_, frame);
}

}  // namespace Parlo
