/*
 * Runs one polling thread that takes encoded pictures from the video channel, decodes them and
 * passes the result to the registered filters. The decoders, receive buffer and output frame live
 * in a shared block owned by both player and thread, so either may finish first. The thread
 * reaches the player itself only inside control steps, while uid and picture index travel as
 * copies. Frames can also be pushed in directly from outside, reaching the same filters without
 * decoding.
 */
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

VideoPlayer::Decoding::~Decoding() {
    // Runs when the last reference goes, which may be on the decode thread if Close let it go. The
    // pointers are tested because a block can be destroyed before both decoders exist.
    FreeVideoFramePlanes(output);
    if (h264) h264->UnInit();
    if (h265) h265->UnInit();
}

bool VideoPlayer::Open() {
    if (open_) return false;
    auto decoding = std::make_shared<Decoding>();
    decoding->buffer.assign(kInitialBufferBytes, 0);
    decoding->h264 = CreateX264Decoder();
    decoding->h265 = CreateX265Decoder();
    if (!decoding->h264->Init() || !decoding->h265->Init()) {
        Error("VideoPlayer::Open decoder init failed, uid=%u, pic=%u", uid_, static_cast<unsigned>(pic_));
        return false;
    }
    buffer_size_ = kInitialBufferBytes;
    open_ = true;
    // Set before the thread starts: a receiver may close the player from the thread's first picture.
    decoding_ = decoding;
    const unsigned int uid = uid_;
    const unsigned char pic = pic_;
    // Capturing the shared pointer by value is what keeps the decoders and buffer alive for a
    // thread that outlives Close.
    if (!thread_.Start([this, uid, pic, decoding](LoopThread::Control& control) {
            DecodeLoop(control, this, uid, pic, *decoding);
        })) {
        Error("VideoPlayer::Open decode thread failed, uid=%u, pic=%u", uid_, static_cast<unsigned>(pic_));
        // Undoes the state set before the start, so a later Open can try again.
        open_ = false;
        buffer_size_ = 0;
        decoding_.reset();
        return false;
    }
    return true;
}

void VideoPlayer::DecodeLoop(LoopThread::Control& control, VideoPlayer* player, unsigned int uid, unsigned char pic,
                             Decoding& d) {
    while (control.Running()) {
        uint32_t length = 0;
        uint8_t codec = 0;
        const int ret = api_vch_get(uid, pic, d.buffer.data(), static_cast<uint32_t>(d.buffer.size()), &length, &codec);
        if (ret != 0 && length > d.buffer.size()) {
            // A picture larger than the buffer waits in the channel until a buffer can take it.
            if (length <= kMaxBufferBytes) {
                Info("VideoPlayer: buffer grows to %u bytes, uid=%u, pic=%u", length, uid, static_cast<unsigned>(pic));
                // A 300000-byte picture does not fit the initial 262144 bytes, so the buffer
                // becomes exactly 300000 and the loop asks again at once, without the poll sleep.
                d.buffer.resize(length);
                control.Step([&] { player->buffer_size_ = length; });
                continue;
            }
            // The refused picture falls through to the sleep below, since ret is still non-zero,
            // so the warning repeats no faster than the poll interval.
            Warning("VideoPlayer: picture of %u bytes refused, uid=%u, pic=%u", length, uid,
                    static_cast<unsigned>(pic));
        }
        if (ret != 0 || length == 0) {
            Sleep(kPollMs);
            continue;
        }
        VideoDecoder* decoder = codec == kCodecH264   ? d.h264.get()
                                : codec == kCodecH265 ? d.h265.get()
                                                      : nullptr;
        // A picture with an unknown codec is dropped, and the next one is fetched without
        // sleeping.
        if (decoder == nullptr) continue;
        // Running is tested again because a stop may have come while the picture was being
        // decoded.
        if (decoder->DecodeVideoData(d.buffer.data(), static_cast<int>(length), d.output) && control.Running())
            control.Step([&] { player->Deliver(d.output); });
    }
}

void VideoPlayer::Deliver(const VideoFrame& frame) {
    filters_.ForEach([&](IRemoteVideoFilter* f) { f->on_remote_video(uid_, pic_, frame); });
}

void VideoPlayer::Close() {
    if (open_) {
        // Cleared before the stop, so directly pushed frames are already turned away while Close
        // waits for the thread.
        open_ = false;
        if (thread_.Stop(close_bound_) == LoopThread::Stopped::kLetGo)
            Warning(
                "VideoPlayer::Close decode thread did not end within %u ms, uid=%u, pic=%u: let go, it ends on its own",
                static_cast<unsigned>(close_bound_.count()), uid_, static_cast<unsigned>(pic_));
    }
    // A thread that was let go holds its own reference and frees the decoders and buffers when it ends.
    decoding_.reset();
    buffer_size_ = 0;
}

bool VideoPlayer::AddFilter(IRemoteVideoFilter* filter) { return filters_.Add(filter); }

bool VideoPlayer::RemoveFilter(IRemoteVideoFilter* filter) { return filters_.Remove(filter); }

void VideoPlayer::OnVideoDecodeData(const VideoFrame& frame) {
    if (open_) Deliver(frame);
}

}  // namespace Parlo
