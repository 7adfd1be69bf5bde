/*
 * Pulls one recorded picture stream from the replay reader on its own thread, decodes each frame
 * as H.264 or H.265 and passes the pictures to the owner. The state moves from new through running
 * and stopping to stopped and never back, so an instance plays at most once. Buffer, decoders and
 * output frame sit in a shared block that both the object and its thread hold.
 */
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

// Runs when the last holder lets go, which can be the thread itself after a close that timed out.
VideoReplayer::Decoding::~Decoding() {
    FreeVideoFramePlanes(frame);
    if (h264) h264->UnInit();
    if (h265) h265->UnInit();
}

bool VideoReplayer::open(ReplayerFrame* owner) {
    if (state_.load() != kNew) return false;
    owner_ = owner;
    auto decoding = std::make_shared<Decoding>();
    decoding->buffer.assign(kInitialBufferBytes, 0);
    decoding->h264 = CreateX264Decoder();
    decoding->h265 = CreateX265Decoder();
    decoding->h264->Init();
    decoding->h265->Init();
    state_ = kRunning;
    // Set before the thread starts: its first picture may reach an owner that closes this replayer.
    decoding_ = decoding;
    const uint32_t uid = uid_;
    const uint8_t pic_id = pic_id_;
    if (!thread_.Start([owner, uid, pic_id, decoding](LoopThread::Control& control) {
            loop_event(control, owner, uid, pic_id, *decoding);
        })) {
        // A failed start ends in kStopped, not kNew, so a later open on this object returns false
        // as well.
        Error("VideoReplayer::open thread failed, uid=%u, pic=%u", uid_, unsigned(pic_id_));
        state_ = kStopped;
        decoding_.reset();
        return false;
    }
    return true;
}

void VideoReplayer::loop_event(LoopThread::Control& control, ReplayerFrame* owner, uint32_t uid, uint8_t pic_id,
                               Decoding& d) {
    while (control.Running()) {
        uint32_t length = 0;
        uint8_t codec = 0;
        int rc =
            api_replayer_get(uid, pic_id, d.buffer.data(), static_cast<uint32_t>(d.buffer.size()), &length, &codec);
        if (rc != 0 && length > d.buffer.size()) {
            // A picture larger than the buffer stays in the ring until a buffer can take it.
            if (length <= kMaxBufferBytes) {
                // Retries at once without the poll pause: a 300000-byte picture exceeds the
                // initial 262144 bytes, so the buffer grows to 300000 and the next get can take
                // it.
                d.buffer.resize(length);
                continue;
            }
            Warning("VideoReplayer: picture of %u bytes refused, uid=%u, pic=%u", length, uid, unsigned(pic_id));
        }
        if (rc != 0 || length == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
            continue;
        }
        VideoDecoder* decoder = codec == kCodecH264 ? d.h264.get() : codec == kCodecH265 ? d.h265.get() : nullptr;
        if (!decoder) continue;
        // Running is asked again because a stop may arrive during decoding; that picture is then
        // dropped.
        if (decoder->DecodeVideoData(d.buffer.data(), static_cast<int>(length), d.frame) && control.Running())
            control.Step([&] { owner->output(uid, pic_id, d.frame); });
    }
}

bool VideoReplayer::close() {
    uint32_t expected = kRunning;
    // The exchange lets one caller through; a second close, or one before open, returns false
    // without touching the thread.
    if (!state_.compare_exchange_strong(expected, kStopping)) return false;
    if (thread_.Stop(close_bound_) == LoopThread::Stopped::kLetGo)
        Warning("VideoReplayer::close thread did not end within %u ms, uid=%u, pic=%u: let go, it ends on its own",
                static_cast<unsigned>(close_bound_.count()), uid_, unsigned(pic_id_));
    // A thread that was let go holds its own reference and frees the decoders and buffer when it ends.
    decoding_.reset();
    state_ = kStopped;
    Debug("close VideoReplayer\n");
    return true;
}

void VideoReplayer::OnVideoDecodeData(const VideoFrame& frame) {
    if (owner_ && state_.load() == kRunning) owner_->output(uid_, pic_id_, frame);
}

}  // namespace Parlo
